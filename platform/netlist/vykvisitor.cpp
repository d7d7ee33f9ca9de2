/*
 * Supplies the default behaviour of a netlist visit. VisitGraph walks the top node and then the
 * definitions through Accept, and a STOP from one of them ends the walk. The visits for particular
 * node classes fall back on the virtual VisitNode, so overriding that one method catches each
 * class a visitor does not handle itself.
 */
#include "netlist/vykvisitor.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

Vyk_Visitor::~Vyk_Visitor() = default;

Vyk_Walk Vyk_Visitor::VisitGraph(Vyk_Graph* graph) {
    // A null graph answers STOP, whereas a graph without a top node still has its definitions
    // visited.
    if (!graph) return Vyk_Walk::STOP;
    if (graph->GetTopNode() && !graph->GetTopNode()->Accept(this)) return Vyk_Walk::STOP;
    for (auto itr = graph->GetDefinitionItr(); itr.More();) {
        Vyk_Node* definition = itr.GetAndIncrement();
        if (definition && !definition->Accept(this)) return Vyk_Walk::STOP;
    }
    return Vyk_Walk::GO_ON;
}

Vyk_Walk Vyk_Visitor::VisitEdge(Vyk_Edge*) { return Vyk_Walk::GO_ON; }
Vyk_Walk Vyk_Visitor::VisitPort(Vyk_Port*) { return Vyk_Walk::GO_ON; }
Vyk_Walk Vyk_Visitor::VisitNode(Vyk_Node*) { return Vyk_Walk::GO_ON; }
// An override of a class visit replaces this call, so it must call VisitNode itself if the generic
// visit should still run.
Vyk_Walk Vyk_Visitor::VisitBidirBuffer(Vyk_BidirBuffer* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitChoice(Vyk_Choice* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitClockBuffer(Vyk_ClockBuffer* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitEquation(Vyk_Eqn* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitGate(Vyk_Gate* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitGround(Vyk_Gnd* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitHierBlock(Vyk_HierBlock* block) { return VisitNode(block); }
Vyk_Walk Vyk_Visitor::VisitInst(Vyk_Inst* inst) { return VisitNode(inst); }
Vyk_Walk Vyk_Visitor::VisitMacro(Vyk_Macro* macro) { return VisitNode(macro); }
Vyk_Walk Vyk_Visitor::VisitSeq(Vyk_Seq* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitUGate(Vyk_UGate* node) { return VisitNode(node); }
Vyk_Walk Vyk_Visitor::VisitVcc(Vyk_Vcc* node) { return VisitNode(node); }
