// The forty per-kind visits of the HDL operators, for a family of visitors
// that all answer one type.
//
// Each family has its own answer, so that one family's answer cannot be
// taken for another's: the rewriting visitors and the cleaning rules answer
// whether they applied (Vyk_RuleResult, vykrtlvisitor.h), a node filter
// whether it selects the node (bool), a graph checker whether the node
// keeps its rule (Vyk_CheckResult, checkers/vykgraphchecker.h). A family
// says once, in VisitOtherNode, what a node it does not look at answers;
// every visit it does not override answers that.
#ifndef VYK_UTILITY_GRAPH_VYKRTLOPERATORVISITS_H
#define VYK_UTILITY_GRAPH_VYKRTLOPERATORVISITS_H

#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"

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

// Declares the override of one per-kind visit, answering the family's type.
#define VYK_RTL_VISIT_OVERRIDE(CLASS) Answer Visit##CLASS(Vyk_HdlOperator::CLASS* op) override;

template <class Result>
class Vyk_RTLOperatorVisits {
public:
    using Answer = Result;

    virtual ~Vyk_RTLOperatorVisits() = default;

    // An HDL operator goes to the visit of its kind, an instance to
    // VisitRTLInst, any other node to VisitOtherNode.
    Answer VisitRTLNode(Vyk_Node* node) {
        if (auto* op = dynamic_cast<Vyk_HdlOperator::Base*>(node)) return VisitHdlOperator(op);
        if (auto* inst = dynamic_cast<Vyk_Inst*>(node)) return VisitRTLInst(inst);
        return VisitOtherNode(node);
    }

    // Sends the operator to the visit of its kind; a kind outside 1..40 to
    // VisitOtherNode.
    virtual Answer VisitHdlOperator(Vyk_HdlOperator::Base* op);
    virtual Answer VisitRTLInst(Vyk_Inst* inst) { return VisitOtherNode(inst); }

    // The family's answer for a node it does not look at.
    virtual Answer VisitOtherNode(Vyk_Node* node) = 0;

#define VYK_RTL_DEFAULT_VISIT(CLASS) \
    virtual Answer Visit##CLASS(Vyk_HdlOperator::CLASS* op) { return VisitOtherNode(op); }
    VYK_RTL_FOR_EACH_OPERATOR(VYK_RTL_DEFAULT_VISIT)
#undef VYK_RTL_DEFAULT_VISIT

private:
    using DispatchFn = Answer (*)(Vyk_RTLOperatorVisits*, Vyk_HdlOperator::Base*);

    template <class T, Answer (Vyk_RTLOperatorVisits::*Visit)(T*)>
    static Answer Dispatch(Vyk_RTLOperatorVisits* visits, Vyk_HdlOperator::Base* op) {
        return (visits->*Visit)(static_cast<T*>(op));
    }
};

template <class Result>
Result Vyk_RTLOperatorVisits<Result>::VisitHdlOperator(Vyk_HdlOperator::Base* op) {
    namespace Op = Vyk_HdlOperator;
    // Each kind reaches its own visit through one table entry, so that the
    // dispatch cannot send two kinds to one visit by a slip of a switch.
#define VYK_DISPATCH(CLASS) &Dispatch<Op::CLASS, &Vyk_RTLOperatorVisits::Visit##CLASS>
    // Indexed by operator kind; entry 0 is unused.
    static const DispatchFn kDispatch[Op::KIND_LAST + 1] = {
        nullptr,
        VYK_DISPATCH(Const),
        VYK_DISPATCH(Index),
        VYK_DISPATCH(Slice),
        VYK_DISPATCH(Buffer),
        VYK_DISPATCH(Conv_Buffer),
        VYK_DISPATCH(And1),
        VYK_DISPATCH(AndN),
        VYK_DISPATCH(Or1),
        VYK_DISPATCH(OrN),
        VYK_DISPATCH(Xor1),
        VYK_DISPATCH(XorN),
        VYK_DISPATCH(Not),
        VYK_DISPATCH(OperatorKind13),
        VYK_DISPATCH(Plus2),
        VYK_DISPATCH(Minus2),
        VYK_DISPATCH(Minus1),
        VYK_DISPATCH(Mult2),
        VYK_DISPATCH(OperatorKind18),
        VYK_DISPATCH(Mod),
        VYK_DISPATCH(OperatorKind20),
        VYK_DISPATCH(OperatorKind21),
        VYK_DISPATCH(OperatorKind22),
        VYK_DISPATCH(Equal),
        VYK_DISPATCH(Sup),
        VYK_DISPATCH(Sll),
        VYK_DISPATCH(Srl),
        VYK_DISPATCH(Sla),
        VYK_DISPATCH(Sra),
        VYK_DISPATCH(Rol),
        VYK_DISPATCH(Ror),
        VYK_DISPATCH(MuxCompact),
        VYK_DISPATCH(Encoder),
        VYK_DISPATCH(Decoder),
        VYK_DISPATCH(Aggregate),
        VYK_DISPATCH(Tri),
        VYK_DISPATCH(MemoryRead),
        VYK_DISPATCH(MemoryWrite),
        VYK_DISPATCH(ClockedMemoryWrite),
        VYK_DISPATCH(Dffrs),
        VYK_DISPATCH(Latchrs),
    };
#undef VYK_DISPATCH
    const Op::Kind kind = op->GetOperatorKind();
    if (kind < Op::KIND_FIRST || kind > Op::KIND_LAST) return VisitOtherNode(op);
    return kDispatch[kind](this, op);
}

#endif
