#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/vykbasicinfsteps.h"
#include "flow/vykbasicoptsteps.h"
#include "flowfixture.h"
#include "utility/graph/vykprintdbgvisitor.h"

namespace {

using namespace flowtest;
using namespace Vyk_HdlOperator;

typedef Vyk_BasicInfSteps Inf;

const char* const kGates[] = {"async_optimize", "extract_sync_control", "multiple_fsm_extract",
                              "ce_extraction",  "muxtreeanalysis",      "basicmux_split2bitmux",
                              "rs_founder"};

// The full list, every gated step present, in order.
struct ExpectedStep {
    int number;
    StepText items;
    int loops;
};

std::vector<ExpectedStep> FullList() {
    const std::string clean = VisitorText<Vyk_RTLCleanVisitor>();
    const std::string constEqual = PatternText<Vyk_ConstEqualOptimizer>();
    return {
        {1, {PatternText<Vyk_AdderSimplificationExpander>(), PatternText<Vyk_SubtractorSimplificationExpander>()}, 1},
        {2, {PatternText<Vyk_ArithUnaryAbsorption>(), PatternText<Vyk_ArithUnaryAbsorption>()}, 1},
        {3, {PatternText<Vyk_ROMExpander>(), PatternText<Vyk_RAMRegExpander>()}, 1},
        {4, {VisitorText<Vyk_OptAsyncFFVisitor>()}, 1},
        {5, {PatternText<Vyk_ASyncSignalExpander>()}, 1},
        {6, {VisitorText<Vyk_SplitDffrsVisitor>()}, 1},
        {7, {PatternText<Vyk_SyncRstExpander>()}, 1},
        {8, {PatternText<Vyk_SyncSetExpander>()}, 1},
        {9, {PatternText<Vyk_SyncCstExpander>()}, 1},
        {10, {constEqual, constEqual}, 1},
        {11, {VisitorText<Vyk_AsyncToSyncVisitor>()}, 1},
        {12, {PatternText<Vyk_FsmPatternExpander>()}, 1},
        {13, {PatternText<Vyk_SyncCeExpander>()}, 1},
        {14, {PatternText<Vyk_PolarityExpander>()}, 1},
        {15, {clean}, 1},
        {16, {PatternText<Vyk_FsmPatternExpander>()}, 1},
        {17, {VisitorText<Vyk_FsmMuxOutputsAbsorberVisitor>()}, 1},
        {18, {PatternText<Vyk_FsmCmpOutputsPatternExpander>(), PatternText<Vyk_FsmCmpOutputsPatternExpander>()}, 3},
        {19, {PatternText<Vyk_FsmUnconnectedOutputsPatternExpander>()}, 1},
        {20, {VisitorText<Vyk_FsmReportVisitor>()}, 1},
        {21, {clean}, 1},
        {22, {VisitorText<Vyk_PrintDbgVisitor>(), VisitorText<Vyk_ConsMuxTree>()}, 1},
        {23, {PatternText<Inf::PlusOutputMerger>(), PatternText<Inf::MinusOutputMerger>()}, 1},
        {24,
         {PatternText<Vyk_BasicInfSubPatternExpander>(), PatternText<Vyk_BasicInfAddPatternExpander>(),
          PatternText<Vyk_BasicInfUnaryMinusPatternExpander>(), PatternText<Inf::MemoryOutputMerger>(),
          PatternText<Inf::MultOutputMerger>()},
         1},
        {25,
         {PatternText<Vyk_AddSubPatternExpander>(), PatternText<Vyk_ShifterExpander<Srl>>(),
          PatternText<Vyk_ShifterExpander<Sll>>(), PatternText<Vyk_ShifterExpander<Sra>>(),
          PatternText<Vyk_ShifterExpander<Sla>>(), PatternText<Vyk_ShifterExpander<Ror>>(),
          PatternText<Vyk_ShifterExpander<Rol>>(), PatternText<Vyk_PriorityEncoderExpander>(),
          PatternText<Vyk_DecoderExpander>(), PatternText<Vyk_CounterModuloOptimizer>(),
          PatternText<Vyk_CounterModuloOptimizer>(), PatternText<Vyk_BasicInfMultPatternExpander>()},
         1},
        {26,
         {VisitorText<Vyk_XorCollapseVisitor>(), VisitorText<Vyk_MuxCollapseVisitor>(),
          VisitorText<Vyk_EncoderToLogicVisitor>(), VisitorText<Vyk_DecoderToMuxVisitor>(),
          VisitorText<Vyk_ShifterToMuxVisitor>(), clean},
         1},
        {27,
         {PatternText<Vyk_RAMExpander>(), PatternText<Vyk_ROMExpander>(), constEqual, constEqual,
          PatternText<Vyk_UnaryXorExpander>(), PatternText<Vyk_XorExpander<XorN>>()},
         1},
        {28, {VisitorText<Vyk_RSFounderVisitor>()}, 1},
        {29, {PatternText<Vyk_CompactMuxExpander>(), PatternText<Inf::InputMerger>()}, 1},
        {30,
         {PatternText<Inf::RamOutputMerger>(), PatternText<Vyk_LatchExpander>(), PatternText<Vyk_TrstExpander>()},
         1},
        {31,
         {PatternText<Vyk_CollapseXorExpander>(), PatternText<Vyk_ComparatorExpander<Sup>>(),
          PatternText<Vyk_ComparatorExpander<Equal>>()},
         1},
        {32, {VisitorText<Vyk_MuxToLogicVisitor>(), VisitorText<Vyk_XorToLogicVisitor>()}, 1},
        {33, {constEqual, constEqual}, 1},
    };
}

// The full list without the steps of the numbers given.
std::vector<StepText> ListWithout(const std::vector<int>& absent) {
    std::vector<StepText> list;
    for (const ExpectedStep& step : FullList()) {
        if (std::find(absent.begin(), absent.end(), step.number) == absent.end()) list.push_back(step.items);
    }
    return list;
}

class BasicInfStepsTest : public ::testing::Test {
protected:
    KeptValuesGuard kept;
};

TEST_F(BasicInfStepsTest, EveryGatedStepPresentGivesTheFullListWithLoopCounts) {
    ScopedParams params;
    for (const char* gate : kGates) params.Set(gate, 1);
    Inf steps;
    const std::vector<ExpectedStep> expected = FullList();
    ASSERT_EQ(expected.size(), steps.GetSteps().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(expected[i].number));
        EXPECT_EQ(expected[i].items, StepItems(steps.GetSteps()[i]));
        EXPECT_EQ(expected[i].loops, steps.GetSteps()[i].loopCount);
    }
}

