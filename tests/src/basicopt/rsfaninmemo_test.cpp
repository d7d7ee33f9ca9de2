// The remembered answers to "is the data fan-in of this node a tree": each
// case asks about some signals first (so that their answers are
// remembered), then about the last one, whose answer must be what a walk
// of its whole fan-in finds.

#include "basicopt/resourcesharing/vykrsfaninmemo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Definitions of the two macros that Add and Mux instantiate by name, appended after the block's
// end in each netlist here. Their data ports are 8 bits wide, matching the (7 downto 0) signals
// that Add and Mux declare.
const char* const kMacros =
    "macro Madd\n  port in DataA : array(7 downto 0)\n  port in DataB : array(7 downto 0)\n"
    "  port out Result : array(7 downto 0)\n"
    "  description Vyk_MacroRegAddSub(width_a=8, width_b=8, width_sum=8, rep_a=4, rep_b=4, rep_sum=4, "
    "direction=5, addsub=0, registered=false)\nend\n\n"
    "macro MMux\n  port in Data0 : array(7 downto 0)\n  port in Data1 : array(7 downto 0)\n"
    "  port in \"Sel<0>\" : bit\n  port out Result : array(7 downto 0)\n"
    "  description Vyk_MacroMux(count=2, selectors=1, width=8, style=41, "
    "tree=[\"select:Sel<0>\", \"leaf:Data1\", \"leaf:Data0\"])\nend\n";

// Text for signal OUT and the adder driving it. The instance is named add_OUT, so each OUT may be
// used once per netlist, and a test can fetch the node by that name, as the editing test does with
// add_t.
std::string Add(const std::string& out, const std::string& a, const std::string& b) {
    return "  signal " + out + " : unsigned(7 downto 0)\n  inst add_" + out + " Madd (DataA=" + a + ", DataB=" + b +
           ", Result=" + out + ")\n";
}

// The same for a 2-to-1 multiplexer. Each one selects on the single input k, so a netlist that
// uses Mux must declare that port.
std::string Mux(const std::string& out, const std::string& a, const std::string& b) {
    return "  signal " + out + " : unsigned(7 downto 0)\n  inst mux_" + out + " MMux (Data0=" + a + ", Data1=" + b +
           ", \"Sel<0>\"=k, Result=" + out + ")\n";
}

// Adders p + q named x0 to x(count - 1).
std::string Leaves(int count) {
    // All leaves read the same p and q, yet cases built on them still expect a tree: sharing an
    // input port does not count as two paths meeting, only sharing a node does.
    std::string text;
    for (int i = 0; i < count; ++i) text += Add("x" + std::to_string(i), "p", "q");
    return text;
}

// A balanced tree of adders over the leaves x(first) to x(last - 1),
// whose root drives ROOT.
std::string AdderTree(const std::string& root, int first, int last) {
    // Pairs up the signals of one level until a single one remains. It needs at least two leaves,
    // since with one the loop never runs and nothing drives ROOT. The leaves themselves must come
    // from Leaves.
    std::string text;
    std::vector<std::string> level;
    for (int i = first; i < last; ++i) level.push_back("x" + std::to_string(i));
    for (int depth = 0; level.size() > 1; ++depth) {
        std::vector<std::string> next;
        for (size_t i = 0; i + 1 < level.size(); i += 2) {
            // Only the last pairing leaves exactly two signals, so that sum takes the name ROOT.
            // Other sums get depth and index, such as left_0_3 for x6 + x7, which keeps the names
            // unique.
            const std::string sum =
                level.size() == 2 ? root : root + "_" + std::to_string(depth) + "_" + std::to_string(i / 2);
            text += Add(sum, level[i], level[i + 1]);
            next.push_back(sum);
        }
        // An odd signal moves up unpaired. With 33 leaves the levels hold 33, 17, 9, 5, 3 and 2
        // signals, and x32 is carried each time until it joins the last sum.
        if (level.size() % 2) next.push_back(level.back());
        level = next;
    }
    return text;
}

