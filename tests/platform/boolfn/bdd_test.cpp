/*
 * Tests the BDD layer: building a CuBdd from a tree, comparing two trees through their BDDs, and
 * the limits of the node table. LeafVars gives leaves their variable numbers, and BddFromTree
 * either registers new leaves there or refuses unknown ones. The tree rewrites are checked here as
 * well, since equal functions get equal BDDs whatever shape the tree has. BddManager is static, so
 * the variable count, table size and error flag carry over from one test to the next; tests that
 * read the error flag clear it first.
 */
#include "boolfn/vykbdd.h"

#include "boolfn/vykbuddyc.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using bfun::BddFromTree;
using bfun::CuBdd;
using bfun::FctTreeEquivalent;
using bfun::LeafVars;
using bfun::Verdict;

DomFctTree* V(const std::string& name) { return FctTreeFromVar(name); }
// An empty vector gives an operator with no sons, which the tests use on purpose: an empty '*'
// counts as 1.
DomFctTree* Op(int code, std::vector<DomFctTree*> sons) {
    DomList* list = ListCreate();
    for (DomFctTree* son : sons) ListAddElt(list, son);
    return FctTreeFromOpAndListTree(code, list);
}
DomFctTree* Not(DomFctTree* t) { return t->Invert(); }

// Takes over both trees and frees them, so callers can pass freshly built ones straight in.
Verdict Compare(DomFctTree* a, DomFctTree* b, int limit = 0) {
    const Verdict verdict = FctTreeEquivalent(a, b, limit);
    FctTreeFullFree(a);
    FctTreeFullFree(b);
    return verdict;
}

