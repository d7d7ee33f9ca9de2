#include "utility/mux/vykselectorlogic.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <string>

using bfun::CuBdd;
using Vyk_HdlOperator::Base;

namespace {

bool IsBitVector(const Vyk_HdlType& type) {
    return type.GetType() == Vyk_HdlType::ARRAY && type.GetNbDimensions() == 1 && type.GetCardinalityStatic() >= 1;
}

// The position of an element counted from the right end (the least
// significant bit of the number the vector spells), or -1.
long PositionOf(const Vyk_HdlType& type, long index) {
    const long fromLeft = type.GetPositionOfIndex(index);
    return fromLeft < 0 ? -1 : type.GetCardinalityStatic() - 1 - fromLeft;
}

// The position (from the least significant end) of an index as the port
// reads it: its own type numbers the bits, which the signal joined to it
// need not share (0 downto -4 read on a 4 downto 0 port); -1 when the port
// does not read a bit vector as wide as the signal.
long PositionAtPort(const Vyk_Port* port, long index) {
    const Vyk_Edge_Ptr signal(port ? port->GetSignal() : nullptr);
    if (!signal) return -1;
    const Vyk_HdlType signalType = Base::TypeOf(signal);
    const Vyk_HdlType portType = port->GetHdlType().IsNull() ? signalType : port->GetHdlType();
    if (!IsBitVector(portType) || !IsBitVector(signalType) ||
        portType.GetCardinalityStatic() != signalType.GetCardinalityStatic())
        return -1;
    return PositionOf(portType, index);
}

}  // namespace

Vyk_SelectorLogic::Vyk_SelectorLogic(long stepsPerQuestion)
    : m_work(stepsPerQuestion > 0 ? stepsPerQuestion : kQuestionSteps,
             stepsPerQuestion > 0 ? stepsPerQuestion : kQuestionCeiling),
      m_perRead(stepsPerQuestion > 0 ? 0 : kStepsPerRead) {}

// --- Questions -------------------------------------------------------------------

void Vyk_SelectorLogic::BeginQuestion() {
    if (m_stepsSinceKept > kStepsKept || m_nextLevel > bfun::BddManager::MaxVars() / 2) Forget();
    m_work.Renew();
    m_refused = !bfun::BddManager::Ensure();
    m_marked = false;
}

bool Vyk_SelectorLogic::Read() {
    m_work.Allow(m_perRead);
    return m_work.Charge();
}

template <class Answer>
Answer Vyk_SelectorLogic::EndQuestion(Answer answer, Answer unknown) {
    m_inProgress.clear();
    m_stepsTaken += m_work.Used();
    m_stepsSinceKept += m_work.Used();
    if (m_work.Spent()) ++m_cutOff;
    return m_refused || m_work.Spent() ? unknown : answer;
}

void Vyk_SelectorLogic::Forget() {
    m_functions.clear();
    m_bits.clear();
    m_variables.clear();
    m_placed.clear();
    m_partnerTaken.clear();
    m_held.clear();
    m_nextLevel = 0;
    m_stepsSinceKept = 0;
}

bool Vyk_SelectorLogic::AreComplements(const std::vector<Vyk_Edge_Ptr>& some, const std::vector<Vyk_Edge_Ptr>& others) {
    BeginQuestion();
    const CuBdd a = AnyOf(some);
    const CuBdd b = AnyOf(others);
    const CuBdd notB = m_refused ? CuBdd() : m_work.Not(b);
    return EndQuestion(!a.isNull() && !notB.isNull() && a == notB, false);
}

bool Vyk_SelectorLogic::IsAlwaysOne(const std::vector<Vyk_Edge_Ptr>& selectors) {
    BeginQuestion();
    const CuBdd any = AnyOf(selectors);
    return EndQuestion(!any.isNull() && any.isOne(), false);
}

