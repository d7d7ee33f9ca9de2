// The placeholders read at construction what the objects they stand for
// read, and never touch a graph.
#include "pending/vykpendingmemory.h"

#include "../flow/flowfixture.h"
#include "util/vykcstrmgr.h"

#include <gtest/gtest.h>

namespace {

using namespace flowtest;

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
