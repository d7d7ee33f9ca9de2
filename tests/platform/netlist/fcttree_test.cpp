/*
 * Pins down what the function tree calls do: building, printing, copying, comparing, compacting,
 * folding constants, pushing inversions down and substituting variables. The fixture's short
 * helpers build trees over five one-bit signals, and most tests compare the text of a result with
 * the text expected. Building calls take over the trees handed to them, even when they refuse to
 * build, so a test frees just the roots it still holds. The rewriting calls work in place and
 * leave the root at the same address, which is why callers may go on using their old pointer.
 */
#include "netlist/vykfcttree.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Trees over the signals a, b, c, d, s of one block.
class FctTreeTest : public ::testing::Test {
protected:
    FctTreeTest() : top(graph.CreateBlockTop("top")) {
        for (const char* name : {"a", "b", "c", "d", "s"}) top->CreateEdge(name, Vyk_HdlType::Bit());
    }

    // Looks the signal up in the block anew at every call, so tests compare its result with the
    // pointer a leaf holds.
    Vyk_Edge* E(const std::string& name) const { return top->GetEdgeByName(name); }
    DomFctTree* L(const std::string& name) const { return FctTreeFromEdge(E(name)); }
    static DomFctTree* K(int value) { return FctTreeFromConst(value); }
    // Builds a node whose sons stand in the order given, counted from 1. The list and its trees
    // pass to the build call, so there is nothing left to free here, whether it returns a node or
    // null.
    static DomFctTree* Op(int code, std::initializer_list<DomFctTree*> sons) {
        DomList* list = ListCreateWithSize(static_cast<int>(sons.size()));
        for (DomFctTree* son : sons) ListAddElt(list, son);
        return FctTreeFromOpAndListTree(code, list);
    }
    static DomFctTree* And(std::initializer_list<DomFctTree*> sons) { return Op('*', sons); }
    static DomFctTree* Or(std::initializer_list<DomFctTree*> sons) { return Op('+', sons); }
    static DomFctTree* Xor(std::initializer_list<DomFctTree*> sons) { return Op('x', sons); }
    // Uses up its argument: the inversion happens in the node given, so the old pointer and the
    // result are the same '!' node.
    static DomFctTree* Not(DomFctTree* tree) { return tree->Invert(); }
    // The value for select 1 comes before the value for select 0: Mux(K(1), a, b) folds to a.
    static DomFctTree* Mux(DomFctTree* s, DomFctTree* one, DomFctTree* zero) { return FctTreeFromMux(s, one, zero); }

    // Applies the call, checks the root stayed the same node, and gives the
    // text of the result; the tree is freed.
    static std::string After(DomFctTree* tree, const std::function<DomFctTree*(DomFctTree*)>& call) {
        DomFctTree* root = call(tree);
        EXPECT_EQ(root, tree);
        std::string text = FctTreeToString(tree);
        FctTreeFullFree(tree);
        return text;
    }
    // Frees the tree as well, so it has to be the last use of it. A test that still needs the tree
    // calls FctTreeToString instead.
    static std::string Text(DomFctTree* tree) {
        std::string text = FctTreeToString(tree);
        FctTreeFullFree(tree);
        return text;
    }

    // Must stay declared ahead of top: members are initialised in declaration order, and top is
    // made by a call on the graph.
    Vyk_Graph graph;
    Vyk_HierBlock* top;
};

