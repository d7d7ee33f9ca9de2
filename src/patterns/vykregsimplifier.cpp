#include "patterns/vykregsimplifier.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"

#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// A control pin as the rules read it: its signal, the one-bit constant
// driving it (0 when none) and the level at which it acts.
struct Pin {
    bool present = false;
    Vyk_Edge* signal = nullptr;
    char constant = 0;
    char activeLevel = '1';

    // Driven: present with a signal of exactly one driver.
    bool Driven() const { return present && signal && signal->GetNbSrcPorts() == 1; }
    // Tied to the level at which the pin never acts.
    bool TiedInactive() const { return Driven() && (constant == '0' || constant == '1') && constant != activeLevel; }
    // Tied permanently active: any constant but the inactive level, a
    // don't-care included.
    bool TiedActive() const { return Driven() && constant != 0 && !TiedInactive(); }
    // May act at some time: present and not tied inactive.
    bool MayAct() const { return present && !TiedInactive(); }
};

// The character of a one-bit constant node, 0 for anything else.
char SingleBitConstValue(const Vyk_Node* node) {
    const auto* constant = dynamic_cast<const Op::Const*>(node);
    if (!constant) return 0;
    const Vyk_HdlConst value = constant->GetConst();
    const Vyk_HdlType& type = value.GetType();
    if (type.IsScalar()) return value.GetBitValue();
    if (type.GetType() == Vyk_HdlType::ARRAY && type.GetCardinalityStatic() == 1) {
        const std::string& text = value.GetVectorValue();
        return text.empty() ? 0 : text[0];
    }
    return 0;
}

// The pin's polarity decides its active level: a pin active low acts on '0'.
Pin ReadPin(const Vyk_Inst* node, const std::string& name, Vyk_Polarity polarity) {
    Pin pin;
    Vyk_Port* port = polarity == Vyk_MacroBas::POL_NONE ? nullptr : node->GetInPortByName(name);
    if (!port) return pin;
    pin.present = true;
    pin.signal = port->GetEdge();
    pin.constant = SingleBitConstValue(Vyk_SoleDriver(pin.signal));
    pin.activeLevel = polarity == Vyk_MacroBas::POL_LOW ? '0' : '1';
    return pin;
}

struct Pins {
    Pin sset, aset, sclr, aclr, sconst, aconst;
};

Pins ReadPins(const Vyk_Inst* node, const Vyk_Macroff& reg) {
    Pins pins;
    pins.sset = ReadPin(node, reg.GetNameSSet(), reg.GetPolSSet());
    pins.aset = ReadPin(node, reg.GetNameASet(), reg.GetPolASet());
    pins.sclr = ReadPin(node, reg.GetNameSClear(), reg.GetPolSClear());
    pins.aclr = ReadPin(node, reg.GetNameAClear(), reg.GetPolAClear());
    pins.sconst = ReadPin(node, reg.GetNameSConst(), reg.GetPolSConst());
    pins.aconst = ReadPin(node, reg.GetNameAConst(), reg.GetPolAConst());
    return pins;
}

// INIT is absent or width copies of c.
bool InitMatches(const Vyk_Macroff& reg, char c) {
    const char* init = reg.GetInit();
    return !init || std::string(init) == std::string(static_cast<size_t>(reg.GetWidth()), c);
}

Vyk_Edge* SignalOn(const Vyk_Inst* node, const std::string& name) {
    Vyk_Port* port = node->GetPortByName(name);
    return port ? port->GetEdge() : nullptr;
}

bool Kept(const Vyk_Edge* edge) { return Vyk_IsKeptSignal(edge); }

// The constant-load pins may not act: their value would be loaded.
bool NoConstantLoad(const Pins& pins) { return !pins.sconst.MayAct() && !pins.aconst.MayAct(); }

}  // namespace

Vyk_Visitor::Status Vyk_RegSimplifier::SimplifyConstantRegister(Vyk_Inst* node, Vyk_RTLVisitor*) {
    if (!node || !dynamic_cast<Vyk_Macro*>(node->GetDefinition())) return Vyk_Visitor::FAILURE;
    const auto* reg = dynamic_cast<const Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(node->GetDefinition()));
    if (!reg) return Vyk_Visitor::FAILURE;
    Vyk_Edge* q = SignalOn(node, reg->GetNameDout());
    Vyk_Edge* d = SignalOn(node, reg->GetNameDin());
    if (!q || q->GetHdlType().GetCardinalityStatic() != reg->GetWidth()) return Vyk_Visitor::FAILURE;
    if (d && (Kept(q) || Kept(d))) return Vyk_Visitor::FAILURE;
    if (ConstantDataRule(node, *reg) == 0 || SelfLoopRule(node, *reg) == 0 || ConstantSetRule(node, *reg) == 0 ||
        ConstantClearRule(node, *reg) == 0)
        return Vyk_Visitor::SUCCESS;
    return Vyk_Visitor::FAILURE;
}

