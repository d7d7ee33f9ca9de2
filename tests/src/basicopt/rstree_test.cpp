// The operator tree's editing primitives and the indexes it keeps beside
// its members (children, kind counts, operator map): after every edit the
// indexes must say what a scan of the members would.

#include "basicopt/resourcesharing/vykrstree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// Records 0..n-1 of the given kinds.
Vyk_RSRecords Records(const std::vector<int>& kinds) {
    Vyk_RSRecords records;
    for (size_t i = 0; i < kinds.size(); ++i) {
        auto record = std::make_unique<Vyk_RSNode>();
        record->id = static_cast<uint32_t>(i);
        record->kind = static_cast<Vyk_RSNode::Kind>(kinds[i]);
        records.push_back(std::move(record));
    }
    return records;
}

// The operator map a scan of the members gives.
Vyk_RSTree::OperatorMap Scanned(const Vyk_RSTree& tree, const Vyk_RSRecords& records) {
    Vyk_RSTree::OperatorMap map;
    for (const auto& entry : tree.GetMembers()) {
        const int kind = records[entry.first]->kind;
        if ((kind == 1 || kind == 2) && records[entry.second.parent]->kind == 3)
            map[static_cast<uint32_t>(entry.second.depth)][entry.second.parent].insert({kind, entry.first});
    }
    return map;
}

void ExpectIndexesAgree(const Vyk_RSTree& tree, const Vyk_RSRecords& records) {
    EXPECT_EQ(Scanned(tree, records), tree.GetOperatorMap());
    int counts[4] = {0, 0, 0, 0};
    int64_t lastMux = -1;
    for (const auto& entry : tree.GetMembers()) {
        ++counts[records[entry.first]->kind];
        if (records[entry.first]->kind == 3) lastMux = entry.first;
    }
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(counts[kind], tree.CountKind(static_cast<Vyk_RSNode::Kind>(kind))) << kind;
    EXPECT_EQ(lastMux, tree.LastMux());
}

std::set<uint32_t> Members(const Vyk_RSTree& tree) {
    std::set<uint32_t> members;
    for (const auto& entry : tree.GetMembers()) members.insert(entry.first);
    return members;
}

//  r(0) -+- m1(1) -+- a2(2)
//        |         +- a3(3)
//        +- a4(4)            m5(6) under m1, with the multiplier x(5) under it
class RSTreeTest : public testing::Test {
protected:
    RSTreeTest() : records(Records({3, 3, 1, 1, 1, 2, 3})), tree(0, &records, [this](uint32_t) { ++edits; }) {
        tree.Set(0, 0, 0);
        tree.Set(1, 0, 1);
        tree.Set(2, 1, 2);
        tree.Set(3, 1, 2);
        tree.Set(4, 0, 1);
        tree.Set(6, 1, 2);
        tree.Set(5, 6, 3);
    }
    Vyk_RSRecords records;
    Vyk_RSTree tree;
    int edits = 0;
};

TEST_F(RSTreeTest, EveryEditKeepsTheIndexesAndTellsTheListener) {
    ExpectIndexesAgree(tree, records);
    EXPECT_EQ(7, edits);
    tree.Set(4, 1, 2);  // a member moves under another multiplexer
    ExpectIndexesAgree(tree, records);
    tree.Erase(3);
    ExpectIndexesAgree(tree, records);
    tree.AddMemberUnderMux(3, 6, 1);
    EXPECT_EQ(3, tree.Find(3)->depth);  // depth(m5) + its select width
    EXPECT_EQ(6u, tree.Find(3)->parent);
    tree.AddMemberUnderMux(3, 1, 1);  // already a member: unchanged
    EXPECT_EQ(6u, tree.Find(3)->parent);
    ExpectIndexesAgree(tree, records);
}

TEST_F(RSTreeTest, RemoveMemberClimbsThroughMultiplexersLeftWithoutChild) {
    tree.RemoveMember(5);  // m5 has no other child: it goes too, m1 stays
    EXPECT_EQ((std::set<uint32_t>{0, 1, 2, 3, 4}), Members(tree));
    tree.RemoveMember(2);
    tree.RemoveMember(3);  // m1 is left childless and goes; r keeps a4
    EXPECT_EQ((std::set<uint32_t>{0, 4}), Members(tree));
    tree.RemoveMember(4);  // the root itself goes once it has no child
    EXPECT_TRUE(tree.IsEmpty());
    ExpectIndexesAgree(tree, records);
}

TEST_F(RSTreeTest, ReplacingAMultiplexerOrphansWhatWasBelowIt) {
    // The shared operator 4 takes m1's place; m1's children and m5's
    // multiplier below them are orphans and go, the root's own entry stays.
    tree.Erase(4);
    tree.ReplaceMember(1, 4);
    EXPECT_EQ(0u, tree.Find(4)->parent);
    EXPECT_EQ(1, tree.Find(4)->depth);
    tree.RemoveOrphans();
    EXPECT_EQ((std::set<uint32_t>{0, 4}), Members(tree));
    ExpectIndexesAgree(tree, records);
}

TEST_F(RSTreeTest, RemoveMuxAndChildrenTakesOnlyDirectChildren) {
    tree.RemoveMuxAndChildren(1);
    EXPECT_EQ((std::set<uint32_t>{0, 4, 5}), Members(tree));
    ExpectIndexesAgree(tree, records);
}

}  // namespace
