#include "inference/vyklatchexpander.h"

#include "macro/vykmacrolatch.h"
#include "macromsg/vyklatchprintobj.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykrunvalue.h"
#include "utility/macrogen/vykmacroinstancegen.h"
#include "utility/macrogen/vykregisterutil.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace Op = Vyk_HdlOperator;

namespace {

// Names the replaced latches take until the cleaning pass removes them,
// numbered across every block of a run.
Vyk_RunValue<unsigned> s_renameCounter(Vyk_RunMoment::FLOW_RUN, 0);

// Inverters looked through in front of one control pin.
const int kMaxInverters = 64;

bool AllChars(const std::string& text, char c) {
    return !text.empty() && text.find_first_not_of(c) == std::string::npos;
}

bool IsZeroConstant(const Vyk_Edge_Ptr& signal) {
    const auto* constant = Vyk_SoleDriver<const Op::Const>(signal);
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.GetType().GetType() == Vyk_HdlType::BIT) return value.GetBitValue() == '0';
    return value.GetType().GetType() == Vyk_HdlType::ARRAY && AllChars(value.GetVectorValue(), '0');
}

Vyk_Polarity ConstantPolarity(const Op::Const& constant) {
    const Vyk_HdlConst value = constant.GetConst();
    switch (value.GetType().GetType()) {
    case Vyk_HdlType::ARRAY:
        return AllChars(value.GetVectorValue(), '0') ? Vyk_MacroBas::POL_NONE : Vyk_MacroBas::POL_HIGH;
    case Vyk_HdlType::BIT: return value.GetBitValue() == '0' ? Vyk_MacroBas::POL_NONE : Vyk_MacroBas::POL_HIGH;
    default: return Vyk_MacroBas::POL_HIGH;
    }
}

Vyk_Polarity Inverted(Vyk_Polarity polarity) {
    return polarity == Vyk_MacroBas::POL_NONE  ? Vyk_MacroBas::POL_NONE
           : polarity == Vyk_MacroBas::POL_LOW ? Vyk_MacroBas::POL_HIGH
                                               : Vyk_MacroBas::POL_LOW;
}

// Walks back through the inverters in front of a control pin; the signal
// ends as the one the pin reads. A signal of several drivers (a tristate
// bus) is as live as one of a single driver; only a signal nobody drives
// leaves the pin unused.
Vyk_Polarity PolarityThrough(Vyk_Edge_Ptr& signal) {
    bool inverted = false;
    for (int depth = 0;; ++depth) {
        if (!signal || signal->GetNbSrcPorts() == 0) return Vyk_MacroBas::POL_NONE;
        if (signal->GetNbSrcPorts() > 1) break;
        Vyk_Node* driver = signal->GetSrcPort(0)->GetNode();
        if (auto* constant = dynamic_cast<Op::Const*>(driver)) {
            const Vyk_Polarity polarity = ConstantPolarity(*constant);
            return inverted ? Inverted(polarity) : polarity;
        }
        auto* inverter = dynamic_cast<Op::Not*>(driver);
        if (!inverter || depth >= kMaxInverters || !inverter->GetInput()) break;
        signal = inverter->GetInput();
        // An inverted constant 0 is a pin that is always active: active low
        // on the 0 itself (an unused pin would drop it).
        if (IsZeroConstant(signal)) return inverted ? Vyk_MacroBas::POL_HIGH : Vyk_MacroBas::POL_LOW;
        inverted = !inverted;
    }
    return inverted ? Vyk_MacroBas::POL_LOW : Vyk_MacroBas::POL_HIGH;
}

// A reset or set wider than one bit works bit by bit; the macro's pin is
// one bit for all. Only a control that is the same for every bit (one
// signal repeated, or a constant of one value) fits.
bool SameForEveryBit(Vyk_Edge_Ptr signal) {
    for (int i = 0; i < kMaxInverters; ++i) {
        auto* inverter = Vyk_SoleDriver<Op::Not>(signal);
        if (!inverter || !inverter->GetInput()) break;
        signal = inverter->GetInput();
    }
    if (!signal || Vyk_HdlType::WidthOf(signal) <= 1) return true;
    Op::Base* driver = Vyk_SoleDriver<Op::Base>(signal);
    if (auto* constant = dynamic_cast<Op::Const*>(driver)) {
        const std::string text = constant->GetConst().GetVectorValue();
        return !text.empty() && AllChars(text, text[0]);
    }
    auto* concat = dynamic_cast<Op::Aggregate*>(driver);
    if (!concat) return false;
    const Vyk_Edge_Ptr first = concat->GetInput(0);
    if (!first || Vyk_HdlType::WidthOf(first) != 1) return false;
    for (int i = 1; i < concat->GetNbInputPorts(); ++i)
        if (concat->GetInput(i).get() != first.get()) return false;
    return true;
}

void AttachPortType(Vyk_Port* port, const Vyk_HdlType& type) {
    if (port) port->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
}

