#include "utility/mux/vykselectorlogic.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"

#include <algorithm>
#include <string>

using bfun::CuBdd;
using Vyk_HdlOperator::Base;

namespace {

template <class Op>
const Op* DriverAs(const Vyk_Edge_Ptr& edge) {
    return edge ? Vyk_SoleDriver<const Op>(edge.get()) : nullptr;
}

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

Vyk_SelectorLogic::Vyk_SelectorLogic() : m_budget(0) { m_refused = !bfun::BddManager::Ensure(); }

bool Vyk_SelectorLogic::AreComplements(const std::vector<Vyk_Edge_Ptr>& some, const std::vector<Vyk_Edge_Ptr>& others) {
    const CuBdd a = AnyOf(some);
    const CuBdd b = AnyOf(others);
    if (m_refused || a.isNull() || b.isNull()) return false;
    const CuBdd notB = !b;
    return !notB.isNull() && a == notB;
}

bool Vyk_SelectorLogic::IsAlwaysOne(const std::vector<Vyk_Edge_Ptr>& selectors) {
    const CuBdd any = AnyOf(selectors);
    return !m_refused && !any.isNull() && any.isOne();
}

bool Vyk_SelectorLogic::NeverTwoAtOnce(const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions) {
    // Each condition must miss the OR of those before it.
    CuBdd earlier = CuBdd::zero();
    for (const auto& condition : conditions) {
        const CuBdd level = FunctionOf(condition.first, 0);
        if (m_refused || level.isNull()) return false;
        const CuBdd holds = condition.second ? level : !level;
        const CuBdd both = holds & earlier;
        if (holds.isNull() || both.isNull() || !both.isZero()) return false;
        earlier = earlier | holds;
        if (earlier.isNull()) return false;
    }
    return !m_refused;
}

bool Vyk_SelectorLogic::IsAlwaysZero(const Vyk_Edge_Ptr& signal) {
    const CuBdd level = FunctionOf(signal, 0);
    return !m_refused && !level.isNull() && level.isZero();
}

int Vyk_SelectorLogic::ValueWhere(const Vyk_Edge_Ptr& signal,
                                  const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions) {
    CuBdd where = CuBdd::one();
    for (const auto& condition : conditions) {
        const CuBdd level = FunctionOf(condition.first, 0);
        if (m_refused || level.isNull()) return -1;
        where = where & (condition.second ? level : !level);
    }
    const CuBdd level = FunctionOf(signal, 0);
    if (m_refused || level.isNull() || where.isNull()) return -1;
    const CuBdd whereOne = where & level;
    if (whereOne.isNull()) return -1;
    if (whereOne.isZero()) return 0;
    const CuBdd whereZero = where & !level;
    return !whereZero.isNull() && whereZero.isZero() ? 1 : -1;
}

CuBdd Vyk_SelectorLogic::AnyOf(const std::vector<Vyk_Edge_Ptr>& selectors) {
    CuBdd result = CuBdd::zero();
    for (const Vyk_Edge_Ptr& selector : selectors) {
        if (m_refused) return CuBdd();
        result = result | FunctionOf(selector, 0);
    }
    return m_refused ? CuBdd() : result;
}

CuBdd Vyk_SelectorLogic::FunctionOf(const Vyk_Edge_Ptr& edge, int depth) {
    if (!edge || m_refused) {
        m_refused = true;
        return CuBdd();
    }
    const auto known = m_functions.find(edge.get());
    if (known != m_functions.end()) return known->second;
    // Logic too deep to follow: the signal is taken as free. A loop through
    // combinational logic may have no stable value at all: no proof.
    if (depth >= kMaxDepth) return Variable(edge.get(), 0);
    if (!m_inProgress.insert(edge.get()).second) {
        m_refused = true;
        return CuBdd();
    }
    CuBdd function = FunctionOfDriver(edge, depth);
    m_inProgress.erase(edge.get());
    if (function.isNull() || OverBudget()) {
        m_refused = true;
        return CuBdd();
    }
    m_held.push_back(edge);
    m_functions.emplace(edge.get(), function);
    return function;
}

CuBdd Vyk_SelectorLogic::FunctionOfDriver(const Vyk_Edge_Ptr& edge, int depth) {
    const Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(edge.get());
    if (!driver || Vyk_HdlType::WidthOf(edge) != 1) return Variable(edge.get(), 0);
    if (const auto* inverter = dynamic_cast<const Vyk_HdlOperator::Not*>(driver))
        return !FunctionOf(inverter->GetInput(), depth + 1);
    const auto* conjunction = dynamic_cast<const Vyk_HdlOperator::AndN*>(driver);
    const auto* disjunction = dynamic_cast<const Vyk_HdlOperator::OrN*>(driver);
    if (conjunction || disjunction) {
        const Vyk_HdlOperator::Nary* gate = conjunction ? static_cast<const Vyk_HdlOperator::Nary*>(conjunction)
                                                        : static_cast<const Vyk_HdlOperator::Nary*>(disjunction);
        CuBdd result = conjunction ? CuBdd::one() : CuBdd::zero();
        for (int i = 0; i < gate->GetNbInputs() && !m_refused; ++i) {
            const CuBdd input = FunctionOf(gate->GetInput(i), depth + 1);
            result = conjunction ? result & input : result | input;
        }
        return result;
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
    return Variable(edge.get(), 0);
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
            halved.push_back((select & chosen[j + 1]) | (chosen[j] & !select));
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
    CuBdd result = conjunction ? CuBdd::one() : CuBdd::zero();
    for (long p = 0; p < type.GetCardinalityStatic() && !m_refused; ++p) {
        const CuBdd bit = BitOf(bus, p, depth + 1);
        result = conjunction ? result & bit : result | bit;
        if (result.isNull() || m_budget.Exceeded([&](std::vector<int>& roots) { roots.push_back(result.id()); }))
            return CuBdd();
    }
    return m_refused ? CuBdd() : result;
}

// Bit `position` of a comparison operand of `own` bits at a wider common
// width: a narrower operand is extended by its top bit when the comparison
// is signed, with zeros otherwise.
CuBdd Vyk_SelectorLogic::OperandBit(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth) {
    if (position < own) return BitOf(operand, position, depth + 1);
    return isSigned ? BitOf(operand, own - 1, depth + 1) : CuBdd::zero();
}

// Equality, or "left > right", of two bit vectors read as numbers. Null when
// an operand is not a bit vector, the operands are too wide, or the function
// grows past the budget.
CuBdd Vyk_SelectorLogic::Comparison(const Vyk_HdlOperator::Comparator& comparison, bool greater, int depth) {
    const Vyk_Edge_Ptr left = comparison.GetLeft();
    const Vyk_Edge_Ptr right = comparison.GetRight();
    if (!left || !right || !IsBitVector(Base::TypeOf(left)) || !IsBitVector(Base::TypeOf(right))) return CuBdd();
    const long leftWidth = Vyk_HdlType::WidthOf(left);
    const long rightWidth = Vyk_HdlType::WidthOf(right);
    const long width = std::max(leftWidth, rightWidth);
    if (width > kMaxComparedWidth) return CuBdd();
    const bool isSigned = comparison.IsSigned();
    // Built from the least significant bit, the two operands' bits taking
    // their variables in turn, so that the diagram stays linear in the width.
    CuBdd result = greater ? CuBdd::zero() : CuBdd::one();
    for (long p = 0; p < width && !m_refused; ++p) {
        CuBdd a = OperandBit(left, leftWidth, p, isSigned, depth);
        CuBdd b = OperandBit(right, rightWidth, p, isSigned, depth);
        // A signed order is the unsigned order with the sign bits inverted.
        if (greater && isSigned && p == width - 1) {
            a = !a;
            b = !b;
        }
        const CuBdd same = !(a ^ b);
        result = greater ? (a & !b) | (same & result) : result & same;
        if (result.isNull() || m_budget.Exceeded([&](std::vector<int>& roots) { roots.push_back(result.id()); }))
            return CuBdd();
    }
    return m_refused ? CuBdd() : result;
}

// Bit `position` (from the least significant end) of a bit vector, through
// concatenations, slices, buffers and constants; a bit of any other signal
// is a variable of that signal.
CuBdd Vyk_SelectorLogic::BitOf(const Vyk_Edge_Ptr& bus, long position, int depth) {
    const Vyk_HdlType type = Base::TypeOf(bus);
    if (type.IsScalar()) return FunctionOf(bus, depth);
    const Base* driver = depth < kMaxDepth ? Vyk_SoleDriver<Vyk_HdlOperator::Base>(bus.get()) : nullptr;
    if (driver && IsBitVector(type)) {
        const long width = type.GetCardinalityStatic();
        const auto* concatenation = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(driver);
        if (concatenation && IsBitVector(concatenation->GetOutputType()) &&
            concatenation->GetOutputType().GetCardinalityStatic() == width) {
            long inner = 0;
            const int input = concatenation->GetInputAtPosition(width - 1 - position, inner);
            const Vyk_Edge_Ptr part = input >= 0 ? concatenation->GetInput(input) : Vyk_Edge_Ptr();
            const Vyk_HdlType partType = part ? Base::TypeOf(part) : Vyk_HdlType();
            if (part && partType.IsScalar()) return FunctionOf(part, depth + 1);
            const Vyk_HdlType portType = part ? concatenation->GetInputPort(input)->GetHdlType() : Vyk_HdlType();
            const bool portReadsPartAlike =
                portType.IsNull() ||
                (IsBitVector(portType) && portType.GetCardinalityStatic() == partType.GetCardinalityStatic());
            if (part && IsBitVector(partType) && portReadsPartAlike)
                return BitOf(part, partType.GetCardinalityStatic() - 1 - inner, depth + 1);
        } else if (const auto* slice = dynamic_cast<const Vyk_HdlOperator::Slice*>(driver)) {
            const long below = PositionAtPort(slice->GetBasePort(), slice->GetRight());
            if (below >= 0) return BitOf(slice->GetBase(), below + position, depth + 1);
        } else if (const auto* buffer = dynamic_cast<const Vyk_HdlOperator::Buffer*>(driver)) {
            if (Vyk_HdlType::WidthOf(buffer->GetInput()) == type.GetCardinalityStatic())
                return BitOf(buffer->GetInput(), position, depth + 1);
        } else if (const auto* constant = dynamic_cast<const Vyk_HdlOperator::Const*>(driver)) {
            const std::string text = constant->GetConst().GetText();
            const long size = static_cast<long>(text.size());
            if (size == type.GetCardinalityStatic() && position < size) {
                const CuBdd bit = ConstantBit(bus, text[static_cast<size_t>(size - 1 - position)]);
                if (!bit.isNull()) return bit;
            }
        } else if (const auto* mux = dynamic_cast<const Vyk_HdlOperator::MuxCompact*>(driver)) {
            // Multiplexers of buses share their inputs: each bit once.
            const auto key = std::make_pair(bus.get(), position);
            const auto known = m_bits.find(key);
            if (known != m_bits.end()) return known->second;
            const int selectors = mux->GetNbSelectors();
            bool alike = selectors >= 1 && selectors <= kMaxSelectors && mux->GetNbInputs() == (1 << selectors);
            std::vector<CuBdd> chosen;
            for (int j = 0; alike && j < mux->GetNbInputs() && !m_refused; ++j) {
                const Vyk_Edge_Ptr input = mux->GetMuxInput(j);
                alike = input && IsBitVector(Base::TypeOf(input)) && Vyk_HdlType::WidthOf(input) == width;
                if (alike) chosen.push_back(BitOf(input, position, depth + 1));
            }
            if (alike && !m_refused) {
                const CuBdd bit = Select(*mux, std::move(chosen), depth);
                if (!bit.isNull()) {
                    m_held.push_back(bus);
                    m_bits.emplace(key, bit);
                    return bit;
                }
            }
        }
    }
    m_held.push_back(bus);
    return Variable(bus.get(), position);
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

CuBdd Vyk_SelectorLogic::Variable(const Vyk_Edge* edge, long position) {
    const auto key = std::make_pair(edge, position);
    auto found = m_variables.find(key);
    if (found == m_variables.end()) {
        const int index = static_cast<int>(m_variables.size());
        if (index >= bfun::BddManager::MaxVars() ||
            (index >= bfun::BddManager::VarCount() && !bfun::BddManager::EnsureVars(index + 1))) {
            m_refused = true;
            return CuBdd();
        }
        found = m_variables.emplace(key, index).first;
    }
    return CuBdd::var(found->second);
}

bool Vyk_SelectorLogic::OverBudget() {
    return m_budget.Exceeded([this](std::vector<int>& roots) {
        for (const auto& entry : m_functions) roots.push_back(entry.second.id());
    });
}
