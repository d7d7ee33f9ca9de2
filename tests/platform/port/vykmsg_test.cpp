/*
 * Checks how messages travel from the code that issues them to the sink currently installed. A
 * Message carries its origin, formats its text and hands a record to the sink; a fatal one then
 * throws Vyk_SessionEnd. Most tests install a CapturingSink through ScopedMsgSink and compare the
 * records it collected, so the sink must be declared before the scope that refers to it. The later
 * tests cover the text functions that make control bytes visible and shorten long echoes.
 */
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

#include <gtest/gtest.h>

#include "util/vykparam.h"

using Port::CapturingSink;
using Port::Message;
using Port::MsgLevel;
using Port::MsgRecord;
using Port::ScopedMsgSink;

TEST(PortMsg, CapturesEveryLevelWithOrigin) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    Message msg("Vyk", "flow/vykbasicflow", 120, "$Revision: 1.2 $");
    msg.Status("%s\n", "HDL Synthesis");
    msg.Info("Found %d adders.\n", 2);
    msg.Warning("w%c\n", '1');
    msg.Error("e\n");
    // StatusText takes its text as it is: passed through a printf-style format, "% l" would be
    // read as a conversion.
    msg.StatusText("100% literal\n");

    const std::vector<MsgRecord>& r = sink.records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].component, "Vyk");
    EXPECT_EQ(r[0].source, "flow/vykbasicflow");
    EXPECT_EQ(r[0].line, 120);
    EXPECT_EQ(r[0].revision, "$Revision: 1.2 $");
    const MsgLevel levels[] = {MsgLevel::Status, MsgLevel::Info, MsgLevel::Warning, MsgLevel::Error, MsgLevel::Status};
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].level, levels[i]) << i;
        EXPECT_EQ(r[i].code, 0) << i;
    }
    // Text joins all records in the order they were issued, while TextsAt picks those of one
    // level.
    EXPECT_EQ(sink.Text(), "HDL Synthesis\nFound 2 adders.\nw1\ne\n100% literal\n");
    EXPECT_EQ(sink.TextsAt(MsgLevel::Status), (std::vector<std::string>{"HDL Synthesis\n", "100% literal\n"}));
    EXPECT_EQ(sink.TextsAt(MsgLevel::Info), (std::vector<std::string>{"Found 2 adders.\n"}));
    sink.Clear();
    EXPECT_TRUE(sink.records().empty());
}

TEST(PortMsg, FatalIssuesThenEndsTheSession) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    Message msg("Vyk", "flow/vykbasicflow", 260, "$Revision: 1.2 $");
    // FAIL is reached only if Fatal returns. An exception of another type is not caught here and
    // fails the test as well.
    try {
        msg.Fatal(-1, "Analysis graph checking failed\n");
        FAIL() << "Fatal returned";
    } catch (const Vyk_SessionEnd& end) {
        EXPECT_EQ(end.Code(), -1);
        EXPECT_EQ(end.Text(), "Analysis graph checking failed\n");
        EXPECT_STREQ(end.what(), "Analysis graph checking failed\n");
    }
    // The record must reach the sink before the throw, or the session would end without its reason
    // being shown.
    ASSERT_EQ(sink.records().size(), 1u);
    EXPECT_EQ(sink.records()[0].level, MsgLevel::Fatal);
    EXPECT_EQ(sink.records()[0].code, -1);

    // All three routes to a fatal message, formatted, plain and through Issue, both record and
    // throw.
    EXPECT_THROW(msg.FatalText(2, "x"), Vyk_SessionEnd);
    EXPECT_THROW(msg.Issue(MsgLevel::Fatal, 1, "y"), Vyk_SessionEnd);
    EXPECT_EQ(sink.TextsAt(MsgLevel::Fatal), (std::vector<std::string>{"Analysis graph checking failed\n", "x", "y"}));
}

TEST(PortMsg, ScopedSinksNestAndRestore) {
    CapturingSink outer;
    CapturingSink inner;
    // The address is kept to show that the very same sink object is back once both scopes have
    // ended, not just an equal one.
    Port::MsgSink* before = &Port::MsgService::Sink();
    {
        ScopedMsgSink a(outer);
        {
            ScopedMsgSink b(inner);
            Message("Vyk", "s", 1, "").StatusText("inner\n");
        }
        Message("Vyk", "s", 1, "").StatusText("outer\n");
    }
    // The inner sink replaces the outer one while it is installed: "inner" is not passed on to the
    // outer sink as well.
    EXPECT_EQ(inner.Text(), "inner\n");
    EXPECT_EQ(outer.Text(), "outer\n");
    EXPECT_EQ(&Port::MsgService::Sink(), before);
}