TEST_F(BasicInfStepsTest, EachGateWithItsParameterUnsetZeroAndOne) {
    struct GateCase {
        const char* parameter;
        int value;
        std::vector<int> absent;  // besides 22 and 28, absent while their gates are unset
    };
    const GateCase cases[] = {
        {"async_optimize", kUnset, {}},
        {"async_optimize", 0, {4}},
        {"async_optimize", 1, {}},
        {"extract_sync_control", kUnset, {}},
        {"extract_sync_control", 0, {7, 8, 9}},
        {"extract_sync_control", 1, {}},
        {"multiple_fsm_extract", kUnset, {}},
        {"multiple_fsm_extract", 0, {12}},
        {"multiple_fsm_extract", 1, {}},
        {"ce_extraction", kUnset, {}},
        {"ce_extraction", 0, {13}},
        {"ce_extraction", 1, {}},
        {"basicmux_split2bitmux", kUnset, {}},
        {"basicmux_split2bitmux", 0, {23}},
        {"basicmux_split2bitmux", 1, {}},
    };
    for (const GateCase& gate : cases) {
        SCOPED_TRACE(std::string(gate.parameter) + " = " + ValueText(gate.value));
        ScopedParams params;
        for (const char* name : kGates) params.Set(name, kUnset);
        params.Set(gate.parameter, gate.value);
        Inf steps;
        std::vector<int> absent = gate.absent;
        absent.push_back(22);
        absent.push_back(28);
        EXPECT_EQ(ListWithout(absent), StepList(steps));
    }
}

