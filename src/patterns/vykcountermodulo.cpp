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
#include "patterns/vykedgehelpers.h"
#include "utility/macrogen/vykaddsubinstancegen.h"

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

}  // namespace

Vyk_CounterModuloOptimizer::Vyk_CounterModuloOptimizer(Variant variant)
    : Vyk_PatternRootExpander("CounterModulo"), m_variant(variant) {
    BuildPattern();
}

Vyk_CounterModuloOptimizer::~Vyk_CounterModuloOptimizer() = default;

void Vyk_CounterModuloOptimizer::BuildPattern() {
    m_mod = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Mod>>(false, "Mod"));
    m_modConst = new Vyk_AnaPatternNode<Op::Const>(false, "ModConst");
    m_loaded = new Vyk_FFforBasicInf("FF0");
    m_counted = new Vyk_FFforBasicInf("FF1");
    m_adder = new Vyk_BasicAddSubPattern(false, "Adder");
    m_adderConst = new Vyk_AnaPatternNode<Op::Const>(false, "AdderConst");
    m_countedConcat = new Vyk_AnaPatternNode<Op::Aggregate>(true, "FF1Aggr");
    m_loadMux = new Vyk_HdlMux2to1(true, "LoadMux");
    m_mod->AddChild(Vyk_PatternBus("out", true), m_loadMux);
    m_loadMux->AddChild(Vyk_PatternBus("out", true), m_loaded);
    m_mod->AddChild(Vyk_PatternBus("in1", false), m_modConst);
    m_mod->AddChild(Vyk_PatternBus("in0", false), m_adder);
    m_adder->AddChild(Vyk_PatternBus(m_variant == 0 ? "DataA" : "DataB", false), m_countedConcat);
    m_adder->AddChild(Vyk_PatternBus(m_variant == 0 ? "DataB" : "DataA", false), m_adderConst);
    m_countedConcat->AddChild(Vyk_PatternBus("in1", false), m_counted);
}

// The adder adds the constant 1 to the register's own value: a plain
// adder, the counted operand the register output alone or behind a
// leading constant '0' that keeps any extension zero.
bool Vyk_CounterModuloOptimizer::CountsUpByOne() const {
    const auto* adder = dynamic_cast<const Vyk_MacroRegAddSub*>(m_adder->GetMacro());
    if (!adder || adder->GetDirection() != Vyk_MacroRegAddSub::DIR_ADD || adder->IsRegistered()) return false;
    const char* countedPort = m_variant == 0 ? "DataA" : "DataB";
    const char* constPort = m_variant == 0 ? "DataB" : "DataA";
    const Vyk_MacroRegAddSub::Representation constRep =
        m_variant == 0 ? adder->GetRepresentationB() : adder->GetRepresentationA();
    Vyk_Node* adderNode = m_adder->GetNode();

    uint64_t one = 0;
    Vyk_Edge* constSignal = InputOf(adderNode, constPort);
    if (!ConstValue(m_adderConst->GetNode(), one) || one != 1 || !constSignal) return false;
    // A signed one-bit '1' is -1.
    if (constRep == Vyk_MacroRegAddSub::REP_SIGNED && constSignal->GetHdlType().GetCardinalityStatic() < 2)
        return false;

    Vyk_Edge* q = OutputOf(m_counted->GetNode(), "Q");
    Vyk_Edge* operand = InputOf(adderNode, countedPort);
    if (!q || !operand) return false;
    if (Vyk_Node* concat = m_countedConcat->GetNode()) {
        if (concat->GetNbInPorts() != 2 || InputOf(concat, "in1") != q) return false;
        return Vyk_EdgeIsConstZero(Vyk_Edge_Ptr(InputOf(concat, "in0")));
    }
    return operand == q;
}

// Whether the adder reads the register zero-extended (or not extended at
// all): a signed register narrower than the sum is extended by its top
// bit instead.
bool Vyk_CounterModuloOptimizer::CountZeroExtended() const {
    if (m_countedConcat->GetNode()) return true;
    const auto* adder = dynamic_cast<const Vyk_MacroRegAddSub*>(m_adder->GetMacro());
    Vyk_Edge* q = OutputOf(m_counted->GetNode(), "Q");
    if (!adder || !q) return false;
    const Vyk_MacroRegAddSub::Representation countedRep =
        m_variant == 0 ? adder->GetRepresentationA() : adder->GetRepresentationB();
    return countedRep != Vyk_MacroRegAddSub::REP_SIGNED ||
           q->GetHdlType().GetCardinalityStatic() >= adder->GetWidthSum();
}

// A register extended by its sign bit counts as the positive number the
// rewrite reloads from 0 only when every value below the modulo leaves
// that bit '0'.
bool Vyk_CounterModuloOptimizer::CountReadsPositive(uint64_t modulo) const {
    Vyk_Edge* q = OutputOf(m_counted->GetNode(), "Q");
    return q && (CountZeroExtended() || Holds(q->GetHdlType().GetCardinalityStatic() - 1, modulo - 1));
}

