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

#define VYK_CHECKER_VISIT(KIND) \
    Vyk_Visitor::Status Vyk_RTLVisitorChecker::Visit##KIND(Vyk_HdlOperator::KIND* op) { return Fire(sig##KIND, op); }

VYK_RTL_FOR_EACH_OPERATOR(VYK_CHECKER_VISIT)

#undef VYK_CHECKER_VISIT

Vyk_RTLFilteredVisitor::Vyk_RTLFilteredVisitor() : m_checker(0) {}

Vyk_RTLFilteredVisitor::~Vyk_RTLFilteredVisitor() = default;

Vyk_RTLVisitor* Vyk_RTLFilteredVisitor::GetNodeFilter(Vyk_HierBlock*) { return &m_checker; }