// One netlist body with the questions put to it. The expected answer is written by hand, not
// computed by a second walk.
struct FaninCase {
    const char* name;
    std::string body;
    // Asked in this order, repeats included, because the order decides what the memo holds when
    // the last question comes. Empty means the last question meets a fresh memo.
    std::vector<std::string> askedFirst;
    // Must be a signal that the body declares, since the test also connects the output port to it.
    std::string asked;
    bool tree;
};

std::vector<FaninCase> Cases() {
    // y and z each have a tree as fan-in; only t joins them, with x reached through both.
    const std::string diamond = Add("x", "p", "q") + Add("y", "x", "r") + Add("z", "x", "s") + Add("t", "y", "z");
    // x is reached through two multiplexers on one side and one on the other, so the meeting has
    // to be found although the paths differ in length.
    const std::string chainsMeet =
        Add("x", "p", "q") + Mux("m1", "x", "p") + Mux("m2", "m1", "q") + Mux("n1", "r", "x") + Add("t", "m2", "n1");
    // m and t read each other. The two cases on this body differ only in whether the loop is first
    // entered at t or at m.
    const std::string loop = Mux("m", "t", "p") + Add("t", "m", "q");
    const std::string multidriven =
        "  signal d : unsigned(7 downto 0) multidriven\n"
        "  inst add_d1 Madd (DataA=p, DataB=q, Result=d)\n"
        "  inst add_d2 Madd (DataA=r, DataB=s, Result=d)\n" +
        Add("u", "r", "s") + Add("t", "d", "u");
    // 64 bottom nodes on each side, joined by t.
    const std::string wideApart = Leaves(128) + AdderTree("left", 0, 64) + AdderTree("right", 64, 128) +
                                  Add("t", "left", "right") + Add("w", "p", "q") + Add("u", "t", "w");
    // Two sides of a hundred bottom nodes, with x99 below both.
    const std::string wideMeet =
        Leaves(200) + AdderTree("left", 0, 100) + AdderTree("right", 99, 200) + Add("t", "left", "right");
    // The ranges exclude their end, so left covers x0 to x32 and right x32 to x63: x32 is the one
    // leaf below both.
    const std::string smallMeet =
        Leaves(64) + AdderTree("left", 0, 33) + AdderTree("right", 32, 64) + Add("t", "left", "right");
    // y and z each extend the bottom nodes of b by one of their own, so
    // whichever is answered second takes b's bottom nodes from the other.
    const std::string base = Leaves(24) + AdderTree("b", 0, 20) + Add("y", "b", "x20") + Add("z", "b", "x21");
    // Several bodies appear more than once with different earlier questions, so that the same
    // netlist is answered both with and without remembered parts. In the last case x20 is already
    // below y, and adding it again must be noticed even after z was asked.
    return {
        {"two disjoint inputs", Add("x", "p", "q") + Add("y", "r", "s") + Add("t", "x", "y"), {}, "t", true},
        {"two inputs, one node below both", diamond, {}, "t", false},
        {"two inputs remembered apart, one node below both", diamond, {"y", "z"}, "t", false},
        {"one input read twice", Add("x", "p", "q") + Add("t", "x", "x"), {"x"}, "t", false},
        {"two chains of different length ending at one node", chainsMeet, {"n1", "m2"}, "t", false},
        {"two chains ending at distinct nodes", chainsMeet, {"m2"}, "m2", true},
        {"an input with two drivers", multidriven, {"u"}, "t", false},
        {"a loop through the node", loop, {}, "t", false},
        {"a loop met from inside", loop, {"m"}, "t", false},
        {"many bottom nodes, apart", wideApart, {"left", "right"}, "t", true},
        {"above a tree of many bottom nodes", wideApart, {"t"}, "u", true},
        {"dozens of bottom nodes, one below both halves", smallMeet, {"left", "right"}, "t", false},
        {"a hundred bottom nodes, one below both halves", wideMeet, {"left", "right"}, "t", false},
        {"two readers of one tree, each above it", base + Add("t", "y", "z"), {"y", "z"}, "t", false},
        {"a reader of a tree whose bottom nodes another took", base, {"y", "z"}, "y", true},
        {"above a reader whose bottom nodes another took", base + Add("t", "y", "x22"), {"y", "z"}, "t", true},
        {"two readers of one tree asked in turn",
         base + Mux("u", "y", "p") + Add("t", "u", "z"),
         {"y", "z", "u", "z", "y", "z"},
         "t",
         false},
        {"above a reader whose bottom nodes another took, one below both",
         base + Add("t", "y", "x20"),
         {"y", "z"},
         "t",
         false},
    };
}

