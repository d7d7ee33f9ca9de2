// XOR trees far wider than the fixtures: the collapse and the factoring
// must stay cheap in time and memory however many leaves a tree has.

#include "equivalence/vykequivalence.h"
#include "logic/xor/vykxorcollapsevisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<Vyk_Graph> ReadText(const std::string& text) { return Vyk_ReadTestNetlist(text, "generated.vnl"); }

// A chain of XORs over three thousand inputs (once counted as four and a
// half million pairs at every factoring step) and a small tree over three
// of its inputs and one of its own. The chain becomes one XorN of all its
// inputs; the three inputs both trees read become one shared XorN.
TEST(XorScale, AThreeThousandLeafChainCollapsesAndSharesWithASmallTree) {
    const int n = 3000;
    // The inputs come as one bus: the equivalence check sets each top port
    // by name, which would dominate the run with three thousand of them.
    std::string text = "top block tb\n  port in x : array(" + std::to_string(n - 1) + " downto 0)\n";
    text += "  port in w : bit\n  port out y : bit on c" + std::to_string(n - 1) + "\n  port out z : bit on d3\n";
    for (int i = 0; i < n; ++i)
        text += "  op i" + std::to_string(i) + " Index[" + std::to_string(i) + "] (x) -> x" + std::to_string(i) + "\n";
    text += "  op c1x XorN (x0, x1) -> c1\n";
    for (int i = 2; i < n; ++i)
        text += "  op c" + std::to_string(i) + "x XorN (c" + std::to_string(i - 1) + ", x" + std::to_string(i) +
                ") -> c" + std::to_string(i) + "\n";
    text += "  op d1x XorN (w, x2) -> d1\n  op d2x XorN (d1, x0) -> d2\n  op d3x XorN (d2, x1) -> d3\nend\n";

    std::unique_ptr<Vyk_Graph> graph = ReadText(text);
    ASSERT_TRUE(graph);
    Vyk_RunValues::ForgetAll();
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_XorCollapseVisitor collapse;
        graph->Accept(&collapse);
    }
    EXPECT_EQ("", sink.Text());

    Vyk_HierBlock* top = graph->GetTopNode();
    const auto* chain = Vyk_SoleDriver<const Vyk_HdlOperator::XorN>(top->GetEdgeByName("c" + std::to_string(n - 1)));
    const auto* small = Vyk_SoleDriver<const Vyk_HdlOperator::XorN>(top->GetEdgeByName("d3"));
    ASSERT_TRUE(chain);
    ASSERT_TRUE(small);
    // The shared part is read by both roots in place of its three inputs.
    EXPECT_EQ(n - 2, chain->GetNbInputs());
    ASSERT_EQ(2, small->GetNbInputs());
    const Vyk_Edge_Ptr shared = small->GetInput(0)->GetName() == "w" ? small->GetInput(1) : small->GetInput(0);
    const auto* common = Vyk_SoleDriver<const Vyk_HdlOperator::XorN>(shared.get());
    ASSERT_TRUE(common);
    EXPECT_EQ(3, common->GetNbInputs());

    std::unique_ptr<Vyk_Graph> original = ReadText(text);
    ASSERT_TRUE(original);
    // Each cycle is a fresh random input word: a wrong leaf set in either
    // tree flips its output in half the cycles.
    Vyk_EquivalenceOptions options;
    options.cycles = 12;
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *graph, options);
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_GT(result.comparedBits, 0L);
}

}  // namespace
