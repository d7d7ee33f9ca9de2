#include "flow/vykbypassconst.h"

#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"

#include <set>

namespace {

bool IsPropertyTrue(const Vyk_PropertyHolder* holder, const Vyk_PropertyDecl& declared) {
    return declared.IsOn(holder);
}

// The signal an instance pin sees in the block that holds the instance.
Vyk_Edge* OuterSignal(const Vyk_Port* pin) {
    return pin->GetDirection() == 1 ? pin->GetSignal() : pin->GetChildSignal();
}

// The signal a definition port drives inside the definition.
Vyk_Edge* InnerSignal(const Vyk_Port* port) {
    return port->GetDirection() == 1 ? port->GetChildSignal() : port->GetSignal();
}

// A signal whose single driver may be replaced: exactly one source, and not
// kept.
bool IsBypassable(const Vyk_Edge* signal) {
    return signal && signal->GetNbSrcPorts() == 1 && !Vyk_IsKeptSignal(signal);
}

// Joining signals of different widths is refused (with an internal error);
// a port whose inner signal does not have the constant's width keeps its
// connection rather than losing its driver.
bool SameWidth(const Vyk_HdlConst& value, const Vyk_Edge* signal) {
    const long width = signal->GetHdlType().GetCardinalityStatic();
    return width <= 0 || width == value.GetType().GetCardinalityStatic();
}

void RemoveCopiedConst(Vyk_HierBlock* definition, const Vyk_Edge_Ptr& output) {
    Vyk_Port* source = output->GetSrcPort();
    if (source) definition->DeleteNodeFromBlock(source->GetNode());
    definition->DeleteEdgeFromBlock(output.get());
}

}  // namespace

Vyk_BypassConst::~Vyk_BypassConst() = default;

void Vyk_BypassConst::Run(Vyk_HierBlock* top, std::vector<Vyk_HierBlock*>& walked) {
    if (!top) return;
    std::set<const Vyk_HierBlock*> visited;
    // Depth first, top-down: a block is walked before the blocks it
    // instantiates, so what it pushed into them is already there.
    std::vector<Vyk_HierBlock*> pending{top};
    while (!pending.empty()) {
        Vyk_HierBlock* block = pending.back();
        pending.pop_back();
        if (!visited.insert(block).second) continue;
        walked.push_back(block);
        const std::vector<Vyk_HierBlock*> children = WalkBlock(block);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

std::vector<Vyk_HierBlock*> Vyk_BypassConst::WalkBlock(Vyk_HierBlock* block) {
    std::vector<Vyk_HierBlock*> definitions;
    std::set<const Vyk_HierBlock*> seen;
    for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
        auto* inst = dynamic_cast<Vyk_Inst*>(itr.GetAndIncrement());
        if (!inst) continue;
        auto* definition = dynamic_cast<Vyk_HierBlock*>(inst->GetInstantiatedNode());
        if (!definition) continue;
        if (definition->GetNbInstanciatedBy() == 1) BypassInstance(inst, definition);
        if (seen.insert(definition).second) definitions.push_back(definition);
    }
    return definitions;
}

void Vyk_BypassConst::BypassInstance(Vyk_Inst* inst, Vyk_HierBlock* definition) {
    if (IsPropertyTrue(definition, Vyk_Prop::INCREMENTAL_SYNTHESIS)) {
        definition->RemoveProperty(Vyk_Prop::INCREMENTAL_SYNTHESIS);
        return;
    }
    if (IsPropertyTrue(definition, Vyk_Prop::KEEP_HIERARCHY) || IsPropertyTrue(inst, Vyk_Prop::INCREMENTAL_SYNTHESIS) ||
        IsPropertyTrue(inst, Vyk_Prop::KEEP_HIERARCHY))
        return;
    for (Vyk_SnapshotItr<Vyk_Port*> pins = inst->GetInPortItr(); pins.More();)
        BypassPin(pins.GetAndIncrement(), definition);
}

bool Vyk_BypassConst::BypassPin(Vyk_Port* pin, Vyk_HierBlock* definition) {
    Vyk_Edge* outer = OuterSignal(pin);
    if (!IsBypassable(outer)) return false;
    const Vyk_HdlOperator::Const* constant = Vyk_SoleDriver<Vyk_HdlOperator::Const>(outer);
    if (!constant) return false;
    Vyk_Port* port = definition->GetInPortByName(pin->GetName());
    if (!port) return false;
    const Vyk_Edge_Ptr inner(InnerSignal(port));
    if (!IsBypassable(inner.get())) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (!SameWidth(value, inner.get())) return false;

    inner->DisconnectFromPort(port);
    const Vyk_Edge_Ptr copy = Vyk_HdlOperator::Const::Create(value, outer->GetSourceInfo(), definition);
    if (copy && Vyk_Edge_Utility::JoinCopy(copy, inner, false)) return true;
    // Leave the port as it was rather than the readers without a driver.
    if (copy) RemoveCopiedConst(definition, copy);
    inner->ConnectToPort(port);
    return false;
}
