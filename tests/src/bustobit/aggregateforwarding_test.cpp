/*
 * Checks when a gate fed by a concatenation is split into one gate per concatenated input, and
 * what the split leaves behind. Each design is a small netlist in text form, read into a graph
 * whose top block goes to PrepareBlock; the pass edits that block in place, so the assertions look
 * at the same block afterwards. The first test only asks whether gate "g" survived, with cases
 * close to the width and constant-share limits, while the second looks at the slices, indexes and
 * gates of one rewrite.
 */
#include "bustobit/vykaggregateforwarding.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

namespace Op = Vyk_HdlOperator;

// A 20-bit AND (or what a case changes) over concatenation "cat" of the
// lines, read by gate "g".
std::string Design(const std::string& lines, const std::string& reader = "  op g AndN (cat, y) -> r\n") {
    // The port widths fix which constants the cases can use: s has 8 bits, s9 has 9 and b has 1,
    // so a 12-bit constant with s, or an 11-bit one with s9, fills the 20 bits of y and r.
    return "top block t\n  port in s : unsigned(7 downto 0)\n  port in s9 : unsigned(8 downto 0)\n"
           "  port in b : bit\n  port in y : unsigned(19 downto 0)\n  port in clk : bit\n"
           "  port out r : unsigned(19 downto 0)\n" +
           lines + reader + "end\n";
}

TEST(AggregateForwarding, RebuildsOnlyWideMostlyConstantConcatenationsWithOneReader) {
    const std::string k12 = "  op k Const[\"101100111000\"] -> k12\n";
    const std::string k11 = "  op k Const[\"10110011100\"] -> k11\n";
    const std::string k10 = "  op k Const[\"1011001110\"] -> k10\n";
    std::string ones;
    std::string twentyBits = "  op c Aggregate[type=unsigned(19 downto 0)] (";
    // Makes twenty separate one-bit constants and lists them as b0 to b19, so cat is constant in
    // every bit yet has no wide input.
    for (int i = 0; i < 20; ++i) {
        ones += "  op b" + std::to_string(i) + " Const[\"1\", type=bit] -> b" + std::to_string(i) + "\n";
        twentyBits += std::string(i ? ", " : "") + "b" + std::to_string(i);
    }
    twentyBits += ") -> cat\n";
    const struct {
        const char* what;
        std::string text;
        // True when g must be gone after the pass. Constant bits have to outnumber the others: 11
        // of 20 is enough, 10 of 20 is not.
        bool rebuilt;
    } cases[] = {
        {"20 bits, 12 constant", Design(k12 + "  op c Aggregate (k12, s) -> cat\n"), true},
        {"20 bits, 11 constant", Design(k11 + "  op c Aggregate (k11, s9) -> cat\n"), true},
        {"19 bits",
         "top block t\n  port in s : unsigned(7 downto 0)\n  port in y : unsigned(18 downto 0)\n"
         "  port out r : unsigned(18 downto 0)\n" +
             k11 +
             "  op c Aggregate (k11, s) -> cat\n"
             "  op g AndN (cat, y) -> r\nend\n",
         false},
        {"20 bits, 10 constant", Design(k10 + "  op c Aggregate (k10, s, b, b) -> cat\n"), false},
        {"20 one-bit constants", Design(ones + twentyBits), false},
        {"two readers", Design(k12 + "  op c Aggregate (k12, s) -> cat\n  op h OrN (cat, y) -> other\n"), false},
        {"read by a register",
         Design(k12 + "  op c Aggregate (k12, s) -> cat\n", "  op g Dffrs (D=cat, Reset=b, Set=b, Clock=clk) -> r\n"),
         false},
    };
    for (const auto& c : cases) {
        auto graph = Vyk_ReadTestNetlist(c.text, "t.vnl");
        ASSERT_TRUE(graph) << c.what;
        Vyk_HierBlock* top = graph->GetTopNode();
        // Taken before the pass because PrepareBlock changes the block itself; a case that must
        // stay untouched has to keep this count as well as g.
        const size_t nodes = top->GetNbNodes();
        Vyk_AggregateForwarding::PrepareBlock(top);
        EXPECT_EQ(top->GetNodeByName("g") == nullptr, c.rebuilt) << c.what;
        if (!c.rebuilt) {
            EXPECT_EQ(top->GetNbNodes(), nodes) << c.what;
        }
    }
}

// AND(const12 & s, y) over 19 downto 0: AND(const12, y(19 downto 8)) &
// AND(s, y(7 downto 0)); a one-bit input takes an Index instead.
TEST(AggregateForwarding, EachInputMeetsItsSliceOfTheOtherOperands) {
    auto graph = Vyk_ReadTestNetlist(
        Design("  op k Const[\"10110011100\"] -> k11\n  op c Aggregate (k11, b, s) -> cat\n"), "t.vnl");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_AggregateForwarding::PrepareBlock(top);
    std::set<std::pair<long, long>> slices;
    std::set<long> indexes;
    size_t gates = 0;
    for (auto it = top->GetNodeItr(); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        if (const auto* slice = dynamic_cast<const Op::Slice*>(node))
            slices.emplace(slice->GetLeft(), slice->GetRight());
        if (const auto* index = dynamic_cast<const Op::Index*>(node)) indexes.insert(index->GetIndex());
        if (dynamic_cast<const Op::AndN*>(node)) ++gates;
    }
    // k11 comes first and has 11 bits, so it covers 19 down to 9; b then lands on bit 8 and s on 7
    // down to 0.
    EXPECT_EQ(slices, (std::set<std::pair<long, long>>{{19, 9}, {7, 0}}));
    EXPECT_EQ(indexes, std::set<long>{8});
    EXPECT_EQ(gates, 3u);
}

}  // namespace
