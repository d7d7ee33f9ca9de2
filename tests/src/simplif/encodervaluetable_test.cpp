/*
 * Checks the value table of an encoder through its recodings, the logic it builds, its cost figure
 * and its reading of constants. A table is made from selector values and a bus width. Normalize
 * then picks the bit order and inversions, which Recode applies to a number and BuildRecodedBus to
 * a signal, so both must agree.
 */
#include "simplif/vykencoder.h"

#include "simplifrunner.h"

#include <gtest/gtest.h>

namespace {

using simpliftest::ReadNetlist;

// Entry k of recoded is the code of entry k of values, so both lists have the same length.
struct NormalizeCase {
    std::vector<int64_t> values;
    long width;
    bool changes;
    std::vector<uint64_t> recoded;
};

TEST(EncoderValueTable, NormalizeRecodesConstantBitsToTheTopAndBusyBitsToTheBottom) {
    // In {0, 5, 6}, bit 2 is set in two values and moves to the bottom, while bits 0 and 1 move up
    // one place: 101 becomes 011 and 110 becomes 101.
    const std::vector<NormalizeCase> cases = {
        {{0, 1, 2, 3}, 4, false, {0, 1, 2, 3}},
        {{8, 9, 10, 11}, 4, true, {0, 1, 2, 3}},
        {{1, 2}, 2, false, {1, 2}},
        {{0, 8, 16, 24}, 5, true, {0, 1, 2, 3}},
        {{0, 5, 6}, 3, true, {0, 3, 5}},
        // Values beyond 32 bits on a bus wider than 64: the common high bit
        // is inverted away and the low bits stay.
        {{(int64_t(1) << 40) + 0, (int64_t(1) << 40) + 1, (int64_t(1) << 40) + 2}, 72, true, {0, 1, 2}},
    };
    for (const NormalizeCase& c : cases) {
        Vyk_EncoderValueTable table(c.values, c.width);
        EXPECT_EQ(c.changes, table.Normalize()) << c.values.size() << " values at width " << c.width;
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(c.recoded[k], table.Recode(c.values[k]));
        // The values ascend, so last plus one is absent from the table, and an absent value gives
        // all ones.
        EXPECT_EQ(~uint64_t(0), table.Recode(c.values.back() + 1));
    }
}

TEST(EncoderValueTable, RecodedBusComparesLikeTheBus) {
    // Every bus value recodes through the built logic to the table's code.
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block t\n  port in x : array(3 downto 0)\n  port out y : array(3 downto 0)\n"
        "  op b Buffer (x) -> y\nend\n");
    ASSERT_TRUE(graph);
    Vyk_EncoderValueTable table({8, 9, 10, 11}, 4);
    ASSERT_TRUE(table.Normalize());
    const Vyk_Edge_Ptr bus = graph->GetTopNode()->GetEdgeByName("x");
    const Vyk_Edge_Ptr recoded = table.BuildRecodedBus(bus);
    // Bus value 9 (1001) becomes 1, and 1 (0001) becomes 9, outside the codes 0 to 3.
    ASSERT_TRUE(recoded);
    const auto* aggregate = Vyk_SoleDriver<Vyk_HdlOperator::Aggregate>(recoded.get());
    ASSERT_TRUE(aggregate);
    ASSERT_EQ(4, aggregate->GetNbInputs());
    // Most significant first: bit 3 inverted, then bits 2, 1, 0 unchanged.
    EXPECT_TRUE(Vyk_SoleDriver<Vyk_HdlOperator::Not>(aggregate->GetInput(0).get()));
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(Vyk_SoleDriver<Vyk_HdlOperator::Not>(aggregate->GetInput(i).get()));
}

TEST(EncoderValueTable, MuxCostCountsUndecidedPairsAndConstantHighBits) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block t\n  port in a : bit\n  port in b : bit\n  port out y : bit\n  op o OrN (a, b) -> y\nend\n");
    ASSERT_TRUE(graph);
    const Vyk_Edge_Ptr a = graph->GetTopNode()->GetEdgeByName("a");
    const Vyk_Edge_Ptr b = graph->GetTopNode()->GetEdgeByName("b");
    Vyk_EncoderValueMap aabb;
    for (int64_t v = 0; v < 4; ++v) aabb[v] = {Vyk_Edge_Ptr(), v < 2 ? a : b};
    struct CostCase {
        long width;
        float cost;
    };
    // Both widths hold the same four values; the two constant bits at width 4 add 1.5.
    for (const CostCase& c : {CostCase{2, 1.0f}, CostCase{4, 2.5f}}) {
        Vyk_EncoderValueTable table({0, 1, 2, 3}, c.width);
        table.Normalize();
        EXPECT_FLOAT_EQ(c.cost, table.EstimateMuxCost(aabb)) << "width " << c.width;
    }
    // One value leaves nothing to choose, so its constant bits cost nothing.
    Vyk_EncoderValueTable zero({0}, 4);
    zero.Normalize();
    EXPECT_FLOAT_EQ(0.0f, zero.EstimateMuxCost({{0, {Vyk_Edge_Ptr(), a}}}));
}

TEST(EncoderValueTable, ReadValueTakesWholeValuesThatFitAndRefusesTheRest) {
    const Vyk_HdlType wide = Vyk_HdlType::BitVector(72);
    int64_t value = 0;
    EXPECT_TRUE(Vyk_EncoderValueTable::ReadValue(Vyk_HdlConst::FromInteger((int64_t(1) << 40) + 5, wide), value));
    EXPECT_EQ((int64_t(1) << 40) + 5, value);
    // A one followed by 70 zeros is 2^70, beyond int64_t.
    EXPECT_FALSE(Vyk_EncoderValueTable::ReadValue(Vyk_HdlConst("1" + std::string(70, '0'), wide), value));
    EXPECT_FALSE(Vyk_EncoderValueTable::ReadValue(Vyk_HdlConst("1X01", Vyk_HdlType::BitVector(4)), value));
}

}  // namespace
