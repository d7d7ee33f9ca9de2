/*
 * Builds a macro and its instance in the block of a matched node and wires the instance to signals
 * of that block. The steps depend on each other: CreateMacro sets m_macro, the bound description
 * generates its ports, CreateInstance sets m_inst, and only then do the connect methods have pins
 * to look up. CreateRegister runs the sequence from one spec, while a caller such as the adder
 * replacement runs the steps itself. A step that lacks the macro or instance it needs answers null
 * or false.
 */
#include "utility/macrogen/vykmacroinstancegen.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacronode.h"
#include "macromsg/vykffprintobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"

#include <cassert>

namespace {
// Vyk_Macroff::GetNameDout, for a register whose description is not at hand.
const char* const kRegisterOutput = "Q";

// Whether the instance's pin of that name and direction, when it has one,
// is as wide as the signal (a pin without a type takes any width). A pin it
// lacks is the caller's refusal to answer, not this check's.
[[maybe_unused]] bool PinTakes(const Vyk_Inst* inst, const std::string& name, int dir, const Vyk_Edge_Ptr& signal) {
    const Vyk_Port* pin = inst->GetPortByName(name);
    if (!pin || pin->GetDir() != dir) return true;
    const long width = pin->GetHdlType().GetCardinalityStatic();
    const long signalWidth = signal->GetHdlType().GetCardinalityStatic();
    // A width of zero or less on either side counts as unknown and passes. Otherwise only equality
    // does: an 8-bit signal on a 9-bit pin fails.
    return width <= 0 || signalWidth <= 0 || width == signalWidth;
}

// Whether no port of the node is on a signal any more.
[[maybe_unused]] bool IsDetached(const Vyk_Node* node) {
    // A null node never enters the loop and counts as detached, so a register that replaces
    // nothing passes the check in CreateRegister.
    for (int i = 0; node && i < node->GetNbPorts(); ++i)
        if (node->GetPort(i)->GetEdge()) return false;
    return true;
}
}  // namespace

// The block is read once, here. A null node leaves it null, and CreateMacro and CreateInstance
// then refuse.
Vyk_MacroInstanceGen::Vyk_MacroInstanceGen(Vyk_Node* matched)
    : m_matched(matched), m_block(matched ? matched->GetBlock() : nullptr) {}

std::string Vyk_MacroInstanceGen::GetBlockName() const { return m_block ? m_block->GetName() : std::string(); }

Vyk_Edge_Ptr Vyk_MacroInstanceGen::SignalOn(const Vyk_Port* port) {
    return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr();
}

Vyk_Edge_Ptr Vyk_MacroInstanceGen::GetMatchedOutput() const {
    return m_matched ? SignalOn(m_matched->GetOutPort(0)) : Vyk_Edge_Ptr();
}

// A second call points binding and instance creation at the new macro, while m_inst stays on the
// earlier instance until CreateInstance runs again.
Vyk_Macro* Vyk_MacroInstanceGen::CreateMacro(const std::string& typeName) {
    if (!m_block || !m_block->GetGraph()) return nullptr;
    m_macro = m_block->GetGraph()->CreateBlockMacro(typeName);
    return m_macro;
}

// Owns the description from the call on: a refusal destroys it. portsFirst chooses whether the
// ports are generated before or after the macro gets its expansion.
bool Vyk_MacroInstanceGen::BindDescription(std::unique_ptr<Vyk_MacroBas> description, bool portsFirst) {
    if (!description || !m_macro) return false;
    if (portsFirst) description->GeneratePorts(kPortStyle);
    // Ownership is given up here, so the late port generation must go through the raw pointer.
    Vyk_MacroBas* bound = description.release();
    Vyk_MacroBridge::SetExpansion(m_macro, bound);
    if (!portsFirst) bound->GeneratePorts(kPortStyle);
    return true;
}

// Prefix "Madd_" and an output named "sum" give "Madd_sum"; a null output leaves the prefix alone.
std::string Vyk_MacroInstanceGen::InstanceName(const std::string& prefix, const Vyk_Edge_Ptr& output) {
    return prefix + (output ? output->GetName() : std::string());
}

Vyk_Inst* Vyk_MacroInstanceGen::CreateInstance(const std::string& name) {
    if (!m_block || !m_macro) return nullptr;
    m_inst = m_block->CreateBlockInst(name, m_macro);
    return m_inst;
}

