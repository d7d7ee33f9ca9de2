#include "utility/graph/vykrtlvisitor.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <cstdint>
#include <vector>

Vyk_RTLVisitor::Vyk_RTLVisitor() : m_name("Unamed") {}

Vyk_RTLVisitor::~Vyk_RTLVisitor() = default;

void Vyk_RTLVisitor::CleanBlock(Vyk_HierBlock* block) {
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    block->Accept(&cleaner);
}

Vyk_Walk Vyk_RTLVisitor::VisitGraph(Vyk_Graph* graph) {
    if (!graph) return Vyk_Walk::STOP;
    Vyk_HierBlock* top = graph->GetTopNode();
    if (top && !top->Accept(this)) return Vyk_Walk::STOP;
    for (auto itr = graph->GetDefinitionItr(); itr.More();) {
        Vyk_Node* definition = itr.GetAndIncrement();
        if (definition && !definition->Accept(this)) return Vyk_Walk::STOP;
    }
    if (Vyk_Param::BASIC_INF_CPU_DETAILS.IsOn()) TimeDisplayIntermediateCPU(m_name.c_str());
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph->Accept(&cleaner);
    return Vyk_Walk::GO_ON;
}

Vyk_Walk Vyk_RTLVisitor::VisitNode(Vyk_Node* node) {
    VisitRTLNode(node);
    return Vyk_Walk::GO_ON;
}

Vyk_Walk Vyk_RTLVisitor::VisitInst(Vyk_Inst* inst) {
    VisitRTLInst(inst);
    return Vyk_Walk::GO_ON;
}

Vyk_RuleResult Vyk_RTLVisitor::VisitOtherNode(Vyk_Node*) { return Vyk_RuleResult::NOT_APPLIED; }

Vyk_RTLNodeFilter* Vyk_RTLVisitor::GetNodeFilter(Vyk_HierBlock*) { return nullptr; }

Vyk_Walk Vyk_RTLVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::STOP;
    Vyk_RTLNodeFilter* filter = GetNodeFilter(block);
    if (filter) {
        WalkFilteredNodes(block, filter);
    } else {
        WalkAllNodes(block);
    }
    return Vyk_Walk::GO_ON;
}

// A node visit answers whether it rewrote the node. The walk takes an
// APPLIED visit for a rewrite only when the block's wiring moved: had it
// not, the block to clean and walk again would be the very block just
// walked, so a visit that answers APPLIED without changing a node, signal
// or connection (a rule that only marks) cannot make a walk restart, let
// alone forever.
bool Vyk_RTLVisitor::VisitRewrote(Vyk_HierBlock* block, Vyk_Node* node) {
    const uint64_t stamp = block->GetWiringStamp();
    // The visit may delete the node: only the block is read afterwards.
    const bool applied = VisitRTLNode(node) == Vyk_RuleResult::APPLIED;
    return applied && block->GetWiringStamp() != stamp;
}

void Vyk_RTLVisitor::WalkAllNodes(Vyk_HierBlock* block) {
    Vyk_HierBlock::NodeItr itr = block->GetNodeItr();
    while (itr.More()) {
        Vyk_Node* node = itr.GetAndIncrement();
        if (!node || !VisitRewrote(block, node)) continue;
        CleanBlock(block);
        itr = block->GetNodeItr();
    }
}

void Vyk_RTLVisitor::WalkFilteredNodes(Vyk_HierBlock* block, Vyk_RTLNodeFilter* filter) {
    for (;;) {
        bool rewrote = false;
        // Nodes are kept by creation number: a visit may delete a node
        // collected after it, which then is no longer there to visit.
        std::vector<uint64_t> selected;
        for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
            Vyk_Node* node = itr.GetAndIncrement();
            if (node && filter->VisitRTLNode(node)) selected.push_back(node->GetId());
        }
        for (uint64_t id : selected) {
            Vyk_Node* node = block->GetNodeById(id);
            if (node && VisitRewrote(block, node)) rewrote = true;
        }
        if (!rewrote) return;
        CleanBlock(block);
    }
}