// The control as one bit: the AND of its pieces (all equal, see
// SameForEveryBit).
Vyk_Edge_Ptr OneBitControl(Vyk_HierBlock* block, const Vyk_Edge_Ptr& control) {
    if (Op::Base::TypeOf(control).IsScalar()) return control;
    Vyk_Edge_Utility utility(block);
    const std::vector<Vyk_Edge_Ptr> pieces = utility.Split(control, Op::Base::TypeOf(control).GetNbDimensions(), false);
    return Op::AndN::Create(pieces, control.GetSourceInfo(), false);
}

}  // namespace

Vyk_LatchExpander::Vyk_LatchExpander()
    : Vyk_PatternRootExpander("UndefinedName"),
      m_latch(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Latchrs>>(false, "Latch"))) {
    SetName("LatchInference");
}

Vyk_LatchExpander::~Vyk_LatchExpander() = default;

Vyk_PatternErrorCode Vyk_LatchExpander::IsOk() {
    auto* latch = dynamic_cast<Op::Latchrs*>(m_latch->GetNode());
    if (!latch) return Vyk_PatternErrorCode(false, "");
    if (!latch->GetData() || !latch->GetOutput()) return Vyk_PatternErrorCode(false, "The latch has no data or output");
    if (!SameForEveryBit(latch->GetReset()))
        return Vyk_PatternErrorCode(false, "The reset of the latch differs from bit to bit");
    if (!SameForEveryBit(latch->GetSet()))
        return Vyk_PatternErrorCode(false, "The set of the latch differs from bit to bit");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_LatchExpander::HandlesOpenControlPin(const Op::Base&, const std::string& pin) const {
    return pin == "Reset" || pin == "Set";
}

Vyk_Edge_Ptr Vyk_LatchExpander::GetGateSignal(Op::Latchrs* latch, const std::string& role) {
    const Vyk_Edge_Ptr enable = latch->GetEnable();
    auto* gate = Vyk_SoleDriver<Op::AndN>(enable);
    if (!gate || gate->GetNbInputPorts() != 2) return enable;
    const Vyk_Edge_Ptr chosen = gate->GetInputEdge(role == "gate" ? 0 : 1);
    return chosen ? chosen : enable;
}

Vyk_Polarity Vyk_LatchExpander::GetPinPolarity(Vyk_Edge_Ptr& signal) { return PolarityThrough(signal); }

std::string Vyk_LatchExpander::InstanceName(const std::string& output) {
    const char left = Vyk_BusInfo::GetLeftDelim(), right = Vyk_BusInfo::GetRightDelim();
    const size_t open = output.rfind(left);
    if (open == std::string::npos || output.size() < 2 || output.back() != right || open + 1 >= output.size())
        return output;
    return output.substr(0, open) + "_" + output.substr(open + 1, output.size() - open - 2);
}

std::string Vyk_LatchExpander::InitialValue(const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& data) {
    if (Vyk_Prop::INIT.IsSet(output)) {
        const std::string text = Vyk_Prop::INIT.Text(output);
        output->RemoveProperty(Vyk_Prop::INIT);
        return text;
    }
    // The latch starts from its output's default value; the data's is the
    // next best guess.
    for (const Vyk_Edge_Ptr& signal : {output, data}) {
        const Vyk_HdlInfo* info = signal->GetHdlInfo();
        if (!info || !info->HasDefaultValue()) continue;
        const Vyk_HdlConst& value = info->GetDefaultValue();
        // An integer's value is its bits too, as a register's is.
        if (value.HasVectorValue()) return value.GetVectorValue();
        if (value.GetType().GetType() == Vyk_HdlType::BIT) return std::string(1, value.GetBitValue());
        return std::string();
    }
    return std::string();
}

void Vyk_LatchExpander::RenameLatch(Vyk_Node* latch) {
    // Bounded: a block cannot hold this many taken names.
    for (int attempt = 0; attempt < 1000000; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "latchfake%u", s_renameCounter++);
        if (latch->ChangeName(name, true)) return;
    }
}

Vyk_LatchExpander::Pins Vyk_LatchExpander::ResolvePins(Op::Latchrs* latch) {
    Pins pins;
    pins.gate = GetGateSignal(latch, "gate");
    pins.gateEnable = GetGateSignal(latch, "gateen");
    const bool oneControl = pins.gate.get() == pins.gateEnable.get();
    pins.polGate = GetPinPolarity(pins.gate);
    if (pins.polGate == Vyk_MacroBas::POL_NONE && pins.gate) pins.polGate = Vyk_MacroBas::POL_HIGH;
    if (!oneControl) {
        pins.polGateEn = GetPinPolarity(pins.gateEnable);
        // One signal on both pins is one pin only when both act on the same
        // level; a signal ANDed with its inverse keeps both and never opens.
        if (pins.gate.get() == pins.gateEnable.get() && pins.polGateEn == pins.polGate)
            pins.polGateEn = Vyk_MacroBas::POL_NONE;
    }
    if (pins.polGate == Vyk_MacroBas::POL_HIGH && pins.polGateEn == Vyk_MacroBas::POL_LOW) {
        std::swap(pins.gate, pins.gateEnable);
        std::swap(pins.polGate, pins.polGateEn);
    }
    pins.reset = latch->GetReset();
    pins.set = latch->GetSet();
    pins.polReset = GetPinPolarity(pins.reset);
    pins.polSet = GetPinPolarity(pins.set);
    return pins;
}

