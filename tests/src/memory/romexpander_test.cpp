// The ROM expander on its own: what it reads as a table entry, when the
// constraints let it build, how it trims don't-care words, how the early
// expander narrows registered tables, and its advice on flip-flop arrays.
#include "memory/vykromexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroprint.h"
#include "macro/vykmacroram.h"
#include "port/vykmsg.h"

#include "../patterns/patternfixture.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// The values straddle the switch: -1 and 0 must leave the trace off, 1 and 2 must turn it on, in
// the same way for each expander built while the parameter holds that value. The mode changes
// GetReduceOnly but not the name, so a name alone does not tell which of the two ran.
TEST(RomExpanderTest, BothExpandersAreNamedAlikeAndTraceUnderDebugRam) {
    for (int value : {-1, 0, 1, 2}) {
        ScopedParam debug("debug_ram", value);
        Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY), building(Vyk_ROMExpander::BUILD_ROMS);
        EXPECT_EQ("ROMInference", reduceOnly.GetName().str());
        EXPECT_EQ("ROMInference", building.GetName().str());
        EXPECT_EQ(value > 0, building.GetDebug()) << value;
        EXPECT_EQ(1, reduceOnly.GetReduceOnly());
        EXPECT_EQ(0, building.GetReduceOnly());
    }
}

// The entry is the constant's text, bit for bit: an 'X' is kept, and the integer 5 of 8 bits reads
// as "00000101". An empty string is the refusal, given both for a constant with a 'Z' in it and
// for a signal driven by an operator that is no constant.
TEST(RomExpanderTest, ReadsAnEntryOnlyFromAConstantWithoutHighImpedance) {
    const std::string text = R"(top block entries
  port in x : array(3 downto 0)
  op bit1 Const["1"] -> bit1
  op vec Const["01X1"] -> vec
  op int Const[value="00000101", type=integer(8)] -> int
  op zed Const["0Z01"] -> zed
  op inv Not (x) -> inv
end
)";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    const struct {
        const char* signal;
        const char* entry;
    } cases[] = {{"bit1", "1"}, {"vec", "01X1"}, {"int", "00000101"}, {"zed", ""}, {"inv", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        EXPECT_EQ(c.entry, Vyk_ROMExpander::ReadEntry(EdgeNamed(*graph, c.signal)));
    }
}

// A rom_extract on the signal decides alone, so "yes" or a true flag outweighs ram_extract="no";
// ram_extract counts when rom_extract is absent. The texts match in either case of letters ("NO",
// "No"). For mux_extract the text "Force" refuses, while a plain true flag does not.
TEST(RomExpanderTest, ExtractionFollowsRomThenRamExtractAndRefusesForcedMultiplexers) {
    const std::string text = R"(top block extract
  signal plain : bit
  signal rom_no : bit {rom_extract="NO"}
  signal rom_false : bit {rom_extract="false"}
  signal rom_yes_ram_no : bit {rom_extract="yes", ram_extract="no"}
  signal ram_no : bit {ram_extract="No"}
  signal rom_flag_ram_no : bit {rom_extract=true, ram_extract="no"}
  signal forced : bit {mux_extract="Force"}
  signal mux_flag : bit {mux_extract=true}
end
)";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    const struct {
        const char* signal;
        bool allowed;
    } cases[] = {{"plain", true},   {"rom_no", false},         {"rom_false", false}, {"rom_yes_ram_no", true},
                 {"ram_no", false}, {"rom_flag_ram_no", true}, {"forced", false},    {"mux_flag", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        EXPECT_EQ(c.allowed, Vyk_ROMExpander::IsExtractAllowed(EdgeNamed(*graph, c.signal)));
    }
    // No signal means no constraint to read, so extraction is allowed and the call must accept
    // null.
    EXPECT_TRUE(Vyk_ROMExpander::IsExtractAllowed(nullptr));
}