bool Vyk_SelectorLogic::NeverTwoAtOnce(const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions) {
    BeginQuestion();
    // Each condition must miss the OR of those before it.
    CuBdd earlier = CuBdd::zero();
    for (const auto& condition : conditions) {
        const CuBdd level = FunctionOf(condition.first, 0);
        if (m_refused || level.isNull()) return EndQuestion(false, false);
        const CuBdd holds = condition.second ? level : m_work.Not(level);
        const CuBdd both = m_work.And(holds, earlier);
        if (both.isNull() || !both.isZero()) return EndQuestion(false, false);
        earlier = m_work.Or(earlier, holds);
        if (earlier.isNull()) return EndQuestion(false, false);
    }
    return EndQuestion(true, false);
}

bool Vyk_SelectorLogic::IsAlwaysZero(const Vyk_Edge_Ptr& signal) {
    BeginQuestion();
    const CuBdd level = FunctionOf(signal, 0);
    return EndQuestion(!level.isNull() && level.isZero(), false);
}

int Vyk_SelectorLogic::ValueWhere(const Vyk_Edge_Ptr& signal,
                                  const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions) {
    BeginQuestion();
    std::vector<CuBdd> terms;
    for (const auto& condition : conditions) {
        const CuBdd level = FunctionOf(condition.first, 0);
        if (m_refused || level.isNull()) return EndQuestion(-1, -1);
        terms.push_back(condition.second ? level : m_work.Not(level));
    }
    const CuBdd where = m_work.AndAll(std::move(terms));
    const CuBdd level = FunctionOf(signal, 0);
    if (m_refused || level.isNull() || where.isNull()) return EndQuestion(-1, -1);
    const CuBdd whereOne = m_work.And(where, level);
    if (whereOne.isNull()) return EndQuestion(-1, -1);
    if (whereOne.isZero()) return EndQuestion(0, -1);
    const CuBdd whereZero = m_work.And(where, m_work.Not(level));
    return EndQuestion(!whereZero.isNull() && whereZero.isZero() ? 1 : -1, -1);
}

// --- Functions of signals ----------------------------------------------------------

CuBdd Vyk_SelectorLogic::AnyOf(const std::vector<Vyk_Edge_Ptr>& selectors) {
    std::vector<CuBdd> functions;
    for (const Vyk_Edge_Ptr& selector : selectors) {
        functions.push_back(FunctionOf(selector, 0));
        if (m_refused) return CuBdd();
    }
    return m_work.OrAll(std::move(functions));
}

CuBdd Vyk_SelectorLogic::FunctionOf(const Vyk_Edge_Ptr& edge, int depth) {
    if (!edge) m_refused = true;
    if (m_refused) return CuBdd();
    const auto known = m_functions.find(edge.get());
    if (known != m_functions.end()) return known->second;
    // Logic too deep to follow: the signal is taken as free. A loop through
    // combinational logic may have no stable value at all: no proof.
    if (depth >= kMaxDepth) return Variable(edge, 0);
    if (!m_inProgress.insert(edge.get()).second) {
        m_refused = true;
        return CuBdd();
    }
    CuBdd function = Read() ? FunctionOfDriver(edge, depth) : CuBdd();
    m_inProgress.erase(edge.get());
    if (m_work.Spent()) {
        // The innermost signal of the walk when the steps ran out is free
        // from now on: no later question builds it again.
        if (!m_marked) {
            m_marked = true;
            const CuBdd free = Variable(edge, 0);
            if (!free.isNull()) m_functions.emplace(edge.get(), free);
        }
        return CuBdd();
    }
    // A walk refused below (a loop) may have left a free variable here:
    // nothing is kept from it.
    if (function.isNull() || m_refused) {
        m_refused = true;
        return CuBdd();
    }
    m_held.push_back(edge);
    m_functions.emplace(edge.get(), function);
    return function;
}