// Nested operators print in parentheses, while leaves and inverted leaves do not. With no son or a
// single one there is nothing to join by an infix sign, so the kind is written in front, as in *()
// and +(a). A constant other than 0 counts as 1, so K(7) prints "1".
TEST_F(FctTreeTest, BuildingCallsGiveTheKindsAndTheTextForm) {
    struct Case {
        DomFctTree* tree;
        char kind;
        const char* text;
    };
    const Case cases[] = {
        {K(0), 'C', "0"},
        {K(7), 'C', "1"},
        {L("a"), 'I', "a"},
        {FctTreeFromVar(3), 'I', "#3"},
        {FctTreeFromVar(std::string("net_q")), 'I', "net_q"},
        {Not(L("a")), '!', "!a"},
        {And({L("a"), Not(L("b"))}), '*', "a * !b"},
        {Or({And({L("a"), L("b")}), L("c")}), '+', "(a * b) + c"},
        {FctTreeFromBinOpTree('^', L("a"), L("b")), 'x', "a ^ b"},
        {FctTreeFromBinOpTree('+', L("a"), L("b")), '+', "a + b"},
        {Mux(L("s"), Or({L("a"), L("b")}), K(0)), 'M', "(s ? (a + b) : 0)"},
        {Not(Or({L("a"), L("b")})), '!', "!(a + b)"},
        {And({}), '*', "*()"},
        {Or({L("a")}), '+', "+(a)"},
        {Op('I', {L("a")}), 'I', "I(a)"},
        {FctTreeCreate(), 0, "?()"},
    };
    // The kind has to be read before Text, which frees the tree.
    for (const Case& c : cases) {
        ASSERT_NE(c.tree, nullptr) << c.text;
        EXPECT_EQ(c.tree->GetType(), c.kind) << c.text;
        EXPECT_EQ(Text(c.tree), c.text);
    }
}

// A leaf stands for a signal, a number or a name. Number 0 is a valid variable, so a leaf without
// a number answers -1, and a leaf without a signal answers null.
TEST_F(FctTreeTest, LeavesHoldTheirVariable) {
    DomFctTree* edgeLeaf = L("a");
    EXPECT_TRUE(edgeLeaf->IsLeaf());
    EXPECT_EQ(edgeLeaf->GetVarKind(), DomFctTree::VAR_EDGE);
    EXPECT_EQ(edgeLeaf->GetEdge(), E("a"));
    DomFctTree* idLeaf = FctTreeFromVar(0);
    EXPECT_EQ(idLeaf->GetVarId(), 0);
    EXPECT_EQ(idLeaf->GetEdge(), nullptr);
    DomFctTree* nameLeaf = FctTreeFromVar(std::string("x"));
    EXPECT_EQ(nameLeaf->GetVarName(), "x");
    EXPECT_EQ(nameLeaf->GetVarId(), -1);
    EXPECT_FALSE(edgeLeaf->SameVar(*idLeaf));
    // A second node for the same signal: SameVar compares the variables, not the addresses of the
    // nodes.
    DomFctTree* again = L("a");
    EXPECT_TRUE(edgeLeaf->SameVar(*again));
    for (DomFctTree* t : {edgeLeaf, idLeaf, nameLeaf, again}) FctTreeFullFree(t);
}

// The leaf must hold a share of its signal. If it kept a bare pointer, reading the name after the
// deletion would touch freed memory.
TEST_F(FctTreeTest, LeafKeepsItsSignalAliveAfterTheBlockDropsIt) {
    DomFctTree* leaf = L("d");
    ASSERT_TRUE(top->DeleteEdgeFromBlock(E("d")));
    EXPECT_EQ(leaf->GetEdge()->GetName(), "d");
    FctTreeFullFree(leaf);
}

TEST_F(FctTreeTest, RefusedBuildsGiveNullAndFreeWhatTheyWereGiven) {
    // LeakSanitizer checks that the trees handed over are freed.
    EXPECT_EQ(Op(-1, {L("a"), L("b")}), nullptr);
    // An inversion takes exactly one son, so both two and none are refused.
    EXPECT_EQ(Op('!', {L("a"), L("b")}), nullptr);
    EXPECT_EQ(Op('!', {}), nullptr);
    // One null operand refuses the whole node; the good operand beside it is still used up, and
    // the same goes for the multiplexer below.
    EXPECT_EQ(FctTreeFromBinOpTree('*', L("a"), nullptr), nullptr);
    EXPECT_EQ(FctTreeFromBinOpTree('!', L("a"), L("b")), nullptr);
    EXPECT_EQ(FctTreeFromMux(L("s"), nullptr, L("b")), nullptr);
    EXPECT_EQ(FctTreeFromEdge(nullptr), nullptr);
    // A null list is an empty one.
    DomFctTree* empty = FctTreeFromOpAndListTree('+', nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNbSons(), 0);
    FctTreeFullFree(empty);
}

