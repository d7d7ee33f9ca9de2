// The graph checks between steps name the step that broke the graph: a
// rule planted in one cleaning visitor of the simplification step set puts
// a slice's bounds outside its base, and the failure names that visitor's
// step, not any later one.

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "flow/vyksimplifsteps.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykrewritecheck.h"
#include "support/vykstepchecks.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kSliced =
    "top block sliced\n"
    "  port in a : unsigned(15 downto 0)\n"
    "  port in b : unsigned(7 downto 0)\n"
    "  port out y : unsigned(7 downto 0)\n"
    "  port out z : unsigned(7 downto 0)\n"
    "  op s1 Slice[left=11, right=4] (a) -> y\n"
    "  op p1 Plus2 (y, b) -> z\n"
    "end\n";

// The position of the simplification step that runs the visitor.
std::string SimplificationStepOf(const Vyk_SimplifSteps& steps, const Vyk_RTLVisitor* visitor) {
    for (size_t n = 0; n < steps.GetSteps().size(); ++n)
        for (const Vyk_BasicStepItem& item : steps.GetSteps()[n].items)
            if (item.AsVisitor() == visitor) return "simplification " + steps.DescribeStep(n);
    return "no step";
}

TEST(StepGraphChecks, SoundRunReportsNothing) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kSliced);
    ASSERT_TRUE(graph);
    Vyk_BasicFlow flow;
    const Vyk_StepGraphChecks checks(flow, *graph);
    flow.Run(graph.get());
    EXPECT_EQ("", checks.Report());
}

TEST(StepGraphChecks, PlantedSliceBoundsFaultIsNamedByItsStep) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kSliced);
    ASSERT_TRUE(graph);
    Vyk_BasicFlow flow;
    Vyk_RTLCleanVisitor* planted = flow.GetSimplifSteps().GetCleanVisitor(2);
    ASSERT_TRUE(planted);
    // The base port now says the base has 8 elements: left bound 11 lies
    // outside it.
    planted->sigSlice.connect([](Vyk_HdlOperator::Slice* slice, Vyk_RTLVisitor*) {
        slice->GetBasePort()->SetHdlType(Vyk_HdlType::BitVector(8, Vyk_HdlType::NO_SIGN));
        return Vyk_RuleResult::APPLIED;
    });
    const std::string step = SimplificationStepOf(flow.GetSimplifSteps(), planted);
    ASSERT_NE("no step", step);

    const Vyk_StepGraphChecks checks(flow, *graph);
    flow.Run(graph.get());

    ASSERT_FALSE(checks.GetFailures().empty());
    bool sliceBoundsNamed = false;
    for (const std::string& failure : checks.GetFailures()) {
        EXPECT_EQ(0u, failure.find("after " + step + " on block sliced: ")) << failure;
        if (failure.find("The bounds of the slice are not compatible with the base signal type.: sliced/s1") !=
            std::string::npos)
            sliceBoundsNamed = true;
    }
    EXPECT_TRUE(sliceBoundsNamed) << checks.Report();
}

// Puts slice s1's left bound outside its base, as a faulty rule would.
void BreakSliceBounds(Vyk_Graph& graph) {
    auto* slice = dynamic_cast<Vyk_HdlOperator::Slice*>(graph.GetTopNode()->GetNodeByName("s1"));
    ASSERT_TRUE(slice);
    slice->GetBasePort()->SetHdlType(Vyk_HdlType::BitVector(8, Vyk_HdlType::NO_SIGN));
}

// The rewrite check every rule runner ends with runs the same checks on
// what the rule left, and names the rule; a fault the original has already
// is none of the rule's.
TEST(StepGraphChecks, TheRewriteCheckNamesTheRuleThatBrokeTheGraph) {
    Vyk_RewriteCheck::Options options;
    options.rule = "planted rule";
    options.runFlow = false;
    const auto sliceBoundsFailures = [](const std::vector<Vyk_RewriteCheck::Failure>& failures) {
        std::vector<std::string> texts;
        for (const Vyk_RewriteCheck::Failure& failure : failures)
            if (failure.text.find("The bounds of the slice") != std::string::npos)
                texts.push_back(failure.stage + ": " + failure.text);
        return texts;
    };

    std::unique_ptr<Vyk_Graph> rewritten = Vyk_ReadTestNetlist(kSliced);
    ASSERT_TRUE(rewritten);
    BreakSliceBounds(*rewritten);
    const std::vector<std::string> broken =
        sliceBoundsFailures(Vyk_RewriteCheck::Run([] { return Vyk_ReadTestNetlist(kSliced); }, *rewritten, options));
    ASSERT_EQ(1u, broken.size());
    EXPECT_EQ(0u, broken[0].find("in memory: after planted rule: The bounds of the slice")) << broken[0];
    EXPECT_NE(std::string::npos, broken[0].find("sliced/s1")) << broken[0];

    const auto brokenOriginal = [] {
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kSliced);
        if (graph) BreakSliceBounds(*graph);
        return graph;
    };
    EXPECT_TRUE(sliceBoundsFailures(Vyk_RewriteCheck::Run(brokenOriginal, *rewritten, options)).empty());
}

// The graph check takes only an array as a slice's base: rules that take
// the low bits of an integer (a Mod by a power of two, a sum of an operand
// with itself turned into a shift) view it as a bit vector first.
TEST(StepGraphChecks, RulesNeverSliceAnInteger) {
    struct Case {
        const char* what;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"a counter modulo 4 on a 3-bit integer",
         "  port in d : integer(3, unsigned)\n  port out y : integer(3, unsigned) on m\n"
         "  op one Const[\"001\"] -> one\n  op inc Plus2 (d, one) -> next\n"
         "  op four Const[\"100\"] -> four\n  op mod Mod (next, four) -> m\n"},
        {"a signed integer modulo 2",
         "  port in d : integer(5)\n  port out y : integer(5) on m\n"
         "  op two Const[\"00010\"] -> two\n  op mod Mod (d, two) -> m\n"},
        {"an integer added to itself",
         "  port in d : integer(3)\n  port out y : integer(3) on s\n  op twice Plus2 (d, d) -> s\n"},
        {"an unsigned integer added to itself, read as a vector",
         "  port in d : integer(4, unsigned)\n  port out y : unsigned(3 downto 0) on v\n"
         "  op twice Plus2 (d, d) -> s\n  op view Conv_Buffer[type=unsigned(3 downto 0)] (s) -> v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "top block ints\n" + c.body + "end\n";
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(graph && original);
        Vyk_BasicFlow flow;
        const Vyk_StepGraphChecks checks(flow, *graph);
        flow.Run(graph.get());
        EXPECT_EQ("", checks.Report());
        EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *graph).equivalent);
    }
}

}  // namespace