TEST(PortMsg, StdoutSinkPrefixesAndScreenSwitch) {
    MsgRecord r;
    r.component = "Vyk";
    r.text = "text\n";
    // Status text has no prefix, while the other levels name the level and the component. Render
    // is called directly, so no output is needed for this part.
    const std::pair<MsgLevel, const char*> cases[] = {
        {MsgLevel::Status, "text\n"},
        {MsgLevel::Info, "INFO:Vyk - text\n"},
        {MsgLevel::Warning, "WARNING:Vyk - text\n"},
        {MsgLevel::Error, "ERROR:Vyk - text\n"},
        {MsgLevel::Fatal, "FATAL_ERROR:Vyk - text\n"},
    };
    for (const auto& c : cases) {
        r.level = c.first;
        EXPECT_EQ(Port::StdoutSink::Render(r), c.second);
    }

    Port::StdoutSink out;
    ScopedMsgSink scope(out);
    r.level = MsgLevel::Info;
    // The same record is emitted twice, once with the screen off and once with it on, and must
    // appear once. The switch is static, so it has to be on again before the test ends. The exact
    // comparison also shows that QuietEnableScreen prints nothing of its own.
    testing::internal::CaptureStdout();
    Vyk_Msg::DisableScreen();
    EXPECT_FALSE(Vyk_Msg::IsScreenEnabled());
    Port::MsgService::Emit(r);
    Vyk_Msg::QuietEnableScreen();
    EXPECT_TRUE(Vyk_Msg::IsScreenEnabled());
    Port::MsgService::Emit(r);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "INFO:Vyk - text\n");
}

TEST(PortMsg, DebugStubOnlyUnderDebugParameter) {
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    // Only the value 1 lets a stub message through: both the parameter as it stands and the value
    // 2 drop it, so a test for nonzero would not do.
    Port_MsgManData::debugStub("dropped\n");
    {
        ScopedParam debug("debug", 2);
        Port_MsgManData::debugStub("dropped too\n");
    }
    {
        ScopedParam debug("debug", 1);
        Port_MsgManData::debugStub("Adder Sign is forced to SIGNED\n");
    }
    ASSERT_EQ(sink.records().size(), 1u);
    EXPECT_EQ(sink.records()[0].text, "Adder Sign is forced to SIGNED\n");
    EXPECT_EQ(sink.records()[0].level, MsgLevel::Status);
    EXPECT_EQ(sink.records()[0].source, "debugStub");

    // The debug scope has ended, so this shows that a warning does not depend on the parameter.
    // The call names no component, yet the record carries "Vyk".
    Port_MsgManData::issueWarning("bustobit/vykconvadapt", 166, "not formatted as expected\n");
    ASSERT_EQ(sink.records().size(), 2u);
    EXPECT_EQ(sink.records()[1].level, MsgLevel::Warning);
    EXPECT_EQ(sink.records()[1].source, "bustobit/vykconvadapt");
    EXPECT_EQ(sink.records()[1].line, 166);
    EXPECT_EQ(sink.records()[1].component, "Vyk");
}

// A name from outside may hold any byte: every message shows each byte
// outside printable ASCII as \xHH, as the netlist writer does, keeping
// only the line feeds and tabs that lay messages out; a line shows its
// line feeds too, and so does a value a printf-style message echoes.
TEST(PortMsg, TextsAreShownWithoutARawControlByte) {
    // Bytes are shown one at a time, so the two-byte UTF-8 character becomes \xC3\xA9. A backslash
    // stays as it is, which means a text that already contains \x41 comes out unchanged. The NUL
    // case passes its length of 5, because building a string from the literal alone would stop at
    // the NUL.
    const struct {
        std::string text;
        const char* message;
        const char* line;
    } cases[] = {
        {"plain <name> 100%\n", "plain <name> 100%\n", "plain <name> 100%\\x0A"},
        {"c\x1b[2J\x07nt", "c\\x1B[2J\\x07nt", "c\\x1B[2J\\x07nt"},
        {"a\rb\tc\x7f", "a\\x0Db\tc\\x7F", "a\\x0Db\\x09c\\x7F"},
        {"caf\xC3\xA9 \x9b", "caf\\xC3\\xA9 \\x9B", "caf\\xC3\\xA9 \\x9B"},
        {std::string("nul\0.", 5), "nul\\x00.", "nul\\x00."},
        {"back\\slash \\x41", "back\\slash \\x41", "back\\slash \\x41"},
    };
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    for (const auto& c : cases) {
        EXPECT_EQ(Port::ShownMessageText(c.text), c.message);
        EXPECT_EQ(Port::ShownLine(c.text), c.line);
        // Every level, a fatal one included, reaches the sink shown.
        sink.Clear();
        Message msg("Vyk", "s", 1, "");
        msg.WarningText(c.text);
        msg.Status("%s", c.text.c_str());
        EXPECT_THROW(msg.FatalText(1, c.text), Vyk_SessionEnd);
        ASSERT_EQ(sink.records().size(), 3u);
        EXPECT_EQ(sink.records()[0].text, c.message);
        // A printf-style text's value is one line, and ends at its NUL byte.
        EXPECT_EQ(sink.records()[1].text, c.text.find('\0') == std::string::npos ? c.line : "nul");
        EXPECT_EQ(sink.records()[2].text, c.message);
    }
}