// The caller's node turns into the '!' and its former content moves to a new single son. The user
// slot describes that content, so it moves along and the root's slot becomes null.
TEST_F(FctTreeTest, InvertWrapsInPlaceAndMovesTheUserSlotDown) {
    int record = 0;
    DomFctTree* leaf = L("a");
    leaf->SetUserSlot(&record);
    DomFctTree* root = leaf->Invert();
    EXPECT_EQ(root, leaf);
    EXPECT_EQ(root->GetType(), '!');
    EXPECT_EQ(root->GetUserSlot(), nullptr);
    ASSERT_EQ(root->GetNbSons(), 1);
    EXPECT_EQ(root->GetSon(1)->GetEdge(), E("a"));
    EXPECT_EQ(root->GetSon(1)->GetUserSlot(), &record);
    // Inverting again adds a second '!' instead of cancelling the first; removing pairs is left to
    // the compacting and folding calls.
    EXPECT_EQ(Text(root->Invert()), "!!a");
}

TEST_F(FctTreeTest, SonsAreAListFromOne) {
    DomFctTree* sum = Or({L("a"), L("b"), L("c")});
    // Taking out position 2 of a, b, c closes the gap, leaving a, c. The node taken out is not
    // freed, so it can be appended again to give a, c, b.
    DomFctTree* b = static_cast<DomFctTree*>(ListDelShift(sum->GetSons(), 2));
    EXPECT_EQ(b->GetEdge(), E("b"));
    ListAddElt(sum->GetSons(), b);
    EXPECT_EQ(sum->GetSon(3), b);
    // A position past the last son gives null rather than an error.
    EXPECT_EQ(sum->GetSon(4), nullptr);
    // A node built with FctTreeCreate, its kind set afterwards.
    DomFctTree* node = FctTreeCreate();
    node->SetType('*');
    DomList* sons = ListCreateWithSize(2);
    ListAddElt(sons, sum);
    ListAddElt(sons, L("d"));
    // The node takes over the list with its trees, so freeing the node in Text below also frees
    // sum and d.
    node->SetSons(sons);
    EXPECT_EQ(Text(node), "(a + c + b) * d");

    // Sons moved elsewhere, the emptied node alone is freed.
    DomFctTree* pair = Or({L("a"), L("b")});
    // Position 1 is taken each time because the remaining sons shift down, so the order a, b is
    // kept.
    DomList* moved = ListCreate();
    while (pair->GetNbSons() > 0) ListAddElt(moved, ListDelShift(pair->GetSons(), 1));
    FctTreeSimpleFree(pair);
    EXPECT_EQ(Text(FctTreeFromOpAndListTree('x', moved)), "a ^ b");
}

// The user slot is not copied, since it belongs to whoever set it on the original. Replacing a in
// the copy leaves the original's text as it was, and each tree needs its own free.
TEST_F(FctTreeTest, CopyIsDeepAndIndependent) {
    int record = 0;
    DomFctTree* tree = And({Or({L("a"), FctTreeFromVar(2)}), Not(FctTreeFromVar(std::string("n"))), K(1)});
    tree->SetUserSlot(&record);
    DomFctTree* copy = FctTreeCopy(tree);
    EXPECT_TRUE(FctTreeIsEqual(tree, copy));
    EXPECT_EQ(copy->GetUserSlot(), nullptr);
    FctTreeReplaceByConst(copy, E("a"), 0);
    EXPECT_EQ(FctTreeToString(tree), "(a + #2) * !n * 1");
    EXPECT_EQ(FctTreeToString(copy), "(0 + #2) * !n * 1");
    EXPECT_EQ(FctTreeCopy(nullptr), nullptr);
    FctTreeFullFree(tree);
    FctTreeFullFree(copy);
}

