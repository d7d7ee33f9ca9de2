// The operator visitor base of every visitor of the inference stage.
//
// Vyk_RTLVisitor adds to the netlist's Vyk_Visitor a name (shown in step
// labels and CPU lines), a graph walk that ends with a cleaning pass, a
// block walk that cleans the block and starts over after a node visit that
// rewrote it, and a dispatch that sends every HDL operator to the visit of
// its kind. A derived visitor overrides only the visits it needs. Its
// per-kind visits are rules: each answers whether it rewrote the node, and
// every visit it does not override answers NOT_APPLIED. That answer is all
// a block walk reads; the changed flag belongs to the clean walk.
#ifndef VYK_UTILITY_GRAPH_VYKRTLVISITOR_H
#define VYK_UTILITY_GRAPH_VYKRTLVISITOR_H

#include "netlist/vykhdloperator.h"
#include "netlist/vykvisitor.h"
#include "port/vykstring.h"
#include "utility/graph/vykrtloperatorvisits.h"
#include "utility/graph/vykruleresult.h"

class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Node;

// What selects the nodes of a filtered block walk: true for a node to visit.
using Vyk_RTLNodeFilter = Vyk_RTLOperatorVisits<bool>;

class Vyk_RTLVisitor : public Vyk_Visitor, public Vyk_RTLOperatorVisits<Vyk_RuleResult> {
public:
    Vyk_RTLVisitor();
    Vyk_RTLVisitor(const Vyk_RTLVisitor&) = delete;
    Vyk_RTLVisitor& operator=(const Vyk_RTLVisitor&) = delete;
    ~Vyk_RTLVisitor() override;

    // The top block, then every definition in definition order, each
    // accepting this visitor; the first block that answers STOP stops the
    // walk with STOP. A complete walk prints the visitor's CPU line when the
    // debug switch basic_inf_cpu_details is above 0, then cleans the whole
    // graph.
    Vyk_Walk VisitGraph(Vyk_Graph* graph) override;
    // A node accepted on its own goes to VisitRTLNode; the walk goes on
    // whatever that visit answered.
    Vyk_Walk VisitNode(Vyk_Node* node) override;
    // Visits the block's nodes. Without a node filter, in node order; after
    // a visit that rewrote the block the block is cleaned and the walk
    // starts again at the first node. With a filter, in passes: the nodes the
    // filter selects are collected, then visited; a pass with a visit that
    // rewrote the block cleans the block and is followed by another pass. A
    // visit rewrote the block when it answered APPLIED and the block's wiring
    // changed during it (see VisitRewrote). What the node visits answer does
    // not reach the walk's own answer: GO_ON once walked, STOP for a null
    // block.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    // Goes to VisitRTLInst; the walk goes on.
    Vyk_Walk VisitInst(Vyk_Inst* inst) override;

    // A node that is neither an HDL operator nor an instance is not
    // rewritten.
    Vyk_RuleResult VisitOtherNode(Vyk_Node* node) override;

    // The filter that pre-selects the nodes VisitHierBlock visits; none here.
    // Vyk_RTLFilteredVisitor (vykrtlvisitorchecker.h) answers its checker.
    virtual Vyk_RTLNodeFilter* GetNodeFilter(Vyk_HierBlock* block);

    void SetName(const Port::StringBase<char>& name) { m_name = name; }
    Port::StringBase<char> GetName() const { return m_name; }

    // The clean walk's request for another pass (Vyk_RTLTopologicVisitor):
    // its rules call it when what they made must be visited again, and the
    // walk itself when a node it took out of order to cut a loop was
    // rewritten. The block walks of this class do not read it: a node visit
    // says that it rewrote the node by answering APPLIED.
    void SetChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }

protected:
    void ClearChanged() { m_changed = false; }
    // One cleaning pass over the block, as the flow cleans between steps.
    static void CleanBlock(Vyk_HierBlock* block);

private:
    // Visits the node; true when the visit answered APPLIED and the block's
    // wiring stamp moved during it.
    bool VisitRewrote(Vyk_HierBlock* block, Vyk_Node* node);
    void WalkAllNodes(Vyk_HierBlock* block);
    void WalkFilteredNodes(Vyk_HierBlock* block, Vyk_RTLNodeFilter* filter);

    Port::StringBase<char> m_name;
    bool m_changed = false;
};

#endif
