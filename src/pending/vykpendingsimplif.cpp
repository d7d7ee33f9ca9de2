/*
 * Answers the Mult2 rule with the pending nothing-done result, ignoring both arguments.
 */
#include "pending/vykpendingsimplif.h"

Vyk_Visitor::Status Vyk_MultSignSimplifier::SimplifyMult2(Vyk_HdlOperator::Mult2*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MultSignSimplifier::SimplifyMult2", this);
}