// Leaves count once per occurrence as literals: a, b, a, c and #1 make 5, the constant being left
// out. As variables a counts once, which gives 4, listed in the order they are first met from left
// to right.
TEST_F(FctTreeTest, CountsLiteralsAndDistinctVariables) {
    DomFctTree* tree = Or({And({L("a"), L("b")}), And({L("a"), Not(L("c")), K(1)}), FctTreeFromVar(1)});
    EXPECT_EQ(FctTreeNbLiterals(tree), 5);
    EXPECT_EQ(FctTreeNumberOfVar(tree), 4);
    std::vector<std::string> order;
    for (const DomFctTree* var : FctTreeGetVars(tree)) order.push_back(FctTreeToString(var));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "#1"}));
    EXPECT_EQ(FctTreeNbLiterals(nullptr), 0);
    FctTreeFullFree(tree);
}

// Nested nodes of one kind merge into their parent, nodes with a single son give way to it, and
// inversions vanish in pairs, so three leave one. Since the root's address must not change, a root
// that gives way takes over the content of its son. Constants are kept: the factor 1 is still
// there in the last case.
TEST_F(FctTreeTest, CompactFlattensAndDropsUnaryNodes) {
    auto compact = [](DomFctTree* t) { return FctCompactFctTree(t); };
    EXPECT_EQ(After(Or({Or({L("a"), L("b")}), L("c")}), compact), "a + b + c");
    EXPECT_EQ(After(And({L("a"), And({L("b"), And({L("c"), L("d")})})}), compact), "a * b * c * d");
    EXPECT_EQ(After(Xor({Xor({L("a"), L("b")}), Xor({L("c")})}), compact), "a ^ b ^ c");
    EXPECT_EQ(After(Not(Not(L("a"))), compact), "a");
    EXPECT_EQ(After(Not(Not(Not(L("a")))), compact), "!a");
    EXPECT_EQ(After(And({Op('I', {L("a")})}), compact), "a");
    // Different kinds are not merged; an arithmetic sum stays a sum.
    EXPECT_EQ(After(Or({L("a"), Not(Or({L("b"), L("c")}))}), compact), "a + !(b + c)");
    EXPECT_EQ(After(And({Or({L("a"), L("b")}), K(1)}), compact), "(a + b) * 1");
}

// Checking the kind is not enough, as an 'I' node may also wrap a son. I(I(b)) must shrink to a
// leaf that holds b itself.
TEST_F(FctTreeTest, CompactMakesEveryPlainOperandAnILeaf) {
    DomFctTree* tree = Or({Op('I', {L("a")}), Op('I', {Op('I', {L("b")})})});
    FctCompactFctTree(tree);
    ASSERT_EQ(tree->GetNbSons(), 2);
    for (int pos = 1; pos <= 2; ++pos) {
        EXPECT_EQ(tree->GetSon(pos)->GetType(), 'I');
        EXPECT_TRUE(tree->GetSon(pos)->IsLeaf());
    }
    FctTreeFullFree(tree);
}

