// The kind table container: the order in which it hands runs on decides
// which operator survives a merge.
#include "factorization/vyknodeequal.h"
#include "factorization/vyknodehash.h"
#include "factorization/vyknodehashmultiset.h"
#include "factorizationtest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace facttest;

// A block with `same` aggregates of (a) named s0.., and `other` aggregates
// each over an input of its own, named o0...
std::unique_ptr<Vyk_Graph> Aggregates(int same, int other) {
    std::ostringstream text;
    text << "top block t\n  port in a : bit\n";
    for (int i = 0; i < other; ++i) text << "  port in i" << i << " : bit\n";
    for (int i = 0; i < same; ++i) text << "  op s" << i << " Aggregate (a) -> s" << i << "\n";
    for (int i = 0; i < other; ++i) text << "  op o" << i << " Aggregate (i" << i << ") -> o" << i << "\n";
    text << "end\n";
    return ReadNetlist(text.str());
}

std::vector<std::string> Names(const std::vector<Vyk_Node*>& nodes) {
    std::vector<std::string> names;
    for (const Vyk_Node* node : nodes) names.push_back(node->GetName());
    return names;
}

Vyk_NodeHashMultiset Table() { return Vyk_NodeHashMultiset(100, Vyk_NodeSignalHash, Vyk_NodeStructEqual); }

TEST(NodeHashMultisetTest, TheEarliestFiledNodeLeadsItsRunAndTheOthersFollowNewestFirst) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(4, 0);
    Vyk_NodeHashMultiset table(100, Vyk_NodeSignalHash, Vyk_NodeStructEqual);
    EXPECT_EQ(101u, table.BucketCount());
    for (const char* name : {"s0", "s1", "s2", "s3"}) table.Insert(NodeNamed(*graph, name));
    const std::vector<std::string> run{"s0", "s3", "s2", "s1"};
    EXPECT_EQ(run, Names(table.Nodes()));
    EXPECT_EQ(run, Names(table.EqualRange(NodeNamed(*graph, "s1"))));
    // Growth keeps the run whole and in order.
    table.Rehash(863);
    EXPECT_EQ(863u, table.BucketCount());
    EXPECT_EQ(run, Names(table.Nodes()));
    // Taking the first node out makes the newest one first.
    EXPECT_TRUE(table.Remove(NodeNamed(*graph, "s0")));
    EXPECT_EQ((std::vector<std::string>{"s3", "s2", "s1"}), Names(table.Nodes()));
}

TEST(NodeHashMultisetTest, BucketsAreWalkedInAscendingOrderAndNewRunsOpenAtTheFront) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(0, 4);
    Vyk_NodeHashMultiset table = Table();
    // Frozen hashes place the nodes: o0 and o1 share bucket 5, o2 is in 3,
    // o3 (a negative hash) in bucket 5 as well.
    const char* const hashes[] = {"5", "106", "3", "-74"};
    for (int i = 0; i < 4; ++i) {
        Vyk_Node* node = NodeNamed(*graph, "o" + std::to_string(i));
        node->AddPropertyString("hash_fact", hashes[i]);
        table.Insert(node);
    }
    // -74 read unsigned is 2^64 - 74, which is 5 modulo 101 too.
    EXPECT_EQ((std::vector<std::string>{"o2", "o3", "o1", "o0"}), Names(table.Nodes()));
    EXPECT_EQ(4u, table.Runs().size());
    EXPECT_TRUE(table.EqualRange(NodeNamed(*graph, "o0")).size() == 1);
}

TEST(NodeHashMultisetTest, AnUnfilledTableAnswersEmptyAndFilesUnderTheCountGivenBeforeItsFirstNode) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(0, 2);
    Vyk_Node* o0 = NodeNamed(*graph, "o0");
    Vyk_Node* o1 = NodeNamed(*graph, "o1");
    Vyk_NodeHashMultiset table = Table();
    EXPECT_TRUE(table.Nodes().empty());
    EXPECT_TRUE(table.Runs().empty());
    EXPECT_TRUE(table.EqualRange(o0).empty());
    EXPECT_FALSE(table.Remove(o0));
    table.DropDeletedNodes(graph->GetTopNode());
    table.Clear();
    // 5 and 106 share a bucket of 101 (the newer run would lead); of 863
    // they stand apart, in hash order.
    table.Rehash(863);
    EXPECT_EQ(863u, table.BucketCount());
    o0->AddPropertyString("hash_fact", "5");
    o1->AddPropertyString("hash_fact", "106");
    table.Insert(o0);
    table.Insert(o1);
    EXPECT_EQ((std::vector<std::string>{"o0", "o1"}), Names(table.Nodes()));
    EXPECT_EQ(863u, table.BucketCount());
}

TEST(NodeHashMultisetTest, GrowthAtTheLoadLimitKeepsEveryRunAndItsFirstNode) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(30, 120);
    Vyk_NodeHashMultiset table = Table();
    for (int i = 0; i < 30; ++i) table.Insert(NodeNamed(*graph, "s" + std::to_string(i)));
    for (int i = 0; i < 120; ++i) table.Insert(NodeNamed(*graph, "o" + std::to_string(i)));
    EXPECT_EQ(150u, table.Size());
    EXPECT_EQ(211u, table.BucketCount());
    std::vector<Vyk_Node*> run = table.EqualRange(NodeNamed(*graph, "s7"));
    ASSERT_EQ(30u, run.size());
    EXPECT_EQ("s0", run.front()->GetName());
    EXPECT_EQ("s29", run[1]->GetName());
    EXPECT_EQ("s1", run.back()->GetName());
    EXPECT_EQ(121u, table.Runs().size());
}

TEST(NodeHashMultisetTest, ANodeIsRemovedWhereverItStandsAndNeverFiledTwice) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(2, 0);
    Vyk_Node* s0 = NodeNamed(*graph, "s0");
    Vyk_NodeHashMultiset table = Table();
    s0->AddPropertyString("hash_fact", "5");
    table.Insert(s0);
    // Its hash changes while it is filed: removal still finds it.
    s0->AddPropertyString("hash_fact", "7");
    EXPECT_TRUE(table.Remove(s0));
    EXPECT_FALSE(table.Remove(s0));
    EXPECT_TRUE(table.Empty());
    // Filing a filed node again moves it instead of doubling it.
    table.Insert(s0);
    table.Insert(s0);
    EXPECT_EQ(1u, table.Size());
    EXPECT_EQ(1u, table.Nodes().size());
}

TEST(NodeHashMultisetTest, ClearKeepsTheBucketCountAndDeletedNodesCanBeDropped) {
    std::unique_ptr<Vyk_Graph> graph = Aggregates(3, 150);
    Vyk_NodeHashMultiset table = Table();
    for (int i = 0; i < 150; ++i) table.Insert(NodeNamed(*graph, "o" + std::to_string(i)));
    const size_t grown = table.BucketCount();
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_TRUE(table.Nodes().empty());
    EXPECT_EQ(grown, table.BucketCount());

    for (const char* name : {"s0", "s1", "s2"}) table.Insert(NodeNamed(*graph, name));
    Vyk_HierBlock* top = graph->GetTopNode();
    top->DeleteNodeFromBlock(NodeNamed(*graph, "s1"));
    table.DropDeletedNodes(top);
    EXPECT_EQ((std::vector<std::string>{"s0", "s2"}), Names(table.Nodes()));
}

}  // namespace