// A two-selector table read by a register instance (so that no rule leaves
// it to the logic optimiser).
std::string RegisteredTable(const std::vector<std::string>& words) {
    // Entry k is chosen when s1 s0 spell k, since s1 comes first among the selectors and is the
    // most significant. The words must be two bits wide to fit q and the D port of FF2, and two
    // selectors reach four of them at most.
    std::ostringstream out;
    out << "top block trim\n  port in s : unsigned(1 downto 0)\n  port in clk : bit\n"
        << "  port out q : array(1 downto 0)\n  op s1 Index[1] (s) -> s1\n  op s0 Index[0] (s) -> s0\n";
    for (size_t k = 0; k < words.size(); ++k)
        out << "  op e" << k << " Const[\"" << words[k] << "\"] -> e" << k << "\n";
    out << "  op m MuxCompact[selectors=2] (";
    // The data inputs come first and the selectors after them, so each entry can end in a comma
    // whatever the number of words.
    for (size_t k = 0; k < words.size(); ++k) out << "e" << k << ", ";
    out << "s1, s0) -> t\n  inst reg FF2 (D=t, Clk=clk, Q=q)\nend\n"
        << "macro FF2\n  port in D : array(1 downto 0)\n  port in Clk : bit\n  port out Q : array(1 downto 0)\n"
        << "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11)\nend\n";
    return out.str();
}

TEST(RomExpanderTest, TrailingDontCareWordsShortenTheTableAndItsAddress) {
    // Words 2 and 3 are wholly unknown and close the table, so two words remain and one address
    // bit is enough. Word 0 is only partly unknown and must stay.
    const std::string text = RegisteredTable({"0X", "10", "XX", "XX"});
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_ROMExpander rom(Vyk_ROMExpander::BUILD_ROMS);
    EXPECT_TRUE(RunPatterns(*graph, {&rom}));
    auto* instance = Vyk_SoleDriver<Vyk_Inst>(EdgeNamed(*graph, "t"));
    ASSERT_TRUE(instance);
    EXPECT_EQ("Mram_t", instance->GetName());
    auto* ram = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(instance));
    ASSERT_TRUE(ram);
    // An 'X' inside a kept word reads '0'.
    EXPECT_EQ((std::vector<std::string>{"00", "10"}), ram->GetInitWords());
    EXPECT_EQ(2, ram->GetSize(0));
    EXPECT_EQ(1, ram->GetAddrWidth(0));
    // The address keeps the last selector: the words differ in it.
    auto* address = Vyk_SoleDriver<Op::Aggregate>(SignalOnPort(instance, ram->GetNameAddr(0)));
    ASSERT_TRUE(address);
    ASSERT_EQ(1, address->GetNbInputPorts());
    // Entries 0 and 1 differ in s0, while s1 is low for both of them. Keeping s1 instead would
    // make both read the same word.
    EXPECT_EQ(EdgeNamed(*graph, "s0"), address->GetInput(0).get());
    // With s1 high the shortened RAM repeats words 0 and 1, which is allowed because the text
    // leaves words 2 and 3 unknown.
    ExpectSameAsText(text, *graph, true);
}

// A table that keeps one word once its don't-cares go would need an
// address of no bit: it is no memory.
TEST(RomExpanderTest, ATableOfOneWordAfterTrimmingIsRefused) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(RegisteredTable({"01", "XX", "XX", "XX"}));
    ASSERT_TRUE(graph);
    Vyk_ROMExpander rom(Vyk_ROMExpander::BUILD_ROMS);
    EXPECT_FALSE(RunPatterns(*graph, {&rom}));
    // A refusal must leave the graph as it was: the multiplexer still drives t.
    EXPECT_TRUE(Vyk_SoleDriver<Op::MuxCompact>(EdgeNamed(*graph, "t")));
    EXPECT_TRUE(InstancesOf(*graph, "RAMB_0").empty());
}

// selectors: s0 (most significant) to s<n-1>; the table feeds a Dffrs
// unless another reader is asked for.
std::string TableIntoRegister(int selectors, const std::vector<std::string>& words, bool secondReader) {
    // Selector i takes bit selectors-1-i of a, so entry k is read when a equals k: with five
    // selectors s0 is a(4) and s4 is a(0). Reset and Set are tied to a constant zero, which leaves
    // a register that only follows its clock.
    std::ostringstream out;
    out << "top block reduce\n  port in a : unsigned(" << selectors - 1 << " downto 0)\n  port in clk : bit\n"
        << "  port out q : array(3 downto 0)\n";
    // An output port named t makes the table's own signal visible outside, so the register is no
    // longer its one reader.
    if (secondReader) out << "  port out t : array(3 downto 0)\n";
    out << "  op zero Const[\"0\"] -> zero\n";
    for (int i = 0; i < selectors; ++i)
        out << "  op s" << i << " Index[" << selectors - 1 - i << "] (a) -> s" << i << "\n";
    for (size_t k = 0; k < words.size(); ++k)
        out << "  op e" << k << " Const[\"" << words[k] << "\"] -> e" << k << "\n";
    out << "  op m MuxCompact[selectors=" << selectors << "] (";
    for (size_t k = 0; k < words.size(); ++k) out << "e" << k << ", ";
    // The last selector closes the operand list and names the result, so the string is complete
    // only with at least one selector.
    for (int i = 0; i < selectors; ++i) out << "s" << i << (i + 1 < selectors ? ", " : ") -> t\n");
    out << "  op reg Dffrs (D=t, Reset=zero, Set=zero, Clock=clk) -> q\nend\n";
    return out.str();
}

