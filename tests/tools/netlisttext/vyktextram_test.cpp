// RAM macro descriptions in the netlist text: read, written back the same,
// and refused with the line of the fault.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "netlist/vykgraph.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both ports view the same 16 bits: the first as 4 words of 4 bits behind a 2-bit address, the
// second as 8 words of 2 bits behind a 3-bit address. The four init words of 4 bits fill them
// exactly. The instance reaches the first port through pins ending in A and the second through
// pins ending in B, so a changed port item may need its pin changed too.
const char* const kDualPortRam =
    "macro RAMB_t\n"
    "  description Vyk_MacroRam(type=2, style=1, init=[\"0001\", \"0010\", \"0100\", \"1000\"], memory=\"mem\", "
    "loc=\"RAMB16_X0Y0\", port_list=[\"write read depth=4 width=4 addr=2 clk=11 en=12 we=11,0,0,0\", "
    "\"read depth=8 width=2 addr=3 clk=12 sync=11 rst=11 rst_value=01 mode=2\"])\n"
    "end\n"
    "top block t\n"
    "  port in clk : bit\n"
    "  port in en : bit\n"
    "  port in we : bit\n"
    "  port in a : unsigned(1 downto 0)\n"
    "  port in b : unsigned(2 downto 0)\n"
    "  port in d : array(3 downto 0)\n"
    "  port out qa : array(3 downto 0)\n"
    "  port out qb : array(1 downto 0)\n"
    "  inst Mram_mem RAMB_t (addrA=a, doA=qa, clkA=clk, enA=en, weA=we, diA=d, addrB=b, doB=qb, clkB=clk, rstB=we)\n"
    "end\n";

// A null result means the text was refused, and the tests then look into the error for the message
// and the line.
std::unique_ptr<Vyk_Graph> Read(const std::string& text, Vyk_NetlistTextError* error) {
    return Vyk_NetlistTextReader::ReadText(text, "r.vnl", error);
}

// A gtest ASSERT cannot stand in a function that returns a value, so a failed write is only
// recorded here and the caller goes on with whatever text there is.
std::string Write(const Vyk_Graph& graph) {
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    return text;
}

TEST(TextRam, ADescriptionReadsIntoItsPortsAndWritesBackTheSame) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Read(kDualPortRam, &error);
    ASSERT_TRUE(graph) << error.ToString();
    // The cast gives null for a missing expansion as well as for one of another type, so the
    // assertion after it covers both.
    auto* ram = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(graph->GetDefinitionByName("RAMB_t")));
    ASSERT_TRUE(ram);
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_BLOCK, ram->GetType());
    EXPECT_EQ("mem", ram->GetMemoryName());
    EXPECT_EQ("RAMB16_X0Y0", ram->GetLoc());
    ASSERT_EQ(2, ram->GetNbPorts());
    // The text's polarity codes show here: en=12 reads as active low, and the first entry of
    // we=11,0,0,0 as active high.
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ram->GetPolEn(0));
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ram->GetPolWe(0, 0));
    EXPECT_FALSE(ram->IsWriter(1));
    EXPECT_EQ(2, ram->GetWidth(1));
    EXPECT_EQ(Vyk_MacroRamPort::MODE_READ_FIRST, ram->GetMode(1));
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ram->GetReadSync(1));
    EXPECT_EQ("01", ram->GetPort(1).outRstValue);
    EXPECT_EQ(4u, ram->GetInitWords().size());

    const std::string first = Write(*graph);
    // Without this check a writer that dropped the ports both times would still pass the
    // comparison below.
    EXPECT_NE(first.find("port_list=["), std::string::npos) << first;
    std::unique_ptr<Vyk_Graph> again = Read(first, &error);
    ASSERT_TRUE(again) << error.ToString() << "\n" << first;
    // The second writing is held against the first, not against the input, whose layout and item
    // order the writer need not keep.
    EXPECT_EQ(first, Write(*again));
}

