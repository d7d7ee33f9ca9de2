#include "patterns/vykcountermodulo.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacroprint.h"
#include "macro/vykmacroregaddsub.h"
#include "macromsg/vykcountermoduloprintobj.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "patterns/vykedgehelpers.h"
#include "utility/macrogen/vykaddsubinstancegen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Values are compared as unsigned numbers of at most this many bits.
const long kMaxBits = 62;

Vyk_Edge* OutputOf(const Vyk_Node* node, const char* name) {
    Vyk_Port* port = node ? node->GetOutPortByName(name) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

Vyk_Edge* InputOf(const Vyk_Node* node, const char* name) {
    Vyk_Port* port = node ? node->GetInPortByName(name) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

// The unsigned value of a fully known text of at most kMaxBits bits.
bool TextValue(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    const size_t first = text.find_first_not_of('0');
    if (first != std::string::npos && text.size() - first > static_cast<size_t>(kMaxBits)) return false;
    value = 0;
    for (char c : text) {
        if (c != '0' && c != '1') return false;
        value = (value << 1) | (c == '1' ? 1u : 0u);
    }
    return true;
}

// The value of a constant node, read as a non-negative number: a signed
// constant with its top bit set is refused.
bool ConstValue(const Vyk_Node* node, uint64_t& value) {
    const auto* constant = dynamic_cast<const Op::Const*>(node);
    if (!constant) return false;
    const Vyk_HdlConst known = constant->GetConst();
    const std::string& text = known.GetVectorValue();
    if (known.GetType().GetSign() == Vyk_HdlType::SIGNED && !text.empty() && text[0] != '0') return false;
    return TextValue(text, value);
}

// Whether a count of bits can hold the value.
bool Holds(long bits, uint64_t value) { return bits >= kMaxBits || (value >> bits) == 0; }

// Whether the operator reads the input as a signed number: by its port's
// type, else by the signal's.
bool ReadsSigned(const Vyk_Node* node, const char* name) {
    Vyk_Port* port = node ? node->GetInPortByName(name) : nullptr;
    if (!port) return false;
    Vyk_HdlType type = port->GetHdlType();
    if (type.IsNull()) type = Op::Base::TypeOf(Vyk_Edge_Ptr(port->GetEdge()));
    return type.GetSign() == Vyk_HdlType::SIGNED;
}

Vyk_Macroff* RegisterOf(const Vyk_Node* node) {
    return dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(node));
}

long WidthOf(const Vyk_Edge* signal) { return Vyk_HdlType::WidthOf(signal); }

// The bits needed to write the value.
long BitsOf(uint64_t value) {
    long bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

// How many operators that only pass a value on (buffers, conversions, '0'
// concatenations) are looked through between the register and the adder,
// and how many multiplexers and cuts between the Mod and the register.
const size_t kMaxPassedOn = 16;

// A slice or a conversion that keeps the low bits of its input, at least
// as many as the register has: a value below N <= 2^width passes whole.
bool KeepsLowBits(const Vyk_Node* cut, long width) {
    Vyk_Port* inPort = cut ? cut->GetInPort(0) : nullptr;
    Vyk_Port* outPort = cut ? cut->GetOutPort(0) : nullptr;
    Vyk_Edge* in = inPort ? inPort->GetEdge() : nullptr;
    Vyk_Edge* out = outPort ? outPort->GetEdge() : nullptr;
    if (!in || !out || WidthOf(out) < width || WidthOf(out) > WidthOf(in)) return false;
    if (const auto* slice = dynamic_cast<const Op::Slice*>(cut))
        return slice->GetRight() == in->GetHdlType().GetArrayRightStatic();
    return dynamic_cast<const Op::Conv_Buffer*>(cut) != nullptr;
}

// Where a signal comes from, else where the node that drives it does.
Vyk_SourceInfo::Pointer PlaceOf(const Vyk_Edge_Ptr& signal, const Vyk_Node* node) {
    Vyk_SourceInfo::Pointer source = signal.GetSourceInfo();
    if ((source.IsNull() || (!*source.GetSourceFile() && source.GetSourceLine() == 0)) && node)
        source = node->GetSourceInfo();
    return source;
}

}  // namespace

Vyk_CounterModuloOptimizer::Vyk_CounterModuloOptimizer(Variant variant)
    : Vyk_PatternRootExpander("CounterModulo"), m_variant(variant) {
    BuildPattern();
}

Vyk_CounterModuloOptimizer::~Vyk_CounterModuloOptimizer() = default;

void Vyk_CounterModuloOptimizer::BuildPattern() {
    m_mod = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Mod>>(false, "Mod"));
    m_modConst = new Vyk_AnaPatternNode<Op::Const>(false, "ModConst");
    m_adder = new Vyk_BasicAddSubPattern(false, "Adder");
    m_adderConst = new Vyk_AnaPatternNode<Op::Const>(false, "AdderConst");
    m_mod->AddChild(Vyk_PatternBus("in1", false), m_modConst);
    m_mod->AddChild(Vyk_PatternBus("in0", false), m_adder);
    m_adder->AddChild(Vyk_PatternBus(m_variant == 0 ? "DataB" : "DataA", false), m_adderConst);
}