// Folding also works from inner results: in the case ending in "c", a * 0 gives 0 and !(b + 1)
// gives !1, again 0, so 0 + 0 + c leaves c.
TEST_F(FctTreeTest, SymplifyConstFoldsConstants) {
    auto fold = [](DomFctTree* t) { return FctTreeSymplifyConst(t); };
    struct Case {
        DomFctTree* tree;
        const char* text;
    };
    // An empty node folds to its neutral value, 1 for a product and 0 for a sum or exclusive or.
    // Ones in an exclusive or cancel in pairs: a ^ 1 ^ b ^ 1 ^ 1 has three, so one inversion
    // remains, !(a ^ b). A multiplexer with one constant branch becomes a product or sum: s ? 0 :
    // a is !s * a, and with !s as select the two inversions cancel to s * a.
    const Case cases[] = {
        {And({L("a"), K(0), L("b")}), "0"},
        {And({L("a"), K(1), L("b")}), "a * b"},
        {And({L("a"), K(1)}), "a"},
        {Or({L("a"), K(1)}), "1"},
        {Or({K(0), L("a")}), "a"},
        {And({}), "1"},
        {Or({}), "0"},
        {Xor({}), "0"},
        {Xor({L("a"), K(1)}), "!a"},
        {Xor({L("a"), K(1), L("b"), K(1), K(1)}), "!(a ^ b)"},
        {Xor({K(1), K(1)}), "0"},
        {Not(K(0)), "1"},
        {Not(Not(L("a"))), "a"},
        {Mux(K(1), L("a"), L("b")), "a"},
        {Mux(K(0), L("a"), L("b")), "b"},
        {Mux(L("s"), K(1), K(0)), "s"},
        {Mux(L("s"), K(0), K(1)), "!s"},
        {Mux(L("s"), K(1), K(1)), "1"},
        {Mux(L("s"), L("a"), K(0)), "s * a"},
        {Mux(L("s"), K(1), L("a")), "s + a"},
        {Mux(L("s"), K(0), L("a")), "!s * a"},
        {Mux(L("s"), L("a"), K(1)), "!s + a"},
        {Mux(Not(L("s")), K(0), L("a")), "s * a"},
        {Mux(Not(L("s")), K(0), K(1)), "s"},
        {Mux(L("s"), L("a"), L("b")), "(s ? a : b)"},
        {Or({And({L("a"), K(0)}), Not(Or({L("b"), K(1)})), L("c")}), "c"},
        {Op('I', {Not(K(1))}), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(After(c.tree, fold), c.text);
}

// The flag says whether an inversion is pending at the root. On the way down it swaps '*' and '+'
// and flips constants without folding them, hence the "* 1". An exclusive or passes it to the
// first son alone, as inverting both would cancel out; an empty one is 0 and becomes 1. A
// multiplexer inverts its two values and leaves its select as it is.
TEST_F(FctTreeTest, PropagateInvPushesNotsToTheLeaves) {
    auto push = [](DomFctTree* t) { return FctTreePropagateInvNoCr(t, false); };
    auto pushInverted = [](DomFctTree* t) { return FctTreePropagateInvNoCr(t, true); };
    EXPECT_EQ(After(Not(And({L("a"), Not(L("b"))})), push), "!a + b");
    EXPECT_EQ(After(Not(Or({And({L("a"), L("b")}), K(0)})), push), "(!a + !b) * 1");
    EXPECT_EQ(After(Not(Xor({L("a"), L("b")})), push), "!a ^ b");
    EXPECT_EQ(After(Not(Mux(Not(L("s")), L("a"), K(0))), push), "(!s ? !a : 1)");
    EXPECT_EQ(After(Not(Xor({})), push), "1");
    EXPECT_EQ(After(Or({L("a"), L("b")}), pushInverted), "!a * !b");
    EXPECT_EQ(After(Not(L("a")), pushInverted), "a");
    EXPECT_EQ(After(L("a"), push), "a");
}

// The result is the number of leaves replaced, 0 when the signal does not occur. Replacing does
// not simplify: (1 * b) + !1 stays until the folding call reduces it to b.
TEST_F(FctTreeTest, ReplaceByConstAndByTree) {
    DomFctTree* tree = Or({And({L("a"), L("b")}), Not(L("a"))});
    EXPECT_EQ(FctTreeReplaceByConst(tree, E("a"), 1), 2);
    EXPECT_EQ(FctTreeToString(tree), "(1 * b) + !1");
    EXPECT_EQ(FctTreeReplaceByConst(tree, E("c"), 1), 0);
    EXPECT_EQ(After(tree, [](DomFctTree* t) { return FctTreeSymplifyConst(t); }), "b");

    // Substitution of an equation variable by another function; the
    // variable given may be a leaf of the tree itself.
    DomFctTree* eqn = Xor({FctTreeFromVar(std::string("q")), And({FctTreeFromVar(std::string("q")), L("c")})});
    DomFctTree* by = And({L("a"), L("b")});
    // Son 1 is both the variable searched for and the first leaf to be overwritten, yet the q
    // inside the product must still be found, so the count is 2. Each place gets its own copy of
    // the function, which is why by is still freed separately after eqn.
    EXPECT_EQ(FctTreeReplaceVar(eqn, eqn->GetSon(1), by), 2);
    EXPECT_EQ(Text(eqn), "(a * b) ^ ((a * b) * c)");
    FctTreeFullFree(by);
}

// Son order matters, so a * b and b * a differ although they are the same function. Swapping the
// arguments must swap the sign; which of the two comes first is left open.
TEST_F(FctTreeTest, CompareIsAStructuralOrder) {
    DomFctTree* ab = And({L("a"), L("b")});
    DomFctTree* ba = And({L("b"), L("a")});
    DomFctTree* ab2 = And({L("a"), L("b")});
    DomFctTree* a = L("a");
    EXPECT_EQ(FctTreeCompare(ab, ab2), 0);
    EXPECT_TRUE(FctTreeIsEqual(ab, ab2));
    EXPECT_NE(FctTreeCompare(ab, ba), 0);
    EXPECT_EQ(FctTreeCompare(ab, ba) < 0, FctTreeCompare(ba, ab) > 0);
    EXPECT_NE(FctTreeCompare(ab, a), 0);
    DomFctTree* zero = K(0);
    DomFctTree* one = K(1);
    EXPECT_NE(FctTreeCompare(zero, one), 0);
    for (DomFctTree* t : {ab, ba, ab2, a, zero, one}) FctTreeFullFree(t);
}

TEST_F(FctTreeTest, PrintIssuesTheTextAsAStatusMessage) {
    // Declared before the scope object, so it is destroyed after it and remains valid as long as
    // messages are sent to it.
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    DomFctTree* tree = Or({L("a"), Not(L("b"))});
    FctTreePrint(tree, 2);
    ASSERT_EQ(sink.records().size(), 1u);
    EXPECT_EQ(sink.records()[0].level, Port::MsgLevel::Status);
    EXPECT_EQ(sink.records()[0].text, "a + !b");
    FctTreeFullFree(tree);
}

// Every walk is iterative: a chain far deeper than any stack allows.
TEST_F(FctTreeTest, DeepChainsDoNotOverflowTheStack) {
    const int depth = 100000;
    DomFctTree* chain = L("a");
    // Every pass puts the whole chain under a new product as first son, so a ends up at the very
    // bottom, 100000 levels down, and each level adds one literal.
    for (int i = 0; i < depth; ++i) chain = And({chain, i % 2 ? L("b") : L("c")});
    DomFctTree* copy = FctTreeCopy(chain);
    EXPECT_TRUE(FctTreeIsEqual(chain, copy));
    EXPECT_EQ(FctTreeNbLiterals(chain), depth + 1);
    EXPECT_EQ(FctTreeNumberOfVar(chain), 3);
    EXPECT_EQ(FctTreeToString(chain).substr(0, 6), "((((((");
    // The 0 sits at the deepest level and has to travel up through all the products before the
    // root can become 0.
    FctTreeReplaceByConst(copy, E("a"), 0);
    FctTreeSymplifyConst(copy);
    EXPECT_EQ(Text(copy), "0");
    FctCompactFctTree(chain);
    // All levels are products, so they merge into a single node holding a and the 100000 operands
    // added by the loop.
    EXPECT_EQ(chain->GetNbSons(), depth + 1);
    FctTreeFullFree(chain);

    DomFctTree* nots = L("a");
    // The odd number of inversions, 100001, makes exactly one remain after the pairs cancel.
    for (int i = 0; i < depth + 1; ++i) nots = Not(nots);
    DomFctTree* nots2 = FctTreeCopy(nots);
    FctTreePropagateInvNoCr(nots2, false);
    EXPECT_EQ(Text(nots2), "!a");
    EXPECT_EQ(After(nots, [](DomFctTree* t) { return FctTreeSymplifyConst(t); }), "!a");
}

}  // namespace
