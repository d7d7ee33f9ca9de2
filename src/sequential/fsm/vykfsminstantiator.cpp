#include "sequential/fsm/vykfsminstantiator.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacronode.h"
#include "macro/vykpatutils.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "sequential/fsm/vykfsmnodeclass.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

// Numbers the names of replaced registers across the whole process.
int g_replacedRegisters = 0;

}  // namespace

Vyk_Inst* Vyk_FsmInstantiator::InstantiateFsm(Vyk_HierBlock* block) {
    m_fsm->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    const std::string name = m_candidate.stateRegister->GetName();
    RenameRegister();
    Vyk_Inst* inst = Vyk_PatternUtils::InstantiateMacro(m_fsm, name, block);
    if (!inst) return nullptr;
    Vyk_MacroNode instance(inst);
    instance.SetBusDelimiter();
    ConnectControls(instance, block);
    ConnectInputs(instance, block);
    ConnectOutputs(instance, block);
    return inst;
}

void Vyk_FsmInstantiator::RenameRegister() const {
    for (;;) {
        char name[32];
        std::snprintf(name, sizeof name, "fsmfake%d", g_replacedRegisters++);
        if (m_candidate.stateRegister->ChangeName(name, true)) return;
    }
}

void Vyk_FsmInstantiator::ConnectControls(Vyk_MacroNode& instance, Vyk_HierBlock* block) const {
    const Vyk_MacropiperegWithSet* pipe = m_fsm->GetPipeReg();
    if (!pipe) return;
    const Vyk_Macroff* reg = m_candidate.reg;
    if (const Vyk_MacroBitPortWithPol* clock = pipe->GetPortClk()) {
        Vyk_Port* from = m_candidate.RegisterInput(reg->GetNameClk());
        instance.ConnectInPortToEdge(clock->GetName(), from ? from->GetEdge() : nullptr, false);
    }
    if (const Vyk_MacroBitPortWithPol* enable = pipe->GetPortCe()) {
        Vyk_Port* from = m_candidate.RegisterInput(reg->GetNameClkEn());
        instance.ConnectInPortToEdge(enable->GetName(), from ? from->GetEdge() : nullptr, false);
    }
    if (const Vyk_MacroBitPortWithPol* reset = pipe->GetPortCst())
        instance.ConnectInPortToEdge(reset->GetName(), GetResetPortSignal(block), false);
}

Vyk_Edge_Ptr Vyk_FsmInstantiator::GetResetPortSignal(Vyk_HierBlock* block) const {
    const Vyk_Macroff* reg = m_candidate.reg;
    for (const std::string& name : {reg->GetNameAClear(), reg->GetNameASet(), reg->GetNameAConst(), reg->GetNameSClear(),
                                    reg->GetNameSSet(), reg->GetNameSConst()}) {
        Vyk_Port* port = m_candidate.RegisterInput(name);
        if (port && port->GetEdge()) return Vyk_Edge_Ptr(port->GetEdge());
    }
    if (const FsmState* input = m_fsm->GetInputs().FindFromId(m_fsm->GetResetInputId()))
        if (Vyk_Edge* signal = block->GetEdgeByName(input->GetKey())) return Vyk_Edge_Ptr(signal);
    return InactiveReset(block);
}

// A reset pin with nothing to read would leave the machine's state
// unknown: it gets the level at which it never acts.
Vyk_Edge_Ptr Vyk_FsmInstantiator::InactiveReset(Vyk_HierBlock* block) const {
    const bool activeLow = m_fsm->GetResetPol() == Vyk_MacroBas::POL_LOW;
    return Op::Const::Create(Vyk_HdlConst(Vyk_HdlType::BIT, activeLow ? "1" : "0"), m_candidate.stateRegister->GetSourceInfo(),
                             block);
}

void Vyk_FsmInstantiator::ConnectInputs(Vyk_MacroNode& instance, Vyk_HierBlock* block) const {
    for (const auto& input : m_fsm->GetInputs().GetRecords())
        if (Vyk_Edge* signal = block->GetEdgeByName(input->GetKey()))
            instance.ConnectInPortToEdge(input->GetKey(), signal, false);
}

// Outputs that are bits of a bus record the bus once, so that the bits
// keep reading as elements of it.
void Vyk_FsmInstantiator::ConnectOutputs(Vyk_MacroNode& instance, Vyk_HierBlock* block) const {
    std::vector<std::string> names;
    for (const auto& output : m_fsm->GetOutputs().GetRecords()) names.push_back(output->GetKey());
    std::set<std::string> recorded;
    for (const std::string& name : names) {
        Vyk_Edge_Ptr signal(block->GetEdgeByName(name));
        if (!signal) continue;
        if (auto* index = dynamic_cast<Op::Index*>(Vyk_FsmNodeClass::DriverOf(signal.get()))) {
            const Vyk_Edge_Ptr base = index->GetBase();
            if (base && recorded.insert(base->GetName()).second) {
                const Vyk_HdlType type = base->GetHdlType();
                block->AddEdgeBusInfo(new Vyk_BusInfo(base->GetName(), type.GetArrayLeftStatic(), type.GetArrayRightStatic()));
            }
        }
        signal->DisconnectFromSources();
        instance.ConnectOutPortToEdge(name, signal, false);
    }
}