TEST(TextRam, ByteWriteEnablesReadIntoAWideWritePinAndWriteBack) {
    // Four enable bits over a width of 8 leave 2 data bits to each enable.
    const std::string text =
        "macro RAMB_b\n"
        "  description Vyk_MacroRam(type=2, port_list=[\"write read depth=4 width=8 addr=2 clk=11 we=12,0,0,0 "
        "we_width=4\"])\n"
        "end\n";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Read(text, &error);
    ASSERT_TRUE(graph) << error.ToString();
    auto* ram = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(graph->GetDefinitionByName("RAMB_b")));
    ASSERT_TRUE(ram);
    EXPECT_EQ(4, ram->GetWriteEnableWidth(0));
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ram->GetPolWe(0, 0));
    // The pin is looked up under the name the RAM itself gives it, so the test does not fix that
    // name.
    const Vyk_MacroPort* we = ram->GetMacroPortByName(ram->GetNameWe(0));
    ASSERT_TRUE(we);
    EXPECT_EQ(4, we->GetWidth());
    const std::string first = Write(*graph);
    EXPECT_NE(first.find("we=12,0,0,0 we_width=4"), std::string::npos) << first;
    std::unique_ptr<Vyk_Graph> again = Read(first, &error);
    ASSERT_TRUE(again) << error.ToString();
    EXPECT_EQ(first, Write(*again));
}

TEST(TextRam, AnEmptyDescriptionStaysEmpty) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Read("macro M\n  description Vyk_MacroRam()\nend\n", &error);
    ASSERT_TRUE(graph) << error.ToString();
    // The closing parenthesis and line end are part of the search, so an argument written out with
    // its default value would fail it.
    EXPECT_NE(Write(*graph).find("description Vyk_MacroRam()\n"), std::string::npos);
}

TEST(TextRam, BadPortsAreRefusedWithTheirLine) {
    // Messages are matched as substrings, so a row may leave off the tail, as the we_width=0 row
    // does. In the row with width=6 and we_width=4 the division leaves 2 over.
    const struct {
        const char* ports;
        const char* error;
    } cases[] = {
        {"[\"read width=4 addr=2\"]", "a RAM port needs its depth (depth=N)"},
        {"[\"read depth=4 addr=2\"]", "a RAM port needs its width (width=N)"},
        {"[\"read depth=4 width=4 addr=2 clk=10\"]", "RAM port item 'clk' is a polarity: 0, 11 or 12"},
        {"[\"read depth=x width=4\"]", "RAM port item 'depth' takes a number from 1 to 16777216, not 'x'"},
        {"[\"read depth=4 width=4 color=red\"]", "unknown RAM port item 'color'"},
        {"[\"read depth=4 width=4 sideways\"]", "unknown RAM port item 'sideways'"},
        {"[\"write depth=4 width=4 we=11,0,0,0,0\"]", "a RAM port has at most 4 write-enable polarities"},
        {"[\"write depth=4 width=6 we=11 we_width=4\"]",
         "a RAM port's write-enable bits (we_width) must divide its width"},
        {"[\"write depth=4 width=4 we_width=0\"]", "RAM port item 'we_width' takes a number from 1 to 16777216"},
        {"[\"read depth=1 width=1\", \"read depth=1 width=1\", \"read depth=1 width=1\", \"read depth=1 width=1\", "
         "\"read depth=1 width=1\"]",
         "a RAM has at most 4 ports"},
        {"\"read depth=1 width=1\"", "argument 'port_list' must be a list of texts"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("macro M\n  description Vyk_MacroRam(port_list=") + c.ports + ")\nend\n";
        // A fresh error for each row keeps an earlier message from satisfying a later check.
        Vyk_NetlistTextError error;
        EXPECT_FALSE(Read(text, &error)) << text;
        EXPECT_NE(error.ToString().find(c.error), std::string::npos) << error.ToString();
        // The description is the second line of the text built above, and no row holds a line
        // break.
        EXPECT_EQ(2, error.line) << text;
    }
}

// The type codes are read into the RAM's own type: a number that names no
// type stops at the reader.
TEST(TextRam, TypeCodesOutsideTheKnownTypesAreRefused) {
    // The first value is just past the upper limit of 2, the second well beyond it; both arguments
    // share one range, so one message serves for both.
    for (const char* argument : {"type=3", "style=7"}) {
        const std::string text = std::string("macro M\n  description Vyk_MacroRam(") + argument + ")\nend\n";
        Vyk_NetlistTextError error;
        EXPECT_FALSE(Read(text, &error)) << text;
        EXPECT_NE(error.ToString().find("is out of range (0..2)"), std::string::npos) << error.ToString();
    }
}

}  // namespace