CuBdd Vyk_SelectorLogic::FunctionOfDriver(const Vyk_Edge_Ptr& edge, int depth) {
    const Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    if (!driver || Vyk_HdlType::WidthOf(edge) != 1) return Variable(edge, 0);
    if (const auto* inverter = dynamic_cast<const Vyk_HdlOperator::Not*>(driver))
        return m_work.Not(FunctionOf(inverter->GetInput(), depth + 1));
    const auto* conjunction = dynamic_cast<const Vyk_HdlOperator::AndN*>(driver);
    const auto* disjunction = dynamic_cast<const Vyk_HdlOperator::OrN*>(driver);
    if (conjunction || disjunction) {
        const Vyk_HdlOperator::Nary* gate = conjunction ? static_cast<const Vyk_HdlOperator::Nary*>(conjunction)
                                                        : static_cast<const Vyk_HdlOperator::Nary*>(disjunction);
        std::vector<CuBdd> inputs;
        for (int i = 0; i < gate->GetNbInputs() && !m_refused; ++i)
            inputs.push_back(FunctionOf(gate->GetInput(i), depth + 1));
        return conjunction ? m_work.AndAll(std::move(inputs)) : m_work.OrAll(std::move(inputs));
    }
    const auto* allOf = dynamic_cast<const Vyk_HdlOperator::And1*>(driver);
    if (allOf || dynamic_cast<const Vyk_HdlOperator::Or1*>(driver)) {
        const CuBdd function = Reduction(static_cast<const Vyk_HdlOperator::Unary*>(driver)->GetInput(), allOf, depth);
        if (!function.isNull()) return function;
    }
    if (const auto* mux = dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(driver)) {
        const CuBdd function = Selection(*mux, depth);
        if (!function.isNull()) return function;
    }
    if (const auto* element = dynamic_cast<const Vyk_HdlOperator::Index*>(driver)) {
        const long position = PositionAtPort(element->GetBasePort(), element->GetIndex());
        if (position >= 0) return BitOf(element->GetBase(), position, depth + 1);
    }
    if (const auto* comparison = dynamic_cast<const Vyk_HdlOperator::Comparator*>(driver)) {
        const bool equal = dynamic_cast<const Vyk_HdlOperator::Equal*>(driver) != nullptr;
        const bool greater = dynamic_cast<const Vyk_HdlOperator::Sup*>(driver) != nullptr;
        const CuBdd function = equal || greater ? Comparison(*comparison, greater, depth) : CuBdd();
        if (!function.isNull()) return function;
    }
    if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
        const std::string text = constant->GetConst().GetText();
        if (text.size() == 1) {
            const CuBdd bit = ConstantBit(edge, text[0]);
            if (!bit.isNull()) return bit;
        }
    }
    return Variable(edge, 0);
}

// A one-bit multiplexer whose selectors spell every data input's index
// (a front end's "if (c) x <= a; else x <= b;", its "c ? '1' : '0'"):
// input j where the selectors, selector 0 the most significant, spell j.
// Null for one with fewer data inputs (an index past them reads any value)
// or too many selectors.
CuBdd Vyk_SelectorLogic::Selection(const Vyk_HdlOperator::MuxCompact& mux, int depth) {
    const int selectors = mux.GetNbSelectors();
    if (selectors < 1 || selectors > kMaxSelectors || mux.GetNbInputs() != (1 << selectors)) return CuBdd();
    std::vector<CuBdd> chosen;
    for (int j = 0; j < mux.GetNbInputs() && !m_refused; ++j)
        chosen.push_back(FunctionOf(mux.GetMuxInput(j), depth + 1));
    return Select(mux, std::move(chosen), depth);
}

