// What the state machine extractor reads when it is made.
#include "sequential/fsm/vykfsmpatternexpander.h"

#include "../flow/flowfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace flowtest;

// Builds the expander once per row of parameter settings and checks the limits, message flag and
// name it reports.
TEST(FsmPatternExpander, ReadsItsLimitsAndMessageFlag) {
    struct Case {
        int maxIn, maxPterm, allowAll, allowOwn;
        int expectedIn, expectedPterm;
        bool messages;
    };
    // Unset and 0 both give the defaults, 50 and 500. Either message parameter alone raises the
    // flag.
    const Case cases[] = {
        {kUnset, kUnset, kUnset, kUnset, 50, 500, false},
        {0, 0, 0, 0, 50, 500, false},
        {7, 9, 1, 0, 7, 9, true},
        {7, 9, 0, 1, 7, 9, true},
    };
    for (const Case& c : cases) {
        // Made anew for each row and before the expander, whose constructor runs only after all
        // four parameters are set.
        ScopedParams params;
        params.Set("fsm_minimize_max_in", c.maxIn);
        params.Set("fsm_minimize_max_pterm", c.maxPterm);
        params.Set("allow_all_patterns_msg", c.allowAll);
        params.Set("allow_FsmInference_msg", c.allowOwn);
        Vyk_FsmPatternExpander fsm(Vyk_FsmPatternExpander::KIND_FROM_REGISTER);
        EXPECT_EQ(c.expectedIn, fsm.GetMaxInputs());
        EXPECT_EQ(c.expectedPterm, fsm.GetMaxProductTerms());
        EXPECT_EQ(c.messages, fsm.GetMessageFlag());
        EXPECT_EQ("FsmInference", fsm.GetName().str());
    }
}

}  // namespace
