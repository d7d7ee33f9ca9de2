/*
 * Decides which nodes a filtered block walk visits by firing the signal of each operator's kind,
 * and gives filtered visitors a checker that refuses the kinds nobody connected.
 */
#include "utility/graph/vykrtlvisitorchecker.h"

Vyk_RTLVisitorChecker::Vyk_RTLVisitorChecker(bool acceptUnconnectedFlag) : acceptUnconnected(acceptUnconnectedFlag) {}

Vyk_RTLVisitorChecker::~Vyk_RTLVisitorChecker() = default;

template <class Op>
bool Vyk_RTLVisitorChecker::Fire(Vyk_RTLCheckerSignal<Op>& signal, Op* op) const {
    if (signal.empty()) return acceptUnconnected;
    // With several slots the last answer wins: slots answering true and then false refuse the
    // node.
    const boost::optional<bool> last = signal(op);
    // Every slot may be blocked: nothing then answered for the operator.
    return last && *last;
}

#define VYK_CHECKER_VISIT(KIND) \
    bool Vyk_RTLVisitorChecker::Visit##KIND(Vyk_HdlOperator::KIND* op) { return Fire(sig##KIND, op); }

VYK_RTL_FOR_EACH_OPERATOR(VYK_CHECKER_VISIT)

#undef VYK_CHECKER_VISIT

bool Vyk_RTLVisitorChecker::VisitOtherNode(Vyk_Node*) { return true; }

Vyk_RTLFilteredVisitor::Vyk_RTLFilteredVisitor() : m_checker(/*acceptUnconnected=*/false) {}

Vyk_RTLFilteredVisitor::~Vyk_RTLFilteredVisitor() = default;

Vyk_RTLNodeFilter* Vyk_RTLFilteredVisitor::GetNodeFilter(Vyk_HierBlock*) { return &m_checker; }
