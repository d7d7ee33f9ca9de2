// The operator visitor base of every visitor of the inference stage.
//
// Vyk_RTLVisitor adds to the netlist's Vyk_Visitor a name (shown in step
// labels and CPU lines), a changed flag, a graph walk that ends with a
// cleaning pass, a block walk that cleans the block and starts over after a
// change, and a dispatch that sends every HDL operator to the visit of its
// kind. A derived visitor overrides only the visits it needs; every other
// visit answers what the netlist's generic node visit answers.
#ifndef VYK_UTILITY_GRAPH_VYKRTLVISITOR_H
#define VYK_UTILITY_GRAPH_VYKRTLVISITOR_H

#include "netlist/vykhdloperator.h"
#include "netlist/vykvisitor.h"
#include "port/vykstring.h"

class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Node;

class Vyk_RTLVisitor : public Vyk_Visitor {
public:
    Vyk_RTLVisitor();
    Vyk_RTLVisitor(const Vyk_RTLVisitor&) = delete;
    Vyk_RTLVisitor& operator=(const Vyk_RTLVisitor&) = delete;
    ~Vyk_RTLVisitor() override;

    // The top block, then every definition in definition order, each
    // accepting this visitor; the first failed block stops the walk with
    // FAILURE. A complete walk prints the visitor's CPU line when the debug
    // switch basic_inf_cpu_details is above 0, then cleans the whole graph.
    Status VisitGraph(Vyk_Graph* graph) override;
    // HDL operators go to VisitHdlOperator; other nodes to the generic visit.
    Status VisitNode(Vyk_Node* node) override;
    // Visits the block's nodes. Without a node filter, in node order; after
    // a node that raised the changed flag the block is cleaned and the walk
    // starts again at the first node. With a filter, in passes: the nodes the
    // filter accepts are collected, then visited; a pass that raised the
    // changed flag cleans the block and is followed by another pass. A node
    // visit answers whether it applied, which the walk does not turn into
    // its own status: SUCCESS once walked, FAILURE for a null block.
    Status VisitHierBlock(Vyk_HierBlock* block) override;
    // Goes to VisitRTLInst.
    Status VisitInst(Vyk_Inst* inst) override;

    // Sends the operator to the visit of its kind; FAILURE for a kind outside
    // 1..40.
    virtual Status VisitHdlOperator(Vyk_HdlOperator::Base* op);
    virtual Status VisitBlock(Vyk_Node* node);
    virtual Status VisitRTLInst(Vyk_Inst* inst);