Vyk_Edge* Vyk_CounterModuloOptimizer::CountedOutput() const { return OutputOf(m_register, "Q"); }

// Follows the adder's counted operand back to the register through the
// operators that only pass a value on, then reads it forward: the
// widening nearest the register decides whether the bits above it are
// '0's (the register read unsigned) or may copy its top bit (read signed,
// taken as such wherever that is not sure). A register cut below its own
// width is not counted.
Vyk_CounterModuloOptimizer::Reading Vyk_CounterModuloOptimizer::CountReading() const {
    const auto* adder = dynamic_cast<const Vyk_MacroRegAddSub*>(m_adder->GetMacro());
    Vyk_Edge* q = CountedOutput();
    Vyk_Edge* operand = InputOf(m_adder->GetNode(), m_variant == 0 ? "DataA" : "DataB");
    Vyk_Edge* sum = OutputOf(m_adder->GetNode(), "Result");
    if (!adder || !q || !operand || !sum) return Reading::NOT_THE_REGISTER;
    std::vector<Vyk_Node*> passedOn;
    for (Vyk_Edge* at = operand; at != q;) {
        Vyk_Node* driver = Vyk_SoleDriver(at);
        if (passedOn.size() == kMaxPassedOn || !driver) return Reading::NOT_THE_REGISTER;
        if (auto* concat = dynamic_cast<Op::Aggregate*>(driver)) {
            const int last = concat->GetNbInPorts() - 1;
            for (int i = 0; i < last; ++i)
                if (!Vyk_EdgeIsConstZero(concat->GetInput(i))) return Reading::NOT_THE_REGISTER;
            at = last < 0 ? nullptr : concat->GetInput(last).get();
        } else if (dynamic_cast<Op::Buffer*>(driver) || dynamic_cast<Op::Conv_Buffer*>(driver)) {
            at = InputOf(driver, "in0");
        } else {
            return Reading::NOT_THE_REGISTER;
        }
        if (!at) return Reading::NOT_THE_REGISTER;
        passedOn.push_back(driver);
    }

    // EXACT: the register's bits alone, the reading left to the next
    // widening.
    enum class Above { EXACT, ZEROS, TOP_BIT } above = Above::EXACT;
    const long width = WidthOf(q);
    long at = width;
    auto widen = [&above](bool bySign) {
        if (above == Above::EXACT) above = bySign ? Above::TOP_BIT : Above::ZEROS;
    };
    for (auto it = passedOn.rbegin(); it != passedOn.rend(); ++it) {
        Vyk_Node* node = *it;
        const long out = WidthOf(node->GetOutPort(0) ? node->GetOutPort(0)->GetEdge() : nullptr);
        if (out < width) return Reading::NOT_THE_REGISTER;
        if (dynamic_cast<Op::Aggregate*>(node)) {
            if (out > at) widen(false);
        } else if (out > at) {
            widen(ReadsSigned(node, "in0"));
        } else if (out == width) {
            above = Above::EXACT;
        }
        at = out;
    }
    if (WidthOf(sum) > at) {
        const Vyk_MacroRegAddSub::Representation rep =
            m_variant == 0 ? adder->GetRepresentationA() : adder->GetRepresentationB();
        widen(rep == Vyk_MacroRegAddSub::REP_SIGNED);
    }
    return above == Above::TOP_BIT ? Reading::SIGNED : Reading::UNSIGNED;
}

