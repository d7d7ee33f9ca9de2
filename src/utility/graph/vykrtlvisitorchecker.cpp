#include "utility/graph/vykrtlvisitorchecker.h"

Vyk_RTLVisitorChecker::Vyk_RTLVisitorChecker(int acceptUnconnectedFlag) : acceptUnconnected(acceptUnconnectedFlag) {}

Vyk_RTLVisitorChecker::~Vyk_RTLVisitorChecker() = default;

template <class Op>
Vyk_Visitor::Status Vyk_RTLVisitorChecker::Fire(Vyk_RTLCheckerSignal<Op>& signal, Op* op) const {
    if (signal.empty()) return acceptUnconnected ? SUCCESS : FAILURE;
    const boost::optional<Status> last = signal(op);
    // Every slot may be blocked: nothing then answered for the operator.
    return last ? *last : FAILURE;
}

#define VYK_CHECKER_VISIT(KIND)                                                                \
    Vyk_Visitor::Status Vyk_RTLVisitorChecker::Visit##KIND(Vyk_HdlOperator::KIND* op) {        \
        return Fire(sig##KIND, op);                                                            \
    }

VYK_CHECKER_VISIT(ClockedMemoryWrite)
VYK_CHECKER_VISIT(MemoryWrite)
VYK_CHECKER_VISIT(MemoryRead)
VYK_CHECKER_VISIT(Latchrs)
VYK_CHECKER_VISIT(Dffrs)
VYK_CHECKER_VISIT(XorN)
VYK_CHECKER_VISIT(OrN)
VYK_CHECKER_VISIT(AndN)
VYK_CHECKER_VISIT(Decoder)
VYK_CHECKER_VISIT(Encoder)
VYK_CHECKER_VISIT(Equal)
VYK_CHECKER_VISIT(Mult2)
VYK_CHECKER_VISIT(Plus2)
VYK_CHECKER_VISIT(OperatorKind13)
VYK_CHECKER_VISIT(Ror)
VYK_CHECKER_VISIT(Rol)
VYK_CHECKER_VISIT(Sra)
VYK_CHECKER_VISIT(Sla)
VYK_CHECKER_VISIT(Srl)
VYK_CHECKER_VISIT(Sll)
VYK_CHECKER_VISIT(Sup)
VYK_CHECKER_VISIT(OperatorKind21)
VYK_CHECKER_VISIT(OperatorKind20)
VYK_CHECKER_VISIT(Mod)
VYK_CHECKER_VISIT(OperatorKind18)
VYK_CHECKER_VISIT(Minus2)
VYK_CHECKER_VISIT(OperatorKind22)
VYK_CHECKER_VISIT(Xor1)
VYK_CHECKER_VISIT(Or1)
VYK_CHECKER_VISIT(And1)
VYK_CHECKER_VISIT(Minus1)
VYK_CHECKER_VISIT(Not)
VYK_CHECKER_VISIT(Conv_Buffer)
VYK_CHECKER_VISIT(Buffer)
VYK_CHECKER_VISIT(Slice)
VYK_CHECKER_VISIT(Index)
VYK_CHECKER_VISIT(Const)
VYK_CHECKER_VISIT(MuxCompact)
VYK_CHECKER_VISIT(Tri)
VYK_CHECKER_VISIT(Aggregate)

#undef VYK_CHECKER_VISIT

Vyk_RTLFilteredVisitor::Vyk_RTLFilteredVisitor() : m_checker(0) {}

Vyk_RTLFilteredVisitor::~Vyk_RTLFilteredVisitor() = default;

Vyk_RTLVisitor* Vyk_RTLFilteredVisitor::GetNodeFilter(Vyk_HierBlock*) { return &m_checker; }
