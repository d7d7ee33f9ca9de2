// The step budget: its operations give what the package's own give, cost
// a number of steps that follows the size of what they build, stop at the
// limit with "not known", and leave the package as they found it.
#include "boolfn/vykstepbudget.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using bfun::BddManager;
using bfun::CuBdd;
using bfun::StepBudget;

// A random function of the first `vars` variables, built with the
// package's own operations.
CuBdd RandomFunction(std::mt19937& random, int vars, int terms) {
    CuBdd f = CuBdd::zero();
    for (int t = 0; t < terms; ++t) {
        CuBdd product = CuBdd::one();
        for (int v = 0; v < vars; ++v) {
            const unsigned pick = random() % 3;
            if (pick == 0) product = product & CuBdd::var(v);
            if (pick == 1) product = product & !CuBdd::var(v);
        }
        f = f | product;
    }
    return f;
}

TEST(StepBudget, OperationsGiveThePackagesFunctions) {
    ASSERT_TRUE(BddManager::EnsureVars(10));
    std::mt19937 random(7);
    StepBudget budget;
    for (int round = 0; round < 200; ++round) {
        const CuBdd f = RandomFunction(random, 10, 4), g = RandomFunction(random, 10, 4);
        const CuBdd h = RandomFunction(random, 10, 4);
        EXPECT_EQ(budget.And(f, g), f & g) << round;
        EXPECT_EQ(budget.Or(f, g), f | g) << round;
        EXPECT_EQ(budget.Xor(f, g), f ^ g) << round;
        EXPECT_EQ(budget.Not(f), !f) << round;
        EXPECT_EQ(budget.Ite(f, g, h), f.ite(g, h)) << round;
        EXPECT_EQ(budget.Ite(f, f, h), f | h) << round;
        EXPECT_EQ(budget.Ite(f, g, f), f & g) << round;
        EXPECT_EQ(budget.AndAll({f, g, h}), f & g & h) << round;
        EXPECT_EQ(budget.OrAll({f, g, h}), f | g | h) << round;
        EXPECT_EQ(budget.XorAll({f, g, h, f}), g ^ h) << round;
    }
    EXPECT_TRUE(budget.AndAll({}).isOne());
    EXPECT_TRUE(budget.OrAll({}).isZero());
    EXPECT_TRUE(budget.XorAll({}).isZero());
    EXPECT_TRUE(budget.And(CuBdd(), CuBdd::one()).isNull());
    EXPECT_FALSE(budget.Spent());
}

// x0..x(n-1) before y0..y(n-1): the equality doubles with each bit, and a
// budget stops it where its steps end, however wide the buses are.
CuBdd EqualityApart(StepBudget& budget, int width) {
    std::vector<CuBdd> bits;
    for (int i = 0; i < width; ++i) bits.push_back(budget.Not(budget.Xor(CuBdd::var(i), CuBdd::var(width + i))));
    return budget.AndAll(bits);
}

TEST(StepBudget, AnExponentialOperationStopsAtTheLimitAndLeavesThePackageSound) {
    ASSERT_TRUE(BddManager::EnsureVars(64));
    BddManager::CollectGarbage();
    const int before = BddManager::NodesInUse();
    const long made = BddManager::NodesMade();
    {
        StepBudget budget(20000);
        EXPECT_TRUE(EqualityApart(budget, 32).isNull());
        EXPECT_TRUE(budget.Spent());
        EXPECT_EQ(budget.Used(), budget.Limit());
        // Every later operation is refused as well.
        EXPECT_TRUE(budget.And(CuBdd::var(0), CuBdd::var(1)).isNull());
        // Each step makes at most one node.
        EXPECT_LE(BddManager::NodesMade() - made, 20000);
    }
    // Nothing the cut-off operation made is still held.
    BddManager::CollectGarbage();
    EXPECT_EQ(BddManager::NodesInUse(), before);
    // The same budget renewed, and the package, answer again.
    StepBudget budget(20000);
    budget.Charge(20000);
    budget.Renew();
    EXPECT_EQ(budget.Used(), 0);
    EXPECT_EQ(budget.And(CuBdd::var(0), CuBdd::var(1)), CuBdd::var(0) & CuBdd::var(1));
}

// Bits side by side: the same equality takes a few steps per bit.
TEST(StepBudget, StepsFollowTheSizeOfWhatIsBuilt) {
    ASSERT_TRUE(BddManager::EnsureVars(2 * 512));
    for (int width : {64, 128, 256, 512}) {
        StepBudget budget;
        std::vector<CuBdd> bits;
        for (int i = 0; i < width; ++i)
            bits.push_back(budget.Not(budget.Xor(CuBdd::var(2 * i), CuBdd::var(2 * i + 1))));
        const CuBdd equal = budget.AndAll(bits);
        ASSERT_FALSE(equal.isNull()) << width;
        EXPECT_EQ(equal.nodeCount(), 3 * width) << width;
        EXPECT_LE(budget.Used(), 8L * width) << width;
    }
    // A parity of n variables: pairs joined round after round.
    std::vector<CuBdd> vars;
    for (int i = 0; i < 512; ++i) vars.push_back(CuBdd::var(i));
    StepBudget parity;
    const CuBdd all = parity.XorAll(vars);
    EXPECT_EQ(all.nodeCount(), 2 * 512 - 1);
    EXPECT_LE(parity.Used(), 512L * 2 * 10);
}

TEST(StepBudget, AllowRaisesTheLimitUpToTheCeiling) {
    StepBudget budget(10, 25);
    EXPECT_TRUE(budget.Charge(10));
    budget.Allow(10);
    EXPECT_EQ(budget.Limit(), 20);
    budget.Allow(100);
    EXPECT_EQ(budget.Limit(), 25);
    EXPECT_TRUE(budget.Charge(15));
    EXPECT_FALSE(budget.Charge());
    EXPECT_TRUE(budget.Spent());
    EXPECT_EQ(budget.Used(), 25);
    budget.Renew();
    EXPECT_EQ(budget.Limit(), 10);
    EXPECT_FALSE(budget.Spent());
    StepBudget fixed(10);
    fixed.Allow(5);
    EXPECT_EQ(fixed.Limit(), 10);
}

}  // namespace
