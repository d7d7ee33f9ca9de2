// Random counters wrapped by a modulo through the whole flow, at bus and
// bit level: a counter the rewrite may take (no value its register can
// hold reaches the divisor, or at most 8 subtractions of the divisor bring
// every sum below it) or whose divisor is a power of two computes what it
// computed; any other
// ends the session with the modulo error, naming the operator that has no
// source place.
#include "support/vykflowcheck.h"
#include "support/vykrandomcounters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const uint32_t kSeeds = 60;

TEST(RandomCounters, TakenWhereNoValueReachesTheDivisorAndRefusedElsewhere) {
    std::map<std::string, int> shapes;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const Vyk_RandomCounter counter = Vyk_GenerateRandomCounter(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + counter.summary);
        ++shapes[std::string(counter.rewritten ? "rewritten"
                             : counter.taken   ? "power of two"
                                               : "refused") +
                 (counter.summary.rfind("signed", 0) == 0 ? " signed" : " unsigned")];
        for (const bool bitLevel : {false, true}) {
            Vyk_FlowCheckOptions options;
            options.bitLevel = bitLevel;
            const Vyk_FlowCheckResult result = Vyk_CheckThroughFlow(counter.text, options);
            if (counter.taken) {
                EXPECT_EQ(Vyk_FlowCheckResult::PASSED, result.outcome) << result.ToString() << "\n" << counter.text;
                if (counter.known) {
                    EXPECT_GT(result.comparedBits, 0);
                }
            } else {
                EXPECT_EQ(Vyk_FlowCheckResult::SESSION_ENDED, result.outcome) << result.ToString();
                EXPECT_NE(std::string::npos, result.detail.find("Operator <MODULO> <m> is only supported"))
                    << result.detail;
            }
        }
    }
    // Every way out comes up among the seeds, for both signs.
    for (const char* shape : {"rewritten signed", "rewritten unsigned", "refused signed", "refused unsigned"})
        EXPECT_GT(shapes[shape], 0) << shape;
}

TEST(RandomCounters, ASeedAlwaysGivesTheSameCounter) {
    for (uint32_t seed = 1; seed <= 5; ++seed)
        EXPECT_EQ(Vyk_GenerateRandomCounter(seed).text, Vyk_GenerateRandomCounter(seed).text);
}

}  // namespace
