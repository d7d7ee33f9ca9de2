// A memory's FULL_RANGE may be written "[0:15][7:0]", "(0 to 15)(7 downto
// 0)" or "0 to 15, 7 downto 0": the same memories in each grammar go through
// the whole flow the same way, to the same messages and the same written
// netlist, and the result computes what the memories did.
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykstepchecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Builds one netlist of six memories three times, with the ranges in FULL_RANGE spelled in a
// different grammar each time, and compares what the flow makes of them. A Grammar turns a list of
// ranges into text, Memories puts that text into the netlist, and Infer runs the flow and returns
// the messages and the written result. The bracket run is checked for the expected RAMs first and
// then serves as the reference for the other two.
struct Range {
    long left;
    long right;
};

using Grammar = std::function<std::string(const std::vector<Range>&)>;

// Equal bounds count as "downto"; {0, 3} gives "to" and {3, 0} gives "downto".
std::string Direction(const Range& r) { return r.left < r.right ? " to " : " downto "; }

// This grammar has no word for the direction; the order of the bounds alone carries it, as in
// [0:15] against [7:0].
std::string Brackets(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& r : ranges) text += "[" + std::to_string(r.left) + ":" + std::to_string(r.right) + "]";
    return text;
}

std::string Parentheses(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& r : ranges) text += "(" + std::to_string(r.left) + Direction(r) + std::to_string(r.right) + ")";
    return text;
}

std::string Commas(const std::vector<Range>& ranges) {
    std::string text;
    // The separator depends on the text gathered so far, so the first range gets none and a memory
    // with a single range has no comma at all.
    for (const Range& r : ranges)
        text += (text.empty() ? "" : ", ") + std::to_string(r.left) + Direction(r) + std::to_string(r.right);
    return text;
}

// Memories that meet each port rule the shape drives: one-bit writes of a
// word (compacted to the word, an ascending word among them), a shared
// constant address prefix (the memory shrinks), two reads a multiplexer
// chooses, a plain register file, and a memory of bits.
std::string Memories(const Grammar& shape) {
    // The shape is used only inside the FULL_RANGE values; the declared signal types are the same
    // in each grammar. The ranges passed must therefore repeat the type beside them, as {7, 4} and
    // {0, 3} do for ascend.
    std::string text =
        "top block shapes\n"
        "  port in clk : bit\n  port in en : bit\n  port in sel : bit\n"
        "  port in wa : unsigned(1 downto 0)\n  port in ra : unsigned(1 downto 0)\n"
        "  port in pa : unsigned(4 downto 0)\n  port in pb : unsigned(4 downto 0)\n"
        "  port in fa : unsigned(3 downto 0)\n  port in fb : unsigned(3 downto 0)\n"
        "  port in d : array(3 downto 0)\n  port in e : array(0 to 3)\n  port in w : array(7 downto 0)\n"
        "  port in b : bit\n"
        "  port out qs : array(3 downto 0)\n  port out qa : array(0 to 3)\n  port out qp : array(7 downto 0)\n"
        "  port out qm : array(7 downto 0)\n  port out qf : array(7 downto 0)\n  port out qb : bit\n"
        "  signal slices : array(0 to 3) of array(3 downto 0) multidriven {FULL_RANGE=\"" +
        shape({{0, 3}, {3, 0}}) +
        "\", ORIG_DEPTH=4}\n"
        "  signal ascend : array(7 downto 4) of array(0 to 3) multidriven {FULL_RANGE=\"" +
        shape({{7, 4}, {0, 3}}) +
        "\", ORIG_DEPTH=4}\n"
        "  signal prefixed : array(0 to 127) of array(7 downto 0) {FULL_RANGE=\"" +
        shape({{0, 127}, {7, 0}}) +
        "\"}\n"
        "  signal muxed : array(15 downto 0) of array(7 downto 0) {FULL_RANGE=\"" +
        shape({{15, 0}, {7, 0}}) +
        "\", ORIG_DEPTH=16}\n"
        "  signal file : array(0 to 15) of array(7 downto 0) {FULL_RANGE=\"" +
        shape({{0, 15}, {7, 0}}) +
        "\", ORIG_DEPTH=16}\n"
        "  signal bits : array(0 to 15) {FULL_RANGE=\"" +
        shape({{0, 15}}) +
        "\", ORIG_DEPTH=16}\n"
        "  op one Const[\"1\"] -> one\n";
    // Each pass adds one one-bit write to slices and one to ascend. The four passes share the
    // enable, the clock and the word address wa, so together they write one whole word.
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        // Spells k as two binary digits: k = 2 gives "10".
        const std::string rank = std::string(1, k & 2 ? '1' : '0') + (k & 1 ? '1' : '0');
        // The address is wa followed by the two digits, so pass k writes bit 4 * wa + k. The data
        // bit follows the direction of the word: for k = 1, slices takes index 2 of the descending
        // d, and ascend takes index 1 of the ascending e.
        text += "  op r" + n + " Const[\"" + rank + "\"] -> r" + n + "\n  op a" + n + " Aggregate (wa, r" + n +
                ") -> a" + n + "\n  op sd" + n + " Index[" + std::to_string(3 - k) + "] (d) -> sd" + n + "\n  op sw" +
                n + " ClockedMemoryWrite (address=a" + n + ", enable=en, data=sd" + n +
                ", clock=clk) -> slices\n  op ad" + n + " Index[" + n + "] (e) -> ad" + n + "\n  op aw" + n +
                " ClockedMemoryWrite (address=a" + n + ", enable=en, data=ad" + n + ", clock=clk) -> ascend\n";
    }
    // The constant "01" in front of the five bits of pa or pb limits prefixed to addresses 32 to
    // 63, so 32 of its 128 words are ever used. In muxed, one read shares the write address fa and
    // the other uses fb.
    text +=
        "  op sr MemoryRead (memory=slices, address=ra, enable=one) -> qs\n"
        "  op ar MemoryRead (memory=ascend, address=ra, enable=one) -> qa\n"
        "  op k Const[\"01\"] -> k\n  op pwa Aggregate (k, pa) -> pwa\n  op pra Aggregate (k, pb) -> pra\n"
        "  op pw ClockedMemoryWrite (address=pwa, enable=en, data=w, clock=clk) -> prefixed\n"
        "  op pr MemoryRead (memory=prefixed, address=pra, enable=one) -> qp\n"
        "  op mw ClockedMemoryWrite (address=fa, enable=en, data=w, clock=clk) -> muxed\n"
        "  op m1 MemoryRead (memory=muxed, address=fa, enable=one) -> m1\n"
        "  op m2 MemoryRead (memory=muxed, address=fb, enable=one) -> m2\n"
        "  op mm MuxCompact[selectors=1] (m1, m2, sel) -> qm\n"
        "  op fw ClockedMemoryWrite (address=fa, enable=en, data=w, clock=clk) -> file\n"
        "  op fr MemoryRead (memory=file, address=fb, enable=one) -> qf\n"
        "  op bw ClockedMemoryWrite (address=fa, enable=en, data=b, clock=clk) -> bits\n"
        "  op br MemoryRead (memory=bits, address=fb, enable=one) -> qb\n"
        "end\n";
    return text;
}