// The data input's function the selectors pick, from the functions of the
// data inputs (as many as the selectors spell).
CuBdd Vyk_SelectorLogic::Select(const Vyk_HdlOperator::MuxCompact& mux, std::vector<CuBdd> chosen, int depth) {
    const int selectors = mux.GetNbSelectors();
    // Halve the candidates from the least significant selector up.
    for (int i = selectors - 1; i >= 0 && !m_refused; --i) {
        const CuBdd select = FunctionOf(mux.GetSelector(i), depth + 1);
        std::vector<CuBdd> halved;
        for (size_t j = 0; j + 1 < chosen.size(); j += 2)
            halved.push_back(m_work.Ite(select, chosen[j + 1], chosen[j]));
        chosen.swap(halved);
    }
    return m_refused || chosen.size() != 1 ? CuBdd() : chosen.front();
}

// The AND (or the OR) of every bit of a bus; null for one that is no bit
// vector or is too wide.
CuBdd Vyk_SelectorLogic::Reduction(const Vyk_Edge_Ptr& bus, bool conjunction, int depth) {
    if (!bus) return CuBdd();
    const Vyk_HdlType type = Base::TypeOf(bus);
    if (type.IsScalar()) return FunctionOf(bus, depth + 1);
    if (!IsBitVector(type) || type.GetCardinalityStatic() > kMaxComparedWidth) return CuBdd();
    std::vector<CuBdd> bits;
    for (long p = 0; p < type.GetCardinalityStatic() && !m_refused && !m_work.Spent(); ++p)
        bits.push_back(BitOf(bus, p, depth + 1));
    if (m_refused || m_work.Spent()) return CuBdd();
    return conjunction ? m_work.AndAll(std::move(bits)) : m_work.OrAll(std::move(bits));
}

// Bit `position` of a comparison operand of `own` bits at a wider common
// width: a narrower operand is extended by its top bit when the comparison
// is signed, with zeros otherwise.
CuBdd Vyk_SelectorLogic::OperandBit(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth) {
    if (position < own) return BitOf(operand, position, depth + 1);
    return isSigned ? BitOf(operand, own - 1, depth + 1) : CuBdd::zero();
}

// Equality, or "left > right", of two bit vectors read as numbers. Null when
// an operand is not a bit vector, the operands are too wide, or the steps
// run out.
CuBdd Vyk_SelectorLogic::Comparison(const Vyk_HdlOperator::Comparator& comparison, bool greater, int depth) {
    const Vyk_Edge_Ptr left = comparison.GetLeft();
    const Vyk_Edge_Ptr right = comparison.GetRight();
    if (!left || !right || !IsBitVector(Base::TypeOf(left)) || !IsBitVector(Base::TypeOf(right))) return CuBdd();
    const long leftWidth = Vyk_HdlType::WidthOf(left);
    const long rightWidth = Vyk_HdlType::WidthOf(right);
    const long width = std::max(leftWidth, rightWidth);
    if (width > kMaxComparedWidth) return CuBdd();
    const bool isSigned = comparison.IsSigned();
    std::vector<CuBdd> a, b;
    for (long p = 0; p < width && !m_refused && !m_work.Spent(); ++p) {
        BitKey leftKey, rightKey;
        const bool leftVariable = VariableKeyOf(left, leftWidth, p, isSigned, depth, leftKey);
        const bool rightVariable = VariableKeyOf(right, rightWidth, p, isSigned, depth, rightKey);
        if (leftVariable && rightVariable) PlaceSideBySide(leftKey, rightKey);
        a.push_back(OperandBit(left, leftWidth, p, isSigned, depth));
        b.push_back(OperandBit(right, rightWidth, p, isSigned, depth));
    }
    if (m_refused || m_work.Spent()) return CuBdd();
    // A signed order is the unsigned order with the sign bits inverted.
    if (greater && isSigned) {
        a.back() = m_work.Not(a.back());
        b.back() = m_work.Not(b.back());
    }
    if (greater) return Order(a, b);
    std::vector<CuBdd> same;
    for (long p = 0; p < width; ++p) same.push_back(m_work.Not(m_work.Xor(a[p], b[p])));
    return m_work.AndAll(std::move(same));
}