TEST_F(BasicInfStepsTest, GatesThatNeedTheValueOne) {
    struct GateCase {
        const char* parameter;
        int value;
        bool present;
    };
    const GateCase cases[] = {
        {"muxtreeanalysis", kUnset, false},
        {"muxtreeanalysis", 0, false},
        {"muxtreeanalysis", 1, true},
        {"muxtreeanalysis", 2, false},
        {"rs_founder", kUnset, false},
        {"rs_founder", 0, false},
        {"rs_founder", 1, true},
        {"rs_founder", 2, false},
    };
    for (const GateCase& gate : cases) {
        SCOPED_TRACE(std::string(gate.parameter) + " = " + ValueText(gate.value));
        ScopedParams params;
        for (const char* name : kGates) params.Set(name, 1);
        params.Set(gate.parameter, gate.value);
        Inf steps;
        const int step = std::string(gate.parameter) == "muxtreeanalysis" ? 22 : 28;
        EXPECT_EQ(gate.present ? ListWithout({}) : ListWithout({step}), StepList(steps));
    }
}

// The gate tables set a parameter twice in one scope; what they set must
// not outlive the scope (a leaked gate makes later tests dump files).
TEST(FlowScopedParams, AParameterSetTwiceComesBackAsItWas) {
    for (const int before : {kUnset, 3}) {
        SCOPED_TRACE("before: " + ValueText(before));
        ScopedParamValue outer("flowtest_set_twice", before);
        {
            ScopedParams params;
            params.Set("flowtest_set_twice", 1);
            params.Set("flowtest_set_twice", 2);
            EXPECT_EQ(2, ParamDefGetInt("flowtest_set_twice"));
        }
        EXPECT_EQ(before != kUnset, ParamDefIsSet("flowtest_set_twice"));
        EXPECT_EQ(before == kUnset ? -1 : before, ParamDefGetInt("flowtest_set_twice"));
    }
}