TEST(BddTest, DifferentlyBuiltTreesOfOneFunctionAreEqual) {
    struct Case {
        const char* what;
        std::function<DomFctTree*()> left, right;
        Verdict verdict;
    };
    // Refused is kept apart from Different: it is expected when one side has no Boolean function
    // to compare, such as a node without kind.
    const Case cases[] = {
        {"xor as sum of products", [] { return FctTreeFromBinOpTree('^', V("a"), V("b")); },
         [] {
             return Op('+', {Op('*', {V("a"), Not(V("b"))}), Op('*', {Not(V("a")), V("b")})});
         },
         Verdict::Equal},
        {"selection as and-or", [] { return FctTreeFromMux(V("s"), V("a"), V("b")); },
         [] {
             return Op('+', {Op('*', {V("s"), V("a")}), Op('*', {Not(V("s")), V("b")})});
         },
         Verdict::Equal},
        {"De Morgan",
         [] {
             return Not(Op('*', {V("a"), V("b"), V("c")}));
         },
         [] {
             return Op('+', {Not(V("c")), Not(V("a")), Not(V("b"))});
         },
         Verdict::Equal},
        {"tautology",
         [] {
             return Op('+', {V("a"), Not(V("a"))});
         },
         [] { return FctTreeFromConst(1); }, Verdict::Equal},
        {"empty and", [] { return Op('*', {}); }, [] { return FctTreeFromConst(1); }, Verdict::Equal},
        {"pass-through", [] { return Op('I', {V("a")}); }, [] { return V("a"); }, Verdict::Equal},
        {"and is not or",
         [] {
             return Op('*', {V("a"), V("b")});
         },
         [] {
             return Op('+', {V("a"), V("b")});
         },
         Verdict::Different},
        {"names are variables", [] { return V("a"); }, [] { return V("b"); }, Verdict::Different},
        {"id and name differ", [] { return FctTreeFromVar(1); }, [] { return V("1"); }, Verdict::Different},
        {"node without kind", [] { return FctTreeCreate(); }, [] { return V("a"); }, Verdict::Refused},
        {"mux without three sons",
         [] {
             // The node is built as a '*' and then retyped, which yields a mux with a single son.
             // The build must refuse it rather than reach for the two sons that are not there.
             DomFctTree* t = Op('*', {V("a")});
             t->SetType('M');
             return t;
         },
         [] { return V("a"); }, Verdict::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(Compare(c.left(), c.right()), c.verdict) << c.what;
}

TEST(BddTest, TreeRewritesKeepTheFunction) {
    // The tree calls that restructure must not change the function.
    auto build = [] {
        // The tree gives the rewrites something to work on: a constant 1 in an XOR, a nested '*'
        // that can be flattened, a constant 0 branch of a mux, a double inversion and a NOT over
        // the whole.
        return Not(Op('+', {Op('x', {V("a"), Not(V("b")), FctTreeFromConst(1)}),
                            FctTreeFromMux(Not(V("s")), Op('*', {V("c"), Op('*', {V("d")})}), FctTreeFromConst(0)),
                            Not(Not(V("e")))}));
    };
    const std::vector<std::pair<const char*, std::function<void(DomFctTree*)>>> rewrites = {
        {"compact", [](DomFctTree* t) { FctCompactFctTree(t); }},
        {"fold", [](DomFctTree* t) { FctTreeSymplifyConst(t); }},
        {"propagate", [](DomFctTree* t) { FctTreePropagateInvNoCr(t, false); }},
        {"propagate inverted twice",
         [](DomFctTree* t) {
             // Propagating with true leaves the complement of the function, so one more inversion
             // brings it back. The return value of Invert is dropped, which relies on it changing
             // the node in place.
             FctTreePropagateInvNoCr(t, true);
             t->Invert();
         }},
    };
    for (const auto& [what, rewrite] : rewrites) {
        DomFctTree* rewritten = build();
        rewrite(rewritten);
        EXPECT_EQ(Compare(build(), rewritten), Verdict::Equal) << what;
    }
}

// Random trees over every kind, constants included: each rewrite keeps the
// function.
TEST(BddTest, RewritesOfRandomTreesKeepTheFunction) {
    unsigned seed = 2024;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    std::function<DomFctTree*(int)> randomTree = [&](int depth) -> DomFctTree* {
        // At depth 0 only the picks 0 and 1 are possible, a constant or a variable, so the
        // recursion ends; deeper levels draw from all eight.
        const unsigned pick = depth == 0 ? next(2) : next(8);
        if (pick == 0) return FctTreeFromConst(static_cast<int>(next(2)));
        if (pick == 1) return V(std::string(1, static_cast<char>('a' + next(4))));
        if (pick == 2) return Not(randomTree(depth - 1));
        if (pick == 3) return Op('I', {randomTree(depth - 1)});
        if (pick == 4) return FctTreeFromMux(randomTree(depth - 1), randomTree(depth - 1), randomTree(depth - 1));
        const char kinds[] = {'+', '*', 'x'};
        std::vector<DomFctTree*> sons;
        // Draws 0 to 3 sons, so operators with no son or just one are covered too.
        for (unsigned i = next(4); i > 0; --i) sons.push_back(randomTree(depth - 1));
        // Picks 5, 6 and 7 remain here and map to '+', '*' and 'x'.
        return Op(kinds[pick - 5], sons);
    };
    const std::vector<std::function<void(DomFctTree*)>> rewrites = {
        [](DomFctTree* t) { FctCompactFctTree(t); },
        [](DomFctTree* t) { FctTreeSymplifyConst(t); },
        [](DomFctTree* t) { FctTreePropagateInvNoCr(t, false); },
        [](DomFctTree* t) {
            FctTreePropagateInvNoCr(t, false);
            FctCompactFctTree(t);
            FctTreeSymplifyConst(t);
        },
    };
    for (int round = 0; round < 60; ++round) {
        DomFctTree* tree = randomTree(5);
        for (size_t r = 0; r < rewrites.size(); ++r) {
            // Each rewrite gets its own copy, so it starts from the original tree and a failure
            // points to that rewrite alone.
            DomFctTree* rewritten = FctTreeCopy(tree);
            rewrites[r](rewritten);
            EXPECT_EQ(FctTreeEquivalent(tree, rewritten), Verdict::Equal)
                << "rewrite " << r << " of " << FctTreeToString(tree) << " gave " << FctTreeToString(rewritten);
            FctTreeFullFree(rewritten);
        }
        // Folding leaves no constant below the root.
        FctTreeSymplifyConst(tree);
        if (!tree->IsConst()) {
            // The variables are named a to d, so a digit 0 or 1 in the text can only come from a
            // constant. A root that is itself constant is left out above.
            for (const char* c : {"0", "1"})
                EXPECT_EQ(FctTreeToString(tree).find(c), std::string::npos) << FctTreeToString(tree);
        }
        FctTreeFullFree(tree);
    }
}

// A parity of many variables: small in nodes, but every leaf and every
// step of the XORs counts, so the limit decides.
DomFctTree* WideXor(int width) {
    std::vector<DomFctTree*> sons;
    for (int i = 0; i < width; ++i) sons.push_back(FctTreeFromVar(i));
    return Op('x', sons);
}

TEST(BddTest, StepLimitRefusesAWideXorCone) {
    DomFctTree* cone = WideXor(300);
    LeafVars vars;
    // 300 leaves alone exceed a limit of 100 steps. The same vars then serves the second build, so
    // a refused build must leave it usable.
    EXPECT_TRUE(BddFromTree(cone, vars, true, 100).isNull());
    const CuBdd built = BddFromTree(cone, vars, true, 10000);
    ASSERT_FALSE(built.isNull());
    // The first variable has one node and each later one has two, for even and odd so far: 1 + 2 *
    // 299 = 599.
    EXPECT_EQ(built.nodeCount(), 2 * 300 - 1);
    FctTreeFullFree(cone);
}

TEST(BddTest, TheTableCapRefusesAnExponentialFunctionAndTheTableStaysUsable) {
    // Equality of two 24-bit vectors with every x before every y: about
    // 2^24 nodes, far above the cap.
    const int width = 24;
    LeafVars vars;
    std::vector<DomFctTree*> bits;
    for (int i = 0; i < width; ++i) {
        DomFctTree* x = V("x" + std::to_string(i));
        // Registering all x before any y fixes the bad variable order. The leaf can be freed at
        // once because later leaves are matched by name, not by address.
        vars.Register(*x);
        FctTreeFullFree(x);
    }
    for (int i = 0; i < width; ++i) {
        DomFctTree* y = V("y" + std::to_string(i));
        vars.Register(*y);
        FctTreeFullFree(y);
    }
    for (int i = 0; i < width; ++i)
        bits.push_back(Not(FctTreeFromBinOpTree('^', V("x" + std::to_string(i)), V("y" + std::to_string(i)))));
    DomFctTree* equal = Op('*', bits);
    bfun::BddManager::ClearError();
    // The huge step limit leaves the node cap as the one to stop the build. Passing false is fine
    // since all 48 leaves are registered; an unknown leaf would also give null, but for another
    // reason.
    EXPECT_TRUE(BddFromTree(equal, vars, false, 1 << 30).isNull());
    EXPECT_TRUE(bfun::BddManager::HadError());
    bfun::BddManager::ClearError();
    // The per-build limit refuses it first.
    EXPECT_TRUE(BddFromTree(equal, vars, false).isNull());
    FctTreeFullFree(equal);

    // Reuses variables of the refused build. One node for x0 and one for y0 show that the table
    // still works normally.
    DomFctTree* small = Op('*', {V("x0"), V("y0")});
    const CuBdd ok = BddFromTree(small, vars, false);
    EXPECT_FALSE(ok.isNull());
    EXPECT_EQ(ok.nodeCount(), 2);
    FctTreeFullFree(small);
}

TEST(BddTest, HandlesCountReferencesAndNullTravels) {
    const CuBdd a = CuBdd::var(0);
    const CuBdd b = CuBdd::var(1);
    CuBdd f = a & b;
    CuBdd copy = f;
    // Drops the reference held by f, so at the collection only copy still holds the function.
    f = CuBdd();
    bfun::BddManager::CollectGarbage();
    EXPECT_EQ(copy, a & b);  // the copy kept the function alive
    EXPECT_TRUE((a | !a).isOne());
    EXPECT_TRUE((a & !a).isZero());
    EXPECT_EQ(copy.topVar(), 0);
    // copy is a & b with a on top: setting a to 1 leaves b, setting it to 0 leaves zero. Variable
    // 5 is not the top one, so that cofactor returns the function unchanged.
    EXPECT_EQ(copy.cofactorTop(0, true), b);
    EXPECT_TRUE(copy.cofactorTop(0, false).isZero());
    EXPECT_EQ(copy.cofactorTop(5, true), copy);
    // A null operand makes the result null, so a chain of operations can be checked once at its
    // end. Variable numbers outside 0 to MaxVars() - 1 give null as well.
    EXPECT_TRUE((CuBdd() & a).isNull());
    EXPECT_TRUE((!CuBdd()).isNull());
    EXPECT_TRUE(CuBdd::var(-1).isNull());
    EXPECT_TRUE(CuBdd::var(bfun::BddManager::MaxVars()).isNull());
}

TEST(BddTest, ACapBelowTheTableIsRefusedAndLeavesThePackageWorking) {
    const int cap = bfun::BddManager::MaxNodes();
    EXPECT_FALSE(bfun::BddManager::SetMaxNodes(10));
    EXPECT_FALSE(bfun::BddManager::SetMaxNodes(0));
    EXPECT_EQ(bfun::BddManager::MaxNodes(), cap);
    // Cleared after the refused calls, so the check at the end speaks only of the operations that
    // follow.
    bfun::BddManager::ClearError();
    const CuBdd f = CuBdd::var(0) & CuBdd::var(1);
    EXPECT_EQ(f.nodeCount(), 2);
    EXPECT_FALSE(bfun::BddManager::HadError());
}

// Variables made while held functions fill the table: the growth comes in
// steps that fit the free nodes, and every function held stays what it was.
TEST(BddTest, VariablesGrowWhileHeldFunctionsFillTheTable) {
    ASSERT_TRUE(bfun::BddManager::EnsureVars(24));
    // Visits the C(24,4) = 10626 choices of four variables in a fixed order. The second pass
    // relies on that order to match each rebuilt function with the held one at the same index.
    auto each = [](const std::function<void(CuBdd)>& visit) {
        for (int a = 0; a < 24; ++a)
            for (int b = a + 1; b < 24; ++b)
                for (int c = b + 1; c < 24; ++c)
                    for (int d = c + 1; d < 24; ++d)
                        visit((CuBdd::var(a) & CuBdd::var(b)) ^ (CuBdd::var(c) | !CuBdd::var(d)));
    };
    std::vector<CuBdd> held;
    each([&held](CuBdd f) { held.push_back(f); });
    ASSERT_TRUE(bfun::BddManager::EnsureVars(bfun::BddManager::MaxVars()));
    EXPECT_EQ(bfun::BddManager::MaxVars(), bfun::BddManager::VarCount());
    size_t i = 0;
    // Rebuilding gives the same node only if the held one survived the growth intact, so plain
    // equality is enough.
    each([&held, &i](CuBdd f) { EXPECT_EQ(held[i++], f) << i; });
    EXPECT_EQ(bfun::BddManager::MaxVars() - 1, CuBdd::var(bfun::BddManager::MaxVars() - 1).topVar());
}

// The package's collection marks from its result stack, whose slots a deep
// operation takes before it fills them: once the variables grow (which
// makes a new stack), no slot may hold anything but a node of the table.
TEST(BddTest, ResultStackHoldsOnlyNodesOnceVariablesGrow) {
    // Asks for more variables than there are now, but no more than the package allows.
    const int grown = std::min(bfun::BddManager::MaxVars(), 2 * bfun::BddManager::VarCount() + 8);
    ASSERT_TRUE(bfun::BddManager::EnsureVars(grown));
    ASSERT_TRUE(bddrefstack);
    // The allocator reports the size of the block in bytes, hence the division to get a number of
    // int slots.
    const size_t slots = malloc_usable_size(bddrefstack) / sizeof(int);
    ASSERT_GE(slots, static_cast<size_t>(bfun::BddManager::VarCount()));
    // Node numbers run from 0 to the allocated count minus 1, so this is the exclusive upper bound
    // for a slot.
    const int table = bdd_getallocnum();
    for (size_t i = 0; i < slots; ++i) {
        ASSERT_GE(bddrefstack[i], 0) << "slot " << i;
        ASSERT_LT(bddrefstack[i], table) << "slot " << i;
    }
}

// Functions needing more nodes than the first table holds (every minterm
// of 16 variables, 2^17 - 2 nodes): the table grows towards the cap
// instead of refusing them.
TEST(BddTest, TableGrowsPastItsFirstSize) {
    ASSERT_TRUE(bfun::BddManager::EnsureVars(16));
    // The handles keep the functions alive while the table grows and collects; roots holds bare
    // node numbers, which protect nothing.
    std::vector<CuBdd> minterms;
    std::vector<int> roots;
    for (int value = 0; value < 1 << 16; ++value) {
        CuBdd f = CuBdd::one();
        // Bit p of value chooses the variable or its complement, so value 5 gives v0 & !v1 & v2
        // followed by complements up to v15.
        for (int p = 0; p < 16; ++p) f = f & (((value >> p) & 1) ? CuBdd::var(p) : !CuBdd::var(p));
        ASSERT_FALSE(f.isNull()) << value << ": " << bfun::BddManager::LastError();
        roots.push_back(f.id());
        minterms.push_back(f);
    }
    // Minterms share their tails: level p has 2^(16-p) distinct nodes, from 65536 at level 0 down
    // to 2 at level 15, and these add up to 2^17 - 2.
    EXPECT_EQ((1 << 17) - 2, bfun::BddManager::CountNodes(roots));
    CuBdd any = CuBdd::zero();
    for (const CuBdd& f : minterms) any = any | f;
    EXPECT_TRUE(any.isOne());
}

TEST(BddTest, BuildRegistersVariablesAndFillsTheCache) {
    DomFctTree* tree = Op('+', {Op('*', {V("p"), V("q")}), Not(V("p"))});
    LeafVars vars;
    EXPECT_TRUE(BddFromTree(tree, vars, false).isNull());  // p and q unknown
    bfun::BddCache cache;
    const CuBdd f = BddFromTree(tree, vars, true, 0, &cache);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(vars.Size(), 2);
    // Variables are numbered in the order the build meets their leaves, so p, the first one, gets
    // 0.
    EXPECT_EQ(FctTreeToString(vars.Leaf(0)), "p");
    // One entry per tree node: the '+', the '*', its p and q, the NOT and the second p. Keys are
    // node addresses, so both p leaves have entries, and the cache is of use only while the tree
    // lives.
    EXPECT_EQ(cache.size(), 6u);
    EXPECT_EQ(cache[tree], f);
    EXPECT_EQ(BddFromTree(tree, vars, false, 0, &cache), f);
    // p*q + !p is the same function as !p + q.
    EXPECT_EQ(f, (!CuBdd::var(0)) | CuBdd::var(1));
    FctTreeFullFree(tree);
}

// Every walk is iterative: a chain far deeper than any stack allows.
TEST(BddTest, DeepChainBuilds) {
    DomFctTree* chain = V("a");
    // Each round adds a constant 0, which changes nothing, and inverts. The 20000 inversions are
    // an even number and cancel, so the plain variable a must come back.
    for (int i = 0; i < 20000; ++i) chain = Not(Op('+', {chain, FctTreeFromConst(0)}));
    LeafVars vars;
    EXPECT_EQ(BddFromTree(chain, vars, true), CuBdd::var(0));
    FctTreeFullFree(chain);
}

}  // namespace
