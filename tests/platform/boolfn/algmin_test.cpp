/*
 * Checks that Vyk_AlgMin::Minimize turns a Boolean tree into a sum of products with nothing left
 * to drop, and returns null when a limit stands in the way. Small builders assemble the trees;
 * Minimize leaves its input with the caller, so input and result are compared by BDD and then
 * freed separately. Fixed cases pin the exact text, random ones remove parts of the result to see
 * the function change. The last test concerns the process-wide instance, which constructing or
 * deleting a minimiser moves.
 */
#include "boolfn/vykalgmin.h"

#include "boolfn/vykbdd.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

DomFctTree* V(const std::string& name) { return FctTreeFromVar(name); }
// Sons keep the order given, and they belong to the new node: the tests free the root alone.
DomFctTree* Op(int code, std::vector<DomFctTree*> sons) {
    DomList* list = ListCreate();
    for (DomFctTree* son : sons) ListAddElt(list, son);
    return FctTreeFromOpAndListTree(code, list);
}
DomFctTree* Not(DomFctTree* t) { return t->Invert(); }
DomFctTree* Parity(int width) {
    std::vector<DomFctTree*> sons;
    for (int i = 0; i < width; ++i) sons.push_back(V("i" + std::to_string(i)));
    return Op('x', sons);
}

// Minimises and frees the input; the text of the result, or "null".
std::string Minimized(DomFctTree* tree, int maxProducts = -1, int maxInputs = -1) {
    Vyk_AlgMin minimiser;
    bool changed = false;
    DomFctTree* result = minimiser.Minimize(tree, maxProducts, maxInputs, false, changed);
    // A null result is passed to the comparison too, which must then answer Refused, so an
    // unexpected verdict fails in either case.
    EXPECT_EQ(bfun::FctTreeEquivalent(tree, result), result ? bfun::Verdict::Equal : bfun::Verdict::Refused);
    std::string text = result ? FctTreeToString(result) : "null";
    FctTreeFullFree(result);
    FctTreeFullFree(tree);
    return text;
}

TEST(AlgMinTest, GivesTheIrredundantSumOfProducts) {
    struct Case {
        std::function<DomFctTree*()> tree;
        const char* text;
    };
    // The table holds builders rather than trees because Minimized frees what it is given. The
    // expected text is exact, so it also pins the order of products and literals.
    const Case cases[] = {
        {[] {
             return Op('*', {V("x"), V("x")});
         },
         "x"},
        {[] {
             return Not(Op('+', {V("x"), V("x")}));
         },
         "!x"},
        {[] {
             return Op('+', {Op('*', {V("a"), V("b")}), Op('*', {V("a"), Not(V("b"))})});
         },
         "a"},
        {[] {
             // When a is 0, !a is 1 and adds nothing to b, so the literal !a drops out and a + b
             // remains.
             return Op('+', {V("a"), Op('*', {Not(V("a")), V("b")})});
         },
         "a + b"},
        // The consensus product b*c is redundant.
        {[] {
             // Where b and c are both 1, a = 1 is covered by a*b and a = 0 by !a*c.
             return Op('+', {Op('*', {V("a"), V("b")}), Op('*', {Not(V("a")), V("c")}), Op('*', {V("b"), V("c")})});
         },
         "(!a * c) + (a * b)"},
        {[] { return FctTreeFromBinOpTree('^', V("a"), V("b")); }, "(!a * b) + (a * !b)"},
        {[] { return FctTreeFromMux(V("s"), V("a"), V("a")); }, "a"},
        {[] { return FctTreeFromMux(V("s"), V("a"), FctTreeFromConst(0)); }, "s * a"},
        {[] {
             return Op('+', {V("a"), Not(V("a"))});
         },
         "1"},
        {[] {
             return Op('*', {V("a"), Not(V("a"))});
         },
         "0"},
        {[] { return FctTreeFromConst(1); }, "1"},
        {[] { return FctTreeCreate(); }, "null"},  // no Boolean meaning
    };
    for (const Case& c : cases) EXPECT_EQ(Minimized(c.tree()), c.text);
}

