// The clock-enable tree analysis on small registers: which multiplexers
// loop back to the register, at which depth, with which counts.

#include "utility/graph/vykffloopbackutil.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Counts of a node as "loop depth loops inputs expanded" (0 for a count it
// does not carry, loop 1 when it carries ff_loop_back).
std::string Counts(Vyk_HierBlock* block, const char* node) {
    // An unknown name gives the text "missing", so a misspelt node or one the reader dropped shows
    // up as a failed comparison instead of a null dereference.
    Vyk_Node* n = block->GetNodeByName(node);
    if (!n) return "missing";
    // The order of the terms fixes the meaning of each digit in the expected strings: "0 2 0 0 0"
    // is a node without ff_loop_back that carries a depth of 2 and no other count.
    return std::to_string(Vyk_CeTree::IsLoopBack(n)) + " " +
           std::to_string(Vyk_CeTree::GetCount(n, Vyk_CeTree::MAX_DEPTH)) + " " +
           std::to_string(Vyk_CeTree::GetCount(n, Vyk_CeTree::NB_LOOP_BACK)) + " " +
           std::to_string(Vyk_CeTree::GetCount(n, Vyk_CeTree::NB_TREE_INPUTS)) + " " +
           std::to_string(Vyk_CeTree::GetCount(n, Vyk_CeTree::NB_EXPANDED_TREE_INPUTS));
}

