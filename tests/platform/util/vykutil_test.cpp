/*
 * Checks a set of small helpers: whole-number logarithms, a power-of-two test, text predicates,
 * status output and the exception that ends a session. The output tests put a CapturingSink in
 * place through a ScopedMsgSink and then inspect the collected records. The sink is declared
 * before the scope, so it is destroyed after it and outlives its use.
 */
#include "util/vykutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "port/vykmsg.h"

TEST(UtilLog2, CeilingAndFloorTable) {
    struct Case {
        long n;
        int sup;
        int inf;
    };
    // The first result rounds up and the second down, so they agree only at exact powers: 5 lies
    // between 4 and 8 and gives 3 and 2. Zero and negative numbers give 0. The LONG_MAX row, 2^63
    // - 1, needs a 64-bit long.
    const Case cases[] = {{-5, 0, 0},     {0, 0, 0},      {1, 0, 0},       {2, 1, 1},         {3, 2, 1},
                          {4, 2, 2},      {5, 3, 2},      {7, 3, 2},       {8, 3, 3},         {9, 4, 3},
                          {1024, 10, 10}, {1025, 11, 10}, {32786, 16, 15}, {LONG_MAX, 63, 62}};
    for (const Case& c : cases) {
        EXPECT_EQ(IntSupLog2(c.n), c.sup) << c.n;
        EXPECT_EQ(IntInfLog2(c.n), c.inf) << c.n;
    }
}

TEST(UtilPowerOfTwo, OnlyPositivePowersQualify) {
    for (long n : {1L, 2L, 4L, 64L, 1024L, 1L << 40, 1L << 62}) EXPECT_TRUE(IsPowerOfTwo(n)) << n;
    // LONG_MIN has a single bit set, so a test that only counts bits would accept it; the sign has
    // to be checked as well.
    for (long n : {LONG_MIN, -4L, -1L, 0L, 3L, 6L, 12L, 1023L, LONG_MAX}) EXPECT_FALSE(IsPowerOfTwo(n)) << n;
}

TEST(UtilMisc, StrIsBinary) {
    EXPECT_TRUE(StrIsBinary("0101"));
    EXPECT_TRUE(StrIsBinary(std::string("1")));
    EXPECT_FALSE(StrIsBinary(""));
    EXPECT_FALSE(StrIsBinary(nullptr));
    EXPECT_FALSE(StrIsBinary("01X1"));
    EXPECT_FALSE(StrIsBinary("012"));
    // The escape ends after three octal digits, so the text is '0', '1', NUL, '1'. Reading it as a
    // C string would stop at "01" and wrongly accept it.
    EXPECT_FALSE(StrIsBinary(std::string("01\0001", 4)));
}

TEST(UtilMisc, StrEqualNoCaseComparesWholeTexts) {
    EXPECT_TRUE(StrEqualNoCase("Block_Power1", "BLOCK_power1"));
    EXPECT_TRUE(StrEqualNoCase(std::string("AUTO"), std::string("auto")));
    // A null pointer compares as an empty text, so it equals "" and nothing longer.
    EXPECT_TRUE(StrEqualNoCase("", nullptr));
    EXPECT_FALSE(StrEqualNoCase("no", nullptr));
    EXPECT_FALSE(StrEqualNoCase("no", "now"));
    EXPECT_FALSE(StrEqualNoCase("n", std::string("no")));
    // The full length of four counts; stopping at the NUL would make the two equal.
    EXPECT_FALSE(StrEqualNoCase(std::string("no\0x", 4), "no"));
    // Both this pair and '[' with '{' differ by 0x20, just like the two cases of an ASCII letter,
    // so folding by that bit alone would treat them as equal.
    EXPECT_FALSE(StrEqualNoCase("\xC9", "\xE9")) << "only ASCII letters fold";
    EXPECT_FALSE(StrEqualNoCase("[", "{")) << "only letters fold";
}

TEST(UtilMisc, SteeringTextsSayNoOrYesWithoutCase) {
    struct Case {
        std::string text;
        bool no;
        bool yes;
    } cases[] = {{"no", true, false},   {"FALSE", true, false}, {"Yes", false, true},
                 {"true", false, true}, {"auto", false, false}, {"", false, false},
                 {"nO ", false, false}, {"yess", false, false}, {std::string("no\0", 3), false, false}};
    // A text may be neither no nor yes, hence two flags. The match covers the whole text, so a
    // trailing blank, an extra letter or a trailing NUL spoils it.
    for (const Case& c : cases) {
        EXPECT_EQ(c.no, StrIsNoOrFalse(c.text)) << c.text;
        EXPECT_EQ(c.yes, StrIsYesOrTrue(c.text)) << c.text;
    }
}

TEST(UtilMisc, StatusWriterIssuesOneStatusRecordPerText) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    // Source, line and revision are given once here and must come back in every record the writer
    // issues.
    const Vyk_StatusWriter status("simplif/vykexample", 7, "1.0");
    status("first\n");
    // The %d has to arrive unchanged: the text is a finished message, not a format with arguments
    // to fill in.
    status("second %d\n");
    ASSERT_EQ(sink.records().size(), 2u);
    for (const Port::MsgRecord& record : sink.records()) {
        EXPECT_EQ(record.level, Port::MsgLevel::Status);
        EXPECT_EQ(record.component, "Vyk");
        EXPECT_EQ(record.source, "simplif/vykexample");
        EXPECT_EQ(record.line, 7);
        EXPECT_EQ(record.revision, "1.0");
    }
    EXPECT_EQ(sink.Text(), "first\nsecond %d\n");
}

TEST(UtilMisc, ExitToSessionThrowsWithCode) {
    try {
        ExitToSession(2);
        // Reached only if ExitToSession returns, which it must not do.
        FAIL();
    } catch (const Vyk_SessionEnd& end) {
        EXPECT_EQ(end.Code(), 2);
        EXPECT_TRUE(end.Text().empty());
        // The end carries no text of its own, yet what() must still say something to a handler
        // that knows only the base exception.
        EXPECT_STRNE(end.what(), "");
    }
}

TEST(UtilMisc, CpuLineIsOneStatusMessage) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    TimeDisplayIntermediateCPU("Graph Checking CPUSTAT");
    ASSERT_EQ(sink.records().size(), 1u);
    EXPECT_EQ(sink.records()[0].level, Port::MsgLevel::Status);
    EXPECT_EQ(sink.records()[0].component, "Vyk");
    // The time varies from run to run, so only its form is checked: seconds with two decimals.
    // regex_match covers the whole text, including the closing newline.
    EXPECT_TRUE(std::regex_match(sink.records()[0].text, std::regex("Graph Checking CPUSTAT : [0-9]+\\.[0-9]{2} s\n")))
        << sink.records()[0].text;
}
