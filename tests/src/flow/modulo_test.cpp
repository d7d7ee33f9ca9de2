// A modulo whose divisor is a positive constant power of two is rewritten
// into its dividend's low bits during the flow; any other modulo ends the
// session with the error naming the operator's place.

#ifdef EXAMPLES_DIR

#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kFixture = (std::filesystem::path(TESTS_DIR) / "src/flow/modulo_power_of_two.vnl").string();

std::unique_ptr<Vyk_Graph> Read(const std::string& text) { return Vyk_ReadTestNetlist(text, "t.vnl"); }

// Takes no argument so that Vyk_ExpectRewriteHolds can be given it as a reader. Each call parses
// the file again, so a netlist the flow has changed is not handed out a second time. A failed read
// records the parser's text as a failure and returns null, hence the ASSERT_TRUE in the callers.
std::unique_ptr<Vyk_Graph> ReadFixture() {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(kFixture, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Looks only at the block's own nodes and returns the names in its iteration order, which the
// exact comparison with a list of refused operators relies on.
std::vector<std::string> ModuloNames(Vyk_HierBlock* block) {
    std::vector<std::string> names;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        if (dynamic_cast<Vyk_HdlOperator::Mod*>(node)) names.push_back(node->GetName());
    }
    return names;
}

// Drops every record of another level, so notes or warnings from the flow cannot upset the exact
// comparisons, and keeps the order of printing.
std::vector<std::string> Errors(const Port::CapturingSink& sink) {
    std::vector<std::string> texts;
    for (const Port::MsgRecord& record : sink.records())
        if (record.level == Port::MsgLevel::Error) texts.push_back(record.text);
    return texts;
}

TEST(ModuloFlow, PowerOfTwoDivisorsBecomeTheDividendsLowBits) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    std::unique_ptr<Vyk_Graph> graph = ReadFixture();
    ASSERT_TRUE(graph);
    // A refused modulo ends the session by throwing Vyk_SessionEnd, so the absence of a throw is
    // itself part of the result.
    EXPECT_NO_THROW(Vyk_BasicFlow().Run(graph.get()));
    EXPECT_EQ(ModuloNames(graph->GetTopNode()), std::vector<std::string>());
    EXPECT_EQ(Errors(sink), std::vector<std::string>());

    // The checks above show only that the operators are gone; this one sets the rewritten netlist
    // against a fresh reading of the fixture.
    Vyk_ExpectRewriteHolds("flow/modulo_power_of_two.vnl", ReadFixture, *graph, Vyk_RewriteCheckWithoutFlow());
}

// Divisors that are not positive powers of two stay and are reported at the
// operator's place, since the signals they drive were declared without one.
TEST(ModuloFlow, OtherDivisorsEndTheSessionAtTheOperatorsPlace) {
    // One operator per kind of refused divisor: 6, 0, -8 ("11000" in five signed bits is -16 + 8),
    // a free input and a converted constant. m8 is the counterpart that must pass: its divisor has
    // the same bits "1000" as the one of mcv, but read unsigned they are 8.
    std::unique_ptr<Vyk_Graph> graph = Read(R"(
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in s : signed(3 downto 0)
  port out by6 : unsigned(3 downto 0)
  port out by0 : unsigned(3 downto 0)
  port out byminus8 : signed(4 downto 0)
  port out byfree : unsigned(3 downto 0)
  port out by8 : unsigned(3 downto 0)
  port out byconverted : signed(3 downto 0)
  signal six : unsigned(3 downto 0)
  signal zero : unsigned(3 downto 0)
  signal minus8 : signed(4 downto 0)
  signal eight : unsigned(3 downto 0)
  op c6 Const["0110"] -> six
  op c0 Const["0000"] -> zero
  op cm8 Const["11000"] -> minus8
  op c8 Const["1000"] -> eight
  op m6 Mod (a, six) -> by6 @"m.v":6
  op m0 Mod (a, zero) -> by0 @"m.v":7
  op mm8 Mod (s, minus8) -> byminus8 @"m.v":8
  op mfree Mod (a, b) -> byfree @"m.v":9
  op m8 Mod (a, eight) -> by8 @"m.v":10
  op cv Conv_Buffer[type=signed(3 downto 0)] (eight) -> eight_as_minus8
  op mcv Mod (s, eight_as_minus8) -> byconverted @"m.v":11
end
)");
    ASSERT_TRUE(graph);
    // Installed after the netlist is read, so the sink holds the messages of the flow alone.
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    // The first refusal does not stop the run: five errors are expected below, so the throw must
    // come after the last modulo has been reported.
    EXPECT_THROW(Vyk_BasicFlow().Run(graph.get()), Vyk_SessionEnd);
    const std::string error = "Operator <MODULO> is only supported when the second operand is a power of 2\n";
    // "1000" converted to a 4-bit signed number is -8: no power of two.
    EXPECT_EQ(Errors(sink), std::vector<std::string>({"\"m.v\" line 6: " + error, "\"m.v\" line 7: " + error,
                                                      "\"m.v\" line 8: " + error, "\"m.v\" line 9: " + error,
                                                      "\"m.v\" line 11: " + error}));
    // The netlist can still be read after the throw. m8 is absent because it was rewritten before
    // the session ended, while the refused operators stay in place.
    EXPECT_EQ(ModuloNames(graph->GetTopNode()), std::vector<std::string>({"m6", "m0", "mm8", "mfree", "mcv"}));
}

// The logic-only clean visitor leaves a modulo alone; the full one rewrites it.
TEST(ModuloFlow, OnlyTheFullCleanVisitorRewritesAModulo) {
    for (const bool logicOnly : {true, false}) {
        // Read anew in each pass, since the full visitor changes the netlist.
        std::unique_ptr<Vyk_Graph> graph = ReadFixture();
        ASSERT_TRUE(graph);
        Vyk_HierBlock* top = graph->GetTopNode();
        auto* mod = dynamic_cast<Vyk_HdlOperator::Mod*>(top->GetNodeByName("m8"));
        ASSERT_NE(mod, nullptr);
        Vyk_RTLCleanVisitor clean(logicOnly ? Vyk_RTLCleanVisitor::LOGIC_ONLY : Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
        EXPECT_EQ(clean.VisitMod(mod), logicOnly ? Vyk_RuleResult::NOT_APPLIED : Vyk_RuleResult::APPLIED);
        // The rewrite takes the output signal away from the operator but must leave the node
        // itself alive, as it is still read here. With the logic-only visitor the output must
        // still be there.
        EXPECT_EQ(mod->GetOutput().get() == nullptr, !logicOnly);
    }
}

}  // namespace

#endif