// The name is copied before the rename: a node "cnt" becomes "cnt_replaced", which frees "cnt" for
// the instance. Call CreateMacro first, since the rename happens whether or not an instance can be
// made.
Vyk_Inst* Vyk_MacroInstanceGen::CreateInstanceInPlaceOf(Vyk_Node* replaced) {
    if (!replaced) return nullptr;
    const std::string name = replaced->GetName();
    replaced->ChangeName(name + "_replaced", true);
    return CreateInstance(name);
}

bool Vyk_MacroInstanceGen::ConnectIn(const std::string& port, const Vyk_Edge_Ptr& signal) {
    if (!m_inst) return false;
    // The description gave the pin its width: a signal of another width
    // would be connected without a word and read in part.
    assert(!signal || PinTakes(m_inst, port, Vyk_Port::DIR_IN, signal));
    Vyk_MacroNode view(m_inst);
    if (m_useBusDelimiter) view.SetBusDelimiter();
    // Pins are not created on demand, so the name must be one the bound description generated.
    return view.ConnectInPortToEdge(port, signal, /*createPort=*/false);
}

bool Vyk_MacroInstanceGen::ConnectOut(const std::string& port, const Vyk_Edge_Ptr& signal) {
    if (!m_inst) return false;
    assert(!signal || PinTakes(m_inst, port, Vyk_Port::DIR_OUT, signal));
    Vyk_MacroNode view(m_inst);
    if (m_useBusDelimiter) view.SetBusDelimiter();
    return view.ConnectOutPortToEdge(port, signal, /*createPort=*/false);
}

// The node must still exist after this call: the adder replacement detaches its operator first and
// reads the operator's source information afterwards.
void Vyk_MacroInstanceGen::DetachNode(Vyk_Node* node) {
    if (!node) return;
    Vyk_MacroNode view(node);
    view.DisconnectNodeWithoutDelete();
}

bool Vyk_MacroInstanceGen::ConnectInPort(const std::string& port, const Vyk_Edge_Ptr& signal) {
    // As ConnectIn: the description sized the pin for this signal.
    assert(!m_inst || !signal || PinTakes(m_inst, port, Vyk_Port::DIR_IN, signal));
    // Looks the pin up among the inputs and connects from the signal's side, without the bus
    // delimiter setting that ConnectIn applies. An unknown pin or a null signal answers false.
    Vyk_Port* target = m_inst ? m_inst->GetInPortByName(port) : nullptr;
    return target && signal && signal->ConnectToPort(target);
}

bool Vyk_MacroInstanceGen::ConnectOutPort(const std::string& port, const Vyk_Edge_Ptr& signal) {
    assert(!m_inst || !signal || PinTakes(m_inst, port, Vyk_Port::DIR_OUT, signal));
    Vyk_Port* target = m_inst ? m_inst->GetOutPortByName(port) : nullptr;
    return target && signal && signal->ConnectToPort(target);
}

void Vyk_MacroInstanceGen::DisconnectOutput(Vyk_Node* node, const Vyk_Edge_Ptr& signal) {
    if (!node || !signal) return;
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        Vyk_Port* port = node->GetPort(i);
        // Only outputs driving this signal are taken off. An input of the same node that reads it,
        // as in a feedback loop, stays connected.
        if (port->GetDir() == Vyk_Port::DIR_OUT && port->GetEdge() == signal.get()) signal->DisconnectFromPort(port);
    }
}

// The matched node's own source information wins; the output's is only the fallback.
Vyk_SourceInfo::Pointer Vyk_MacroInstanceGen::FindSourceInfo(const Vyk_Edge_Ptr& output) const {
    const Vyk_SourceInfo::Pointer own = m_matched ? m_matched->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    if (own) return own;
    return output.GetSourceInfo();
}

void Vyk_MacroInstanceGen::AttachSourceInfo(const Vyk_SourceInfo::Pointer& src) {
    if (!src) return;
    // Macro and instance each get their own clone. Run this after CreateInstance, or only the
    // macro receives one.
    if (m_macro) m_macro->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
    if (m_inst) m_inst->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
}

Vyk_SourceInfo::Pointer Vyk_MacroInstanceGen::CarrySourceInfo(const Vyk_Edge_Ptr& output) {
    const Vyk_SourceInfo::Pointer src = FindSourceInfo(output);
    AttachSourceInfo(src);
    return src;
}

void Vyk_MacroInstanceGen::Report(std::unique_ptr<Vyk_MacroPrintObj> obj) {
    if (!obj) return;
    // The collector takes the object over; without a collector it is destroyed on return.
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) collector->Add(obj.release());
}

