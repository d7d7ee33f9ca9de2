#include "patterns/vykcountermodulo.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "patterns/vykedgehelpers.h"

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
// leading constant '0' that keeps any extension zero. A signed register
// narrower than the sum is extended by its top bit, which stays '0' when
// every value it can hold (all below the modulo) is below 2^(width - 1).
bool Vyk_CounterModuloOptimizer::CountsUpByOne(uint64_t modulo) const {
    const auto* adder = dynamic_cast<const Vyk_MacroRegAddSub*>(m_adder->GetMacro());
    if (!adder || adder->GetDirection() != Vyk_MacroRegAddSub::DIR_ADD || adder->IsRegistered()) return false;
    const char* countedPort = m_variant == 0 ? "DataA" : "DataB";
    const char* constPort = m_variant == 0 ? "DataB" : "DataA";
    const int countedRep = m_variant == 0 ? adder->GetRepresentationA() : adder->GetRepresentationB();
    const int constRep = m_variant == 0 ? adder->GetRepresentationB() : adder->GetRepresentationA();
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
    if (operand != q) return false;
    const long width = operand->GetHdlType().GetCardinalityStatic();
    return countedRep != Vyk_MacroRegAddSub::REP_SIGNED || width >= adder->GetWidthSum() ||
           Holds(width - 1, modulo - 1);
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
        if (!other ||
            !Vyk_Edge_Utility::IsConstExpression(Vyk_Edge_Ptr(other), loaded, true, Vyk_HdlOperator::OpSet(), 1))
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
    if (!ModuloReadsPositive(modulo) || !CountsUpByOne(modulo) || !RegisterStaysBelow(modulo)) return refused;
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_CounterModuloOptimizer::Generate() {
    Vyk_Node* mod = m_mod->GetNode();
    Vyk_Node* reg = m_loaded->GetNode();
    Vyk_Edge_Ptr q(OutputOf(reg, "Q"));
    Vyk_Edge_Ptr m(OutputOf(mod, "out"));
    Vyk_Edge_Ptr sum(OutputOf(m_adder->GetNode(), "Result"));
    Vyk_Port* target = TargetPort();
    const Vyk_SourceInfo::Pointer src = m.GetSourceInfo();
    const Vyk_HdlType type = q->GetHdlType();

    Vyk_Edge_Ptr counted = Vyk_Edge_Utility::ConvertToType(sum, type, false, Vyk_HdlType::UNSIGNED);
    const Vyk_HdlConst modulo = Op::KindCast<Op::Const>(m_modConst->GetNode())->GetConst();
    uint64_t n = 0;
    TextValue(modulo.GetVectorValue(), n);
    reg->AddPropertyInt32("with_modulo", static_cast<int32_t>(n));

    // N - 1 and zero take the register's type, so the comparison and the
    // multiplexer see operands of the register's width.
    Vyk_Edge_Ptr last =
        Op::Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(n - 1), type), src, mod->GetBlock());
    Vyk_Edge_Ptr atLast = Op::Equal::Create(q, last, src, false);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst::CreateGnd(type), src, mod->GetBlock());
    m->DisconnectFromPort(target);
    Vyk_Edge_Ptr next = Op::MuxCompact::Create({atLast}, {counted, zero}, src, false);
    next->ConnectToPort(target);
    return true;
}