TEST(AlgMinTest, RefusesAboveItsLimits) {
    // A parity of 6 inputs needs all its 32 products.
    EXPECT_EQ(Minimized(Parity(6), 31), "null");
    // A parity of n inputs has 2^(n-1) products, none of which can merge: 2^5 = 32 here. The limit
    // is inclusive, so 32 passes where 31 is refused.
    EXPECT_NE(Minimized(Parity(6), 32), "null");
    EXPECT_EQ(Minimized(Parity(13), 32, 12), "null");
    // Twelve inputs are within the input limit, so here it is the product limit that refuses: 2^11
    // = 2048 against 32.
    EXPECT_EQ(Minimized(Parity(12), 32, 12), "null");  // 2048 products
    // i0 * !i0 is 0 and leaves the parity of 13 inputs as it was, still one input above the limit
    // of 12.
    EXPECT_EQ(Minimized(Op('+', {Parity(13), Op('*', {V("i0"), Not(V("i0"))})}), 32, 12), "null");
    // Both limits are met exactly: two inputs go in, and (a + b) * a reduces to the single product
    // a.
    EXPECT_EQ(Minimized(Op('*', {Op('+', {V("a"), V("b")}), V("a")}), 1, 2), "a");
    // Past the hard cap on inputs a negative limit does not help.
    std::vector<DomFctTree*> many;
    // The <= makes one variable more than the cap allows.
    for (int i = 0; i <= Vyk_AlgMin::MaxInputsAtAll(); ++i) many.push_back(V("v" + std::to_string(i)));
    EXPECT_EQ(Minimized(Op('+', many)), "null");
    EXPECT_EQ(Minimized(nullptr), "null");
}

TEST(AlgMinTest, ChangedTellsWhetherTheStructureMoved) {
    Vyk_AlgMin minimiser;
    struct Case {
        DomFctTree* tree;
        bool changed;
    };
    const Case cases[] = {
        {Op('+', {V("a"), V("b")}), false},
        {Op('*', {V("a"), V("a")}), true},
        {V("a"), false},
        {Op('+', {V("b"), V("a")}), false},  // variables keep their input order
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of what is expected, so a Minimize that forgot to write
        // it would fail the case.
        bool changed = !c.changed;
        DomFctTree* result = minimiser.Minimize(c.tree, -1, -1, false, changed);
        EXPECT_EQ(changed, c.changed) << FctTreeToString(c.tree);
        FctTreeFullFree(result);
        FctTreeFullFree(c.tree);
    }
    // A parity of 8 needs 128 products against a limit of 4, so the call is refused. Starting from
    // true shows that a refusal leaves the caller's flag alone instead of clearing it.
    bool untouched = true;
    DomFctTree* parity = Parity(8);
    EXPECT_EQ(minimiser.Minimize(parity, 4, -1, false, untouched), nullptr);
    EXPECT_TRUE(untouched);
    FctTreeFullFree(parity);
}

TEST(AlgMinTest, LiteralsKeepTheirSignals) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_Edge* en = top->CreateEdge("en", Vyk_HdlType::Bit()).get();
    Vyk_Edge* other = top->CreateEdge("other", Vyk_HdlType::Bit()).get();
    // (!en * other) + (!en * !other): one literal, a NOT over the signal.
    DomFctTree* tree = Op('+', {Op('*', {Not(FctTreeFromEdge(en)), FctTreeFromEdge(other)}),
                                Op('*', {Not(FctTreeFromEdge(en)), Not(FctTreeFromEdge(other))})});
    Vyk_AlgMin minimiser;
    bool changed = false;
    // The tree has four leaves but only two distinct signals, and an input limit of 2 accepts it:
    // repeated leaves of a signal count once.
    DomFctTree* result = minimiser.Minimize(tree, 128, 2, false, changed);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(FctTreeNbLiterals(result), 1);
    EXPECT_EQ(result->GetType(), '!');
    // Sons are numbered from 1. The leaf under the NOT must still point at the very edge en, not
    // merely at a variable of the same name.
    EXPECT_EQ(result->GetSon(1)->GetType(), 'I');
    EXPECT_EQ(result->GetSon(1)->GetEdge(), en);
    FctTreeFullFree(result);
    FctTreeFullFree(tree);
}

