#include "memory/vykasynctosyncvisitor.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacronode.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykasynctosyncprintobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"
#include "utility/macrogen/vykregisterutil.h"

#include <vector>

namespace {

Port::Message SyncMessage(int line) {
    return Port::Message("Vyk", "memory/vykasynctosyncvisitor", line, "$Revision: 1.1 $");
}

Vyk_RunValue<int> s_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);

void AddAdvice(Vyk_HierBlock* block) {
    if (Vyk_MacroPrint* messages = Vyk_MacroPrint::GetInstance())
        messages->Add(new Vyk_AsyncToSyncPrintObj(Vyk_MacroPrintObj::TYPE_INFERENCE, block->GetName()));
}

Vyk_Edge_Ptr SignalOn(const Vyk_Port* port) { return port ? Vyk_Edge_Ptr(port->GetEdge()) : Vyk_Edge_Ptr(); }

// The signal on the instance's input pin of that name, or none.
Vyk_Edge_Ptr InputSignal(const Vyk_MacroNode& view, const std::string& name) {
    return SignalOn(view.SecureGetInPortByName(name, -1));
}

}  // namespace

Vyk_RunValue<bool> Vyk_AsyncToSyncVisitor::s_debug(Vyk_RunMoment::FLOW_BUILD, false);

Vyk_AsyncToSyncVisitor::Vyk_AsyncToSyncVisitor() {
    if (Vyk_Param::DEBUG.IsOn()) s_debug = true;
}

Vyk_AsyncToSyncVisitor::~Vyk_AsyncToSyncVisitor() = default;

Vyk_Walk Vyk_AsyncToSyncVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::GO_ON;
    // Unset (-1) counts as set, as every gate of these steps does; the
    // driver's defaults keep it at 0.
    const bool global = Vyk_Param::ASYNC_TO_SYNC.IsOn();
    if (global && m_messageCount == 0) {
        AddAdvice(block);
        m_messageCount = 1;
    }
    const bool own = Vyk_Prop::ASYNC_TO_SYNC.IsOn(block);
    if (!own && !global) return Vyk_Walk::GO_ON;

    // The instances this visit makes must not be walked again.
    std::vector<Vyk_Inst*> registers;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(it.GetAndIncrement());
        if (inst && dynamic_cast<Vyk_Macro*>(inst->GetDefinition()) &&
            dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst->GetDefinition())))
            registers.push_back(inst);
    }
    for (Vyk_Inst* inst : registers) {
        const auto* reg = dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst->GetDefinition()));
        if (!ConvertRegister(inst, *reg)) continue;
        if (own && !global) AddAdvice(block);
        DropReplaced(block, inst);
    }
    return Vyk_Walk::GO_ON;
}

// The replaced instance and its macro block go at once rather than at the
// end of the step: with thousands of registers, two descriptions of each
// would be alive together.
void Vyk_AsyncToSyncVisitor::DropReplaced(Vyk_HierBlock* block, Vyk_Inst* replaced) {
    auto* macro = dynamic_cast<Vyk_Macro*>(replaced->GetDefinition());
    block->DeleteNodeFromBlock(replaced);
    Vyk_Graph* graph = block->GetGraph();
    if (graph && macro && !macro->IsKeptWithoutInstances()) graph->RemoveMacro(macro);
}

bool Vyk_AsyncToSyncVisitor::ConvertRegister(Vyk_Inst* inst, const Vyk_Macroff& old) {
    const Vyk_Polarity polClear = old.GetPolAClear(), polSet = old.GetPolASet(), polConst = old.GetPolAConst();
    const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
    if (polClear == none && polSet == none && polConst == none) return false;
    if (old.GetPolSClear() != none || old.GetPolSSet() != none || old.GetPolSConst() != none) return false;
    Vyk_HierBlock* block = inst->GetBlock();
    Vyk_MacroNode view(inst);
    view.SetBusDelimiter();
    // A register whose data pins are not whole buses (one pin per bit) has
    // nothing to connect its new "D" and "Q" to: it stays as it is.
    Vyk_Port* dataIn = view.SecureGetInPortByName(old.GetNameDin(), -1);
    Vyk_Port* dataOut = view.SecureGetOutPortByName(old.GetNameDout(), -1);
    if (!block || !dataIn || !dataOut) return false;

    const Vyk_Edge_Ptr clock = InputSignal(view, old.GetNameClk());
    const Vyk_Polarity polClkEn = old.GetPolClkEn();
    const Vyk_Edge_Ptr clockEnable = polClkEn != none ? InputSignal(view, old.GetNameClkEn()) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr clear = polClear != none ? InputSignal(view, old.GetNameAClear()) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr set = polSet != none ? InputSignal(view, old.GetNameASet()) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr constant = polConst != none ? InputSignal(view, old.GetNameAConst()) : Vyk_Edge_Ptr();
    const Vyk_Edge_Ptr data = SignalOn(dataIn);
    const Vyk_Edge_Ptr q = SignalOn(dataOut);

    // The old register's own bounds: its output signal may be of a type
    // (an integer) whose bounds are not the register's.
    Vyk_MacroInstanceGen::RegisterSpec spec;
    spec.bounds = old.GetBounds();
    spec.init = old.GetInit() ? old.GetInit() : "";
    spec.polClock = old.GetPolClk();
    spec.polEnable = polClkEn;
    spec.polReset = polClear;
    spec.polSet = polSet;
    spec.polConstant = polConst;
    if (polConst != none && old.GetValSConst()) spec.constantValue = old.GetValSConst();
    spec.data = data;
    spec.output = q;
    spec.clock = clock;
    spec.enable = clockEnable;
    spec.reset = clear;
    spec.set = set;
    spec.constant = constant;
    spec.copyHdlInfo = true;
    spec.source = q ? q->GetSourceInfo() : Vyk_SourceInfo::Pointer();

    const std::string former = VykRegisterUtil::RenameAside(inst, "asynctosyncfake%d", s_nameCounter);
    spec.instanceName = VykRegisterUtil::InstanceNameOfIndices(former);
    spec.replaced = inst;
    Vyk_Inst* made = Vyk_MacroInstanceGen(inst).CreateRegister(spec);
    if (!made) return false;
    Vyk_PropertyHelper::CopyProperties(made, inst);
    if (Vyk_Port* newOut = made->GetOutPortByName(old.GetNameDout()))
        Vyk_PropertyHelper::CopyProperties(newOut, dataOut);
    if (s_debug) SyncMessage(__LINE__).Status("Converted async to sync the FF %s\n", made->GetName().c_str());
    return true;
}
