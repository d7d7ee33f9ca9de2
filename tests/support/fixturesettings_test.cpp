// A fixture's header settings hold for the run and are undone after it,
// each kind by its own setter, also a name set twice.

#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykfixturesettings.h"
#include "util/vykcstrmgr.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FixtureSettings, HoldForTheRunAndAreUndoneAfter) {
    const ScopedParam before("fs_test_int", 5);
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::PeekText(
        "# param: fs_test_int=7\n"
        "# param: fs_test_int=9\n"
        "# text: fs_test_text=some words\n"
        "# switch: fs_test_switch=3\n"
        "# device: FS_TEST_KEY=12\n"
        "top block t\nend\n");
    {
        const Vyk_FixtureSettings settings(fixture);
        EXPECT_EQ(9, ParamDefGetInt("fs_test_int"));
        EXPECT_EQ(std::string("some words"), ParamDefGetStr("fs_test_text"));
        EXPECT_EQ(3, CstrMgr::GetDebugSwitchInt("fs_test_switch"));
        EXPECT_EQ(12, Vyk_Device::GetIntKey("FS_TEST_KEY", 0));
    }
    EXPECT_EQ(5, ParamDefGetInt("fs_test_int"));
    EXPECT_FALSE(ParamDefIsSet("fs_test_text"));
    EXPECT_FALSE(CstrMgr::IsDebugSwitchSet("fs_test_switch"));
    EXPECT_EQ(0, Vyk_Device::GetIntKey("FS_TEST_KEY", 0));
}

// A directive no runner reads would pass unseen: a misspelt key, a key of
// another folder, a prose line shaped like one. Only lines of the directive
// shape count; prose with a colon further in stays prose.
TEST(FixtureDirectives, AKeyTheRunnerDoesNotDeclareIsReportedWithItsLine) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::PeekText(
        "# The adder keeps its width: prose, not a directive.\n"
        "# expect: INFO: one\n"
        "# exepct: INFO: two\n"
        "# param: p=1\n"
        "# unchanged\n"
        "top block t\n");
    EXPECT_EQ("line 3: '# exepct' is no directive here\nline 5: '# unchanged' is no directive here\n",
              d.Unknown(Vyk_FixtureKeys({"expect"})));
    EXPECT_EQ("", d.Unknown(Vyk_FixtureKeys({"expect", "exepct", "unchanged"})));
    EXPECT_EQ("line 4: '# param' is no directive here\n", d.Unknown({"expect", "exepct", "unchanged"}));
}

// A key spelt another way is read as prose: its check would be skipped
// without a word. Each such comment is named with its line; prose that
// names no key, starts with a key and goes on as prose, or continues the
// prose above it on an indented line, stays prose.
TEST(FixtureDirectives, AKnownKeySpeltAnotherWayIsReportedWithItsLine) {
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::PeekText(
        "#expect: INFO: one\n"
        "# Expect: INFO: two\n"
        "#  expect: INFO: three\n"
        "# expect : INFO: four\n"
        "#Unchanged\n"
        "# Note: prose naming no key.\n"
        "# Expect the adder to stay.\n"
        "#          unchanged\n"
        "# expect: INFO: five\n"
        "top block t # expect: not a comment line\n");
    EXPECT_EQ(std::vector<std::string>{"INFO: five"}, d.Values("expect"));
    EXPECT_EQ(
        "line 1: '#expect: INFO: one' is read as prose; write '# expect: ...'\n"
        "line 2: '# Expect: INFO: two' is read as prose; write '# expect: ...'\n"
        "line 3: '#  expect: INFO: three' is read as prose; write '# expect: ...'\n"
        "line 4: '# expect : INFO: four' is read as prose; write '# expect: ...'\n"
        "line 5: '#Unchanged' is read as prose; write '# unchanged'\n",
        d.Misspelt({"expect", "unchanged"}));
    EXPECT_EQ("", d.Misspelt({"has"}));
}

// A runner cannot forget the check: loading with its keys fails the test on
// an unknown key and on a misspelt one, and reads a clean fixture silently.
TEST(FixtureDirectives, LoadingWithTheRunnersKeysFailsOnEveryProblem) {
    EXPECT_NONFATAL_FAILURE(Vyk_FixtureDirectives::Parse("# exepct: x\n", {"expect"}, "f.vnl"),
                            "line 1: '# exepct' is no directive here");
    EXPECT_NONFATAL_FAILURE(Vyk_FixtureDirectives::Parse("# Expect: x\n", {"expect"}, "f.vnl"),
                            "line 1: '# Expect: x' is read as prose");
    EXPECT_NONFATAL_FAILURE(Vyk_FixtureDirectives::Parse("#param: p=1\n", {"expect"}, "f.vnl"),
                            "line 1: '#param: p=1' is read as prose");
    const Vyk_FixtureDirectives d =
        Vyk_FixtureDirectives::Parse("# expect: x\n# param: p=1\n# Note: prose\n", {"expect"}, "f.vnl");
    EXPECT_EQ("x", d.Value("expect"));
}

}  // namespace
