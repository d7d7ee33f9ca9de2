/*
 * Describes a register as a RegisterSpec, from which Vyk_MacroInstanceGen::CreateRegister builds a
 * macro instance. A generic register goes the whole way in BuildRegisterMacro: described, given
 * its controls, renamed aside and replaced. An existing macro instance is only described, and its
 * caller completes the spec. Describing a generic register already changes the netlist, because
 * the init property moves from the signal into the spec, so it belongs after the decision to
 * replace.
 */
#include "utility/macrogen/vykregisterutil.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacroff.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace VykRegisterUtil {

Vyk_Edge_Ptr SkipInverterChain(const Vyk_Edge_Ptr& signal, Vyk_Polarity& polarity) {
    polarity = Vyk_MacroBas::POL_HIGH;
    Vyk_Edge_Ptr current = signal;
    // With two inverters in a ring, a driven from b and b from a, the second insert of a fails,
    // and a comes back with the polarity flipped twice, so high.
    std::set<const Vyk_Edge*> seen;
    while (current && seen.insert(current.get()).second) {
        auto* inverter = Vyk_SoleDriver<Vyk_HdlOperator::Not>(current.get());
        if (!inverter) break;
        Vyk_Edge_Ptr input = inverter->GetInput();
        // An inverter with an open input ends the walk before the flip, so the polarity matches
        // the signal returned.
        if (!input) break;
        polarity = polarity == Vyk_MacroBas::POL_HIGH ? Vyk_MacroBas::POL_LOW : Vyk_MacroBas::POL_HIGH;
        current = input;
    }
    return current;
}

std::string RenameAside(Vyk_Node* node, const char* format, int& counter) {
    const std::string former = node->GetName();
    char name[64];
    // The counter moves on after a failed attempt too: from 5, with the names for 5 and 6 taken,
    // the node gets 7 and the counter is left at 8.
    do {
        std::snprintf(name, sizeof name, format, counter++);
    } while (!node->ChangeName(name, true));
    return former;
}

std::string InstanceNameOf(const std::string& busName) {
    const char left = Vyk_BusInfo::GetLeftDelim();
    const char right = Vyk_BusInfo::GetRightDelim();
    const size_t open = busName.rfind(left);
    // When both delimiters are the same character, rfind finds the closing one; the last test then
    // stops the length below from wrapping under zero.
    if (open == std::string::npos || busName.empty() || busName.back() != right || open + 1 >= busName.size())
        return busName;
    return busName.substr(0, open) + "_" + busName.substr(open + 1, busName.size() - open - 2);
}

std::string InstanceNameOfIndices(const std::string& busName) {
    const char left = Vyk_BusInfo::GetLeftDelim();
    const char right = Vyk_BusInfo::GetRightDelim();
    std::string stem = busName;
    std::string suffixes;
    while (!stem.empty() && stem.back() == right) {
        const size_t open = stem.rfind(left);
        // An empty index stops the peeling but keeps the suffixes found so far: "a<><2>" gives
        // "a<>_2".
        if (open == std::string::npos || open + 2 >= stem.size()) break;
        suffixes = "_" + stem.substr(open + 1, stem.size() - open - 2) + suffixes;
        stem.erase(open);
    }
    return stem + suffixes;
}

Vyk_HdlRange MacroBounds(const Vyk_Edge* signal) {
    if (!signal) return Vyk_HdlRange::Between(0, 0);
    const Vyk_HdlType type = signal->GetHdlType();
    // An array of integers has one dimension too, but more bits than
    // indexes: only a vector of bits keeps its own bounds.
    if (type.GetType() == Vyk_HdlType::ARRAY && type.GetNbDimensions() == 1) {
        const Vyk_HdlRange declared = Vyk_HdlRange::Between(type.GetArrayLeftStatic(), type.GetArrayRightStatic());
        if (declared.GetLength() == type.GetCardinalityStatic()) return declared;
    }
    // Four 32-bit integers have length 4 but 128 bits, so they get 127 down to 0. The max keeps a
    // cardinality of 0 from giving a left bound of -1.
    return Vyk_HdlRange::Between(std::max(type.GetCardinalityStatic() - 1, 0L), 0);
}

