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

// Double dispatch over the netlist's object classes. Every visit answers a
// Status; an Accept call is true exactly when the visit answered SUCCESS.
class Vyk_Visitor {
public:
    enum Status { SUCCESS = 0, FAILURE = 1 };

    virtual ~Vyk_Visitor();
    // The top block, then every definition in definition order; the first
    // failed visit stops the walk.
    virtual Status VisitGraph(Vyk_Graph* graph);
    virtual Status VisitEdge(Vyk_Edge* edge);
    virtual Status VisitPort(Vyk_Port* port);
    // The generic visit: succeeds and does nothing. Every node class that a
    // visitor does not handle lands here, so filters and checkers that only
    // look at some classes let the others pass.
    virtual Status VisitNode(Vyk_Node* node);
    virtual Status VisitBidirBuffer(Vyk_BidirBuffer* node);
    virtual Status VisitChoice(Vyk_Choice* node);
    virtual Status VisitClockBuffer(Vyk_ClockBuffer* node);
    virtual Status VisitEquation(Vyk_Eqn* node);
    virtual Status VisitGate(Vyk_Gate* node);
    virtual Status VisitGround(Vyk_Gnd* node);
    virtual Status VisitHierBlock(Vyk_HierBlock* block);
    virtual Status VisitInst(Vyk_Inst* inst);
    virtual Status VisitMacro(Vyk_Macro* macro);
    virtual Status VisitSeq(Vyk_Seq* node);
    virtual Status VisitUGate(Vyk_UGate* node);
    virtual Status VisitVcc(Vyk_Vcc* node);
};

#endif