// Entries before repeatFrom cycle through eight distinct words, none of them "0011" or "0000", and
// the rest are the tail. With repeatFrom equal to count the tail is never used, and 32 entries end
// in "0111", "1110", so no run of equal words closes the table.
std::vector<std::string> Words(int count, int repeatFrom, const std::string& tail) {
    std::vector<std::string> words;
    const char* const head[] = {"0001", "0110", "1010", "1100", "0101", "1001", "0111", "1110"};
    for (int k = 0; k < count; ++k) words.push_back(k < repeatFrom ? head[k % 8] : tail);
    return words;
}

TEST(RomExpanderTest, RegisteredTableRepeatingOneConstantIsNarrowedButNeverAccepted) {
    // Entries 0 to 3 differ and 4 to 31 are all "0011". An address of 4 or more has s0, s1 or s2
    // high, so those three select the constant and s3, s4 are enough for the rest.
    const std::string text = TableIntoRegister(5, Words(32, 4, "0011"), false);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY);
    // False does not mean untouched here: the graph has been rewritten, as the checks below show,
    // but the run reports no accepted pattern.
    EXPECT_FALSE(RunPatterns(*graph, {&reduceOnly}));

    auto* reg = dynamic_cast<Op::Dffrs*>(NodeNamed(*graph, "reg"));
    ASSERT_TRUE(reg);
    auto* reset = Vyk_SoleDriver<Op::MuxCompact>(reg->GetData().get());
    ASSERT_TRUE(reset);
    ASSERT_EQ(1, reset->GetNbSelectors());
    // The first repeated entry stands for all 28. Address 5 (00101) has s2 high and gets e4, equal
    // to its own e5; address 2 (00010) has the three upper selectors low and gets input 2 of the
    // narrow multiplexer, "1010".
    EXPECT_EQ(EdgeNamed(*graph, "e4"), reset->GetMuxInput(1).get());
    auto* upper = Vyk_SoleDriver<Op::OrN>(reset->GetSelector(0).get());
    ASSERT_TRUE(upper);
    const std::vector<Vyk_Edge_Ptr> upperBits = upper->GetInputEdges();
    ASSERT_EQ(3u, upperBits.size());
    // The OR lists the upper selectors from the least significant, s2, to the most significant,
    // s0, the reverse of their order on the multiplexer.
    EXPECT_EQ(EdgeNamed(*graph, "s2"), upperBits[0].get());
    EXPECT_EQ(EdgeNamed(*graph, "s0"), upperBits[2].get());
    auto* narrow = Vyk_SoleDriver<Op::MuxCompact>(reset->GetMuxInput(0).get());
    ASSERT_TRUE(narrow);
    EXPECT_EQ(4, narrow->GetNbInputs());
    ASSERT_EQ(2, narrow->GetNbSelectors());
    EXPECT_EQ(EdgeNamed(*graph, "s3"), narrow->GetSelector(0).get());
    EXPECT_EQ(EdgeNamed(*graph, "s4"), narrow->GetSelector(1).get());
    ExpectSameAsText(text, *graph, true);
}

