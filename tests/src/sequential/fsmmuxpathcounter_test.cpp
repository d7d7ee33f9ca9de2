// The next-state tree walk of state machine extraction, on small netlists
// around one register macro instance "reg" whose next value is "nx".

#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistreader.h"
#include "sequential/fsm/vykfsmmuxpathcounter.h"
#include "sequential/fsm/vykfsmpatternexpander.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// A 4-bit state register "st" with the body's operators in between.
std::string Design(const std::string& body) {
    // The body must drive nx, which feeds D of the register. It may read the ports a, b and d, the
    // state st, the codes s0 to s2 and the comparisons is0 and is1, and must not reuse those
    // names.
    return "top block t\n"
           "  port in clk : bit\n  port in a : bit\n  port in b : bit\n  port in d : array(3 downto 0)\n"
           "  port out q : array(3 downto 0) on st\n"
           "  signal st : array(3 downto 0)\n"
           "  op s0 Const[\"0000\"] -> s0\n  op s1 Const[\"0001\"] -> s1\n  op s2 Const[\"0010\"] -> s2\n"
           "  op is0 Equal (st, s0) -> is0\n  op is1 Equal (st, s1) -> is1\n" +
           body +
           "  inst reg MReg (D=nx, Clk=clk, Q=st)\n"
           "end\n"
           "macro MReg type FF\n"
           "  port in D : array(3 downto 0)\n  port in Clk : bit\n  port out Q : array(3 downto 0)\n"
           "  description Vyk_Macroff(left=3, right=0, kind=9, clk=11)\n"
           "end\n";
}

// The graph is kept with the result because the walk can rewrite the netlist and tests inspect it
// afterwards. The block is a plain pointer into that graph: it stays valid when the struct is
// moved, but not after the graph is gone, and it is null if reading failed.
struct Walked {
    std::unique_ptr<Vyk_Graph> graph;
    Vyk_FsmMuxPathCounter::Result result;
    Vyk_HierBlock* block = nullptr;
};

// Reads the design and counts from the node that drives nx. A text that does not parse returns
// early with a null graph, so callers assert the graph before using the rest. A body that leaves
// nx undriven is not caught here, as the lookups are dereferenced unchecked.
Walked Walk(const std::string& body) {
    Walked w;
    Vyk_NetlistTextError error;
    w.graph = Vyk_NetlistTextReader::ReadText(Design(body), "walk.vnl", &error);
    EXPECT_TRUE(w.graph) << error.ToString();
    if (!w.graph) return w;
    w.block = w.graph->GetTopNode();
    Vyk_Node* reg = w.block->GetNodeByName("reg");
    Vyk_Node* root = w.block->GetEdgeByName("nx")->GetSrcPort(0)->GetNode();
    w.result = Vyk_FsmMuxPathCounter(reg, false).Count(root);
    return w;
}

