/*
 * Covers the debug switches, kept by name, and the command-line switches, kept by a pair of
 * numbers that a name can stand for. An unset switch reads as -1 or as an empty text. The tables
 * outlast a test, so scoped setters or ClearAll put them back.
 */
#include "util/vykcstrmgr.h"

#include <gtest/gtest.h>

TEST(UtilCstrMgr, DebugSwitchesReadLikeParameters) {
    EXPECT_EQ(CstrMgr::GetDebugSwitchInt("vyk_test_switch"), -1);
    EXPECT_STREQ(CstrMgr::GetDebugSwitchStr("vyk_test_switch"), "");
    {
        ScopedDebugSwitch s("vyk_test_switch", 1);
        EXPECT_EQ(CstrMgr::GetDebugSwitchInt("vyk_test_switch"), 1);
        {
            ScopedDebugSwitch t("vyk_test_switch", "on");
            // "on" is no number, so the integer view gives -1, just as for an unset switch; only
            // the text view tells them apart.
            EXPECT_EQ(CstrMgr::GetDebugSwitchInt("vyk_test_switch"), -1);
            EXPECT_STREQ(CstrMgr::GetDebugSwitchStr("vyk_test_switch"), "on");
        }
        EXPECT_EQ(CstrMgr::GetDebugSwitchInt("vyk_test_switch"), 1);
    }
    EXPECT_FALSE(CstrMgr::IsDebugSwitchSet("vyk_test_switch"));
}

TEST(UtilCstrMgr, CommandLineSwitchesByNumberAndName) {
    EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(8, 5), "");
    {
        ScopedCmdLineSwitch s(8, 5, "<>");
        EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(8, 5), "<>");
        // Both numbers must match, and in order: (5, 8) is another switch than (8, 5).
        EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(8, 4), "");
        EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(5, 8), "");
    }
    EXPECT_FALSE(CstrMgr::IsCmdLineSwitchSet(8, 5));

    EXPECT_TRUE(CstrMgr::SetCmdLineSwitchByName("bus_delimiter", "[]"));
    EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(8, 5), "[]");
    EXPECT_FALSE(CstrMgr::SetCmdLineSwitchByName("no_such_switch", "x"));
    EXPECT_FALSE(CstrMgr::SetCmdLineSwitchByName(nullptr, "x"));

    // Gives ClearAll an entry in the debug table too, so that both tables are seen to be emptied.
    CstrMgr::SetDebugSwitch("vyk_test_switch", "2");
    CstrMgr::ClearAll();
    EXPECT_STREQ(CstrMgr::GetCmdLineSwitch(8, 5), "");
    EXPECT_EQ(CstrMgr::GetDebugSwitchInt("vyk_test_switch"), -1);
}
