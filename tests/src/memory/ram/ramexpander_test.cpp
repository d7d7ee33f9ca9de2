// The two RAM inference expanders as the basic inference step set makes
// them.
#include "memory/vykramexpander.h"

#include "../../flow/flowfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace flowtest;

TEST(RamExpanderTest, BothAreNamedRamInferenceAndReadTheirDebugFlagOnce) {
    for (int value : {kUnset, 0, 1, 2}) {
        SCOPED_TRACE(ValueText(value));
        ScopedParams params;
        params.Set("debug_ram", value);
        Vyk_RAMRegExpander registers;
        Vyk_RAMExpander macros;
        EXPECT_EQ(value == 1, registers.GetDebug());
        EXPECT_EQ(value == 1, macros.GetDebug());
        EXPECT_EQ("RAMInference", registers.GetName().str());
        EXPECT_EQ("RAMInference", macros.GetName().str());
        EXPECT_NE(nullptr, registers.GetPattern());
        // Without a match there is nothing to accept or to build.
        EXPECT_FALSE(macros.IsOk().IsOk());
        EXPECT_FALSE(macros.Generate());
    }
}

}  // namespace