TEST(RomExpanderTest, RegisteredTablesThatDoNotQualifyStayWhole) {
    // The first three cases each change one thing in the table narrowed above, its tail or its
    // number of readers; the last two make it smaller.
    const struct {
        const char* why;
        int selectors;
        std::vector<std::string> words;
        bool secondReader;
    } cases[] = {
        {"a tail of zeros", 5, Words(32, 4, "0000"), false},
        {"a tail with an unknown bit", 5, Words(32, 4, "00X1"), false},
        {"a second reader", 5, Words(32, 4, "0011"), true},
        // The plain register counts as no register yet: so small a table
        // is left to the logic optimiser before any narrowing.
        {"eight words", 3, Words(8, 4, "0011"), false},
        {"five words", 3, Words(5, 4, "0011"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(TableIntoRegister(c.selectors, c.words, c.secondReader));
        ASSERT_TRUE(graph);
        Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY);
        EXPECT_FALSE(RunPatterns(*graph, {&reduceOnly}));
        // Both ends are checked, the driver of t and the register's D, because a narrowing could
        // put new logic between them and still leave m in the graph.
        EXPECT_EQ(NodeNamed(*graph, "m"), Vyk_SoleDriver(EdgeNamed(*graph, "t")));
        EXPECT_EQ(EdgeNamed(*graph, "t"), SignalOnPort(NodeNamed(*graph, "reg"), "D"));
    }
}

TEST(RomExpanderTest, NarrowingIsOffWhenItsParameterIsZero) {
    ScopedParam off("rom_mux_reduce", 0);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(TableIntoRegister(5, Words(32, 4, "0011"), false));
    ASSERT_TRUE(graph);
    Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY);
    // The result is not checked because it is false even when the table is narrowed; only the
    // wiring of the register tells the two apart.
    RunPatterns(*graph, {&reduceOnly});
    EXPECT_EQ(EdgeNamed(*graph, "t"), SignalOnPort(NodeNamed(*graph, "reg"), "D"));
}

// The early expander measures, on a table of more entries than the device's
// ROM_OPT_MINSIZE, how many remain without its trailing all-unknown words,
// and leaves the count on the multiplexer for the late expander; a table
// at or below the threshold, one whose unknown words do not close it, and
// a run with the measure switched off leave no count.
TEST(RomExpanderTest, MeasuresTrailingDontCareWordsAboveTheDeviceThreshold) {
    const auto withTail = [](int count, int unknownFrom, const std::string& tail) {
        std::vector<std::string> words = Words(count, count, "");
        for (int k = unknownFrom; k < count; ++k) words[static_cast<size_t>(k)] = tail;
        return words;
    };
    std::vector<std::string> unknownInside = withTail(32, 32, "");
    // Words 10 and 11 are unknown, but the last word, "1110", is known, so nothing can be cut from
    // the end.
    unknownInside[10] = unknownInside[11] = "XXXX";
    const struct {
        const char* why;
        // The table has 32 entries in each case, so a threshold of 31 still measures and 32 does
        // not. A threshold of 0 leaves no count either, although 32 is above it. A measure of -1
        // keeps the measuring on and 0 turns it off.
        int threshold, measure;
        std::vector<std::string> words;
        int kept;  // 0: no count left
    } cases[] = {
        {"twelve unknown words close 32 entries", 16, -1, withTail(32, 20, "XXXX"), 20},
        {"unknown words in small letters", 16, -1, withTail(32, 27, "xxxx"), 27},
        {"just above the threshold", 31, -1, withTail(32, 20, "XXXX"), 20},
        {"at the threshold", 32, -1, withTail(32, 20, "XXXX"), 0},
        {"the default threshold of a device without the key", 0, -1, withTail(32, 20, "XXXX"), 0},
        {"a last word with a known bit", 16, -1, withTail(32, 20, "XXX1"), 0},
        {"unknown words inside the table only", 16, -1, unknownInside, 0},
        {"the measure switched off", 16, 0, withTail(32, 20, "XXXX"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScopedDeviceKey threshold("ROM_OPT_MINSIZE", c.threshold);
        ScopedParam measure("reduce_rom_dont_care", c.measure);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(TableIntoRegister(5, c.words, false));
        ASSERT_TRUE(graph);
        Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY);
        // Measuring only leaves a property behind, so the run reports nothing accepted and the
        // multiplexer must still drive t.
        EXPECT_FALSE(RunPatterns(*graph, {&reduceOnly}));
        Vyk_Node* mux = NodeNamed(*graph, "m");
        ASSERT_EQ(mux, Vyk_SoleDriver(EdgeNamed(*graph, "t")));
        const Vyk_Property* kept = mux->GetProperty("rtl_mux_reduced", 0);
        // A missing property reads as 0, which matches the cases that expect no count. Twelve
        // unknown words at the end of 32 leave 20.
        EXPECT_EQ(c.kept, kept ? kept->GetPropertyInt32() : 0);
    }
}

// The late expander builds the table of the measured entries only, and
// takes the count off the multiplexer.
TEST(RomExpanderTest, TheMeasuredCountShortensTheReadOnlyRam) {
    ScopedDeviceKey threshold("ROM_OPT_MINSIZE", 16);
    std::vector<std::string> words = Words(32, 32, "");
    for (size_t k = 20; k < words.size(); ++k) words[k] = "XXXX";
    const std::string text = TableIntoRegister(5, words, false);
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_ROMExpander reduceOnly(Vyk_ROMExpander::REDUCE_ONLY), building(Vyk_ROMExpander::BUILD_ROMS);
    // The order matters: this run leaves the count that the building run then reads and removes.
    RunPatterns(*graph, {&reduceOnly});
    ASSERT_TRUE(NodeNamed(*graph, "m")->GetProperty("rtl_mux_reduced", 0));
    EXPECT_TRUE(RunPatterns(*graph, {&building}));
    auto* instance = Vyk_SoleDriver<Vyk_Inst>(EdgeNamed(*graph, "t"));
    ASSERT_TRUE(instance);
    auto* ram = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(instance));
    ASSERT_TRUE(ram);
    EXPECT_EQ(20, ram->GetSize(0));
    // Four bits spell only 16 addresses, so 20 words still need all five selectors: here the table
    // gets shorter but its address does not.
    EXPECT_EQ(5, ram->GetAddrWidth(0));
    // The node is looked up and used without a null check, so m must still be in the graph even
    // though the RAM instance now drives t.
    EXPECT_FALSE(NodeNamed(*graph, "m")->GetProperty("rtl_mux_reduced", 0));
    ExpectSameAsText(text, *graph, true);
}