// The adder adds the constant 1 to the register's own value: a plain
// adder, the counted operand the register behind operators that pass it
// on whole.
bool Vyk_CounterModuloOptimizer::CountsUpByOne() const {
    const auto* adder = dynamic_cast<const Vyk_MacroRegAddSub*>(m_adder->GetMacro());
    if (!adder || adder->GetDirection() != Vyk_MacroRegAddSub::DIR_ADD || adder->IsRegistered()) return false;
    const char* constPort = m_variant == 0 ? "DataB" : "DataA";
    const Vyk_MacroRegAddSub::Representation constRep =
        m_variant == 0 ? adder->GetRepresentationB() : adder->GetRepresentationA();

    uint64_t one = 0;
    Vyk_Edge* constSignal = InputOf(m_adder->GetNode(), constPort);
    if (!ConstValue(m_adderConst->GetNode(), one) || one != 1 || !constSignal) return false;
    // A signed one-bit '1' is -1.
    if (constRep == Vyk_MacroRegAddSub::REP_SIGNED && constSignal->GetHdlType().GetCardinalityStatic() < 2)
        return false;
    return CountReading() != Reading::NOT_THE_REGISTER;
}

// A register extended by its sign bit counts as the positive number the
// rewrite reloads from 0 only when every value below the modulo leaves
// that bit '0'.
bool Vyk_CounterModuloOptimizer::CountReadsPositive(uint64_t modulo) const {
    Vyk_Edge* q = CountedOutput();
    return q && (CountReading() == Reading::UNSIGNED || Holds(WidthOf(q) - 1, modulo - 1));
}

// Every value the register can take is below the modulo, so that the
// rewritten wrap gives what the modulo gave. A register without an initial
// value powers up at any value: from N or above the modulo wraps at once
// where the rewrite would count on.
bool Vyk_CounterModuloOptimizer::RegisterStaysBelow(uint64_t modulo) const {
    const Vyk_Macroff* ff = RegisterOf(m_register);
    Vyk_Edge* q = OutputOf(m_register, "Q");
    if (!ff || !q) return false;
    if (!Holds(q->GetHdlType().GetCardinalityStatic(), modulo))
        return true;  // modulo = 2^width or more: every value is below
    uint64_t value = 0;
    if (!ff->GetInit() || !TextValue(ff->GetInit(), value) || value >= modulo) return false;
    if (ff->GetPortSSet() || ff->GetPortASet()) return false;
    if (ff->GetPortSConst() || ff->GetPortAConst()) {
        if (!ff->GetValSConst() || !TextValue(ff->GetValSConst(), value) || value >= modulo) return false;
    }
    // The other data inputs of the multiplexers on the way are loaded as
    // they are (or cut, which can only make them smaller): each must be a
    // known constant below the modulo, or the register's own value. A
    // multiplexer with fewer data inputs than its selectors can choose
    // loads any value.
    for (Vyk_Port* reached : m_path) {
        const auto* mux = dynamic_cast<const Op::MuxCompact*>(reached->GetNode());
        if (!mux) continue;
        if (mux->GetNbSelectors() >= kMaxBits || (int64_t(1) << mux->GetNbSelectors()) > mux->GetNbInputs())
            return false;
        for (int i = 0; i < mux->GetNbInputs(); ++i) {
            Vyk_Port* port = mux->GetMuxInputPort(i);
            Vyk_Edge* other = port ? port->GetEdge() : nullptr;
            if (port == reached || other == q) continue;
            Vyk_HdlConst loaded;
            if (!other || !Vyk_Edge_Utility::IsConstExpression(Vyk_Edge_Ptr(other), loaded, /*follow=*/true,
                                                               Vyk_HdlOperator::OpSet(), Vyk_HdlOperator::MODE_CREATE))
                return false;
            if (!TextValue(loaded.GetVectorValue(), value) || value >= modulo) return false;
        }
    }
    return true;
}