TEST(RSFaninMemo, RememberedAnswersAgreeWithAWalkOfTheWholeFanin) {
    for (const FaninCase& c : Cases()) {
        // All cases run in one test, so this names the failing one.
        SCOPED_TRACE(c.name);
        const std::string text =
            "top block fanin\n  port in p : unsigned(7 downto 0)\n"
            "  port in q : unsigned(7 downto 0)\n  port in r : unsigned(7 downto 0)\n"
            "  port in s : unsigned(7 downto 0)\n  port in k : bit\n"
            "  port out o : unsigned(7 downto 0) on " +
            c.asked + "\n" + c.body + "end\n\n" + kMacros;
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(graph);
        const Vyk_HierBlock* block = graph->GetTopNode();
        // A new memo for each case, so no answer carries over from another graph.
        Vyk_RSFaninMemo memo;
        // The answers are dropped here; only what they leave in the memo matters.
        for (const std::string& name : c.askedFirst) memo.Ask(block->GetEdgeByName(name));
        const Vyk_RSFaninMemo::Answer answer = memo.Ask(block->GetEdgeByName(c.asked));
        EXPECT_EQ(c.tree ? Vyk_RSFaninMemo::TREE : Vyk_RSFaninMemo::NOT_TREE, answer);
        // The repeated question can be served from the answer just remembered, which must not
        // differ from the first.
        EXPECT_EQ(answer, memo.Ask(block->GetEdgeByName(c.asked))) << "asked again";
    }
}

// An answer rests on the fan-in as it was: after an edit, forgetting makes
// the next question see the new netlist.
TEST(RSFaninMemo, ForgettingAnswersAnewAfterAnEdit) {
    // x and y compute the same sum but are separate adders, so t starts out with a tree below it.
    const std::string text =
        "top block fanin\n  port in p : unsigned(7 downto 0)\n"
        "  port in q : unsigned(7 downto 0)\n  port out o : unsigned(7 downto 0) on t\n" +
        Add("x", "p", "q") + Add("y", "p", "q") + Add("t", "x", "y") + "end\n\n" + kMacros;
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* block = graph->GetTopNode();
    Vyk_RSFaninMemo memo;
    EXPECT_EQ(Vyk_RSFaninMemo::TREE, memo.Ask(block->GetEdgeByName("t")));
    Vyk_Node* adder = block->GetNodeByName("add_t");
    Vyk_Port* second = adder->GetInPortByName("DataB");
    // Moves the second operand of add_t from y to x, so that t reads x twice, the shape of the
    // case "one input read twice".
    block->GetEdgeByName("y")->DisconnectFromPort(second);
    block->GetEdgeByName("x")->ConnectToPort(second);
    // The edit alone does not drop the answer. It is looked up by the driving node, although the
    // question was asked with the signal t.
    EXPECT_TRUE(memo.IsRemembered(adder));
    memo.ForgetAll();
    EXPECT_FALSE(memo.IsRemembered(adder));
    EXPECT_EQ(Vyk_RSFaninMemo::NOT_TREE, memo.Ask(block->GetEdgeByName("t")));
}

}  // namespace
