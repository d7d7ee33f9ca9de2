#include "pending/vykpendingsimplif.h"

#include "util/vykparam.h"

Vyk_Visitor::Status Vyk_ConstRegSimplif::SimplifyDffrs(Vyk_HdlOperator::Dffrs*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_ConstRegSimplif::SimplifyDffrs", this);
}

Vyk_Latch::~Vyk_Latch() = default;

Vyk_Visitor::Status Vyk_Latch::SimplifyLatchrs(Vyk_HdlOperator::Latchrs*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_Latch::SimplifyLatchrs", this);
}

Vyk_Visitor::Status Vyk_ConvBufferSimplif::SimplifyConvBuffer(Vyk_HdlOperator::Conv_Buffer*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_ConvBufferSimplif::SimplifyConvBuffer", this);
}

Vyk_Visitor::Status Vyk_ConvBufferSimplif::SimplifyBuffer(Vyk_HdlOperator::Buffer*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_ConvBufferSimplif::SimplifyBuffer", this);
}

Vyk_Visitor::Status Vyk_Plus2Simplif::SimplifyPlus2(Vyk_HdlOperator::Plus2*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_Plus2Simplif::SimplifyPlus2", this);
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

Vyk_TriStates::~Vyk_TriStates() = default;

Vyk_Visitor::Status Vyk_TriStates::SimplifyTri(Vyk_HdlOperator::Tri*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_TriStates::SimplifyTri", this);
}

Vyk_Visitor::Status Vyk_MultSignSimplifier::SimplifyMult2(Vyk_HdlOperator::Mult2*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MultSignSimplifier::SimplifyMult2", this);
}