TEST_F(BasicInfStepsTest, SharedObjectsAndConstructorArguments) {
    ScopedParams params;
    for (const char* gate : kGates) params.Set(gate, 1);
    Inf steps;
    const std::vector<Vyk_BasicStep>& list = steps.GetSteps();
    auto item = [&](int number, int position) { return list[number - 1].items[position]; };
    auto expander = [&](int number, int position) { return item(number, position).AsExpander(); };

    // The state machine expander of steps 12 and 16, the constant equality
    // rewrites of steps 27 and 33, the cleaning visitor of 15, 21 and 26.
    EXPECT_EQ(expander(12, 0), expander(16, 0));
    EXPECT_EQ(expander(27, 2), expander(33, 0));
    EXPECT_EQ(expander(27, 3), expander(33, 1));
    EXPECT_EQ(steps.GetCleanVisitor(), item(15, 0).AsVisitor());
    EXPECT_EQ(steps.GetCleanVisitor(), item(21, 0).AsVisitor());
    EXPECT_EQ(steps.GetCleanVisitor(), item(26, 5).AsVisitor());
    EXPECT_EQ(steps.GetBeforePrinter(), item(22, 0).AsVisitor());

    auto constEqual = [&](int number, int position) {
        auto* optimizer = static_cast<Vyk_ConstEqualOptimizer*>(expander(number, position));
        return std::make_pair(optimizer->GetConstOnIn1(), optimizer->GetOnlyWithDontCare());
    };
    EXPECT_EQ(std::make_pair(0, true), constEqual(10, 0));
    EXPECT_EQ(std::make_pair(1, true), constEqual(10, 1));
    EXPECT_EQ(std::make_pair(0, false), constEqual(27, 2));
    EXPECT_EQ(std::make_pair(1, false), constEqual(27, 3));
    EXPECT_EQ(1, static_cast<Vyk_ROMExpander*>(expander(3, 0))->GetReduceOnly());
    EXPECT_EQ(0, static_cast<Vyk_ROMExpander*>(expander(27, 1))->GetReduceOnly());
    EXPECT_TRUE(static_cast<Vyk_ArithUnaryAbsorption*>(expander(2, 0))->IsOnAdder());
    EXPECT_FALSE(static_cast<Vyk_ArithUnaryAbsorption*>(expander(2, 1))->IsOnAdder());
    EXPECT_TRUE(static_cast<Vyk_FsmCmpOutputsPatternExpander*>(expander(18, 0))->GetStateOnLeft());
    EXPECT_FALSE(static_cast<Vyk_FsmCmpOutputsPatternExpander*>(expander(18, 1))->GetStateOnLeft());
    EXPECT_EQ(0, static_cast<Vyk_CounterModuloOptimizer*>(expander(25, 9))->GetVariant());
    EXPECT_EQ(1, static_cast<Vyk_CounterModuloOptimizer*>(expander(25, 10))->GetVariant());
    EXPECT_EQ(Vyk_FsmPatternExpander::KIND_FROM_REGISTER,
              static_cast<Vyk_FsmPatternExpander*>(expander(12, 0))->GetKind());
    EXPECT_TRUE(static_cast<Vyk_ComparatorExpander<Sup>*>(expander(31, 1))->IsPatternBuilt());
    EXPECT_NE(nullptr, static_cast<Inf::RamOutputMerger*>(expander(30, 0))->GetPattern());
    EXPECT_STREQ("BEFORE", steps.GetBeforePrinter()->GetLabel());
    EXPECT_STREQ("AFTER", steps.GetAfterPrinter()->GetLabel());
}

TEST_F(BasicInfStepsTest, ItemNamesAsTheStepsHandThemOn) {
    ScopedParams params;
    for (const char* gate : kGates) params.Set(gate, 1);
    Inf steps;
    const std::vector<Vyk_BasicStep>& list = steps.GetSteps();
    auto names = [&](int number) {
        std::vector<std::string> texts;
        for (const Vyk_BasicStepItem& item : list[number - 1].items) texts.push_back(item.GetObjectName());
        return texts;
    };
    typedef std::vector<std::string> Names;
    EXPECT_EQ(Names({"AdderZeroSimplification", "SubtractorZeroSimplification"}), names(1));
    EXPECT_EQ(Names({"AdderUnaryAbsorption", "AdderUnaryAbsorption"}), names(2));
    EXPECT_EQ(Names({"ROMInference", "RAMInference"}), names(3));
    EXPECT_EQ(Names({"AsyncOptimizer"}), names(4));
    EXPECT_EQ(Names({"AsyncFFSignal"}), names(5));
    EXPECT_EQ(Names({"Async Register split"}), names(6));
    EXPECT_EQ(Names({"SyncRstExpander"}), names(7));
    EXPECT_EQ(Names({"ConstEqualOpt", "ConstEqualOpt"}), names(10));
    EXPECT_EQ(Names({"Unamed"}), names(11));
    EXPECT_EQ(Names({"FsmInference"}), names(12));
    EXPECT_EQ(Names({"SyncCeExpander"}), names(13));
    EXPECT_EQ(Names({"PolarityExpanderRegisters"}), names(14));
    EXPECT_EQ(Names({"RTL Cleaning"}), names(15));
    EXPECT_EQ(Names({"FSM Output Mux Aborber"}), names(17));
    EXPECT_EQ(Names({"FsmCmpOutputs", "FsmCmpOutputs"}), names(18));
    EXPECT_EQ(Names({"FsmUnconnectedOutputs"}), names(19));
    EXPECT_EQ(Names({"FSM reporting"}), names(20));
    EXPECT_EQ(Names({"Unamed", "Const Mux Tree"}), names(22));
    EXPECT_EQ(Names({"OutputRegisterMerger", "OutputRegisterMerger"}), names(23));
    EXPECT_EQ(Names({"BasicSubInference", "BasicAddInference", "BasicUnaryMinusInference", "OutputRegisterMerger",
                     "OutputRegisterMerger"}),
              names(24));
    EXPECT_EQ(Names({"AddSubInference", "ShifterInference", "ShifterInference", "ShifterInference", "ShifterInference",
                     "ShifterInference", "ShifterInference", "PriorityEncoderInference", "DecoderInference",
                     "CounterModulo", "CounterModulo", "BasicMultInference"}),
              names(25));
    EXPECT_EQ(Names({"XOR Collapse", "Mux Collapse", "Spliting encoders to logic", "Spliting decoders to mux",
                     "Spliting shifters to mux", "RTL Cleaning"}),
              names(26));
    EXPECT_EQ(
        Names({"RAMInference", "ROMInference", "ConstEqualOpt", "ConstEqualOpt", "UnaryXorInference", "XorInference"}),
        names(27));
    EXPECT_EQ(Names({"Unamed"}), names(28));
    EXPECT_EQ(Names({"CompactMuxInference", "InputRegisterMerger"}), names(29));
    EXPECT_EQ(Names({"OutputRegisterMerger", "LatchInference", "TRSTInference"}), names(30));
    EXPECT_EQ(Names({"CollapseXorInference", "ComparatorInference", "ComparatorInference"}), names(31));
    EXPECT_EQ(Names({"Spliting mux to logic", "Unamed"}), names(32));
}