// "left > right" of two numbers given bit by bit from the least
// significant. Built from the bits lowest in the diagram order up, so that
// each bit goes above the function of those already taken: bit by bit
// from the least significant when the most significant bits come first in
// the order, from the most significant otherwise.
CuBdd Vyk_SelectorLogic::Order(const std::vector<CuBdd>& left, const std::vector<CuBdd>& right) {
    const size_t width = left.size();
    auto levelOf = [&left, &right](size_t p) {
        const int l = left[p].topVar(), r = right[p].topVar();
        return l < 0 ? r : (r < 0 ? l : std::min(l, r));
    };
    long lowFirst = -1, highFirst = -1;
    for (size_t p = 0; p < width && lowFirst < 0; ++p) lowFirst = levelOf(p);
    for (size_t p = width; p > 0 && highFirst < 0; --p) highFirst = levelOf(p - 1);
    if (lowFirst >= 0 && lowFirst > highFirst) {
        // rest: whether the bits below p decide "greater".
        CuBdd rest = CuBdd::zero();
        for (size_t p = 0; p < width; ++p) {
            const CuBdd greater = m_work.And(left[p], m_work.Not(right[p]));
            const CuBdd same = m_work.Not(m_work.Xor(left[p], right[p]));
            rest = m_work.Or(greater, m_work.And(same, rest));
        }
        return rest;
    }
    // above, atLeast: whether the bits from p up give "greater", and
    // "greater or equal".
    CuBdd above = CuBdd::zero(), atLeast = CuBdd::one();
    for (size_t p = width; p > 0; --p) {
        const CuBdd greater = m_work.And(left[p - 1], m_work.Not(right[p - 1]));
        const CuBdd less = m_work.And(right[p - 1], m_work.Not(left[p - 1]));
        const CuBdd nextAbove = m_work.Ite(greater, atLeast, above);
        atLeast = m_work.Ite(less, above, atLeast);
        above = nextAbove;
    }
    return above;
}

// Bit `position` (from the least significant end) of a bit vector, through
// concatenations, slices, buffers and constants; a bit of any other signal
// is a variable of that signal.
CuBdd Vyk_SelectorLogic::BitOf(const Vyk_Edge_Ptr& bus, long position, int depth) {
    if (!Read()) return CuBdd();
    const Vyk_Edge_Ptr source = FollowWiring(bus, position, depth);
    const Vyk_HdlType type = Base::TypeOf(source);
    if (type.IsScalar()) return FunctionOf(source, depth);
    const Base* driver = depth < kMaxDepth ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(source.get()) : nullptr;
    if (driver && IsBitVector(type)) {
        if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
            const std::string text = constant->GetConst().GetText();
            const long size = static_cast<long>(text.size());
            if (size == type.GetCardinalityStatic() && position < size) {
                const CuBdd bit = ConstantBit(source, text[static_cast<size_t>(size - 1 - position)]);
                if (!bit.isNull()) return bit;
            }
        } else if (const auto* mux = dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(driver)) {
            const CuBdd bit = MultiplexedBit(source, *mux, position, depth);
            if (!bit.isNull()) return bit;
        }
    }
    return Variable(source, position);
}

// A bit of a multiplexer of buses: the multiplexer of that bit of each data
// input. Such multiplexers share their inputs: each bit is built once.
CuBdd Vyk_SelectorLogic::MultiplexedBit(const Vyk_Edge_Ptr& bus, const Vyk_HdlOperator::MuxCompact& mux, long position,
                                        int depth) {
    const auto key = std::make_pair(bus.get(), position);
    const auto known = m_bits.find(key);
    if (known != m_bits.end()) return known->second;
    const long width = Base::TypeOf(bus).GetCardinalityStatic();
    const int selectors = mux.GetNbSelectors();
    bool alike = selectors >= 1 && selectors <= kMaxSelectors && mux.GetNbInputs() == (1 << selectors);
    std::vector<CuBdd> chosen;
    for (int j = 0; alike && j < mux.GetNbInputs() && !m_refused; ++j) {
        const Vyk_Edge_Ptr input = mux.GetMuxInput(j);
        alike = input && IsBitVector(Base::TypeOf(input)) && Vyk_HdlType::WidthOf(input) == width;
        if (alike) chosen.push_back(BitOf(input, position, depth + 1));
    }
    if (!alike || m_refused) return CuBdd();
    const CuBdd bit = Select(mux, std::move(chosen), depth);
    if (bit.isNull() || m_work.Spent()) return CuBdd();
    m_held.push_back(bus);
    m_bits.emplace(key, bit);
    return bit;
}

