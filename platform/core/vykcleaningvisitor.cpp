#include "core/vykcleaningvisitor.h"

#include "core/vykprotectobj.h"
#include "macro/vykmacrobridge.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperatormeaning.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {

void Trace(const char* what, const std::string& name) {
    Port::Message("Vyk", "core/vykcleaningvisitor", __LINE__, "$Revision: 1.1 $")
        .Status("Cleaning: removing %s %s\n", what, name.c_str());
}

bool IsOperator(const Vyk_Node* node) { return node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR; }

// A reader other than the port itself: an inout port both drives and reads
// its signal, and reading what one drives oneself keeps nothing alive.
bool HasOtherReader(const Vyk_Edge* edge, const Vyk_Port* driver) {
    for (const Vyk_Port* reader : edge->GetDstPorts())
        if (reader != driver) return true;
    return false;
}

// A cell whose function the library does not know is a black box: what it
// does with its inputs is its own (a debug core, a pad cell), so it stays
// even when nothing reads it. An operator of a kind without semantics, or
// an instance of a macro block without a description.
bool IsBlackBox(const Vyk_Node* node) {
    if (IsOperator(node)) return Vyk_HdlOperator::IsWithoutSemantics(node);
    return !Vyk_MacroBridge::GetExpansion(node);
}

bool IsFloating(const Vyk_Edge* edge) { return edge->GetNbSrcPorts() == 0 && edge->GetNbDstPorts() == 0; }
}  // namespace

Vyk_CleaningVisitor::Options Vyk_CleaningVisitor::FullCleaning() { return Options(); }

Vyk_CleaningVisitor::Options Vyk_CleaningVisitor::CleaningWhileRewriting() {
    Options options;
    options.sweepFloatingSignals = false;
    return options;
}

Vyk_CleaningVisitor::Vyk_CleaningVisitor(const Options& options) : m_options(options) {
    m_options.maxPasses = std::max(1, m_options.maxPasses);
}

Vyk_CleaningVisitor::~Vyk_CleaningVisitor() = default;

Vyk_Walk Vyk_CleaningVisitor::VisitGraph(Vyk_Graph* graph) {
    if (!graph) return Vyk_Walk::STOP;
    if (graph->GetTopNode()) VisitHierBlock(graph->GetTopNode());
    for (auto itr = graph->GetDefinitionItr(); itr.More();) {
        Vyk_Node* definition = itr.GetAndIncrement();
        if (definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK)
            VisitHierBlock(static_cast<Vyk_HierBlock*>(definition));
    }
    return Vyk_Walk::GO_ON;
}

// Only a cleaning that removes all it can may vouch for the block: a
// narrower one leaves what a full one would take.
bool Vyk_CleaningVisitor::IsFull() const {
    const Options full = FullCleaning();
    return m_options.removeDeadNodes && m_options.sweepFloatingSignals && !m_options.removeUnreadUserInstances &&
           !m_options.ignoreKeep && m_options.protectedNodeType == full.protectedNodeType;
}

Vyk_Walk Vyk_CleaningVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::STOP;
    m_lastPasses = 0;
    const bool full = IsFull();
    // Nothing was rewritten since a full cleaning left the block clean: a
    // pass would find nothing to remove.
    if (full && block->GetCleanStamp() == block->GetWiringStamp()) {
        if (m_options.clearProcessedMarks) ClearProcessedMarks(block);
        return Vyk_Walk::GO_ON;
    }
    bool settled = false;
    while (m_lastPasses < m_options.maxPasses) {
        ++m_lastPasses;
        if (!RunPass(block)) {
            settled = true;
            break;
        }
    }
    if (full && settled) block->SetCleanStamp(block->GetWiringStamp());
    return Vyk_Walk::GO_ON;
}

bool Vyk_CleaningVisitor::RunPass(Vyk_HierBlock* block) {
    if (m_options.clearProcessedMarks) ClearProcessedMarks(block);
    bool removed = false;
    if (m_options.removeDeadNodes) {
        for (auto itr = block->GetNodeItr(); itr.More();)
            if (RemoveDeadCone(block, itr.GetAndIncrement())) removed = true;
    }
    if (m_options.sweepFloatingSignals && SweepFloatingSignals(block)) removed = true;
    return removed;
}

void Vyk_CleaningVisitor::ClearProcessedMarks(Vyk_HierBlock* block) const {
    for (auto itr = block->GetNodeItr(); itr.More();) {
        Vyk_Node* node = itr.GetAndIncrement();
        if (IsOperator(node)) node->ResetMark(Vyk_Node::MARK_PROCESSED);
    }
}

// Deletes start when it is dead, then every driver that the deletion left
// dead, depth first, so that an unread cone goes at once whatever the node
// order of its members.
bool Vyk_CleaningVisitor::RemoveDeadCone(Vyk_HierBlock* block, Vyk_Node* start) {
    if (!IsRemovable(start)) return false;
    std::vector<Vyk_Node*> pending{start};
    std::set<const Vyk_Node*> deleted;
    bool removed = false;
    while (!pending.empty()) {
        Vyk_Node* node = pending.back();
        pending.pop_back();
        if (deleted.count(node)) continue;
        if (!IsRemovable(node)) continue;
        deleted.insert(node);
        DeleteNode(block, node, pending);
        removed = true;
    }
    return removed;
}

