#ifndef VYK_NETLIST_VISITOR_H
#define VYK_NETLIST_VISITOR_H

class Vyk_Graph;
class Vyk_Edge;
class Vyk_Port;
class Vyk_Node;
class Vyk_BidirBuffer;
class Vyk_Choice;
class Vyk_ClockBuffer;
class Vyk_Eqn;
class Vyk_Gate;
class Vyk_Gnd;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macro;
class Vyk_Seq;
class Vyk_UGate;
class Vyk_Vcc;

// What a netlist visit answers: whether the walk that made it goes on. A
// graph walk stops at the first visit that answers STOP; an Accept call is
// true exactly when the visit answered GO_ON.
enum class Vyk_Walk { GO_ON, STOP };

// Double dispatch over the netlist's object classes.
class Vyk_Visitor {
public:
    virtual ~Vyk_Visitor();
    // The top block, then every definition in definition order; the first
    // visit that answers STOP stops the walk.
    virtual Vyk_Walk VisitGraph(Vyk_Graph* graph);
    virtual Vyk_Walk VisitEdge(Vyk_Edge* edge);
    virtual Vyk_Walk VisitPort(Vyk_Port* port);
    // The generic visit: does nothing and lets the walk go on. Every node
    // class that a visitor does not handle lands here, so a visitor that only
    // looks at some classes lets the others pass.
    virtual Vyk_Walk VisitNode(Vyk_Node* node);
    virtual Vyk_Walk VisitBidirBuffer(Vyk_BidirBuffer* node);
    virtual Vyk_Walk VisitChoice(Vyk_Choice* node);
    virtual Vyk_Walk VisitClockBuffer(Vyk_ClockBuffer* node);
    virtual Vyk_Walk VisitEquation(Vyk_Eqn* node);
    virtual Vyk_Walk VisitGate(Vyk_Gate* node);
    virtual Vyk_Walk VisitGround(Vyk_Gnd* node);
    virtual Vyk_Walk VisitHierBlock(Vyk_HierBlock* block);
    virtual Vyk_Walk VisitInst(Vyk_Inst* inst);
    virtual Vyk_Walk VisitMacro(Vyk_Macro* macro);
    virtual Vyk_Walk VisitSeq(Vyk_Seq* node);
    virtual Vyk_Walk VisitUGate(Vyk_UGate* node);
    virtual Vyk_Walk VisitVcc(Vyk_Vcc* node);
};

#endif
