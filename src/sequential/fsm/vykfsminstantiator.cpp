/*
 * Swaps a state register for an instance of the machine built from it and wires that instance into
 * the block. The order is fixed: ports are generated, the register gives up its name, the macro is
 * instantiated under that name, then controls, inputs and outputs are connected. Pins are
 * addressed by numeric id through the macro, while their signals come from the candidate, by
 * register port or by pin name, except for the constant on a reset with no source. Outputs take
 * their signals away from the former drivers; controls and inputs only add a reader.
 */
#include "sequential/fsm/vykfsminstantiator.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykpatutils.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "util/vykrunvalue.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

// Numbers the names of replaced registers across the blocks of a run.
Vyk_RunValue<int> g_replacedRegisters(Vyk_RunMoment::FLOW_RUN, 0);

}  // namespace

Vyk_Inst* Vyk_FsmInstantiator::InstantiateFsm(Vyk_HierBlock* block) {
    m_fsm->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    // The name has to be saved here, since RenameRegister changes it and the instance is to take
    // the old one.
    const std::string name = m_candidate.stateRegister->GetName();
    RenameRegister();
    Vyk_Inst* inst = Vyk_PatternUtils::InstantiateMacro(m_fsm, name, block);
    if (!inst) return nullptr;
    ConnectControls(inst, block);
    ConnectInputs(inst, block);
    ConnectOutputs(inst, block);
    return inst;
}

// The instance's port for a pin of the machine: the one standing for the
// pin's port of the macro block, whatever the names of the signals.
Vyk_Port* Vyk_FsmInstantiator::InstancePin(const Vyk_Inst* inst, int pinId) const {
    const Vyk_MacroPort* pin = m_fsm->GetMacroPort(pinId);
    const Vyk_Port* defined = pin ? pin->GetNodePort() : nullptr;
    return defined ? inst->GetPortByName(defined->GetName()) : nullptr;
}

void Vyk_FsmInstantiator::ConnectPin(Vyk_Inst* inst, int pinId, Vyk_Edge* signal) const {
    Vyk_Port* port = InstancePin(inst, pinId);
    // A pin the instance lacks or a signal that was not found is passed over silently.
    if (port && signal) signal->ConnectToPort(port);
}

void Vyk_FsmInstantiator::RenameRegister() const {
    for (;;) {
        char name[32];
        // The counter moves on with each try, so a refused name is not tried again: if fsmfake0 is
        // refused, fsmfake1 follows.
        std::snprintf(name, sizeof name, "fsmfake%d", g_replacedRegisters++);
        if (m_candidate.stateRegister->ChangeName(name, true)) return;
    }
}

void Vyk_FsmInstantiator::ConnectControls(Vyk_Inst* inst, Vyk_HierBlock* block) const {
    const Vyk_MacropiperegWithSet* pipe = m_fsm->GetPipeReg();
    if (!pipe) return;
    const Vyk_Macroff* reg = m_candidate.reg;
    if (pipe->GetPortClk()) {
        Vyk_Port* from = m_candidate.RegisterInput(reg->GetNameClk());
        ConnectPin(inst, Vyk_MacroFsm::PORT_CLK, from ? from->GetEdge() : nullptr);
    }
    if (pipe->GetPortCe()) {
        Vyk_Port* from = m_candidate.RegisterInput(reg->GetNameClkEn());
        ConnectPin(inst, Vyk_MacroFsm::PORT_CE, from ? from->GetEdge() : nullptr);
    }
    if (pipe->GetPortCst()) ConnectPin(inst, Vyk_MacroFsm::PORT_RST, GetResetPortSignal(block).get());
}

Vyk_Edge_Ptr Vyk_FsmInstantiator::GetResetPortSignal(Vyk_HierBlock* block) const {
    const Vyk_Macroff* reg = m_candidate.reg;
    // The order decides when several controls are present: the A names come before the S names,
    // and a control without a signal falls through to the next.
    for (const std::string& name : {reg->GetNameAClear(), reg->GetNameASet(), reg->GetNameAConst(),
                                    reg->GetNameSClear(), reg->GetNameSSet(), reg->GetNameSConst()}) {
        Vyk_Port* port = m_candidate.RegisterInput(name);
        if (port && port->GetEdge()) return Vyk_Edge_Ptr(port->GetEdge());
    }
    if (const FsmState* input = m_fsm->GetInputs().FindFromId(m_fsm->GetResetInputId()))
        if (Vyk_Edge* signal = m_candidate.PinSignal(input->GetKey(), block)) return Vyk_Edge_Ptr(signal);
    return InactiveReset(block);
}

// A reset pin with nothing to read would leave the machine's state
// unknown: it gets the level at which it never acts.
Vyk_Edge_Ptr Vyk_FsmInstantiator::InactiveReset(Vyk_HierBlock* block) const {
    // An active-low reset is held at 1, any other polarity at 0.
    const bool activeLow = m_fsm->GetResetPol() == Vyk_MacroBas::POL_LOW;
    return Op::Const::Create(Vyk_HdlConst(Vyk_HdlType::BIT, activeLow ? "1" : "0"),
                             m_candidate.stateRegister->GetSourceInfo(), block);
}

void Vyk_FsmInstantiator::ConnectInputs(Vyk_Inst* inst, Vyk_HierBlock* block) const {
    // A machine input with id 3 goes to pin PORT_INPUT_BASE + 3, whatever its place in the
    // records.
    for (const auto& input : m_fsm->GetInputs().GetRecords())
        ConnectPin(inst, Vyk_MacroFsm::PORT_INPUT_BASE + input->GetId(), m_candidate.PinSignal(input->GetKey(), block));
}

// Outputs that are bits of a bus record the bus once, so that the bits
// keep reading as elements of it.
void Vyk_FsmInstantiator::ConnectOutputs(Vyk_Inst* inst, Vyk_HierBlock* block) const {
    std::vector<std::pair<int, std::string>> outputs;
    for (const auto& output : m_fsm->GetOutputs().GetRecords()) outputs.emplace_back(output->GetId(), output->GetKey());
    std::set<std::string> recorded;
    for (const auto& output : outputs) {
        Vyk_Edge_Ptr signal(m_candidate.PinSignal(output.second, block));
        Vyk_Port* port = InstancePin(inst, Vyk_MacroFsm::PORT_OUTPUT_BASE + output.first);
        if (!signal || !port) continue;
        // The index driver is looked up before the signal loses its sources below; afterwards the
        // bus could not be found this way.
        if (auto* index = Vyk_SoleDriver<Op::Index>(signal.get())) {
            const Vyk_Edge_Ptr base = index->GetBase();
            if (base && recorded.insert(base->GetName()).second) {
                const Vyk_HdlType type = base->GetHdlType();
                block->AddEdgeBusInfo(
                    new Vyk_BusInfo(base->GetName(), type.GetArrayLeftStatic(), type.GetArrayRightStatic()));
            }
        }
        // The old driver has to let go first, so that the instance's pin becomes the signal's one
        // source.
        signal->DisconnectFromSources();
        signal->ConnectToPort(port);
    }
}