TEST(FsmMuxPathCounter, LeavesAndSelectorsDecideValidityPathsAndLoopBacks) {
    struct Case {
        const char* what;
        std::string body;
        bool valid;
        int64_t paths;
        bool loopBack;
    };
    // Operands list the data inputs first and the selectors last. The four-way case thus has four
    // leaves, s1, s2, s0 and st, and two selectors, giving 4 paths; its loop-back comes from is0,
    // since a is a plain port. The priority encoder has three data inputs with one selector each,
    // giving 3 paths.
    const Case cases[] = {
        {"constants under a state comparison", "  op nx MuxCompact[selectors=1] (s1, s2, is0) -> nx\n", true, 2, true},
        {"the register itself is a leaf, not a loop-back", "  op nx MuxCompact[selectors=1] (st, s2, a) -> nx\n", true,
         2, false},
        {"a state bit as selector",
         "  op bit Index[index=2] (st) -> bit\n  op nx MuxCompact[selectors=1] (s1, s2, bit) -> nx\n", true, 2, true},
        {"inverted and conjoined selector",
         "  op n0 Not (is0) -> n0\n  op c AndN (a, n0) -> c\n  op nx MuxCompact[selectors=1] (s1, s2, c) -> nx\n", true,
         2, true},
        {"an input that is not a constant", "  op nx MuxCompact[selectors=1] (s1, d, is0) -> nx\n", false, 0, false},
        {"an adder leaf", "  op p Plus2 (st, s1) -> p\n  op nx MuxCompact[selectors=1] (s1, p, is0) -> nx\n", false, 0,
         false},
        {"a leaf code with some unknown bits",
         "  op cx Const[\"01X0\"] -> cx\n  op nx MuxCompact[selectors=1] (s1, cx, is0) -> nx\n", false, 0, false},
        {"an unknown code", "  op cx Const[\"XXXX\"] -> cx\n  op nx MuxCompact[selectors=1] (s1, cx, is0) -> nx\n",
         true, 2, true},
        {"a code of high impedance",
         "  op cz Const[\"ZZZZ\"] -> cz\n  op nx MuxCompact[selectors=1] (s1, cz, is0) -> nx\n", true, 2, true},
        {"four-way multiplexer over two selectors", "  op nx MuxCompact[selectors=2] (s1, s2, s0, st, is0, a) -> nx\n",
         true, 4, true},
        {"a priority encoder", "  op nx Encoder[priority=true] (s1, s2, s0, is0, is1, a) -> nx\n", true, 3, true},
        {"an encoder without priority ors its inputs",
         "  op nx Encoder[priority=false] (s1, s2, s0, is0, is1, a) -> nx\n", false, 0, false},
        {"an open selector refers to nothing", "  op nx MuxCompact[selectors=1] (s1, s2, open) -> nx\n", true, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Walked w = Walk(c.body);
        ASSERT_TRUE(w.graph);
        EXPECT_EQ(c.valid, w.result.valid);
        // For a refused tree the counts in the table are only fillers and are not compared.
        if (!c.valid) continue;
        EXPECT_EQ(c.paths, w.result.paths);
        // The walk returns a number of loop-backs; the table only states whether there are some.
        EXPECT_EQ(c.loopBack, w.result.loopBacks > 0);
    }
}

// A sub-tree read from two branches is walked once and counted twice; a
// multiplexer loop is refused instead of walked forever.
TEST(FsmMuxPathCounter, SharedSubTreesCountPerReferenceAndLoopsAreRefused) {
    // Here m has two leaves, l adds s0 to them for 3, and nx reads both l and m, so 3 + 2 = 5
    // paths. Counting m only once would give 3. The loop-back comes from is1, the selector of m.
    const Walked shared = Walk(
        "  op m MuxCompact[selectors=1] (s1, s2, is1) -> m\n"
        "  op l MuxCompact[selectors=1] (m, s0, a) -> l\n"
        "  op nx MuxCompact[selectors=1] (l, m, b) -> nx\n");
    EXPECT_TRUE(shared.result.valid);
    EXPECT_EQ(5, shared.result.paths);
    EXPECT_GT(shared.result.loopBacks, 0);

    // The loop is between m, which reads lp, and lpm, which reads m and drives lp; nx only leads
    // into it.
    const Walked looping = Walk(
        "  signal lp : array(3 downto 0)\n"
        "  op m MuxCompact[selectors=1] (s1, lp, is1) -> m\n"
        "  op lpm MuxCompact[selectors=1] (m, s2, a) -> lp\n"
        "  op nx MuxCompact[selectors=1] (m, s0, is0) -> nx\n");
    EXPECT_FALSE(looping.result.valid);
}

// Real sequencers hold long priority chains: the walk must not use one
// call frame per multiplexer.
TEST(FsmMuxPathCounter, ADeepChainIsWalkedWithoutRecursion) {
    // The first multiplexer has two constant leaves and each of the 9999 others adds one s0, so
    // the total is 2 + 9999 = 10001, which is depth + 1.
    const int depth = 10000;
    std::ostringstream body;
    body << "  op m0 MuxCompact[selectors=1] (s1, s2, is0) -> m0\n";
    for (int i = 1; i < depth; ++i) {
        // The last multiplexer drives nx in place of its own numbered signal, so the walk starts
        // at the far end and has the whole chain below it.
        const std::string out = i == depth - 1 ? "nx" : "m" + std::to_string(i);
        body << "  op m" << i << " MuxCompact[selectors=1] (m" << i - 1 << ", s0, a) -> " << out << "\n";
    }
    const std::string text = body.str();
    const Walked w = Walk(text);
    ASSERT_TRUE(w.graph);
    EXPECT_TRUE(w.result.valid);
    EXPECT_EQ(depth + 1, w.result.paths);
}

// An aggregate of constants around one multiplexer becomes a multiplexer
// of aggregates (the leaves are then whole codes); the signal keeps its
// name and its reader.
TEST(FsmMuxPathCounter, AnAggregateOfConstantsAndOneMultiplexerIsPushedThroughIt) {
    // The three paths are s1 and the two values of lo, each combined with h0.
    const Walked w = Walk(
        "  op h0 Const[\"00\"] -> h0\n  op h1 Const[\"01\"] -> h1\n  op h2 Const[\"10\"] -> h2\n"
        "  op lo MuxCompact[selectors=1] (h1, h2, is0) -> lo\n"
        "  op ag Aggregate (h0, lo) -> ag_out\n"
        "  op nx MuxCompact[selectors=1] (s1, ag_out, is1) -> nx\n");
    ASSERT_TRUE(w.graph);
    EXPECT_TRUE(w.result.valid);
    EXPECT_EQ(3, w.result.paths);
    Vyk_Edge* agOut = w.block->GetEdgeByName("ag_out");
    ASSERT_NE(nullptr, agOut);
    auto* pushed = dynamic_cast<Op::MuxCompact*>(agOut->GetSrcPort(0)->GetNode());
    ASSERT_NE(nullptr, pushed);
    EXPECT_EQ(w.block->GetEdgeByName("is0"), pushed->GetSelector(0).get());
    // Branch g must hold what lo passed on for the same selector value, h1 for 0 and h2 for 1;
    // swapping them would change the next state. The constant h0 is shared by both aggregates.
    for (int g = 0; g < 2; ++g) {
        auto* branch = dynamic_cast<Op::Aggregate*>(pushed->GetMuxInput(g)->GetSrcPort(0)->GetNode());
        ASSERT_NE(nullptr, branch);
        EXPECT_EQ(w.block->GetEdgeByName("h0"), branch->GetInput(0).get());
        EXPECT_EQ(w.block->GetEdgeByName(g == 0 ? "h1" : "h2"), branch->GetInput(1).get());
    }
    // The old aggregate can still be found by name, but its output no longer drives an edge, so
    // ag_out is left with the new multiplexer as its driver.
    EXPECT_EQ(0, w.block->GetNodeByName("ag")->GetOutPort(0)->GetEdge() ? 1 : 0);
}

// With bit at 0 the accepted aggregate reads 1, 0, 0, 1 and with bit at 1 it reads 1, 1, 0, 0, so
// one bit chooses between two codes. With a in place of nbit, two independent bits would allow
// four.
TEST(FsmMuxPathCounter, AnAggregateOfCopiesOfOneBitIsATwoWayChoice) {
    struct Case {
        const char* what;
        std::string body;
        bool valid;
    };
    const std::string bits =
        "  op bit Index[index=0] (st) -> bit\n  op nbit Not (bit) -> nbit\n  op one Const[\"1\"] -> one\n"
        "  op zero Const[\"0\"] -> zero\n";
    const Case cases[] = {
        {"one bit, plain and inverted", bits + "  op ag Aggregate (one, bit, zero, nbit) -> ag_out\n", true},
        {"two different bits", bits + "  op ag Aggregate (one, bit, zero, a) -> ag_out\n", false},
        {"a two-bit input",
         bits + "  op h Const[\"11\"] -> h2b\n  op p Aggregate (a, b) -> ab\n"
                "  op ag Aggregate (one, ab, zero) -> ag_out\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selector is the port a, so any loop-back counted can only come from the aggregate.
        const Walked w = Walk(c.body + "  op nx MuxCompact[selectors=1] (s1, ag_out, a) -> nx\n");
        ASSERT_TRUE(w.graph);
        EXPECT_EQ(c.valid, w.result.valid);
        if (!c.valid) continue;
        // One path is s1 and the other is the aggregate, which counts once although it can take
        // two codes.
        EXPECT_EQ(2, w.result.paths);
        // The state bit read by the aggregate is the loop-back.
        EXPECT_GT(w.result.loopBacks, 0);
    }
}

// The rows sit on both sides of each limit. A budget of 8193 gives 4096 for 6 bits and 2048 for 7,
// both rounded down, and a count equal to the limit is already refused. A budget of 0 therefore
// refuses even 0 paths.
TEST(FsmPatternExpander, PathLimitIsAHalfOrForWideRegistersAQuarterOfTheBudget) {
    struct Case {
        int64_t paths;
        int width;
        int64_t budget;
        bool refused;
    };
    const Case cases[] = {
        {4095, 6, 8193, false},  {4096, 6, 8193, true},  {2047, 7, 8193, false}, {2048, 7, 8193, true},
        {4095, 3, 8192, false},  {4096, 3, 8192, true},  {0, 2, 0, true},        {1, 12, 0, true},
        {2047, 12, 8192, false}, {2048, 12, 8192, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paths) + " paths, " + std::to_string(c.width) + " bits, budget " +
                     std::to_string(c.budget));
        EXPECT_EQ(c.refused, Vyk_FsmPatternExpander::ExceedsPathLimit(c.paths, c.width, c.budget));
    }
}

}  // namespace
