// Netlists that leave a selector, an enable, a reset or an address open:
// each goes through the flow as vykinfer runs it, at bus level and at bit
// level, and must keep what it computes. A fixture whose result keeps a
// node without a bit-level form says why in a "# no-bit-level:" line: it
// must be refused at bit level for that, and only such a fixture may be.
#include "support/vykfixturefiles.h"
#include "support/vykflowcheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FixtureFiles() {
    return Vyk_FixtureFiles((fs::path(TESTS_DIR) / "src" / "memory" / "openpins").string());
}

class OpenPinFixture : public testing::TestWithParam<std::string> {};

TEST_P(OpenPinFixture, FlowKeepsWhatItComputesAtBusAndBitLevel) {
    const std::string text = Vyk_ReadFixtureText(GetParam());
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Peek(GetParam());
    const Vyk_FlowCheckResult bus = Vyk_CheckThroughFlow(text);
    EXPECT_EQ(bus.outcome, Vyk_FlowCheckResult::PASSED) << bus.ToString();
    Vyk_FlowCheckOptions options;
    options.bitLevel = true;
    const Vyk_FlowCheckResult bits = Vyk_CheckThroughFlow(text, options);
    if (!fixture.Has("no-bit-level")) {
        EXPECT_EQ(bits.outcome, Vyk_FlowCheckResult::PASSED) << bits.ToString();
        return;
    }
    // A memory left as operators ends the session with its own error
    // besides the refusal.
    EXPECT_NE(bits.outcome, Vyk_FlowCheckResult::PASSED);
    EXPECT_NE(bits.ToString().find("has no bit-level form"), std::string::npos) << bits.ToString();
}

std::string Name(const testing::TestParamInfo<std::string>& info) { return Vyk_FixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(OpenPins, OpenPinFixture, testing::ValuesIn(FixtureFiles()), Name);

}  // namespace
