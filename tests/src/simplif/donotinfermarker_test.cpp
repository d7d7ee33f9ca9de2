// The do-not-infer walk on shapes the fixture catalogue cannot hold: a deep
// cone where every stage reads the previous one twice (a walk that follows
// each path would take 2^depth steps) and a long chain (no recursion depth
// tied to the cone's depth).
#ifdef EXAMPLES_DIR

#include "simplifrunner.h"

#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace simpliftest;

// t0 = a; t(i+1) = XorN(Not(t(i)), Buffer(t(i))); the last stage carries
// BELTYPE. Every inner signal is generated, so nothing stops the walk.
std::string Diamonds(int depth) {
    std::ostringstream text;
    text << "top block diamonds\n  port in a : bit\n  port out y : bit\n";
    text << "  signal t" << depth << " : bit {BELTYPE=\"LUT\"}\n";
    text << "  op b0 Buffer (a) -> t0\n";
    for (int i = 0; i < depth; ++i) {
        text << "  op n" << i << " Not (t" << i << ") -> n" << i << "\n";
        text << "  op c" << i << " Buffer (t" << i << ") -> c" << i << "\n";
        text << "  op x" << i << " XorN (n" << i << ", c" << i << ") -> t" << i + 1 << "\n";
    }
    text << "  op o Buffer (t" << depth << ") -> y\nend\n";
    return text.str();
}

bool DoNotInfer(const Vyk_Graph& graph, const std::string& signal) {
    const Vyk_Edge* edge = graph.GetTopNode()->GetEdgeByName(signal);
    return edge && Vyk_PropertyHelper::IsPropTrueOrBool(edge->GetOwnProperty("do_not_infer"));
}

TEST(DoNotInferMarker, ReconvergentConeIsWalkedOncePerSignal) {
    const int depth = 500;
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(Diamonds(depth));
    ASSERT_TRUE(graph);
    ApplyRules(*graph, {"donotinfer"});
    for (int i : {0, 1, depth / 2, depth - 1, depth}) EXPECT_TRUE(DoNotInfer(*graph, "t" + std::to_string(i))) << i;
    EXPECT_TRUE(DoNotInfer(*graph, "n0"));
    EXPECT_TRUE(DoNotInfer(*graph, "c0"));
    // The block input a is named: a stop signal, kept but not marked.
    const Vyk_Edge* a = graph->GetTopNode()->GetEdgeByName("a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->GetOwnProperty("do_not_infer"));
    ASSERT_TRUE(a->GetOwnProperty("KEEP"));
    EXPECT_EQ("SOFT", a->GetOwnProperty("KEEP")->GetPropertyString());
    EXPECT_FALSE(DoNotInfer(*graph, "y"));
}

}  // namespace

#endif