// Every value the register can take is below the modulo, so that the
// rewritten wrap gives what the modulo gave. A register without an initial
// value powers up at any value: from N or above the modulo wraps at once
// where the rewrite would count on.
bool Vyk_CounterModuloOptimizer::RegisterStaysBelow(uint64_t modulo) const {
    Vyk_Node* reg = m_loaded->GetNode();
    const Vyk_Macroff* ff = RegisterOf(reg);
    Vyk_Edge* q = OutputOf(reg, "Q");
    if (!ff || !q) return false;
    if (!Holds(q->GetHdlType().GetCardinalityStatic(), modulo))
        return true;  // modulo = 2^width or more: every value is below
    uint64_t value = 0;
    if (!ff->GetInit() || !TextValue(ff->GetInit(), value) || value >= modulo) return false;
    if (ff->GetPortSSet() || ff->GetPortASet()) return false;
    if (ff->GetPortSConst() || ff->GetPortAConst()) {
        if (!ff->GetValSConst() || !TextValue(ff->GetValSConst(), value) || value >= modulo) return false;
    }
    if (Vyk_Node* mux = m_loadMux->GetNode()) {
        // The other data input is loaded as it is: it must be a known
        // constant below the modulo.
        Vyk_Port* reached = m_loadMux->GetReachedByPort();
        Vyk_Edge* other = nullptr;
        for (const char* name : {"in0", "in1"}) {
            Vyk_Port* port = mux->GetInPortByName(name);
            if (port && port != reached) other = port->GetEdge();
        }
        Vyk_HdlConst loaded;
        if (!other || !Vyk_Edge_Utility::IsConstExpression(Vyk_Edge_Ptr(other), loaded, /*follow=*/true,
                                                           Vyk_HdlOperator::OpSet(), Vyk_HdlOperator::MODE_CREATE))
            return false;
        if (!TextValue(loaded.GetVectorValue(), value) || value >= modulo) return false;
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
    Vyk_Edge* q = OutputOf(m_counted->GetNode(), "Q");
    Vyk_Edge* sum = OutputOf(m_adder->GetNode(), "Result");
    if (!q || !sum) return UINT64_MAX;
    const long width = q->GetHdlType().GetCardinalityStatic();
    const long sumWidth = sum->GetHdlType().GetCardinalityStatic();
    if (sumWidth >= kMaxBits) return UINT64_MAX;
    // A register narrower than the sum and read unsigned tops out at
    // 2^width - 1, one more being 2^width; otherwise (a wider register cut
    // to the sum, or a negative value extended by its sign) every sum of
    // the width is reached.
    if (width < sumWidth && CountZeroExtended()) return uint64_t(1) << width;
    return (uint64_t(1) << sumWidth) - 1;
}

// Every sum the adder can give is below 2N, where one subtraction of N
// brings it below N, and reads as that positive number in the modulo.
bool Vyk_CounterModuloOptimizer::SumsStayBelowTwice(uint64_t modulo) const {
    const uint64_t largest = LargestSum();
    if (largest == UINT64_MAX || largest >= 2 * modulo) return false;
    Vyk_Node* mod = m_mod->GetNode();
    if (!ReadsSigned(mod, "in0") || !ReadsSigned(mod, "in1")) return true;
    Vyk_Edge* sum = InputOf(mod, "in0");
    return sum && (largest >> (sum->GetHdlType().GetCardinalityStatic() - 1)) == 0;
}

// Tells at the register why the modulo stays: what would make it a
// counter is in the user's hands.
void Vyk_CounterModuloOptimizer::ReportPowerUp(uint64_t modulo) const {
    Vyk_Node* reg = m_loaded->GetNode();
    Vyk_Edge_Ptr q(OutputOf(reg, "Q"));
    if (!q) return;
    Vyk_SourceInfo::Pointer source = q->GetSourceInfo();
    if (source.IsNull() || (!*source.GetSourceFile() && source.GetSourceLine() == 0)) source = reg->GetSourceInfo();
    const Vyk_HierBlock* block = reg->GetBlock();
    auto message = std::make_unique<Vyk_CounterModuloPrintObj>(
        Vyk_MacroPrintObj::TYPE_ADVICE, block ? block->GetName() : std::string(),
        source.IsNull() ? "" : source.GetSourceFile(), source.IsNull() ? 0 : source.GetSourceLine(), q->GetName(),
        modulo);
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(message.release());
        return;
    }
    message->Print();
}

