#include "core/vykbddbuilder.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BddBuilderTest : public ::testing::Test {
protected:
    BddBuilderTest() : top(graph.CreateBlockTop("top")) {}

    Vyk_Edge* Signal(const std::string& name) {
        Vyk_Edge* edge = top->GetEdgeByName(name);
        return edge ? edge : top->CreateEdge(name, Vyk_HdlType::Bit()).get();
    }
    DomFctTree* L(const std::string& name) { return FctTreeFromEdge(Signal(name)); }

    Vyk_Graph graph;
    Vyk_HierBlock* top;
};

TEST_F(BddBuilderTest, TheNewestBuilderIsTheSharedInstanceUntilDestroyed) {
    auto* first = new Vyk_BddBuilder(0);
    EXPECT_EQ(Vyk_BddBuilder::GetInstance(), first);
    {
        Vyk_BddBuilder second(0);
        EXPECT_EQ(Vyk_BddBuilder::GetInstance(), &second);
    }
    EXPECT_EQ(Vyk_BddBuilder::GetInstance(), nullptr);
    delete first;
    EXPECT_EQ(Vyk_BddBuilder::GetInstance(), nullptr);
}

TEST_F(BddBuilderTest, SignalsAreNumberedInRegistrationOrderUntilReset) {
    Vyk_BddBuilder builder(0);
    EXPECT_EQ(builder.GetIdAndUpdate(Signal("we2")), 0);
    EXPECT_EQ(builder.GetIdAndUpdate(Signal("we1")), 1);
    EXPECT_EQ(builder.GetIdAndUpdate(Signal("we2")), 0);
    EXPECT_EQ(builder.GetId(Signal("other")), -1);
    EXPECT_EQ(builder.GetIdAndUpdate(nullptr), -1);
    builder.Reset(0, true);
    EXPECT_EQ(builder.GetId(Signal("we1")), 1);
    builder.Reset(0, false);
    EXPECT_EQ(builder.GetNbVariables(), 0);
    EXPECT_EQ(builder.GetIdAndUpdate(Signal("we1")), 0);
}

// The write-enable comparison: (NOT p) OR e is a tautology exactly when p
// implies e; with e = p AND q it is not.
TEST_F(BddBuilderTest, ImplicationTestThroughATautology) {
    Vyk_BddBuilder builder(0);
    builder.Reset(0, false);
    DomFctTree* p = FctTreeFromBinOpTree('*', L("a"), L("b"));
    DomFctTree* e = FctTreeFromBinOpTree('*', L("a"), FctTreeFromBinOpTree('+', L("b"), L("c")));
    DomFctTree* e2 = FctTreeFromBinOpTree('*', L("a"), L("c"));
    builder.GetIdAndUpdate(Signal("b"));
    builder.GetIdAndUpdate(Signal("a"));
    DomFctTree* implies = FctTreeFromBinOpTree('+', FctTreeCopy(p)->Invert(), FctTreeCopy(e));
    DomFctTree* notImplies = FctTreeFromBinOpTree('+', FctTreeCopy(p)->Invert(), FctTreeCopy(e2));
    EXPECT_TRUE(builder.Build(implies, true, nullptr, -1).isOne());
    const bfun::CuBdd other = builder.Build(notImplies, true, nullptr, -1);
    EXPECT_FALSE(other.isNull());
    EXPECT_FALSE(other.isOne());
    EXPECT_EQ(builder.GetId(Signal("c")), 2);  // registered by the build
    for (DomFctTree* t : {p, e, e2, implies, notImplies}) FctTreeFullFree(t);
}

TEST_F(BddBuilderTest, BuildRefusesUnknownLeavesAndBigFunctions) {
    Vyk_BddBuilder builder(0);
    DomFctTree* tree = FctTreeFromBinOpTree('*', L("x"), L("y"));
    EXPECT_TRUE(builder.Build(tree, false, nullptr, -1).isNull());
    EXPECT_EQ(builder.GetNbVariables(), 0);
    FctTreeFullFree(tree);

    // A wide XOR cone: refused by a small limit given to Reset, or to Build.
    DomList* bits = ListCreate();
    for (int i = 0; i < 200; ++i) ListAddElt(bits, L("d" + std::to_string(i)));
    DomFctTree* parity = FctTreeFromOpAndListTree('x', bits);
    builder.Reset(50, false);
    EXPECT_TRUE(builder.Build(parity, true, nullptr, -1).isNull());
    EXPECT_FALSE(builder.Build(parity, true, nullptr, 5000).isNull());
    builder.Reset(0, false);
    bfun::BddCache cache;
    const bfun::CuBdd f = builder.Build(parity, true, &cache, -1);
    EXPECT_EQ(f.nodeCount(), 2 * 200 - 1);
    EXPECT_EQ(cache.at(parity), f);
    FctTreeFullFree(parity);
}

}  // namespace