// Only a message's format breaks its lines: every text or character it
// echoes is one line, a line feed in a name included, while the numbers
// and the layout come out as printf makes them.
TEST(PortMsg, APrintfStyleMessageShowsEachValueItEchoesAsOneLine) {
    // The name holds a line feed followed by the prefix that StdoutSink gives to errors; echoed
    // raw, it would print as a second message.
    const std::string forged = "r\nERROR:Vyk - forged";
    EXPECT_EQ(Port::FormatShown("Found %d-bit register for signal <%s>.\n", 4, forged.c_str()),
              "Found 4-bit register for signal <r\\x0AERROR:Vyk - forged>.\n");
    EXPECT_EQ(Port::FormatShown("[%c|%c]\n", '\r', 'x'), "[\\x0D|x]\n");
    // Widths, precisions (from the arguments too), flags and lengths.
    EXPECT_EQ(Port::FormatShown("|%-6s|%6s|%.2s|%*s|%-*s|%.*s|", "ab", "ab", "abc", 4, "ab", 4, "ab", 1, "ab"),
              "|ab    |    ab|ab|  ab|ab  |a|");
    EXPECT_EQ(Port::FormatShown("%05d %+d %x %#o %ld %lld %llu %zu %hhd", 42, 7, 255u, 8u, -3L, -4LL, 5ULL,
                                static_cast<size_t>(6), static_cast<signed char>(7)),
              "00042 +7 ff 010 -3 -4 5 6 7");
    // A negative width taken from the arguments means left alignment, so -4 with 1 gives "1" and
    // three spaces. The value 1.005 prints as 1.00 because the nearest double lies just below it.
    EXPECT_EQ(Port::FormatShown("%.2f %e %g %Lg %*d|%-*d|", 1.005, 1.5, 0.25, 2.5L, -4, 1, 3, 2),
              "1.00 1.500000e+00 0.25 2.5 1   |2  |");
    EXPECT_EQ(Port::FormatShown("100%% %s", "done"), "100% done");
    // The message service formats the same way, at every level.
    CapturingSink sink;
    ScopedMsgSink scope(sink);
    Message msg("Vyk", "s", 1, "");
    msg.Status("<%s>\n", forged.c_str());
    msg.Warning("<%s>\n", forged.c_str());
    EXPECT_THROW(msg.Fatal(2, "<%s>\n", forged.c_str()), Vyk_SessionEnd);
    ASSERT_EQ(sink.records().size(), 3u);
    for (const MsgRecord& record : sink.records()) EXPECT_EQ(record.text, "<r\\x0AERROR:Vyk - forged>\n");
    // A trace line keeps the line feeds that end it only.
    EXPECT_EQ(Port::ShownEndedLine("node " + forged + "\n\n"), "node r\\x0AERROR:Vyk - forged\n\n");
}

TEST(PortMsg, LongEchoesKeepTheirStartAndSize) {
    EXPECT_EQ(Port::Abbreviated(std::string(80, 'n')), std::string(80, 'n'));
    // The limit is 80 bytes: at 80 the text is left whole, and at 81 its first 64 bytes remain,
    // followed by the full size.
    EXPECT_EQ(Port::Abbreviated(std::string(64, 'n') + std::string(17, 'o')), std::string(64, 'n') + "... (81 bytes)");
    EXPECT_EQ(Port::Abbreviated(""), "");
}