int Vyk_RegSimplifier::ConstantDataRule(Vyk_Inst* node, const Vyk_Macroff& reg) {
    Vyk_Edge* d = SignalOn(node, reg.GetNameDin());
    const auto* constant = Vyk_SoleDriver<const Op::Const>(d);
    if (!constant || d->GetHdlType().GetCardinalityStatic() != reg.GetWidth()) return 1;
    const std::string bits = constant->GetConst().GetVectorValue();
    const Pins pins = ReadPins(node, reg);
    if (reg.GetValSConst() || !NoConstantLoad(pins)) return 1;
    if (bits.find_first_not_of('1') == std::string::npos) {
        if (pins.sclr.Driven() || pins.aclr.Driven() || !InitMatches(reg, '1')) return 1;
        ReplaceByConstant(node, reg, '1');
        return 0;
    }
    if (bits.find_first_not_of('0') == std::string::npos) {
        if (pins.sset.Driven() || pins.aset.Driven() || !InitMatches(reg, '0')) return 1;
        ReplaceByConstant(node, reg, '0');
        return 0;
    }
    return 1;
}

// A register has the synchronous or the asynchronous controls, never both:
// the set (or clear) it has may act unless tied inactive, and a missing one
// counts as one that may act, so a register without a set or clear tied
// inactive is never taken for a constant here.
int Vyk_RegSimplifier::SelfLoopRule(Vyk_Inst* node, const Vyk_Macroff& reg) {
    Vyk_Edge* d = SignalOn(node, reg.GetNameDin());
    if (!d || d != SignalOn(node, reg.GetNameDout())) return 1;
    const Pins pins = ReadPins(node, reg);
    const Pin& setPin = pins.sset.present ? pins.sset : pins.aset;
    const Pin& clearPin = pins.sclr.present ? pins.sclr : pins.aclr;
    const bool set = !setPin.present || setPin.MayAct();
    const bool clear = !clearPin.present || clearPin.MayAct();
    if (set && clear) return 1;
    if (!InitMatches(reg, set ? '1' : '0')) return 1;
    if (reg.GetValSConst() || !NoConstantLoad(pins)) return 1;
    ReplaceByConstant(node, reg, set ? '1' : '0');
    return 0;
}

// The set wins over the constant load and the data, but the clear wins
// over the set: it must not be able to act.
int Vyk_RegSimplifier::ConstantSetRule(Vyk_Inst* node, const Vyk_Macroff& reg) {
    const Pins pins = ReadPins(node, reg);
    if (!pins.sset.Driven() && !pins.aset.Driven()) return 1;
    for (const Pin* pin : {&pins.sset, &pins.aset}) {
        if (pin->Driven() && !pin->TiedActive()) return 1;
    }
    if (pins.sclr.MayAct() || pins.aclr.MayAct()) return 1;
    if (!InitMatches(reg, '1') || reg.GetValSConst()) return 1;
    ReplaceByConstant(node, reg, '1');
    return 0;
}

// The clear wins over everything else.
int Vyk_RegSimplifier::ConstantClearRule(Vyk_Inst* node, const Vyk_Macroff& reg) {
    const Pins pins = ReadPins(node, reg);
    if (!pins.sclr.Driven() && !pins.aclr.Driven()) return 1;
    for (const Pin* pin : {&pins.sclr, &pins.aclr}) {
        if (pin->Driven() && !pin->TiedActive()) return 1;
    }
    if (!InitMatches(reg, '0') || reg.GetValSConst()) return 1;
    ReplaceByConstant(node, reg, '0');
    return 0;
}

void Vyk_RegSimplifier::ReplaceByConstant(Vyk_Inst* node, const Vyk_Macroff& reg, char value) {
    Vyk_Port* qPort = node->GetOutPortByName(reg.GetNameDout());
    Vyk_Edge_Ptr q(qPort->GetEdge());
    const Vyk_HdlType type = q->GetHdlType();
    // Every bit takes the value, whatever the type: a single character
    // would be widened with '0's on the left for a wide integer type.
    const size_t width = static_cast<size_t>(reg.GetWidth() > 0 ? reg.GetWidth() : 1);
    const Vyk_HdlConst constant(std::string(width, value), type.IsNull() ? Vyk_HdlType::Bit() : type);
    Vyk_Edge_Ptr k = Op::Const::Create(constant, q.GetSourceInfo(), node->GetBlock());
    q->DisconnectFromPort(qPort);
    Vyk_Edge_Utility::JoinCopy(k, q, false, node);
}