// A constant's bit: '0' and '1', and 'X' (any value) as '0' when asked;
// null for any other.
CuBdd Vyk_SelectorLogic::ConstantBit(const Vyk_Edge_Ptr& edge, char bit) {
    if (bit == '0' || bit == '1') return bit == '1' ? CuBdd::one() : CuBdd::zero();
    if (!m_unknownAsZero || (bit != 'X' && bit != 'x')) return CuBdd();
    if (std::find(m_unknownsRead.begin(), m_unknownsRead.end(), edge) == m_unknownsRead.end())
        m_unknownsRead.push_back(edge);
    return CuBdd::zero();
}

CuBdd Vyk_SelectorLogic::Variable(const Vyk_Edge_Ptr& edge, long position) {
    const BitKey key(edge.get(), position);
    auto found = m_variables.find(key);
    if (found == m_variables.end()) {
        int level = m_nextLevel;
        const auto placed = m_placed.find(key);
        if (placed != m_placed.end()) {
            level = placed->second;
            m_placed.erase(placed);
        } else {
            m_nextLevel += 2;
        }
        if (level >= bfun::BddManager::MaxVars() ||
            (level >= bfun::BddManager::VarCount() && !bfun::BddManager::EnsureVars(level + 1))) {
            m_refused = true;
            return CuBdd();
        }
        m_held.push_back(edge);
        found = m_variables.emplace(key, level).first;
    }
    return CuBdd::var(found->second);
}

// --- The order of the variables ---------------------------------------------------

Vyk_Edge_Ptr Vyk_SelectorLogic::FollowWiring(Vyk_Edge_Ptr bus, long& position, int& depth) const {
    for (;;) {
        const Vyk_HdlType type = Base::TypeOf(bus);
        const Base* driver = depth < kMaxDepth ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(bus.get()) : nullptr;
        if (type.IsScalar() || !driver || !IsBitVector(type)) return bus;
        const long width = type.GetCardinalityStatic();
        const auto* concatenation = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
        if (concatenation && IsBitVector(concatenation->GetOutputType()) &&
            concatenation->GetOutputType().GetCardinalityStatic() == width) {
            long inner = 0;
            const int input = concatenation->GetInputAtPosition(width - 1 - position, inner);
            const Vyk_Edge_Ptr part = input >= 0 ? concatenation->GetInput(input) : Vyk_Edge_Ptr();
            const Vyk_HdlType partType = part ? Base::TypeOf(part) : Vyk_HdlType();
            if (part && partType.IsScalar()) {
                ++depth;
                position = 0;
                return part;
            }
            const Vyk_HdlType portType = part ? concatenation->GetInputPort(input)->GetHdlType() : Vyk_HdlType();
            const bool portReadsPartAlike =
                portType.IsNull() ||
                (IsBitVector(portType) && portType.GetCardinalityStatic() == partType.GetCardinalityStatic());
            if (!part || !IsBitVector(partType) || !portReadsPartAlike) return bus;
            position = partType.GetCardinalityStatic() - 1 - inner;
            bus = part;
        } else if (const auto* slice = dynamic_cast<const Vyk_HdlOperator::Slice*>(driver)) {
            const long below = PositionAtPort(slice->GetBasePort(), slice->GetRight());
            if (below < 0) return bus;
            position += below;
            bus = slice->GetBase();
        } else if (const auto* buffer = dynamic_cast<const Vyk_HdlOperator::Buffer*>(driver)) {
            if (Vyk_HdlType::WidthOf(buffer->GetInput()) != width) return bus;
            bus = buffer->GetInput();
        } else {
            return bus;
        }
        ++depth;
    }
}