void Vyk_LatchExpander::ConnectDataPins(Vyk_MacroInstanceGen& gen, const Vyk_MacroLatch& macro, Vyk_Inst* inst,
                                        Op::Latchrs* latch) {
    const Vyk_Edge_Ptr output = latch->GetOutput();
    const Vyk_Edge_Ptr data = latch->GetData();
    const Vyk_HdlType dataType = data->GetHdlType();
    AttachPortType(inst->GetInPortByName(macro.GetDataPortName()), dataType);
    data->DisconnectFromPort(latch->GetInPortByName("D"));
    gen.ConnectInPort(macro.GetDataPortName(), data);

    AttachPortType(inst->GetOutPortByName(macro.GetOutPortName()), dataType);
    output->DisconnectFromPort(latch->GetOutputPort());
    gen.ConnectOutPort(macro.GetOutPortName(), output);
}

// A pin of polarity 0 is left open.
void Vyk_LatchExpander::ConnectControlPins(Vyk_MacroInstanceGen& gen, const Vyk_MacroLatch& macro, Vyk_Inst* inst,
                                           Op::Latchrs* latch, const Pins& pins) {
    Vyk_HierBlock* block = latch->GetBlock();
    const Vyk_Edge_Ptr resetOnLatch = latch->GetReset();
    const Vyk_Edge_Ptr setOnLatch = latch->GetSet();
    const Vyk_Edge_Ptr enable = latch->GetEnable();
    if (pins.polGate != Vyk_MacroBas::POL_NONE) {
        AttachPortType(inst->GetInPortByName(macro.GetClkPortName()), Vyk_HdlType::Bit());
        enable->DisconnectFromPort(latch->GetInPortByName("Enable"));
        gen.ConnectInPort(macro.GetClkPortName(), pins.gate);
    }
    if (pins.polGateEn != Vyk_MacroBas::POL_NONE) {
        AttachPortType(inst->GetInPortByName(macro.GetCEPortName()), Vyk_HdlType::Bit());
        gen.ConnectInPort(macro.GetCEPortName(), pins.gateEnable);
    }
    if (pins.polReset != Vyk_MacroBas::POL_NONE) {
        AttachPortType(inst->GetInPortByName(macro.GetAResetPortName()), Vyk_HdlType::Bit());
        resetOnLatch->DisconnectFromPort(latch->GetInPortByName("Reset"));
        gen.ConnectInPort(macro.GetAResetPortName(), OneBitControl(block, pins.reset));
    }
    if (pins.polSet != Vyk_MacroBas::POL_NONE) {
        AttachPortType(inst->GetInPortByName(macro.GetASetPortName()), Vyk_HdlType::Bit());
        setOnLatch->DisconnectFromPort(latch->GetInPortByName("Set"));
        gen.ConnectInPort(macro.GetASetPortName(), OneBitControl(block, pins.set));
    }
}

bool Vyk_LatchExpander::Generate() {
    auto* latch = dynamic_cast<Op::Latchrs*>(m_latch->GetNode());
    // The match only accepts a latch whose output is connected.
    assert(latch && latch->GetOutput());
    const Vyk_Edge_Ptr output = latch->GetOutput();
    const Pins pins = ResolvePins(latch);
    const std::string init = InitialValue(output, latch->GetData());

    Vyk_MacroInstanceGen gen(latch);
    gen.CreateMacro("MLatch");
    const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
    auto* macro = gen.Bind(std::make_unique<Vyk_MacroLatch>(
        VykRegisterUtil::MacroBounds(output.get()), Port::String(init), Vyk_MacroLatch::KIND_NONE, pins.polGate,
        pins.polGateEn, none, pins.polReset, pins.polSet, none, none, gen.GetMacro()));
    // "D" and "Q" take the output's signal and type: the macro must have
    // every bit of it.
    assert(macro->GetWidth() == Vyk_HdlType::WidthOf(output));
    const std::string name = InstanceName(output->GetName());
    RenameLatch(latch);
    Vyk_Inst* inst = gen.CreateInstance(name);
    ConnectDataPins(gen, *macro, inst, latch);
    ConnectControlPins(gen, *macro, inst, latch, pins);

    gen.AttachSourceInfo(output.GetSourceInfo());
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_LatchPrintObj>(
        Vyk_MacroPrintObj::TYPE_INFERENCE, gen.GetBlockName(), output->GetName(), macro->GetWidth()));
    return true;
}
