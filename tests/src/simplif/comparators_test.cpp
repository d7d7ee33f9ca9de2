#include "simplifrunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace simpliftest;

Vyk_HdlOperator::Equal* EqualNamed(Vyk_Graph& graph, const std::string& name) {
    return dynamic_cast<Vyk_HdlOperator::Equal*>(graph.GetTopNode()->GetNodeByName(name));
}

// A comparison simplifies only where both sides hold a constant bit. One
// that cannot (a case branch: a selector port against a constant) is
// refused before anything is split, so it leaves no bit nodes behind for
// the cleaning; a comparison with a constant pair on each side still
// narrows.
TEST(ComparatorsSimplif, SplitsOnlyWhereBothSidesMayHoldConstantBits) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block t\n"
        "  port in k : array(3 downto 0)\n"
        "  port in a : bit\n"
        "  port out branch : bit\n"
        "  port out pair : bit\n"
        "  op kc Const[\"0101\"] -> kc\n"
        "  op branch_eq Equal (k, kc) -> branch\n"
        "  op one Const[\"1\"] -> one\n"
        "  op l Aggregate (a, one) -> l\n"
        "  op r Const[\"11\"] -> r\n"
        "  op pair_eq Equal (l, r) -> pair\n"
        "end\n");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Comparators comparators;

    const size_t before = top->GetNbNodes();
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, comparators.SimplifyEqual(EqualNamed(*graph, "branch_eq"), nullptr));
    EXPECT_EQ(before, top->GetNbNodes());
    EXPECT_EQ(2, top->GetEdgeByName("k")->GetNbDstPorts() + top->GetEdgeByName("kc")->GetNbDstPorts());

    EXPECT_EQ(Vyk_RuleResult::APPLIED, comparators.SimplifyEqual(EqualNamed(*graph, "pair_eq"), nullptr));
    const Vyk_Edge* pair = top->GetEdgeByName("pair");
    ASSERT_TRUE(pair);
    ASSERT_EQ(1, pair->GetNbSrcPorts());
    // {a, 1} = "11" is a itself: the output now carries a's driver, the port.
    EXPECT_EQ(top, pair->GetSrcPort(0)->GetNode());
}

}  // namespace
