// The judge's verdict on a pair, and the flow's output of a design, held at
// every seed the judge's tests use: a verdict that one seed's draws happen
// to give is no verdict.
#ifndef VYK_TESTS_SUPPORT_EXPECTJUDGED_H
#define VYK_TESTS_SUPPORT_EXPECTJUDGED_H

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykflowcheck.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

constexpr uint32_t kVykLastJudgedSeed = 8;
constexpr int kVykJudgedCycles = 200;

// The two netlists are judged equivalent or different at seeds 1 to 8. An
// equivalent pair must have some output bit compared unless it
// `mayCompareNothing` (an open pin may leave every output unknown).
inline void Vyk_ExpectJudgedAtEverySeed(const std::string& original, const std::string& rewritten, bool equivalent,
                                        bool mayCompareNothing = false) {
    const auto a = Vyk_ReadTestNetlist(original, "original.vnl");
    const auto b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    ASSERT_TRUE(a && b);
    for (uint32_t seed = 1; seed <= kVykLastJudgedSeed; ++seed) {
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::Compare(*a, *b, Vyk_EquivalenceOptions(kVykJudgedCycles, seed));
        ASSERT_TRUE(result.comparable) << result.ToString();
        EXPECT_EQ(result.equivalent, equivalent) << "seed " << seed << ": " << result.ToString();
        if (equivalent && !mayCompareNothing) {
            EXPECT_GT(result.comparedBits, 0) << "seed " << seed;
        }
    }
}

// What the flow writes of the design, at bus and bit level, is equivalent to
// it at seeds 1 to 8. Unless `bitLevelFormRequired`, a design the bus-to-bit
// conversion refuses whole passes at bit level.
inline void Vyk_ExpectFlowOutputPassesAtEverySeed(const std::string& design, bool bitLevelFormRequired) {
    for (const bool bitLevel : {false, true}) {
        for (uint32_t seed = 1; seed <= kVykLastJudgedSeed; ++seed) {
            SCOPED_TRACE(std::string(bitLevel ? "bit level" : "bus level") + ", seed " + std::to_string(seed));
            Vyk_FlowCheckOptions options;
            options.cycles = kVykJudgedCycles;
            options.seed = seed;
            options.bitLevel = bitLevel;
            const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(design, options);
            if (bitLevelFormRequired) {
                EXPECT_EQ(result.outcome, Vyk_FlowCheckResult::PASSED) << result.ToString();
            } else {
                EXPECT_TRUE(result.Passed()) << result.ToString();
            }
        }
    }
}

#endif
