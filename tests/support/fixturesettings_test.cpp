// A fixture's header settings hold for the run and are undone after it,
// each kind by its own setter, also a name set twice.

#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykfixturesettings.h"
#include "util/vykcstrmgr.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FixtureSettings, HoldForTheRunAndAreUndoneAfter) {
    const ScopedParam before("fs_test_int", 5);
    const Vyk_FixtureDirectives fixture = Vyk_FixtureDirectives::Parse(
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
    const Vyk_FixtureDirectives d = Vyk_FixtureDirectives::Parse(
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

}  // namespace