struct Inferred {
    std::string messages;
    std::string written;
};

// Expectations inside report flow and writer errors without stopping the run, so the caller still
// gets both texts to compare.
Inferred Infer(const std::string& text) {
    Inferred run;
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    // An unreadable netlist gives empty texts. The test still notices, because it searches the
    // messages of the bracket run for RAMs that must be there.
    if (!graph) return run;
    Port::CapturingSink messages;
    {
        // The sink is in place for the flow alone, so messages from reading the netlist or from
        // the later rewrite check do not enter the comparison.
        Port::ScopedMsgSink sink(messages);
        std::string report;
        Vyk_RunFlowCheckingSteps(*graph, report);
        EXPECT_EQ("", report);
    }
    for (const Port::MsgRecord& record : messages.records()) run.messages += record.text;
    // The CPU time differs from run to run, so it is cut out; otherwise equal runs would compare
    // as different.
    run.messages = std::regex_replace(run.messages, std::regex("CPUSTAT : [0-9.]+ s"), "CPUSTAT");
    std::string reason;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &run.written, &reason)) << reason;
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    // The flow has changed the graph in place, so the original to compare it with is read again
    // from the text.
    Vyk_ExpectRewriteHolds(
        "memories", [&text]() { return Vyk_ReadTestNetlist(text); }, *graph, options);
    return run;
}

// A memory signal the flow keeps keeps its FULL_RANGE text as written.
std::string WithoutFullRangeTexts(const std::string& written) {
    // The pattern stops at the next quote, so each attribute is replaced by itself and the text
    // between two of them stays in the comparison.
    return std::regex_replace(written, std::regex("FULL_RANGE=\"[^\"]*\""), "FULL_RANGE=...");
}

TEST(RamFullRange, EveryGrammarGivesTheSameMemories) {
    const Inferred brackets = Infer(Memories(Brackets));
    // Runs that all aborted in the same way would also compare equal, so the reference must first
    // be shown to have worked.
    EXPECT_EQ(std::string::npos, brackets.messages.find("Aborting")) << brackets.messages;
    // Four words of four bits, although the netlist writes this memory one bit at a time.
    EXPECT_NE(std::string::npos, brackets.messages.find("Found 4x4-bit dual-port RAM <Mram_slices>"))
        << brackets.messages;
    // 32 words and not the declared 128, since the constant address prefix reaches only a quarter
    // of them.
    EXPECT_NE(std::string::npos, brackets.messages.find("Found 32x8-bit dual-port RAM <Mram_prefixed>"))
        << brackets.messages;
    const struct {
        const char* name;
        Grammar shape;
    } others[] = {{"parentheses", Parentheses}, {"commas", Commas}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const Inferred run = Infer(Memories(other.shape));
        EXPECT_EQ(brackets.messages, run.messages);
        // Only the FULL_RANGE texts may differ between the grammars; the rest of the written
        // netlist must match exactly.
        EXPECT_EQ(WithoutFullRangeTexts(brackets.written), WithoutFullRangeTexts(run.written));
    }
}

}  // namespace