// The port that reads the modulo result: a data input of the load
// multiplexer, or the register's data input.
Vyk_Port* Vyk_CounterModuloOptimizer::TargetPort() const {
    Vyk_Edge* m = OutputOf(m_mod->GetNode(), "out");
    if (!m || m->GetNbDstPorts() != 1) return nullptr;
    Vyk_Port* reader = m->GetDstPort(0);
    Vyk_Port* registerInput = m_loaded->GetReachedByPort();
    if (!registerInput || registerInput->GetName() != "D") return nullptr;
    if (Vyk_Node* mux = m_loadMux->GetNode()) {
        const bool dataInput = reader->GetNode() == mux && (reader->GetName() == "in0" || reader->GetName() == "in1");
        Vyk_Edge* muxOut = OutputOf(mux, "out");
        return dataInput && muxOut == registerInput->GetEdge() ? reader : nullptr;
    }
    return reader == registerInput ? reader : nullptr;
}

Vyk_PatternErrorCode Vyk_CounterModuloOptimizer::IsOk() {
    const Vyk_PatternErrorCode refused(false, "");
    if (!m_loaded->GetNode() || m_loaded->GetNode() != m_counted->GetNode()) return refused;
    uint64_t one = 0;
    if (!ConstValue(m_adderConst->GetNode(), one) || one != 1) return refused;
    if (!TargetPort()) return refused;
    uint64_t modulo = 0;
    if (!ConstValue(m_modConst->GetNode(), modulo) || modulo == 0) return refused;
    Vyk_Edge* q = OutputOf(m_loaded->GetNode(), "Q");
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
    if (SumsStayBelowTwice(modulo)) {
        m_wrap = Wrap::SUBTRACT_ONCE;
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
    m_loaded->GetNode()->AddPropertyInt32("with_modulo", static_cast<int32_t>(n));
    Vyk_Edge_Ptr m(OutputOf(mod, "out"));
    m->DisconnectFromPort(target);
    if (m_wrap == Wrap::SUBTRACT_ONCE) SubtractOnce(n, target);
    else ReloadZeroAtLast(n, target);
    return true;
}

// q == N - 1 ? 0 : q + 1.
void Vyk_CounterModuloOptimizer::ReloadZeroAtLast(uint64_t modulo, Vyk_Port* target) {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_Edge_Ptr q(OutputOf(m_loaded->GetNode(), "Q"));
    Vyk_Edge_Ptr sum(OutputOf(m_adder->GetNode(), "Result"));
    const Vyk_SourceInfo::Pointer src = Vyk_Edge_Ptr(OutputOf(mod, "out")).GetSourceInfo();
    const Vyk_HdlType type = q->GetHdlType();

    Vyk_Edge_Ptr counted = Vyk_Edge_Utility::ConvertToType(sum, type, false, Vyk_HdlType::UNSIGNED);
    // N - 1 and zero take the register's type, so the comparison and the
    // multiplexer see operands of the register's width.
    Vyk_Edge_Ptr last =
        Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo - 1), type), src, mod->GetBlock());
    Vyk_Edge_Ptr atLast = Op::Equal::Create(q, last, src, false);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst::CreateGnd(type), src, mod->GetBlock());
    Vyk_Edge_Ptr next = Op::MuxCompact::Create({atLast}, {counted, zero}, src, false);
    next->ConnectToPort(target);
}

// p >= N ? p - N : p, p the sum as the adder gives it, read unsigned in its
// own width. The subtraction is made a subtractor here: the adder and
// subtractor inference has run.
void Vyk_CounterModuloOptimizer::SubtractOnce(uint64_t modulo, Vyk_Port* target) {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_HierBlock* block = mod->GetBlock();
    Vyk_Edge_Ptr q(OutputOf(m_loaded->GetNode(), "Q"));
    Vyk_Edge_Ptr sum(OutputOf(m_adder->GetNode(), "Result"));
    const Vyk_SourceInfo::Pointer src = Vyk_Edge_Ptr(OutputOf(mod, "out")).GetSourceInfo();
    const Vyk_HdlType sumType = Vyk_HdlType::BitVector(sum->GetHdlType().GetCardinalityStatic(), Vyk_HdlType::UNSIGNED);

    Vyk_Edge_Ptr p = Vyk_Edge_Utility::ConvertToType(sum, sumType, false, Vyk_HdlType::UNSIGNED);
    Vyk_Edge_Ptr n = Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo), sumType), src, block);
    Vyk_Edge_Ptr last =
        Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(modulo - 1), sumType), src, block);
    Vyk_Edge_Ptr reached = Op::Sup::Create(p, last, src, false, false);
    Vyk_Edge_Ptr less = Op::Minus2::Create(p, n, sumType, src);
    Vyk_Port* subtracted = less->GetSrcPort(0);
    Vyk_AddSubInstanceGen::Replace(subtracted ? dynamic_cast<Op::Base*>(subtracted->GetNode()) : nullptr, p, n, less,
                                   Vyk_MacroRegAddSub::DIR_SUB);
    Vyk_Edge_Ptr wrapped = Op::MuxCompact::Create({reached}, {p, less}, src, false);
    Vyk_Edge_Utility::ConvertToType(wrapped, q->GetHdlType(), false, Vyk_HdlType::UNSIGNED)->ConnectToPort(target);
}
