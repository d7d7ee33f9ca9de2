/*
 * Builds step sets and inspects them without running a netlist through them: which objects they
 * hold, with what arguments, and whether an accessor returns the very object that sits in the
 * steps. ObjectsOf collects the objects of one class in a fixed order, so the indexed checks also
 * pin down the order of the items. Parameters are set before a step set is constructed, and a
 * separate test checks that scoped parameters come back to their earlier state.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/vykbasicinfsteps.h"
#include "flow/vykbasicoptsteps.h"
#include "flowfixture.h"
#include "utility/graph/vykprintdbgvisitor.h"

namespace {

using namespace flowtest;
using namespace Vyk_HdlOperator;

typedef Vyk_BasicInfSteps Inf;

// The object test sets all seven to 1 before it constructs the step set, so its expected counts
// hold for that combination and not for the defaults.
const char* const kGates[] = {"async_optimize", "extract_sync_control", "multiple_fsm_extract",
                              "ce_extraction",  "muxtreeanalysis",      "basicmux_split2bitmux",
                              "rs_founder"};

class BasicInfStepsTest : public ::testing::Test {
protected:
    KeptValuesGuard kept;
};

// The gate tables (flowpage_test) set a parameter twice in one scope; what
// they set must not outlive the scope (a leaked gate makes later tests dump
// files).
TEST(FlowScopedParams, AParameterSetTwiceComesBackAsItWas) {
    // Both starting states matter: restoring has to remove the parameter in the first turn and
    // write 3 back in the second.
    for (const int before : {kUnset, 3}) {
        SCOPED_TRACE("before: " + ValueText(before));
        // Lives for the whole turn, outside the inner braces, so the checks after those braces see
        // what ScopedParams left behind and not the effect of this guard.
        ScopedParamValue outer("flowtest_set_twice", before);
        {
            ScopedParams params;
            params.Set("flowtest_set_twice", 1);
            // The second Set is the risky one: if it saved the current value again, the scope
            // would bring back 1 instead of the value from before the first Set.
            params.Set("flowtest_set_twice", 2);
            EXPECT_EQ(2, ParamDefGetInt("flowtest_set_twice"));
        }
        EXPECT_EQ(before != kUnset, ParamDefIsSet("flowtest_set_twice"));
        // An unset parameter reads as -1 here, which is why ParamDefIsSet is checked separately.
        EXPECT_EQ(before == kUnset ? -1 : before, ParamDefGetInt("flowtest_set_twice"));
    }
}

// What the page says of the objects' arguments, the number of items of
// each class, and the objects the step set's accessors give.
TEST_F(BasicInfStepsTest, ObjectsAreBuiltWithTheirArgumentsAndServeTheirAccessors) {
    // Declared before the step set, so the gates are in place during its construction and are
    // restored after it has been destroyed.
    ScopedParams params;
    for (const char* gate : kGates) params.Set(gate, 1);
    Inf steps;

    // ObjectsOf lists placements, not distinct objects: one clean visitor appears three times, and
    // three separate visitors would fail the pointer comparison.
    EXPECT_EQ(ObjectsOf<Vyk_RTLCleanVisitor>(steps), std::vector<Vyk_RTLCleanVisitor*>(3, steps.GetCleanVisitor()));
    EXPECT_EQ(ObjectsOf<Vyk_PrintDbgVisitor>(steps), std::vector<Vyk_PrintDbgVisitor*>{steps.GetBeforePrinter()});
    EXPECT_STREQ("BEFORE", steps.GetBeforePrinter()->GetLabel());
    EXPECT_STREQ("AFTER", steps.GetAfterPrinter()->GetLabel());

    const auto absorption = ObjectsOf<Vyk_ArithUnaryAbsorption>(steps);
    // A fatal check, because the lines below index the vector; the other counts that guard an
    // index do the same.
    ASSERT_EQ(2u, absorption.size());
    EXPECT_TRUE(absorption[0]->IsOnAdder());
    EXPECT_FALSE(absorption[1]->IsOnAdder());

    const auto roms = ObjectsOf<Vyk_ROMExpander>(steps);
    ASSERT_EQ(2u, roms.size());
    EXPECT_EQ(1, roms[0]->GetReduceOnly());
    EXPECT_EQ(0, roms[1]->GetReduceOnly());

    // On "in0" then "in1": for constants with 'X' bits only, then twice for
    // any constant.
    std::vector<std::pair<int, bool>> constEqual;
    for (Vyk_ConstEqualOptimizer* optimizer : ObjectsOf<Vyk_ConstEqualOptimizer>(steps))
        constEqual.emplace_back(optimizer->GetConstOnIn1(), optimizer->GetOnlyWithDontCare());
    // Comparing the whole list checks count and order at once. A pair such as {1, true} means the
    // constant is on "in1" and must have 'X' bits.
    EXPECT_EQ(constEqual, (std::vector<std::pair<int, bool>>{
                              {0, true}, {1, true}, {0, false}, {1, false}, {0, false}, {1, false}}));

    const auto fsm = ObjectsOf<Vyk_FsmPatternExpander>(steps);
    ASSERT_EQ(2u, fsm.size());
    EXPECT_EQ(Vyk_FsmPatternExpander::KIND_FROM_REGISTER, fsm[0]->GetKind());

    const auto fsmCompare = ObjectsOf<Vyk_FsmCmpOutputsPatternExpander>(steps);
    ASSERT_EQ(2u, fsmCompare.size());
    EXPECT_TRUE(fsmCompare[0]->GetStateOnLeft());
    EXPECT_FALSE(fsmCompare[1]->GetStateOnLeft());

    const auto modulo = ObjectsOf<Vyk_CounterModuloOptimizer>(steps);
    ASSERT_EQ(2u, modulo.size());
    EXPECT_EQ(0, modulo[0]->GetVariant());
    EXPECT_EQ(1, modulo[1]->GetVariant());

    const auto greater = ObjectsOf<Vyk_ComparatorExpander<Sup>>(steps);
    ASSERT_EQ(1u, greater.size());
    EXPECT_TRUE(greater[0]->IsPatternBuilt());
    const auto ramOutputs = ObjectsOf<Inf::RamOutputMerger>(steps);
    ASSERT_EQ(1u, ramOutputs.size());
    EXPECT_NE(nullptr, ramOutputs[0]->GetPattern());
}

TEST_F(BasicInfStepsTest, ObjectsPlacedInNoStepAreStillBuilt) {
    Inf steps;
    EXPECT_EQ("Mux Mark", steps.GetMarkMuxExtractNo()->GetName().str());
    EXPECT_EQ("FsmLogicOutputs", steps.GetFsmLogicOutputs()->GetName().str());
    EXPECT_FALSE(HasItem(steps, VisitorText<Vyk_MarkMuxExtractNo>()));
    EXPECT_FALSE(HasItem(steps, PatternText<Vyk_FsmLogicOutputsPatternExpander>()));
    for (const Vyk_BasicStep& step : steps.GetSteps()) {
        // Compared by address, since the BEFORE printer is a printer too and a search by class
        // could not tell the two apart.
        for (const Vyk_BasicStepItem& item : step.items) EXPECT_NE(steps.GetAfterPrinter(), item.AsVisitor());
    }
}

TEST_F(BasicInfStepsTest, TheCleanVisitorCallsTheStepSetObjects) {
    Inf steps;
    Vyk_RTLCleanVisitor& clean = *steps.GetCleanVisitor();
    // One handler per signal: a second connection would run a rule twice, and none would leave the
    // step set's objects out of the cleaning.
    EXPECT_EQ(1u, clean.sigMuxCompact.num_slots());
    EXPECT_EQ(1u, clean.sigInst.num_slots());
    EXPECT_EQ(1, steps.GetMuxBasic()->GetRegroupSharedSelectors());
    // The multiplexer rule refuses what is no multiplexer.
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, *clean.sigMuxCompact(nullptr, &clean));
    // The constant-register removal leaves what is no register alone.
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, *clean.sigInst(nullptr, &clean));
    EXPECT_NE(nullptr, steps.GetRegSimplifier());
}

TEST_F(BasicInfStepsTest, BasicOptimisationRunsItsResourceSharingObject) {
    Vyk_BasicOptSteps steps;
    // The same sharing object is placed twice, so any state it holds carries over from one
    // placement to the next.
    EXPECT_EQ(ObjectsOf<Vyk_ResourceSharing>(steps), std::vector<Vyk_ResourceSharing*>(2, steps.GetResourceSharing()));
    EXPECT_TRUE(steps.IsBasicOptimisation());
}

}  // namespace
