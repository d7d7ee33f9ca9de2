#include "pending/vykpendingsimplif.h"

Vyk_EncodeRange::Vyk_EncodeRange() = default;
Vyk_EncodeRange::~Vyk_EncodeRange() = default;

Vyk_Visitor::Status Vyk_EncodeRange::SimplifyEncoder(Vyk_HdlOperator::Encoder*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_EncodeRange::SimplifyEncoder", this);
}

Vyk_Encoder::~Vyk_Encoder() = default;

Vyk_Visitor::Status Vyk_Encoder::SimplifyEncoder(Vyk_HdlOperator::Encoder*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_Encoder::SimplifyEncoder", this);
}

Vyk_Visitor::Status Vyk_MultSignSimplifier::SimplifyMult2(Vyk_HdlOperator::Mult2*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MultSignSimplifier::SimplifyMult2", this);
}
