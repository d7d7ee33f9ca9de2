// The step sets' callbacks: each runs the rules of its step in order; the
// rules live in a file of their own each (simplif/vykmuxbasic*.cpp).
#include "simplif/vykmuxbasic.h"

#include "netlist/vykhierblock.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "simplif/vykmuxbasicutil.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/graph/vykffloopbackutil.h"
#include "utility/graph/vykrtlvisitor.h"
#include "utility/mux/vykmuxbasictree.h"
#include "utility/vykworkingmark.h"

#include <algorithm>

namespace Op = Vyk_HdlOperator;

namespace {

// On a block whose clock-enable trees are marked.
const Vyk_WorkingMark kCeMuxMarked(Vyk_Prop::CE_MUX_MARKED);

}  // namespace
using namespace VykMuxBasicUtil;

Vyk_MuxBasic::Vyk_MuxBasic(Regrouping regrouping)
    : m_examinedSelectorKeys(101), m_regroupSharedSelectors(regrouping == REGROUP_SHARED_SELECTORS ? 1 : 0) {
    m_examinedSelectorKeys.max_load_factor(1.0f);
}

Vyk_RuleResult Vyk_MuxBasic::SimplifyContext(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_RuleResult::NOT_APPLIED;
    if (SimplifyZeroCompare(mux)) {
        if (visitor) visitor->SetChanged();
        return Vyk_RuleResult::APPLIED;
    }
    // Narrowing rewrites the comparisons below, not this multiplexer: the
    // change still counts, and the next pass gives this one the rules after.
    Vyk_Edge_Ptr tracked;
    if (!PropagateSelectorBounds(mux, tracked, kMinusInfinity, kPlusInfinity)) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

Vyk_RuleResult Vyk_MuxBasic::SimplifyRecode(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_RuleResult::NOT_APPLIED;
    if (m_regroupSharedSelectors && RegroupSharedSelectors(mux)) return Vyk_RuleResult::APPLIED;
    if (Vyk_Param::MUX_ASSIGN_DC.IsOn()) AssignDontCares(mux);
    if (Vyk_HierBlock* block = mux->GetBlock()) {
        if (!kCeMuxMarked.IsSet(block)) {
            MarkClockEnableTrees(block);
            block->AddPropertyString(kCeMuxMarked, "done");
        }
    }
    // A multiplexer folded to one of its inputs is a change like any other:
    // the cleaning visitor must walk the block again.
    const bool rewritten = SelectConstantInput(mux) || RecodeSelectors(mux, false) ||
                           ReduceDistinctInputs(mux, false) || RegroupAggregateMuxes(mux) || SplitToBitMuxes(mux);
    if (!rewritten) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}

Vyk_RuleResult Vyk_MuxBasic::SimplifyDistinctInputs(Op::MuxCompact* mux, Vyk_RTLVisitor*) {
    if (!mux || !mux->GetOutput()) return Vyk_RuleResult::NOT_APPLIED;
    return ReduceDistinctInputs(mux, false) ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;
}

Vyk_RuleResult Vyk_MuxBasic::SimplifyForInference(Op::MuxCompact* mux, Vyk_RTLVisitor* visitor) {
    if (!mux || !mux->GetOutput() || !HasFullInputList(mux)) return Vyk_RuleResult::NOT_APPLIED;
    if (m_regroupSharedSelectors && RegroupSharedSelectors(mux)) return Vyk_RuleResult::APPLIED;
    bool rewritten = SelectConstantInput(mux);
    if (!rewritten) {
        const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
        if (std::any_of(inputs.begin(), inputs.end(), [](const Vyk_Edge_Ptr& e) { return IsAllDontCare(e); })) {
            FillDontCareInputs(static_cast<size_t>(mux->GetNbSelectors()), DataPorts(mux), 0);
            Vyk_Edge_Ptr result;
            const Vyk_Edge_Ptr output = mux->GetOutput();
            rewritten = DropIdleSelectors(mux, result) && JoinOutputByKind(mux, output, result, output);
        }
    }
    if (!rewritten)
        rewritten = RecodeSelectors(mux, true) || ReduceDistinctInputs(mux, true) || RegroupAggregateMuxes(mux);
    if (!rewritten) return Vyk_RuleResult::NOT_APPLIED;
    if (visitor) visitor->SetChanged();
    return Vyk_RuleResult::APPLIED;
}
