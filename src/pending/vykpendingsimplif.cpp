#include "pending/vykpendingsimplif.h"

#include "util/vykparam.h"

Vyk_Latch::~Vyk_Latch() = default;

Vyk_Visitor::Status Vyk_Latch::SimplifyLatchrs(Vyk_HdlOperator::Latchrs*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_Latch::SimplifyLatchrs", this);
}

Vyk_EncodeRange::Vyk_EncodeRange() = default;
Vyk_EncodeRange::~Vyk_EncodeRange() = default;

Vyk_Visitor::Status Vyk_EncodeRange::SimplifyEncoder(Vyk_HdlOperator::Encoder*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_EncodeRange::SimplifyEncoder", this);
}

Vyk_Encoder::~Vyk_Encoder() = default;

Vyk_Visitor::Status Vyk_Encoder::SimplifyEncoder(Vyk_HdlOperator::Encoder*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_Encoder::SimplifyEncoder", this);
}

Vyk_AddSub::Vyk_AddSub() { GetDebugLevel(); }
Vyk_AddSub::~Vyk_AddSub() = default;

int Vyk_AddSub::GetDebugLevel() {
    static const int level = [] {
        int value = ParamDefGetInt("debug_addsub_inf");
        return value < 0 ? 0 : value;
    }();
    return level;
}

Vyk_Visitor::Status Vyk_AddSub::SimplifyAddSub(Vyk_HdlOperator::Base*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_AddSub::SimplifyAddSub", this);
}

Vyk_Visitor::Status Vyk_MultSignSimplifier::SimplifyMult2(Vyk_HdlOperator::Mult2*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MultSignSimplifier::SimplifyMult2", this);
}
