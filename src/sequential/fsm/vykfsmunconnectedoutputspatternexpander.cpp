#include "sequential/fsm/vykfsmunconnectedoutputspatternexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacroprint.h"
#include "macro/vykpatutils.h"
#include "macromsg/vykffprintobj.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "patterns/vykpatternnodes.h"

#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

std::vector<Vyk_Port*> OutputPorts(const Vyk_Node* node) {
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < node->GetNbOutPorts(); ++i) ports.push_back(node->GetOutPort(i));
    return ports;
}

// Whether a register (an instance of a register macro, or a Dffrs not
// inferred yet) still drives the signal.
bool DrivenByRegister(const Vyk_Edge* signal) {
    if (!signal) return false;
    for (Vyk_Port* source : signal->GetSrcPorts()) {
        const Vyk_Node* node = source->GetNode();
        if (dynamic_cast<const Vyk_HdlOperator::Dffrs*>(node) ||
            dynamic_cast<const Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(node)))
            return true;
    }
    return false;
}

// The state register was reported when it was inferred, before the machine
// took its place. A machine that goes takes the register with it unless
// something else kept the register: its report then names what the
// written design no longer has, and is withdrawn.
void WithdrawRegisterReport(const Vyk_Inst* inst, const Vyk_MacroFsm* fsm) {
    Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance();
    const Vyk_HierBlock* block = inst->GetBlock();
    const std::string& state = fsm->GetStateSignalName();
    if (!collector || !block || state.empty() || DrivenByRegister(block->GetEdgeByName(state))) return;
    const std::string blockName = block->GetName();
    collector->Withdraw([&blockName, &state](const Vyk_MacroPrintObj& obj) {
        const auto* report = dynamic_cast<const Vyk_FFPrintObj*>(&obj);
        return report && report->GetBlockName() == blockName && report->GetSignal().str() == state;
    });
}

}  // namespace

Vyk_FsmUnconnectedOutputsPatternExpander::Vyk_FsmUnconnectedOutputsPatternExpander()
    : Vyk_PatternRootExpander("UndefinedName") {
    SetName("FsmUnconnectedOutputs");
    BuildPattern();
}

Vyk_FsmUnconnectedOutputsPatternExpander::~Vyk_FsmUnconnectedOutputsPatternExpander() = default;

void Vyk_FsmUnconnectedOutputsPatternExpander::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_ModularMacro<Vyk_MacroFsm>>(false, "FSM"));
    m_root->SetExpander(this);
}

bool Vyk_FsmUnconnectedOutputsPatternExpander::DrivesNothing(const Vyk_Port* port) {
    return !port->GetEdge() || port->GetEdge()->GetNbDstPorts() == 0;
}

// Unreachable states go from every machine looked at, whether or not it is
// then rebuilt.
Vyk_PatternErrorCode Vyk_FsmUnconnectedOutputsPatternExpander::IsOk() {
    auto* inst = dynamic_cast<Vyk_Inst*>(m_root->GetNode());
    Vyk_MacroFsm* fsm = m_root->GetBoundMacro();
    if (!inst || !fsm) return Vyk_PatternErrorCode(false, "");
    fsm->RemoveUnreachedStates();
    for (Vyk_Port* port : OutputPorts(inst)) {
        if (DrivesNothing(port)) return Vyk_PatternErrorCode(true, "");
        const FsmState* output = fsm->GetOutputs().FindFromName(port->GetName());
        int value = 0;
        if (output && output->IsConstant(value)) return Vyk_PatternErrorCode(true, "");
    }
    return Vyk_PatternErrorCode(false, "");
}

bool Vyk_FsmUnconnectedOutputsPatternExpander::Generate() {
    auto* inst = Op::KindCast<Vyk_Inst>(m_root->GetNode());
    const Vyk_MacroFsm* fsm = m_root->GetBoundMacro();
    bool keepsAnOutput = false;
    for (const Vyk_Port* port : OutputPorts(inst)) keepsAnOutput = keepsAnOutput || !IsDropped(port, fsm);
    if (!keepsAnOutput) {
        RemoveMachine(inst, fsm);
        return true;
    }
    const Vyk_Node* definition = inst->GetDefinition();
    Vyk_Macro* macroBlock = inst->GetBlock()->GetGraph()->CreateBlockMacro(definition->GetName());
    auto* copy = new Vyk_MacroFsm(*fsm, macroBlock);
    Vyk_MacroBridge::SetExpansion(macroBlock, copy);
    if (const Vyk_SourceInfo::Pointer src = definition->GetSourceInfo()) macroBlock->SetSourceInfo(src);
    for (Vyk_Port* port : OutputPorts(inst)) DropOutput(port, inst, copy);
    copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);
    Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(macroBlock, inst, true);
    return true;
}

bool Vyk_FsmUnconnectedOutputsPatternExpander::IsDropped(const Vyk_Port* port, const Vyk_MacroFsm* fsm) {
    const FsmState* output = fsm->GetOutputs().FindFromName(port->GetName());
    int value = 0;
    return DrivesNothing(port) || (output && output->IsConstant(value));
}

void Vyk_FsmUnconnectedOutputsPatternExpander::DropOutput(Vyk_Port* port, Vyk_Inst* inst, Vyk_MacroFsm* copy) {
    if (!IsDropped(port, copy)) return;
    TieToConstant(port, copy);
    copy->RemoveOutput(port->GetName());
    inst->DeletePortFromNode(port);
}

// The readers of a constant output read the constant; the port is left
// without a signal.
void Vyk_FsmUnconnectedOutputsPatternExpander::TieToConstant(Vyk_Port* port, const Vyk_MacroFsm* fsm) {
    Vyk_Edge_Ptr signal(port->GetEdge());
    if (!signal) return;
    signal->DisconnectFromPort(port);
    const FsmState* output = fsm->GetOutputs().FindFromName(port->GetName());
    int value = 0;
    if (!output || !output->IsConstant(value)) return;
    const Vyk_Edge_Ptr level = Op::Const::Create(Vyk_HdlConst(Vyk_HdlType::BIT, value ? "1" : "0"),
                                                 signal->GetSourceInfo(), signal->GetBlock());
    Vyk_Edge_Utility::JoinCopy(level, signal, false);
}

// The instance keeps its output ports, without signals, so that the
// cleaning takes it as unread logic: no machine is left to report.
void Vyk_FsmUnconnectedOutputsPatternExpander::RemoveMachine(Vyk_Inst* inst, const Vyk_MacroFsm* fsm) {
    for (Vyk_Port* port : OutputPorts(inst)) TieToConstant(port, fsm);
    WithdrawRegisterReport(inst, fsm);
    inst->DisconnectNodeWithoutDelete();
}
