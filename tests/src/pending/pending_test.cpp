// The placeholders read at construction what the objects they stand for
// read, and never touch a graph.
#include "pending/vykpendingfsm.h"
#include "pending/vykpendingmemory.h"

#include "../flow/flowfixture.h"
#include "util/vykcstrmgr.h"

#include <gtest/gtest.h>

namespace {

using namespace flowtest;

TEST(PendingTest, StateMachineExpanderReadsItsLimitsAndMessageFlag) {
    struct Case {
        int maxIn, maxPterm, allowAll, allowOwn;
        int expectedIn, expectedPterm;
        bool messages;
    };
    const Case cases[] = {
        {kUnset, kUnset, kUnset, kUnset, 50, 500, false}, {0, 0, 0, 0, 50, 500, false},
        {7, 9, 1, 0, 7, 9, true},                         {7, 9, 0, 1, 7, 9, true},
    };
    for (const Case& c : cases) {
        ScopedParams params;
        params.Set("fsm_minimize_max_in", c.maxIn);
        params.Set("fsm_minimize_max_pterm", c.maxPterm);
        params.Set("allow_all_patterns_msg", c.allowAll);
        params.Set("allow_FsmInference_msg", c.allowOwn);
        Vyk_FsmPatternExpander fsm(2);
        EXPECT_EQ(c.expectedIn, fsm.GetMaxInputs());
        EXPECT_EQ(c.expectedPterm, fsm.GetMaxProductTerms());
        EXPECT_EQ(c.messages, fsm.GetMessageFlag());
        EXPECT_EQ("FsmInference", fsm.GetName().str());
    }
}

TEST(PendingTest, DebugFlagsFollowTheirParameters) {
    for (int value : {kUnset, 0, 1, 2}) {
        SCOPED_TRACE(ValueText(value));
        ScopedParams params;
        params.Set("debug_ram", value);
        params.Set("debug_trst", value);
        EXPECT_EQ(value > 0 && value != kUnset, Vyk_ROMExpander(0).GetDebug());
    }
}

TEST(PendingTest, PlaceholderExpandersOfferNoPattern) {
    Vyk_ROMExpander optimizer(0);
    EXPECT_EQ(nullptr, optimizer.InitPatternExpander(nullptr));
    EXPECT_FALSE(optimizer.IsOk().IsOk());
    EXPECT_FALSE(optimizer.Generate());
}

}  // namespace