// The variable OperandBit will read for the bit, when it will read a
// variable not built yet: the same walk without building anything.
bool Vyk_SelectorLogic::VariableKeyOf(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth,
                                      BitKey& key) const {
    if (position >= own) {
        if (!isSigned) return false;
        position = own - 1;
    }
    return BusBitKey(operand, position, depth + 1, key);
}

// As BitOf reads the bit.
bool Vyk_SelectorLogic::BusBitKey(const Vyk_Edge_Ptr& bus, long position, int depth, BitKey& key) const {
    const Vyk_Edge_Ptr source = FollowWiring(bus, position, depth);
    if (!source) return false;
    const Vyk_HdlType type = Base::TypeOf(source);
    if (type.IsScalar()) return ScalarKey(source, depth, key);
    const Base* driver = depth < kMaxDepth ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(source.get()) : nullptr;
    if (driver && IsBitVector(type) &&
        (dynamic_cast<const Vyk_HdlOperator::Const*>(driver) ||
         dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(driver)))
        return false;
    key = BitKey(source.get(), position);
    return true;
}

// As FunctionOf reads a one-bit signal: one the walk does not follow is a
// variable of its own, a bit taken by an index the bit of its bus.
bool Vyk_SelectorLogic::ScalarKey(const Vyk_Edge_Ptr& edge, int depth, BitKey& key) const {
    if (m_functions.count(edge.get())) return false;
    const Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    if (depth < kMaxDepth && driver && Vyk_HdlType::WidthOf(edge) == 1) {
        if (const auto* element = dynamic_cast<const Vyk_HdlOperator::Index*>(driver)) {
            const long position = PositionAtPort(element->GetBasePort(), element->GetIndex());
            return position >= 0 && BusBitKey(element->GetBase(), position, depth + 1, key);
        }
        if (dynamic_cast<const Vyk_HdlOperator::Not*>(driver) || dynamic_cast<const Vyk_HdlOperator::AndN*>(driver) ||
            dynamic_cast<const Vyk_HdlOperator::OrN*>(driver) || dynamic_cast<const Vyk_HdlOperator::And1*>(driver) ||
            dynamic_cast<const Vyk_HdlOperator::Or1*>(driver) ||
            dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(driver) ||
            dynamic_cast<const Vyk_HdlOperator::Comparator*>(driver) ||
            dynamic_cast<const Vyk_HdlOperator::Const*>(driver))
            return false;
    }
    key = BitKey(edge.get(), 0);
    return true;
}

int Vyk_SelectorLogic::KnownVariable(const BitKey& key) const {
    const auto made = m_variables.find(key);
    if (made != m_variables.end()) return made->second;
    const auto placed = m_placed.find(key);
    return placed == m_placed.end() ? -1 : placed->second;
}

// Bit k of one operand next to bit k of the other: a pair of levels for
// two new variables, or the second level of a variable's pair for the
// other bit while it is free.
void Vyk_SelectorLogic::PlaceSideBySide(const BitKey& left, const BitKey& right) {
    if (left == right) return;
    const int l = KnownVariable(left);
    const int r = KnownVariable(right);
    if (l >= 0 && r >= 0) return;
    if (l < 0 && r < 0) {
        m_placed[left] = m_nextLevel;
        m_placed[right] = m_nextLevel + 1;
        m_partnerTaken.insert(m_nextLevel);
        m_nextLevel += 2;
        return;
    }
    const int known = l >= 0 ? l : r;
    if (known % 2 != 0 || !m_partnerTaken.insert(known).second) return;
    m_placed[l >= 0 ? right : left] = known + 1;
}