Vyk_Inst* Vyk_MacroInstanceGen::CreateRegister(const RegisterSpec& spec) {
    if (!CreateMacro(spec.typeName)) return nullptr;
    auto description = std::make_unique<Vyk_Macroff>(spec.bounds, spec.kind, spec.init, m_macro, kPortStyle);
    // Polarities go in before Bind, because the pins looked up below come from the description as
    // it stands when its ports are generated.
    description->GetPipeReg()->SetPipeReg(spec.polClock, spec.polEnable, spec.polReset, spec.polSet, spec.polConstant,
                                          spec.asyncControls);
    if (!spec.constantValue.empty()) description->SetValSConst(spec.constantValue.c_str());
    for (const std::string& name : spec.bitNames) description->AddNameForBit(name);
    Vyk_Macroff* reg = Bind(std::move(description));

    // Returning here leaves the replaced node still connected, as it is detached only once the new
    // instance exists.
    if (!CreateInstance(spec.instanceName)) return nullptr;
    DetachNode(spec.replaced);
    // The old register must not drive the output alongside the new one.
    assert(IsDetached(spec.replaced));
    // The register is as wide as what it drives: the bounds come from it.
    assert(!spec.output || Vyk_HdlType::WidthOf(spec.output) == reg->GetWidth());
    const Vyk_MacropiperegWithSet* pipe = reg->GetPipeReg();
    const struct {
        const Vyk_MacroBitPortWithPol* pin;
        const Vyk_Edge_Ptr& signal;
    } controls[] = {
        {pipe->GetPortRst(), spec.reset}, {pipe->GetPortSet(), spec.set}, {pipe->GetPortCst(), spec.constant}};
    for (const auto& control : controls) {
        // A control signal without its polarity would be dropped unseen.
        assert(control.pin || !control.signal);
        if (control.pin) ConnectIn(control.pin->GetName(), control.signal);
    }
    ConnectIn(reg->GetNameDin(), spec.data);
    // An output left null can be wired later with ConnectRegisterOutput, which uses the same pin
    // name.
    if (spec.output) ConnectOut(kRegisterOutput, spec.output);
    if (pipe->GetPortClk()) ConnectIn(reg->GetNameClk(), spec.clock);
    if (pipe->GetPortCe()) ConnectIn(reg->GetNameClkEn(), spec.enable);
    // CopyHdlInfoToPort ignores a null port or signal, so a missing output needs no test here.
    if (spec.copyHdlInfo) {
        CopyHdlInfoToPort(m_inst->GetInPortByName(reg->GetNameDin()), spec.data.get());
        CopyHdlInfoToPort(m_inst->GetOutPortByName(reg->GetNameDout()), spec.output.get());
    }

    AttachSourceInfo(spec.source);
    if (spec.report) ReportRegister(spec.output, reg->GetWidth());
    return m_inst;
}

bool Vyk_MacroInstanceGen::ConnectRegisterOutput(const Vyk_Edge_Ptr& output) {
    return ConnectOutPort(kRegisterOutput, output);
}

// Generated information without a default value is passed on as a type only. Anything else is
// cloned whole, since the type alone would lose the rest.
void Vyk_MacroInstanceGen::CopyHdlInfoToPort(Vyk_Port* port, const Vyk_Edge* signal) {
    const Vyk_HdlInfo* info = signal ? signal->GetHdlInfo() : nullptr;
    if (!port || !info) return;
    // A bare type goes through the port, which shares the graph's record.
    if (info->GetKind() == Vyk_HdlInfo::KIND_GENERATED && !info->HasDefaultValue()) {
        // The old record goes first, so that the test below can only find one left by SetHdlType.
        // If there is none, the clone at the end is used instead.
        port->RemoveObj(Vyk_HdlInfo::OBJ_ID);
        port->SetHdlType(info->GetType());
        if (port->PeekObj(Vyk_HdlInfo::OBJ_ID)) return;
    }
    port->AttachObj(info->Clone(), Vyk_HdlInfo::OBJ_ID, true);
}

void Vyk_MacroInstanceGen::ReportRegister(const Vyk_Edge_Ptr& output, int width) const {
    // The report names the register after its output, so without one there is nothing to report.
    if (!output) return;
    Report(
        std::make_unique<Vyk_FFPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, GetBlockName(), output->GetName(), width));
}