// Wraps the body in a block that already has the register. The body must drive next, and it may
// read q, which is both the output port and the register's own signal, to form a loop. Reset and
// Set are tied to zero.
std::unique_ptr<Vyk_Graph> Read(const std::string& body) {
    const std::string text =
        "top block t\n"
        "  port in clk : bit\n  port in a : bit\n  port in b : bit\n  port in c : bit\n"
        "  port in s2 : array(1 downto 0)\n  port in s3 : array(2 downto 0)\n"
        "  port in d : array(3 downto 0)\n  port in e : array(3 downto 0)\n"
        "  port out q : array(3 downto 0) on q\n  signal q : array(3 downto 0)\n"
        "  op zero Const[\"0\"] -> zero\n" +
        body + "  op reg Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> q\nend\n";
    // A text that does not parse fails the expectation with the reader's message and answers null,
    // so callers assert on the graph before they use it.
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "ce.vnl", &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

TEST(ClockEnableTree, CountsLoopBacksDepthsAndInputs) {
    // Data inputs come first in a MuxCompact, then the selectors: (q, d, a) with selectors=1
    // chooses between q and d by a. Where shared is read twice, e counts once towards m (d and e
    // make 2) but on both paths when expanded (e, d and e make 3). Without a loop the inner
    // multiplexer is one input of m, so e and inner make 2. With 2 and 3 selectors the depths are
    // 2 and 2 + 3 = 5.
    struct Case {
        const char* what;
        const char* body;
        std::map<std::string, std::string> counts;  // node -> "loop depth loops inputs expanded"
    } cases[] = {
        {"one multiplexer holding the register",
         "  op m MuxCompact[selectors=1] (q, d, a) -> next\n",
         {{"m", "1 1 1 1 1"}, {"reg", "0 1 0 0 0"}}},
        {"two levels",
         "  op m2 MuxCompact[selectors=1] (q, d, b) -> inner\n"
         "  op m MuxCompact[selectors=1] (q, inner, a) -> next\n",
         {{"m2", "1 2 1 1 1"}, {"m", "1 1 2 1 1"}, {"reg", "0 2 0 0 0"}}},
        {"a looping multiplexer reached twice counts its inputs once, expanded twice",
         "  op m2 MuxCompact[selectors=1] (q, e, c) -> shared\n"
         "  op m3 MuxCompact[selectors=1] (shared, d, b) -> right\n"
         "  op m MuxCompact[selectors=1] (shared, right, a) -> next\n",
         {{"m2", "1 3 1 1 1"}, {"m3", "1 2 0 1 2"}, {"m", "1 1 1 2 3"}, {"reg", "0 2 0 0 0"}}},
        {"no loop-back: inputs counted, nothing marked",
         "  op m2 MuxCompact[selectors=1] (e, d, b) -> inner\n"
         "  op m MuxCompact[selectors=1] (e, inner, a) -> next\n",
         {{"m2", "0 0 0 2 2"}, {"m", "0 0 0 2 2"}, {"reg", "0 0 0 0 0"}}},
        {"depth adds the selector counts",
         "  op m2 MuxCompact[selectors=3] (q, d, d, d, d, d, d, d, a, b, c) -> inner\n"
         "  op m MuxCompact[selectors=2] (inner, e, e, e, a, b) -> next\n",
         {{"m2", "1 5 1 7 7"}, {"m", "1 2 1 10 10"}, {"reg", "0 5 0 0 0"}}},
        {"a data input read twice is not analysed",
         "  op m MuxCompact[selectors=1] (q, d, a) -> next\n  op other Buffer (next) -> spy\n",
         {{"m", "0 0 0 0 0"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Vyk_Graph> graph = Read(c.body);
        ASSERT_TRUE(graph) << c.what;
        Vyk_HierBlock* top = graph->GetTopNode();
        // One call analyses the block's registers and leaves its results as properties on the
        // nodes, which Counts then reads back.
        MarkClockEnableTrees(top);
        for (const auto& expected : c.counts)
            EXPECT_EQ(Counts(top, expected.first.c_str()), expected.second) << c.what << ": " << expected.first;
    }
}

// Clearing the block's marks reaches marks left by earlier walks, by a
// file, and by any register, whether the block was cleared before or not.
TEST(ClockEnableTree, ClearingRemovesEveryMarkOfTheBlock) {
    // The multiplexer old gets its marks from the text itself and drives a signal the register
    // does not read, so a clearing that only followed the register's tree would miss it.
    std::unique_ptr<Vyk_Graph> graph = Read(
        "  op m MuxCompact[selectors=1] (q, d, a) -> next\n"
        "  op old MuxCompact[selectors=1] {ff_loop_back=\"yes\", nb_tree_inputs=4} (d, e, b) -> open\n");
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    ClearLoopBackProperties(top);
    EXPECT_EQ(Counts(top, "old"), "0 0 0 0 0");
    MarkClockEnableTrees(top);
    EXPECT_EQ(Counts(top, "m"), "1 1 1 1 1");
    // The flag is set and the node recorded by hand, as an earlier walk would have left them, on a
    // block that was cleared once already.
    top->GetNodeByName("m")->SetFlags(Vyk_CeTree::COUNTED_FLAG);
    Vyk_CeTree::RecordCeTreeMark(top->GetNodeByName("m"));
    ClearLoopBackProperties(top);
    EXPECT_EQ(Counts(top, "m"), "0 0 0 0 0");
    // The register carries a depth of its own after the analysis, so it must be cleared along with
    // the multiplexers.
    EXPECT_EQ(Counts(top, "reg"), "0 0 0 0 0");
    EXPECT_FALSE(top->GetNodeByName("m")->TestFlags(Vyk_CeTree::COUNTED_FLAG));
}

// A chain of thousands of multiplexers is walked without recursion.
TEST(ClockEnableTree, WalksADeepChain) {
    std::string body;
    const int depth = 5000;
    // Multiplexer m0 reads q and drives c0, each later one reads the signal before it, and m4999
    // drives next. The loop back to the register is therefore at the far end of the chain.
    for (int i = 0; i < depth; ++i) {
        const std::string in = i == 0 ? "q" : "c" + std::to_string(i - 1);
        const std::string out = i + 1 == depth ? "next" : "c" + std::to_string(i);
        body += "  op m" + std::to_string(i) + " MuxCompact[selectors=1] (d, " + in + ", a) -> " + out + "\n";
    }
    std::unique_ptr<Vyk_Graph> graph = Read(body);
    ASSERT_TRUE(graph);
    MarkClockEnableTrees(graph->GetTopNode());
    // Each multiplexer has one selector, so the depth at the register is 5000 times 1.
    EXPECT_EQ(Counts(graph->GetTopNode(), "reg"), "0 5000 0 0 0");
    // The multiplexer next to the register is at depth 1 and gathers the single loop-back and one
    // d input from each of the 5000 levels.
    EXPECT_EQ(Counts(graph->GetTopNode(), "m4999"), "1 1 1 5000 5000");
}

}  // namespace
