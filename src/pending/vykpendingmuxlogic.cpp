#include "pending/vykpendingmuxlogic.h"

#include "util/vykparam.h"

#include <boost/bind/bind.hpp>

namespace {

int TakePositive(const char* parameter, int current) {
    int value = ParamDefGetInt(parameter);
    return value > 0 ? value : current;
}


}  // namespace

Vyk_PendingMuxFilteredVisitor::Vyk_PendingMuxFilteredVisitor(const char* name) {
    SetName(name);
    m_checker.sigMuxCompact.connect(
        boost::bind(&Vyk_PendingMuxFilteredVisitor::IsCandidate, this, boost::placeholders::_1));
}

Vyk_PendingMuxFilteredVisitor::~Vyk_PendingMuxFilteredVisitor() = default;

Vyk_Visitor::Status Vyk_PendingMuxFilteredVisitor::IsCandidate(Vyk_HdlOperator::MuxCompact*) { return FAILURE; }

int Vyk_MuxCollapseVisitor::s_limit = 2048;

Vyk_MuxCollapseVisitor::Vyk_MuxCollapseVisitor() : Vyk_PendingMuxFilteredVisitor("Mux Collapse") {
    s_limit = TakePositive("max_mux_inputs_collapse", s_limit);
}

Vyk_MuxCollapseVisitor::~Vyk_MuxCollapseVisitor() = default;

int Vyk_MuxSelectReorderVisitor::s_limit = 2048;

Vyk_MuxSelectReorderVisitor::Vyk_MuxSelectReorderVisitor() : Vyk_PendingMuxFilteredVisitor("Mux Selector Reorder") {
    s_limit = TakePositive("max_mux_inputs_reorder", s_limit);
}

Vyk_MuxSelectReorderVisitor::~Vyk_MuxSelectReorderVisitor() = default;

Vyk_ConsMuxTree::Vyk_ConsMuxTree() { SetName("Const Mux Tree"); }
Vyk_ConsMuxTree::~Vyk_ConsMuxTree() = default;

Vyk_MarkMuxExtractNo::Vyk_MarkMuxExtractNo() : Vyk_PendingMuxFilteredVisitor("Mux Mark") {}
Vyk_MarkMuxExtractNo::~Vyk_MarkMuxExtractNo() = default;

Vyk_XorCollapseVisitor::Vyk_XorCollapseVisitor() { SetName("XOR Collapse"); }
Vyk_XorCollapseVisitor::~Vyk_XorCollapseVisitor() = default;

Vyk_ShifterToMuxVisitor::Vyk_ShifterToMuxVisitor() { SetName("Spliting shifters to mux"); }
Vyk_ShifterToMuxVisitor::~Vyk_ShifterToMuxVisitor() = default;

Vyk_MuxToLogicVisitor::Vyk_MuxToLogicVisitor() : Vyk_PendingMuxFilteredVisitor("Spliting mux to logic") {}
Vyk_MuxToLogicVisitor::~Vyk_MuxToLogicVisitor() = default;

Vyk_XorToLogicVisitor::Vyk_XorToLogicVisitor() = default;
Vyk_XorToLogicVisitor::~Vyk_XorToLogicVisitor() = default;

Vyk_MuxBasic::Vyk_MuxBasic(int checkBijection) : m_checkBijection(checkBijection), m_memo(101) {
    m_memo.max_load_factor(1.0f);
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyContext(Vyk_HdlOperator::MuxCompact*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MuxBasic::SimplifyContext", this);
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyRecode(Vyk_HdlOperator::MuxCompact*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MuxBasic::SimplifyRecode", this);
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyDistinctInputs(Vyk_HdlOperator::MuxCompact* mux, Vyk_RTLVisitor*) {
    Vyk_PendingCalls::Record("Vyk_MuxBasic::SimplifyDistinctInputs", this);
    if (!mux || !mux->GetOutput()) return Vyk_Visitor::FAILURE;
    return ReduceDistinctInputs(mux, false) ? Vyk_Visitor::SUCCESS : Vyk_Visitor::FAILURE;
}

Vyk_Visitor::Status Vyk_MuxBasic::SimplifyForInference(Vyk_HdlOperator::MuxCompact*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_MuxBasic::SimplifyForInference", this);
}

bool Vyk_MuxBasic::ReduceDistinctInputs(Vyk_HdlOperator::MuxCompact*, bool) { return false; }

Vyk_EquivCompactMux::~Vyk_EquivCompactMux() = default;

Vyk_Visitor::Status Vyk_EquivCompactMux::ShareEquivalentMux(Vyk_HdlOperator::Latchrs*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_EquivCompactMux::ShareEquivalentMux", this);
}