    // One visit per operator kind; each defaults to the generic node visit.
    virtual Status VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op);
    virtual Status VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op);
    virtual Status VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op);
    virtual Status VisitLatchrs(Vyk_HdlOperator::Latchrs* op);
    virtual Status VisitDffrs(Vyk_HdlOperator::Dffrs* op);
    virtual Status VisitXorN(Vyk_HdlOperator::XorN* op);
    virtual Status VisitOrN(Vyk_HdlOperator::OrN* op);
    virtual Status VisitAndN(Vyk_HdlOperator::AndN* op);
    virtual Status VisitDecoder(Vyk_HdlOperator::Decoder* op);
    virtual Status VisitEncoder(Vyk_HdlOperator::Encoder* op);
    virtual Status VisitEqual(Vyk_HdlOperator::Equal* op);
    virtual Status VisitMult2(Vyk_HdlOperator::Mult2* op);
    virtual Status VisitPlus2(Vyk_HdlOperator::Plus2* op);
    virtual Status VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13* op);
    virtual Status VisitRor(Vyk_HdlOperator::Ror* op);
    virtual Status VisitRol(Vyk_HdlOperator::Rol* op);
    virtual Status VisitSra(Vyk_HdlOperator::Sra* op);
    virtual Status VisitSla(Vyk_HdlOperator::Sla* op);
    virtual Status VisitSrl(Vyk_HdlOperator::Srl* op);
    virtual Status VisitSll(Vyk_HdlOperator::Sll* op);
    virtual Status VisitSup(Vyk_HdlOperator::Sup* op);
    virtual Status VisitOperatorKind21(Vyk_HdlOperator::OperatorKind21* op);
    virtual Status VisitOperatorKind20(Vyk_HdlOperator::OperatorKind20* op);
    virtual Status VisitMod(Vyk_HdlOperator::Mod* op);
    virtual Status VisitOperatorKind18(Vyk_HdlOperator::OperatorKind18* op);
    virtual Status VisitMinus2(Vyk_HdlOperator::Minus2* op);
    virtual Status VisitOperatorKind22(Vyk_HdlOperator::OperatorKind22* op);
    virtual Status VisitXor1(Vyk_HdlOperator::Xor1* op);
    virtual Status VisitOr1(Vyk_HdlOperator::Or1* op);
    virtual Status VisitAnd1(Vyk_HdlOperator::And1* op);
    virtual Status VisitMinus1(Vyk_HdlOperator::Minus1* op);
    virtual Status VisitNot(Vyk_HdlOperator::Not* op);
    virtual Status VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op);
    virtual Status VisitBuffer(Vyk_HdlOperator::Buffer* op);
    virtual Status VisitSlice(Vyk_HdlOperator::Slice* op);
    virtual Status VisitIndex(Vyk_HdlOperator::Index* op);
    virtual Status VisitConst(Vyk_HdlOperator::Const* op);
    virtual Status VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op);
    virtual Status VisitTri(Vyk_HdlOperator::Tri* op);
    virtual Status VisitAggregate(Vyk_HdlOperator::Aggregate* op);

    // The visitor that pre-selects the nodes VisitHierBlock visits; none here.
    // Vyk_RTLFilteredVisitor (vykrtlvisitorchecker.h) answers its checker.
    virtual Vyk_RTLVisitor* GetNodeFilter(Vyk_HierBlock* block);

    void SetName(const Port::StringBase<char>& name) { m_name = name; }
    Port::StringBase<char> GetName() const { return m_name; }

    // Derived visitors call it after rewriting the block, so that the block
    // walk cleans the block and starts over.
    void SetChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }

protected:
    void ClearChanged() { m_changed = false; }
    // One cleaning pass over the block, as the flow cleans between steps.
    static void CleanBlock(Vyk_HierBlock* block);

private:
    Status WalkAllNodes(Vyk_HierBlock* block);
    Status WalkFilteredNodes(Vyk_HierBlock* block, Vyk_RTLVisitor* filter);

    Port::StringBase<char> m_name;
    bool m_changed = false;
};

// The forty operator classes in the order of their per-kind visits, for the
// visitors that treat every kind alike: X is applied to each class name.
#define VYK_RTL_FOR_EACH_OPERATOR(X) \
    X(ClockedMemoryWrite)            \
    X(MemoryWrite)                   \
    X(MemoryRead)                    \
    X(Latchrs)                       \
    X(Dffrs)                         \
    X(XorN)                          \
    X(OrN)                           \
    X(AndN)                          \
    X(Decoder)                       \
    X(Encoder)                       \
    X(Equal)                         \
    X(Mult2)                         \
    X(Plus2)                         \
    X(OperatorKind13)                \
    X(Ror)                           \
    X(Rol)                           \
    X(Sra)                           \
    X(Sla)                           \
    X(Srl)                           \
    X(Sll)                           \
    X(Sup)                           \
    X(OperatorKind21)                \
    X(OperatorKind20)                \
    X(Mod)                           \
    X(OperatorKind18)                \
    X(Minus2)                        \
    X(OperatorKind22)                \
    X(Xor1)                          \
    X(Or1)                           \
    X(And1)                          \
    X(Minus1)                        \
    X(Not)                           \
    X(Conv_Buffer)                   \
    X(Buffer)                        \
    X(Slice)                         \
    X(Index)                         \
    X(Const)                         \
    X(MuxCompact)                    \
    X(Tri)                           \
    X(Aggregate)

// Declares the override of one per-kind visit.
#define VYK_RTL_VISIT_OVERRIDE(CLASS) Status Visit##CLASS(Vyk_HdlOperator::CLASS* op) override;

#endif