// Random functions: the result is equivalent, and irredundant: dropping any
// product or any literal of a product changes the function.
TEST(AlgMinTest, ResultsAreEquivalentAndIrredundant) {
    // A fixed seed gives the same sequence of numbers on each run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat with short
        // periods.
        return (seed >> 16) % bound;
    };
    std::function<DomFctTree*(int)> randomTree = [&](int depth) -> DomFctTree* {
        // Depth 0 forces a leaf, which ends the recursion; above it one draw in four stops early,
        // so the trees are uneven.
        if (depth == 0 || next(4) == 0) {
            DomFctTree* leaf = V(std::string(1, static_cast<char>('a' + next(5))));
            return next(2) ? leaf : Not(leaf);
        }
        const char kinds[] = {'+', '*', 'x', 'M'};
        const char kind = kinds[next(4)];
        if (kind == 'M') return FctTreeFromMux(randomTree(depth - 1), randomTree(depth - 1), randomTree(depth - 1));
        return Op(kind, {randomTree(depth - 1), randomTree(depth - 1), randomTree(depth - 1)});
    };
    Vyk_AlgMin minimiser;
    int sums = 0;
    for (int round = 0; round < 40; ++round) {
        DomFctTree* tree = randomTree(4);
        bool changed = false;
        DomFctTree* result = minimiser.Minimize(tree, -1, -1, false, changed);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(bfun::FctTreeEquivalent(tree, result), bfun::Verdict::Equal) << FctTreeToString(tree);
        if (result->GetType() == '+') {
            ++sums;
            for (int drop = 1; drop <= result->GetNbSons(); ++drop) {
                DomFctTree* fewer = FctTreeCopy(result);
                // ListDelShift takes the son out of the copy's list and hands it back, so it has
                // to be freed here; result itself stays whole for the next round.
                FctTreeFullFree(static_cast<DomFctTree*>(ListDelShift(fewer->GetSons(), drop)));
                EXPECT_EQ(bfun::FctTreeEquivalent(fewer, result), bfun::Verdict::Different)
                    << "product " << drop << " of " << FctTreeToString(result);
                FctTreeFullFree(fewer);
                DomFctTree* product = result->GetSon(drop);
                // A product of one literal is a bare leaf or NOT, not a '*', and is skipped.
                // Dropping a literal widens a product: (!a * b) + (a * !b) without !a becomes b +
                // (a * !b), which is 1 at a = b = 1 where the original is 0.
                for (int lit = 1; product->GetType() == '*' && lit <= product->GetNbSons(); ++lit) {
                    DomFctTree* wider = FctTreeCopy(result);
                    FctTreeFullFree(static_cast<DomFctTree*>(ListDelShift(wider->GetSon(drop)->GetSons(), lit)));
                    EXPECT_EQ(bfun::FctTreeEquivalent(wider, result), bfun::Verdict::Different)
                        << "literal " << lit << " of product " << drop << " of " << FctTreeToString(result);
                    FctTreeFullFree(wider);
                }
            }
        }
        FctTreeFullFree(result);
        FctTreeFullFree(tree);
    }
    EXPECT_GT(sums, 10);  // the draw gives real sums of products
}

// Rules of the flow keep a minimiser of their own for the whole process, so
// whether one exists before this test depends on which tests ran first.
TEST(AlgMinTest, TheNewestMinimiserIsTheSharedInstance) {
    auto* minimiser = new Vyk_AlgMin();
    EXPECT_EQ(Vyk_AlgMin::GetInstance(), minimiser);
    delete minimiser;
    // After the delete the shared pointer is null even if an older minimiser is still alive; it
    // does not fall back to that one.
    EXPECT_EQ(Vyk_AlgMin::GetInstance(), nullptr);
}

}  // namespace
