#include "patterns/vykhdllogicop2tree.h"

#include "patternfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;
using EdgeSet = Vyk_HdlLogicOp2Tree::EdgeSet;

const char* const kCones = R"(
top block cones
  port in a : bit
  port in b : bit
  port in c : bit
  port in d : bit
  port in s0 : bit
  port in s1 : bit
  port in s2 : bit
  port in v : unsigned(3 downto 0)
  signal loop : bit
  op na Not (a) -> not_a
  op and1 AndN (not_a, b) -> and_out
  op or1 OrN (and_out, c) -> or_out
  op x1 XorN (a, b, c) -> xor_out
  op lp1 AndN (loop, a) -> loop_and
  op lp2 OrN (loop_and, b) -> loop
  op m4 MuxCompact (a, b, c, d, sel0=s0, sel1=s1) -> mux4
  op m3 MuxCompact (a, b, c, sel0=s0, sel1=s1) -> mux3
  op ns Not (s1) -> not_s1
  op m2 MuxCompact (a, b, sel0=not_s1) -> mux2
  op pe Encoder[priority=true] (a, b, c, sel0=s0, sel1=s1, sel2=s2) -> prio
  op oe Encoder (a, b, c, sel0=s0, sel1=s1, sel2=s2) -> anyof
  op after AndN (mux4, d) -> and_mux
  op k Const["1X01"] -> kx
  op eq Equal (v, kx) -> eq_out
end
)";

// A builder that lets multiplexers and encoders through.
class MuxBuilder : public Vyk_HdlLogicOp2Tree {
public:
    explicit MuxBuilder(int32_t limit) : Vyk_HdlLogicOp2Tree(limit) {}
    bool IsStopDriver(Vyk_Edge*) override { return false; }
};

std::string Tree(Vyk_HdlLogicOp2Tree& builder, const Vyk_Graph& graph, const char* signal, EdgeSet& leaves,
                 const EdgeSet& stops = EdgeSet()) {
    DomFctTree* tree = builder.BuildTree(EdgeNamed(graph, signal), stops, leaves);
    const std::string text = tree ? FctTreeToString(tree) : "null";
    FctTreeFullFree(tree);
    return text;
}

std::set<std::string> Names(const EdgeSet& leaves) {
    std::set<std::string> names;
    for (const Vyk_Edge_Ptr& leaf : leaves) names.insert(leaf->GetName());
    return names;
}

TEST(HdlLogicOp2Tree, TreesOfSmallCones) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kCones);
    ASSERT_TRUE(graph);
    const struct {
        bool lettingMuxThrough;
        const char* signal;
        const char* tree;
        std::set<std::string> leaves;
    } cases[] = {
        {false, "and_out", "!a * b", {"a", "b"}},
        {false, "or_out", "(!a * b) + c", {"a", "b", "c"}},
        {false, "xor_out", "a ^ b ^ c", {"a", "b", "c"}},
        // A combinational loop ends at the looping signal.
        {false, "loop", "(loop * a) + b", {"loop", "a", "b"}},
        // The base builder stops at a multiplexer.
        {false, "and_mux", "mux4 * d", {"mux4", "d"}},
        // Selector 0 chooses between the pairs, selector 1 within a pair.
        {true, "mux4", "(s0 ? (s1 ? d : c) : (s1 ? b : a))", {"a", "b", "c", "d", "s0", "s1"}},
        {true, "mux2", "(!s1 ? b : a)", {"a", "b", "s1"}},
        // Three inputs for two selectors: not read past the list, a leaf.
        {true, "mux3", "mux3", {"mux3"}},
        // Selector 0 first; selector 2 is not read.
        {true, "prio", "(s0 ? a : (s1 ? b : c))", {"a", "b", "c", "s0", "s1"}},
        // An encoder without priority ORs its inputs: a leaf.
        {true, "anyof", "anyof", {"anyof"}},
    };
    for (const auto& c : cases) {
        EdgeSet leaves;
        Vyk_HdlLogicOp2Tree base(50);
        MuxBuilder through(50);
        Vyk_HdlLogicOp2Tree& builder = c.lettingMuxThrough ? static_cast<Vyk_HdlLogicOp2Tree&>(through) : base;
        EXPECT_EQ(c.tree, Tree(builder, *graph, c.signal, leaves)) << c.signal;
        EXPECT_EQ(c.leaves, Names(leaves)) << c.signal;
    }
}

TEST(HdlLogicOp2Tree, LimitsAndStops) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kCones);
    ASSERT_TRUE(graph);
    {
        Vyk_HdlLogicOp2Tree builder(0);
        EdgeSet leaves;
        EXPECT_EQ("or_out", Tree(builder, *graph, "or_out", leaves));
        EXPECT_EQ(std::set<std::string>{"or_out"}, Names(leaves));
    }
    {
        Vyk_HdlLogicOp2Tree builder(50);
        EdgeSet leaves, stops{Vyk_Edge_Ptr(EdgeNamed(*graph, "and_out"))};
        EXPECT_EQ("and_out + c", Tree(builder, *graph, "or_out", leaves, stops));
    }
    {
        // The counter keeps the leaves of earlier trees: after three leaves
        // only two levels of the next cone are expanded.
        Vyk_HdlLogicOp2Tree builder(5);
        EdgeSet leaves;
        EXPECT_EQ("a ^ b ^ c", Tree(builder, *graph, "xor_out", leaves));
        EXPECT_EQ(3, builder.GetCounter());
        EXPECT_EQ("(not_a * b) + c", Tree(builder, *graph, "or_out", leaves));
    }
}

TEST(HdlLogicOp2Tree, EqualitySkipsDontCareBits) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kCones);
    ASSERT_TRUE(graph);
    Vyk_HdlLogicOp2Tree builder(50);
    EdgeSet leaves;
    DomFctTree* tree = builder.EqualityTree(dynamic_cast<Op::Equal*>(NodeNamed(*graph, "eq")), leaves);
    ASSERT_TRUE(tree);
    // Bits 3, 1 and 0 against 1, 0 and 1; bit 2 against 'X' is skipped.
    EXPECT_EQ(3u, leaves.size());
    EXPECT_EQ(3, FctTreeNumberOfVar(tree));
    EXPECT_EQ(std::string::npos, FctTreeToString(tree).find("<2>")) << FctTreeToString(tree);
    FctTreeFullFree(tree);
}

// A derived builder finds what it searches in the cone, visiting it all.
class SearchesC : public Vyk_HdlLogicOp2Tree {
public:
    SearchesC() : Vyk_HdlLogicOp2Tree(50) {}
    bool IsSearchedLeaf(Vyk_Edge* edge) override {
        ++visited;
        return edge->GetName() == "c";
    }
    int visited = 0;
};

TEST(HdlLogicOp2Tree, ConeContainsVisitsEveryLeaf) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kCones);
    ASSERT_TRUE(graph);
    SearchesC search;
    EXPECT_TRUE(search.ConeContains(EdgeNamed(*graph, "or_out"), EdgeSet()));
    EXPECT_EQ(3, search.visited);
    SearchesC other;
    EXPECT_FALSE(other.ConeContains(EdgeNamed(*graph, "loop"), EdgeSet()));
}

}  // namespace