// words register instances named mem<0>...: a memory described so that it
// became flip-flops.
std::string FlipFlopArray(int words) {
    // Four selectors reach 16 registers at most, so words must not exceed 16. Each register holds
    // 16 bits, and they all load the same d, as only their number and their names matter to the
    // advice.
    std::ostringstream out;
    out << "top block array\n  port in s : unsigned(3 downto 0)\n  port in clk : bit\n  port in d : array(15 downto "
           "0)\n"
        << "  port out y : array(15 downto 0)\n";
    for (int i = 0; i < 4; ++i) out << "  op s" << i << " Index[" << 3 - i << "] (s) -> s" << i << "\n";
    for (int k = 0; k < words; ++k) out << "  inst r" << k << " FF16 (D=d, Clk=clk, Q=\"mem<" << k << ">\")\n";
    out << "  op m MuxCompact[selectors=4] (";
    for (int k = 0; k < words; ++k) out << "\"mem<" << k << ">\", ";
    out << "s0, s1, s2, s3) -> y\nend\n"
        << "macro FF16\n  port in D : array(15 downto 0)\n  port in Clk : bit\n  port out Q : array(15 downto 0)\n"
        << "  description Vyk_Macroff(left=15, right=0, kind=9, clk=11)\nend\n";
    return out.str();
}

std::string AdviceFor(int words) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(FlipFlopArray(words));
    // The function returns a value, so a fatal assertion cannot be used. This one still fails the
    // test for an unreadable netlist, whose empty text would otherwise pass as "no advice" in the
    // 15-word check.
    EXPECT_TRUE(graph);
    if (!graph) return std::string();
    // Capturing starts after the netlist is read, so messages from reading it stay out of the
    // text. The text is taken after both the run and Print, so advice given at either point
    // counts.
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_MacroPrint collector(graph.get(), 0);
    Vyk_ROMExpander rom(Vyk_ROMExpander::BUILD_ROMS);
    RunPatterns(*graph, {&rom});
    collector.Print();
    return sink.Text();
}

TEST(RomExpanderTest, AdvisesOnAMultiplexedFlipFlopArrayOf256BitsOrMore) {
    // Sixteen registers of 16 bits make 256 flip-flops, just enough for the advice; fifteen make
    // 240 and must bring none.
    const std::string advice = AdviceFor(16);
    EXPECT_NE(advice.find("HDL ADVISOR - 256 flip-flops were inferred for signal <mem>."), std::string::npos) << advice;
    EXPECT_EQ(AdviceFor(15).find("HDL ADVISOR"), std::string::npos);
}

}  // namespace