std::string InitValueText(const Vyk_Edge* output) {
    if (!output) return "";
    if (Vyk_Prop::INIT.IsSet(output)) return Vyk_Prop::INIT.Text(output);
    const Vyk_HdlInfo* info = output->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return "";
    const Vyk_HdlConst& value = info->GetDefaultValue();
    if (value.HasVectorValue()) return value.GetVectorValue();
    return std::string(1, value.GetBitValue());
}

Vyk_MacroInstanceGen::RegisterSpec DescribeGenericRegister(Vyk_HdlOperator::Dffrs* n) {
    Vyk_MacroInstanceGen::RegisterSpec spec;
    spec.output = n->GetOutput();
    spec.data = n->GetData();
    spec.bounds = MacroBounds(spec.output.get());
    spec.init = InitValueText(spec.output.get());
    // Has to follow InitValueText, which reads this property first and falls back on the HDL
    // default without it.
    if (Vyk_Prop::INIT.IsSet(spec.output)) spec.output->RemoveProperty(Vyk_Prop::INIT);
    spec.clock = SkipInverterChain(n->GetClock(), spec.polClock);
    spec.replaced = n;
    spec.copyHdlInfo = true;
    spec.source = spec.output->GetSourceInfo();
    spec.report = true;
    return spec;
}

namespace {

// The signal on the instance's port of the pin's name; null for an absent
// pin or an open port.
Vyk_Edge_Ptr SignalOnPin(const Vyk_Node* inst, const Vyk_MacroPort* pin) {
    return pin ? Vyk_MacroInstanceGen::SignalOn(inst->GetPortByName(pin->GetName())) : Vyk_Edge_Ptr();
}

}  // namespace

Vyk_MacroInstanceGen::RegisterSpec DescribeRegisterMacro(Vyk_Node* inst, const Vyk_Macroff& macro) {
    Vyk_MacroInstanceGen::RegisterSpec spec;
    spec.typeName = macro.GetName();
    spec.kind = macro.GetKind();
    spec.bounds = macro.GetBounds();
    spec.init = macro.GetInit() ? macro.GetInit() : "";
    const Vyk_MacropiperegWithSet* pipe = macro.GetPipeReg();
    spec.polClock = pipe->GetPolClk();
    spec.polEnable = pipe->GetPolCe();
    spec.polReset = pipe->GetPolRst();
    spec.polSet = pipe->GetPolSet();
    spec.polConstant = pipe->GetPolCst();
    // One flag covers reset, set and constant, and it is read from the reset's kind.
    spec.asyncControls = pipe->IsAsyncRst();
    spec.constantValue = macro.GetValSConst() ? macro.GetValSConst() : "";
    spec.bitNames = macro.GetNamesForBits();
    spec.replaced = inst;
    spec.data = Vyk_MacroInstanceGen::SignalOn(inst->GetPortByName(macro.GetNameDin()));
    spec.output = Vyk_MacroInstanceGen::SignalOn(inst->GetPortByName(macro.GetNameDout()));
    spec.clock = SignalOnPin(inst, pipe->GetPortClk());
    spec.enable = SignalOnPin(inst, pipe->GetPortCe());
    spec.reset = SignalOnPin(inst, pipe->GetPortRst());
    spec.set = SignalOnPin(inst, pipe->GetPortSet());
    spec.constant = SignalOnPin(inst, pipe->GetPortCst());
    spec.copyHdlInfo = true;
    return spec;
}

Vyk_Inst* BuildRegisterMacro(Vyk_HdlOperator::Dffrs* n, const RegisterControls& controls, const char* renameFormat,
                             int& counter) {
    Vyk_MacroInstanceGen::RegisterSpec spec = DescribeGenericRegister(n);
    const Vyk_Polarity high = Vyk_MacroBas::POL_HIGH;
    // The flag, not the signal, decides whether the pin exists: a reset marked present with a null
    // signal gives a pin left open.
    if (controls.hasReset) spec.polReset = high;
    if (controls.hasSet) spec.polSet = high;
    spec.asyncControls = controls.hasReset || controls.hasSet;
    spec.reset = controls.reset;
    spec.set = controls.set;
    // Renaming comes before CreateRegister, so that a register "q" has given up its name when the
    // instance asks for "q".
    spec.instanceName = InstanceNameOf(RenameAside(n, renameFormat, counter));
    return Vyk_MacroInstanceGen(n).CreateRegister(spec);
}

}  // namespace VykRegisterUtil