// The Mod reads both operands signed when both its ports are signed: the
// divisor and every sum up to it must then read as the positive numbers
// the rewrite counts with. A sum whose top bit is set would read negative
// and wrap elsewhere.
bool Vyk_CounterModuloOptimizer::ModuloReadsPositive(uint64_t modulo) const {
    Vyk_Node* mod = m_mod->GetNode();
    if (!ReadsSigned(mod, "in0") || !ReadsSigned(mod, "in1")) return true;
    Vyk_Edge* sum = InputOf(mod, "in0");
    Vyk_Edge* divisor = InputOf(mod, "in1");
    return sum && divisor && Holds(sum->GetHdlType().GetCardinalityStatic() - 1, modulo) &&
           Holds(divisor->GetHdlType().GetCardinalityStatic() - 1, modulo);
}

// The largest sum the adder gives, whatever the register holds: the
// register read as the adder reads it, plus one, in the sum's width
// (which may wrap to 0).
uint64_t Vyk_CounterModuloOptimizer::LargestSum() const {
    Vyk_Edge* q = CountedOutput();
    Vyk_Edge* sum = OutputOf(m_adder->GetNode(), "Result");
    if (!q || !sum) return UINT64_MAX;
    const long width = WidthOf(q);
    const long sumWidth = WidthOf(sum);
    // A register narrower than the sum and read unsigned tops out at
    // 2^width - 1, one more being 2^width, however wide the sum; otherwise
    // (a register at least as wide as the sum, which wraps, or a negative
    // value extended by its sign) every sum of the width is reached.
    if (width < sumWidth && width < kMaxBits && CountReading() == Reading::UNSIGNED) return uint64_t(1) << width;
    if (sumWidth >= kMaxBits) return UINT64_MAX;
    return (uint64_t(1) << sumWidth) - 1;
}

// Where the Mod reads the sum signed, every sum must read as the positive
// number the subtractions count with.
bool Vyk_CounterModuloOptimizer::SumsReadPositive(uint64_t largest) const {
    Vyk_Node* mod = m_mod->GetNode();
    if (!ReadsSigned(mod, "in0") || !ReadsSigned(mod, "in1")) return true;
    Vyk_Edge* sum = InputOf(mod, "in0");
    return sum && (largest >> (WidthOf(sum) - 1)) == 0;
}

// Tells at the register why the modulo stays: what would make it a
// counter is in the user's hands.
void Vyk_CounterModuloOptimizer::ReportPowerUp(uint64_t modulo) const {
    Vyk_Node* reg = m_register;
    Vyk_Edge_Ptr q(OutputOf(reg, "Q"));
    Vyk_Edge* sum = OutputOf(m_adder->GetNode(), "Result");
    if (!q || !sum) return;
    const uint64_t largest = LargestSum();
    const std::string largestText =
        largest == UINT64_MAX ? "2^" + std::to_string(WidthOf(sum)) + " - 1" : std::to_string(largest);
    const Vyk_SourceInfo::Pointer source = PlaceOf(q, reg);
    const Vyk_HierBlock* block = reg->GetBlock();
    auto message = std::make_unique<Vyk_CounterModuloPrintObj>(
        Vyk_MacroPrintObj::TYPE_ADVICE, block ? block->GetName() : std::string(),
        source.IsNull() ? "" : source.GetSourceFile(), source.IsNull() ? 0 : source.GetSourceLine(), q->GetName(),
        modulo, largestText, kMaxSubtractions);
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(message.release());
        return;
    }
    message->Print();
}