void Vyk_CleaningVisitor::DeleteNode(Vyk_HierBlock* block, Vyk_Node* node, std::vector<Vyk_Node*>& pending) {
    // In port order, each signal once. A node with thousands of ports (a
    // wide encoder) looks its signals up in a set, not the list, which
    // would cost the square of its width.
    std::vector<Vyk_Edge_Ptr> touched;
    std::unordered_set<const Vyk_Edge*> seen;
    const bool wide = node->GetNbPorts() > 16;
    for (auto itr = node->GetPortItr(); itr.More();) {
        Vyk_Edge* edge = itr.GetAndIncrement()->GetEdge();
        if (!edge) continue;
        const bool fresh =
            wide ? seen.insert(edge).second : std::find(touched.begin(), touched.end(), edge) == touched.end();
        if (fresh) touched.emplace_back(edge);
    }
    if (m_options.verbose) Trace("node", node->GetHierName());
    block->DeleteNodeFromBlock(node);
    ++m_removedNodes;

    std::vector<Vyk_Node*> drivers;
    for (const Vyk_Edge_Ptr& edge : touched) {
        if (edge->GetBlock() != block || DeleteIfFloating(block, edge.get())) continue;
        if (edge->GetNbDstPorts() > 0) continue;
        for (const Vyk_Port* source : edge->GetSrcPorts())
            if (source->GetNode() != block) drivers.push_back(source->GetNode());
    }
    // Last pushed, first examined: keep the drivers in port order.
    pending.insert(pending.end(), drivers.rbegin(), drivers.rend());
}

bool Vyk_CleaningVisitor::SweepFloatingSignals(Vyk_HierBlock* block) {
    bool removed = false;
    for (auto itr = block->GetEdgeItr(); itr.More();)
        if (DeleteIfFloating(block, itr.GetAndIncrement())) removed = true;
    return removed;
}

bool Vyk_CleaningVisitor::DeleteIfFloating(Vyk_HierBlock* block, Vyk_Edge* edge) {
    if (!IsFloating(edge) || IsKept(edge)) return false;
    if (m_options.verbose) Trace("signal", edge->GetHierName());
    block->DeleteEdgeFromBlock(edge);
    ++m_removedEdges;
    return true;
}

// A pass asks this of every node of the block, nearly all of them read:
// whether a node is read is a look at its ports, cheaper than the property
// and attached-object look-ups that decide whether it may go.
bool Vyk_CleaningVisitor::IsRemovable(const Vyk_Node* node) const {
    return IsDead(node) && IsRemovableKind(node) && !IsKept(node);
}

// An operator is dead when it drives no signal or nobody reads what it
// drives; any other node only when it drives something, none of it read. A
// node that drives nothing at all is a sink and stays. A signal on a block's
// own output port has that port as a reader.
bool Vyk_CleaningVisitor::IsDead(const Vyk_Node* node) const {
    bool drivesSomething = false;
    // By position: nothing changes the ports here, so no snapshot of them is
    // needed.
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        const Vyk_Port* port = node->GetPort(i);
        if (!port->DrivesEdge()) continue;
        drivesSomething = true;
        const Vyk_Edge* edge = port->GetEdge();
        if (edge && HasOtherReader(edge, port)) return false;
    }
    return drivesSomething || IsOperator(node);
}

bool Vyk_CleaningVisitor::IsRemovableKind(const Vyk_Node* node) const {
    const Vyk_Node::NodeType type = node->GetNodeType();
    if (m_options.protectedNodeType != 0 && type == m_options.protectedNodeType) return false;
    if (Vyk_ProtectObj::IsProtected(node)) return false;
    if (type == Vyk_Node::TYPE_HDLOPERATOR) return !IsBlackBox(node);
    if (type == Vyk_Node::TYPE_HIERBLOCK || type == Vyk_Node::TYPE_MACRO) return false;
    if (type != Vyk_Node::TYPE_INST) return true;
    const Vyk_Node* definition = static_cast<const Vyk_Inst*>(node)->GetDefinition();
    if (!definition) return false;
    const Vyk_Node::NodeType definitionType = definition->GetNodeType();
    if (m_options.protectedNodeType != 0 && definitionType == m_options.protectedNodeType) return false;
    if (definitionType == Vyk_Node::TYPE_HIERBLOCK) return m_options.removeUnreadUserInstances;
    return definitionType != Vyk_Node::TYPE_MACRO || !IsBlackBox(node);
}

bool Vyk_CleaningVisitor::IsKept(const Vyk_Node* node) const {
    if (m_options.ignoreKeep) return false;
    if (Vyk_Prop::KEEP.IsOn(node, Vyk_PropertyHelper::INHERIT_NONE)) return true;
    for (auto itr = node->GetPortItr(); itr.More();) {
        const Vyk_Port* port = itr.GetAndIncrement();
        if (port->DrivesEdge() && port->GetEdge() && IsKept(port->GetEdge())) return true;
    }
    return false;
}

bool Vyk_CleaningVisitor::IsKept(const Vyk_Edge* edge) const {
    if (m_options.ignoreKeep) return false;
    return Vyk_IsKeptSignal(edge);
}
