#include "util/vykparamdecl.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Store = Vyk_ParamDecl::Store;
using Kind = Vyk_ParamDecl::Kind;

// One setting of each shape, under a name no reader uses.
constexpr Vyk_ParamDecl kOnUnlessZero("vyk_test_on_unless_zero", Store::PARAMETER, Kind::SWITCH, 1, 0, 1);
constexpr Vyk_ParamDecl kOnAtOne("vyk_test_on_at_one", Store::PARAMETER, Kind::SWITCH, 0, 0, 1);
constexpr Vyk_ParamDecl kOnAbove("vyk_test_on_above", Store::PARAMETER, Kind::SWITCH, 0, 0, INT_MAX);
constexpr Vyk_ParamDecl kLimit("vyk_test_limit", Store::PARAMETER, Kind::INTEGER, 50, 1, INT_MAX);
constexpr Vyk_ParamDecl kDebugLevel("vyk_test_level", Store::DEBUG_SWITCH, Kind::INTEGER, 0, 0, INT_MAX);

}  // namespace

// Each shape reads every text as the integer comparison its readers made
// before the declarations: "!= 0" with unset on, "== 1", "> 0"; a limit
// takes its default for unset, other text, and values out of range.
TEST(ParamDecl, EveryShapeReadsEachTextAsItsRange) {
    struct Case {
        const char* text;  // null: unset
        bool onUnlessZero, onAtOne, onAbove;
        int limit;
    };
    const Case cases[] = {
        {nullptr, true, false, false, 50}, {"0", false, false, false, 50}, {"1", true, true, true, 1},
        {"2", true, false, true, 2},       {"-1", true, false, false, 50}, {"abc", true, false, false, 50},
        {" 7 ", true, false, true, 7},     {"", true, false, false, 50},   {"99999999999", true, false, false, 50},
    };
    for (const Case& c : cases) {
        const std::string shown = c.text ? c.text : "(unset)";
        for (const char* name :
             {"vyk_test_on_unless_zero", "vyk_test_on_at_one", "vyk_test_on_above", "vyk_test_limit"})
            ParamDefUnset(name);
        if (c.text)
            for (const char* name :
                 {"vyk_test_on_unless_zero", "vyk_test_on_at_one", "vyk_test_on_above", "vyk_test_limit"})
                ParamDefSetStr(name, c.text);
        EXPECT_EQ(kOnUnlessZero.IsOn(), c.onUnlessZero) << shown;
        EXPECT_EQ(kOnAtOne.IsOn(), c.onAtOne) << shown;
        EXPECT_EQ(kOnAbove.IsOn(), c.onAbove) << shown;
        EXPECT_EQ(kLimit.Value(), c.limit) << shown;
        EXPECT_EQ(kLimit.IsSet(), c.text != nullptr) << shown;
    }
    for (const char* name : {"vyk_test_on_unless_zero", "vyk_test_on_at_one", "vyk_test_on_above", "vyk_test_limit"})
        ParamDefUnset(name);
}

// A debug switch is read from the switches, a command-line switch by the
// number its name stands for, never from a parameter of the same name.
TEST(ParamDecl, EachStoreIsReadWhereTheDriverPutsIt) {
    {
        ScopedParam parameter("vyk_test_level", 3);
        EXPECT_EQ(kDebugLevel.Value(), 0);
        ScopedDebugSwitch debug("vyk_test_level", 4);
        EXPECT_EQ(kDebugLevel.Value(), 4);
    }
    EXPECT_FALSE(Vyk_Param::BUS_DELIMITER.IsSet());
    ScopedParam parameter("bus_delimiter", "()");
    EXPECT_EQ(Vyk_Param::BUS_DELIMITER.Text(), "");
    ASSERT_TRUE(CstrMgr::SetCmdLineSwitchByName("bus_delimiter", "[]"));
    EXPECT_EQ(Vyk_Param::BUS_DELIMITER.Text(), "[]");
    int number = 0, origin = 0;
    ASSERT_TRUE(CstrMgr::LookupCmdLineSwitch("bus_delimiter", &number, &origin));
    CstrMgr::UnsetCmdLineSwitch(number, origin);
    EXPECT_FALSE(Vyk_Param::BUS_DELIMITER.IsSet());
}

// Names are unique, a default lies in its range, and a switch is one of
// the three shapes (a switch with another default would read on for a
// value its readers never took as on).
TEST(ParamDecl, TheTableIsConsistent) {
    std::set<std::string> names;
    for (const Vyk_ParamDecl* declared : Vyk_ParamDecl::All()) {
        EXPECT_TRUE(names.insert(declared->Name()).second) << declared->Name();
        EXPECT_EQ(Vyk_ParamDecl::Named(declared->Name()), declared);
        if (declared->GetKind() == Kind::TEXT || declared->GetKind() == Kind::DELIMITERS) continue;
        EXPECT_LE(declared->Lowest(), declared->Default()) << declared->Name();
        EXPECT_LE(declared->Default(), declared->Highest()) << declared->Name();
        if (declared->GetKind() != Kind::SWITCH) continue;
        EXPECT_EQ(declared->Lowest(), 0) << declared->Name();
        const bool onUnlessZero = declared->Default() == 1 && declared->Highest() == 1;
        const bool offByDefault = declared->Default() == 0;
        EXPECT_TRUE(onUnlessZero || offByDefault) << declared->Name();
    }
    EXPECT_EQ(Vyk_ParamDecl::Named("no_such_setting"), nullptr);
}