// Follows the modulo result to the register it loads, each signal on the
// way read once: through data inputs of multiplexers and through slices
// and conversions that keep its low bits, no fewer than the register has
// (the result is below N <= 2^width, so the bits they cut are '0').
bool Vyk_CounterModuloOptimizer::FindRegister() {
    m_register = nullptr;
    m_path.clear();
    Vyk_Edge* at = OutputOf(m_mod->GetNode(), "out");
    std::vector<Vyk_Node*> cuts;
    while (at && at->GetNbDstPorts() == 1 && m_path.size() <= kMaxPassedOn) {
        Vyk_Port* reader = at->GetDstPort(0);
        Vyk_Node* node = reader ? reader->GetNode() : nullptr;
        if (!node) return false;
        m_path.push_back(reader);
        if (RegisterOf(node)) {
            if (reader->GetName() != "D") return false;
            m_register = node;
            break;
        }
        if (const auto* mux = dynamic_cast<const Op::MuxCompact*>(node)) {
            bool data = false;
            for (int i = 0; i < mux->GetNbInputs(); ++i) data = data || mux->GetMuxInputPort(i) == reader;
            if (!data) return false;
        } else if (dynamic_cast<const Op::Slice*>(node) || dynamic_cast<const Op::Conv_Buffer*>(node)) {
            cuts.push_back(node);
        } else {
            return false;
        }
        at = node->GetOutPort(0) ? node->GetOutPort(0)->GetEdge() : nullptr;
    }
    const long width = WidthOf(CountedOutput());
    for (const Vyk_Node* cut : cuts)
        if (!KeepsLowBits(cut, width)) return false;
    return m_register != nullptr;
}

// The port that reads the modulo result: the one reader of the Mod's
// output, on the way to the register.
Vyk_Port* Vyk_CounterModuloOptimizer::TargetPort() const { return m_path.empty() ? nullptr : m_path.front(); }

Vyk_PatternErrorCode Vyk_CounterModuloOptimizer::IsOk() {
    const Vyk_PatternErrorCode refused(false, "");
    uint64_t one = 0;
    if (!ConstValue(m_adderConst->GetNode(), one) || one != 1) return refused;
    if (!FindRegister()) return refused;
    uint64_t modulo = 0;
    if (!ConstValue(m_modConst->GetNode(), modulo) || modulo == 0) return refused;
    Vyk_Edge* q = CountedOutput();
    Vyk_Edge* sum = OutputOf(m_adder->GetNode(), "Result");
    // N - 1 must be a value of the register, and N one of the adder.
    if (!q || !sum || !Holds(q->GetHdlType().GetCardinalityStatic(), modulo - 1) ||
        !Holds(sum->GetHdlType().GetCardinalityStatic(), modulo))
        return refused;
    if (!ModuloReadsPositive(modulo) || !CountsUpByOne()) return refused;
    const bool staysBelow = RegisterStaysBelow(modulo);
    if (staysBelow && CountReadsPositive(modulo)) {
        m_wrap = Wrap::RELOAD_ZERO_AT_LAST;
        return Vyk_PatternErrorCode(true, "");
    }
    const uint64_t largest = LargestSum();
    if (largest != UINT64_MAX && largest / modulo <= kMaxSubtractions) {
        if (!SumsReadPositive(largest)) return refused;
        m_wrap = Wrap::SUBTRACT;
        m_largestSum = largest;
        return Vyk_PatternErrorCode(true, "");
    }
    if (!staysBelow) {
        ReportPowerUp(modulo);
        return Vyk_PatternErrorCode(false, "the register may power up at the modulo or above");
    }
    return refused;
}