TEST_F(BasicInfStepsTest, ObjectsPlacedInNoStepAreStillBuilt) {
    Inf steps;
    EXPECT_EQ("Mux Mark", steps.GetMarkMuxExtractNo()->GetName().str());
    EXPECT_EQ("FsmLogicOutputs", steps.GetFsmLogicOutputs()->GetName().str());
    EXPECT_FALSE(HasItem(steps, VisitorText<Vyk_MarkMuxExtractNo>()));
    EXPECT_FALSE(HasItem(steps, PatternText<Vyk_FsmLogicOutputsPatternExpander>()));
    for (const Vyk_BasicStep& step : steps.GetSteps()) {
        for (const Vyk_BasicStepItem& item : step.items) EXPECT_NE(steps.GetAfterPrinter(), item.AsVisitor());
    }
}

TEST_F(BasicInfStepsTest, TheCleanVisitorCallsTheStepSetObjects) {
    Inf steps;
    Vyk_RTLCleanVisitor& clean = *steps.GetCleanVisitor();
    EXPECT_EQ(1u, clean.sigMuxCompact.num_slots());
    EXPECT_EQ(1u, clean.sigInst.num_slots());
    EXPECT_EQ(1, steps.GetMuxBasic()->GetRegroupSharedSelectors());
    // The multiplexer rule refuses what is no multiplexer.
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, *clean.sigMuxCompact(nullptr, &clean));
    // The constant-register removal leaves what is no register alone.
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, *clean.sigInst(nullptr, &clean));
    EXPECT_NE(nullptr, steps.GetRegSimplifier());
}

TEST_F(BasicInfStepsTest, BasicOptimisationRunsResourceSharingTwice) {
    Vyk_BasicOptSteps steps;
    ASSERT_EQ(2u, steps.GetSteps().size());
    for (const Vyk_BasicStep& step : steps.GetSteps()) {
        ASSERT_EQ(1u, step.items.size());
        EXPECT_EQ(steps.GetResourceSharing(), step.items[0].AsVisitor());
        EXPECT_EQ(1, step.loopCount);
    }
    EXPECT_EQ("Unamed", steps.GetResourceSharing()->GetName().str());
    EXPECT_TRUE(steps.IsBasicOptimisation());
}

}  // namespace
