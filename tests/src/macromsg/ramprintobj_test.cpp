/*
 * Checks how a message object turns a format, three argument texts and a severity into printed
 * records. Each test prints into a capturing sink and compares the records with literal
 * expectations, either through a shared helper or with a sink of its own. The severity picks the
 * message level and the number of records, while the format decides how the texts are placed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macromsg/vykramprintobj.h"
#include "port/vykmsg.h"

namespace {

using Port::MsgLevel;

struct Issued {
    MsgLevel level;
    std::string text;
};

std::vector<Issued> PrintRam(const char* format, int severity, const char* a = "a", const char* b = "b",
                             const char* c = "c") {
    Port::CapturingSink sink;
    // Declared after the sink, so it is destroyed first and never outlives the sink it refers to.
    Port::ScopedMsgSink scope(sink);
    Vyk_RamMsgPrintObj(std::string("blk"), format, a, b, c, severity).Print();
    std::vector<Issued> issued;
    // The text is copied into a string because the sink and its records end with this function.
    for (const Port::MsgRecord& r : sink.records()) issued.push_back({r.level, r.text});
    return issued;
}

TEST(RamPrintObjTest, SeverityChoosesLevelAndType) {
    struct SeverityCase {
        int severity;
        int type;
        std::vector<MsgLevel> levels;  // one per record
    };
    const SeverityCase cases[] = {
        {1, 0, {MsgLevel::Info}},
        {2, 0, {MsgLevel::Warning}},
        {3, 3, {MsgLevel::Error}},
        // Table lines: the indentation, then the line.
        {4, 0, {MsgLevel::Status, MsgLevel::Status}},
        {5, 0, {MsgLevel::Status, MsgLevel::Status}},
        {0, 0, {}},
        {6, 0, {}},
        {-1, 0, {}},
    };
    for (const SeverityCase& c : cases) {
        SCOPED_TRACE(c.severity);
        EXPECT_EQ(c.type, Vyk_RamMsgPrintObj("blk", "", "", "", "", c.severity).GetType());
        EXPECT_FALSE(Vyk_RamMsgPrintObj("blk", "", "", "", "", c.severity).GetFlag());
        const std::vector<Issued> issued = PrintRam("<%s|%s|%s>\n", c.severity);
        // A fatal check, since the loop below indexes both vectors by the same position.
        ASSERT_EQ(c.levels.size(), issued.size());
        for (std::size_t i = 0; i < issued.size(); ++i) EXPECT_EQ(c.levels[i], issued[i].level);
        // Severities 0, 6 and -1 issue no record, and back() on an empty vector is undefined. For
        // 4 and 5 the last record is the line after the indentation.
        if (!issued.empty()) {
            EXPECT_EQ("<a|b|c>\n", issued.back().text);
        }
    }
}

TEST(RamPrintObjTest, TableLinesOfBothSeveritiesPrintAlike) {
    const std::vector<Issued> four = PrintRam("    | %-10s | %s |\n", 4, "ramType", "Block");
    const std::vector<Issued> five = PrintRam("    | %-10s | %s |\n", 5, "ramType", "Block");
    ASSERT_EQ(2u, four.size());
    ASSERT_EQ(2u, five.size());
    EXPECT_EQ(Vyk_MacroPrintObj::INDENT, four[0].text);
    EXPECT_EQ("    | ramType    | Block |\n", four[1].text);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(four[i].text, five[i].text);
}

// The format text is never given to printf: only text conversions take the
// argument texts, so a stray conversion cannot read past them.
TEST(RamPrintObjTest, FormatTakesOnlyTextConversions) {
    struct FormatCase {
        const char* format;
        const char* text;
    };
    // A conversion that is not accepted is copied as it stands and uses up no argument: in "%d %n
    // %x %s" the final %s still receives x, the first text.
    const FormatCase cases[] = {
        {"plain text\n", "plain text\n"},
        {"%s-%s-%s", "x-y-z"},
        {"%s %s %s %s|", "x y z |"},  // a fourth text conversion has no text
        {"100%% of %s", "100% of x"},
        {"[%5s][%-5s][%.1s]", "[    x][y    ][z]"},
        {"[%05s][%+-3s]", "[    x][y  ]"},
        {"%d %n %x %s", "%d %n %x x"},
        {"%99999s|%s", "%99999s|x"},
        {"trailing %", "trailing %"},
        {"%-", "%-"},
    };
    for (const FormatCase& c : cases) {
        Port::CapturingSink sink;
        Port::ScopedMsgSink scope(sink);
        Vyk_RamMsgPrintObj("blk", c.format, "x", "y", "z", 1).Print();
        EXPECT_EQ(c.text, sink.Text()) << "format " << c.format;
    }
}

TEST(RamPrintObjTest, ArgumentTextsAreNotFormats) {
    // The format has two conversions, so the null third text has no place in the result.
    const std::vector<Issued> issued = PrintRam("ram <%s> in <%s>\n", 2, "m%s%n", "b%d", nullptr);
    ASSERT_EQ(1u, issued.size());
    EXPECT_EQ("ram <m%s%n> in <b%d>\n", issued[0].text);
}

}  // namespace