bool Vyk_CounterModuloOptimizer::Generate() {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_Port* target = TargetPort();
    if (!target) return false;
    uint64_t n = 0;
    TextValue(Op::KindCast<Op::Const>(m_modConst->GetNode())->GetConst().GetVectorValue(), n);
    m_register->AddPropertyInt32("with_modulo", static_cast<int32_t>(n));
    Vyk_Edge_Ptr m(OutputOf(mod, "out"));
    m->DisconnectFromPort(target);
    if (m_wrap == Wrap::SUBTRACT) Subtract(n, target);
    else ReloadZeroAtLast(n, target);
    return true;
}

// q == N - 1 ? 0 : q + 1.
void Vyk_CounterModuloOptimizer::ReloadZeroAtLast(uint64_t modulo, Vyk_Port* target) {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_Edge_Ptr q(CountedOutput());
    Vyk_Edge_Ptr sum(OutputOf(m_adder->GetNode(), "Result"));
    Vyk_Edge_Ptr m(OutputOf(mod, "out"));
    // The new nodes stand where the modulo result was made.
    const Vyk_SourceInfo::Pointer src = PlaceOf(m, mod);
    const Vyk_HdlType type = q->GetHdlType();

    Vyk_Edge_Ptr counted = Vyk_Edge_Utility::ConvertToType(sum, type, false, Vyk_HdlType::UNSIGNED);
    // N - 1 and zero take the register's type, so the comparison and the
    // multiplexer see operands of the register's width.
    Vyk_Edge_Ptr last =
        Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo - 1), type), src, mod->GetBlock());
    Vyk_Edge_Ptr atLast = Op::Equal::Create(q, last, src, false);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst::CreateGnd(type), src, mod->GetBlock());
    Vyk_Edge_Ptr next = Op::MuxCompact::Create({atLast}, {counted, zero}, src, false);
    // The value is below N: widened by '0's where the result was wider.
    Vyk_Edge_Utility::ConvertToType(next, m->GetHdlType(), false, Vyk_HdlType::UNSIGNED)->ConnectToPort(target);
}

// p >= N ? p - N : p, as many times as the largest sum holds N, p the sum
// as the adder gives it, read unsigned in the bits the largest sum needs.
// Each subtraction is made a subtractor here: the adder and subtractor
// inference has run.
void Vyk_CounterModuloOptimizer::Subtract(uint64_t modulo, Vyk_Port* target) {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_HierBlock* block = mod->GetBlock();
    Vyk_Edge_Ptr sum(OutputOf(m_adder->GetNode(), "Result"));
    Vyk_Edge_Ptr m(OutputOf(mod, "out"));
    // The new nodes stand where the modulo result was made.
    const Vyk_SourceInfo::Pointer src = PlaceOf(m, mod);
    const long width = std::min(WidthOf(sum.get()), BitsOf(m_largestSum));
    const Vyk_HdlType type = Vyk_HdlType::BitVector(width, Vyk_HdlType::UNSIGNED);

    Vyk_Edge_Ptr p = Vyk_Edge_Utility::ConvertToType(sum, type, false, Vyk_HdlType::UNSIGNED);
    Vyk_Edge_Ptr n = Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo), type), src, block);
    Vyk_Edge_Ptr last =
        Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo - 1), type), src, block);
    for (uint64_t step = 0; step < m_largestSum / modulo; ++step) {
        Vyk_Edge_Ptr reached = Op::Sup::Create(p, last, src, false, false);
        Vyk_Edge_Ptr less = Op::Minus2::Create(p, n, type, src);
        Vyk_Port* subtracted = less->GetSrcPort(0);
        Vyk_AddSubInstanceGen::Replace(subtracted ? dynamic_cast<Op::Base*>(subtracted->GetNode()) : nullptr, p, n,
                                       less, Vyk_MacroRegAddSub::DIR_SUB);
        p = Op::MuxCompact::Create({reached}, {p, less}, src, false);
    }
    Vyk_Edge_Utility::ConvertToType(p, m->GetHdlType(), false, Vyk_HdlType::UNSIGNED)->ConnectToPort(target);
}
