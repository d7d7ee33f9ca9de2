// The check steps its designs on the hardware's time: each clock bit on its
// own (two clocks packed in one vector, a port with a clock bit and data
// bits), clocks traced through gates, pads and black box pins to the bits
// they depend on, and registers that decide what they load from the values
// just before the edge, their asynchronous controls included. Each pair is
// judged at the default cycles and at several seeds: a rewrite that keeps
// the circuit passes at every one, one that changes it fails at every one.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykstimulus.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

const char* const kBoxes =
    "macro Osc\n"
    "  port in a : bit\n"
    "  port out o : unsigned(1 downto 0)\n"
    "end\n"
    "macro MFF_aclr type MFF\n"
    "  description Vyk_Macroff(left=0, right=0, kind=9, clk=11, rst=11, async=true)\n"
    "end\n";

// One register r loading d on a clock bit taken from a vector.
std::string OnVectorBit(const char* clockBit, const char* dataBit) {
    return std::string(kBoxes) +
           "top block t\n"
           "  port in p : unsigned(1 downto 0)\n"
           "  port in d : bit\n"
           "  port out q : bit\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op c Index[" +
           clockBit +
           "] (p) -> c\n"
           "  op pd Index[0] (p) -> pd\n"
           "  op r Dffrs (D=" +
           dataBit + ", Reset=zero, Set=zero, Clock=c) -> q\nend\n";
}

// The same as a bit-level design: the port's bits are ports of their own.
const char* const kOnVectorBitAtBitLevel =
    "top block t\n"
    "  port in \"p<1>\" : bit\n"
    "  port in \"p<0>\" : bit\n"
    "  port in d : bit\n"
    "  port out q : bit\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op r Dffrs (D=\"p<0>\", Reset=zero, Set=zero, Clock=\"p<1>\") -> q\n"
    "end\n";

// A black box whose output vector carries a clock bit and a data bit.
std::string OnBoxBit(const char* dataBit) {
    return std::string(kBoxes) +
           "top block t\n"
           "  port in d : bit\n"
           "  port out q : bit\n"
           "  signal o : unsigned(1 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  inst u1 Osc (a=d, o=o)\n"
           "  op c Index[1] (o) -> c\n"
           "  op od Index[" +
           dataBit +
           "] (o) -> od\n"
           "  op r Dffrs (D=od, Reset=zero, Set=zero, Clock=c) -> q\nend\n";
}

// A 20-bit counter from 0 on the clock gclk that the lines make; a wrong
// rewrite shows 0 instead of 100, so the clock must tick a hundred times.
// The design shows sel too: read as data, it changes between the edges.
// forwarded: the design shows clk and en as well (co, eo).
std::string Counter(const std::string& clocking, bool wrongAtHundred, bool forwarded = false) {
    std::string text = std::string(kBoxes) +
                       "top block t\n"
                       "  port in clk : bit\n"
                       "  port in clk2 : bit\n"
                       "  port in sel : bit\n"
                       "  port in en : bit\n"
                       "  port inout pad : bit\n"
                       "  port out q : unsigned(19 downto 0)\n"
                       "  port out s : bit\n" +
                       std::string(forwarded ? "  port out co : bit\n  port out eo : bit\n"
                                               "  op fc Buffer (clk) -> co\n  op fe Buffer (en) -> eo\n"
                                             : "") +
                       "  signal pad : bit multidriven\n"
                       "  signal gclk : bit\n"
                       "  signal cnt : unsigned(19 downto 0) init \"00000000000000000000\"\n"
                       "  op zero Const[\"0\"] -> zero\n"
                       "  op one Const[\"1\"] -> one\n"
                       "  op inc Const[\"00000000000000000001\"] -> inc\n"
                       "  op zeros Const[\"00000000000000000000\"] -> zeros\n"
                       "  op hundred Const[\"00000000000001100100\"] -> hundred\n"
                       "  op shown Buffer (sel) -> s\n"
                       "  op add Plus2 (cnt, inc) -> nxt\n"
                       "  op r Dffrs (D=nxt, Reset=zero, Set=zero, Clock=gclk) -> cnt\n" +
                       clocking;
    if (wrongAtHundred)
        text +=
            "  op hit Equal (cnt, hundred) -> hit\n"
            "  op m MuxCompact[selectors=1] (cnt, zeros, hit) -> q\n";
    else text += "  op m Buffer (cnt) -> q\n";
    return text + "end\n";
}

// The same counter wrong at 80 rather than 100: a gated clock ticks some
// three times for a plain clock's four.
std::string AtEighty(std::string text) {
    const std::string hundred = "00000000000001100100";
    const size_t at = text.find(hundred);
    if (at != std::string::npos) text.replace(at, hundred.size(), "00000000000001010000");
    return text;
}

const char* const kThroughAnd = "  op g AndN (clk, one) -> gclk\n";
const char* const kDirect = "  op g Buffer (clk) -> gclk\n";
const char* const kThroughMux = "  op g MuxCompact[selectors=1] (clk, clk2, sel) -> gclk\n";
const char* const kThroughLatchGate =
    "  op nclk Not (clk) -> clk_n\n"
    "  op l Latchrs (D=one, Reset=zero, Set=zero, Enable=clk_n) -> en_l\n"
    "  op g AndN (clk, en_l) -> gclk\n";
const char* const kThroughPad = "  op g Buffer (pad) -> gclk\n";
// A clock gated by an enable: en changes with the data, between the edges,
// whether or not the design reads clk as data too.
const char* const kGatedByEnable = "  op g AndN (clk, en) -> gclk\n";

// A reset synchronizer's second stage: b, reset by a (which loads rst),
// loads d; both on clk, both starting in reset. body makes b.
std::string Synchronizer(const std::string& body) {
    return std::string(kBoxes) +
           "top block t\n"
           "  port in clk : bit\n"
           "  port in rst : bit\n"
           "  port in d : bit\n"
           "  port out q : bit on b\n"
           "  signal a : bit init \"1\"\n"
           "  signal b : bit init \"0\"\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op ra Dffrs (D=rst, Reset=zero, Set=zero, Clock=clk) -> a\n"
           "  op na Not (a) -> a_n\n"
           "  op nrst Not (rst) -> rst_n\n" +
           body + "end\n";
}

// A register reset by an input, on a clock gated by an enable that the
// design also shows: the enable changes with the data, so an edge may come
// with the reset's release, and the register decides from the reset as it
// stood before the edge. body makes q.
std::string GatedWithReset(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in en : bit\n"
           "  port in rst : bit\n"
           "  port in d : bit\n"
           "  port out q : bit\n"
           "  port out eo : bit\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op g AndN (clk, en) -> gclk\n"
           "  op fe Buffer (en) -> eo\n"
           "  op nrst Not (rst) -> rst_n\n" +
           body + "end\n";
}

const char* const kGatedReset = "  op r Dffrs (D=d, Reset=rst, Set=zero, Clock=gclk) -> q\n";
const char* const kGatedResetMasked =
    "  op m AndN (d, rst_n) -> dm\n"
    "  op r Dffrs (D=dm, Reset=rst, Set=zero, Clock=gclk) -> q\n";

const char* const kResetByA = "  op rb Dffrs (D=d, Reset=a, Set=zero, Clock=clk) -> b\n";
const char* const kDataHeldInReset =
    "  op hold AndN (d, a_n) -> dh\n"
    "  op rb Dffrs (D=dh, Reset=a, Set=zero, Clock=clk) -> b\n";
const char* const kResetDropped =
    "  op hold AndN (d, rst_n) -> dh\n"
    "  op rb Dffrs (D=dh, Reset=zero, Set=zero, Clock=clk) -> b\n";
const char* const kMacroResetByA = "  inst rb MFF_aclr (D=d, Clk=clk, AClr=a, Q=b)\n";
const char* const kMacroDataHeldInReset =
    "  op hold AndN (d, a_n) -> dh\n"
    "  inst rb MFF_aclr (D=dh, Clk=clk, AClr=a, Q=b)\n";

Result Compare(const std::string& original, const std::string& rewritten, uint32_t seed) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) {
        Result none;
        none.comparable = false;
        none.message = "a netlist could not be read";
        return none;
    }
    Vyk_EquivalenceOptions options;
    options.seed = seed;
    return Vyk_EquivalenceCheck::Compare(*a, *b, options);
}

TEST(EquivalenceTime, EachPairIsJudgedAsTheHardwareRunsAtEverySeed) {
    const struct {
        const char* what;
        std::string original, rewritten;
        bool equivalent;
    } kPairs[] = {
        {"a register moved from one clock of a vector to the other", OnVectorBit("1", "d"), OnVectorBit("0", "d"),
         false},
        {"the clock bit of a port read for its data bit", OnVectorBit("1", "pd"), OnVectorBit("1", "c"), false},
        {"the clock bit of a black box's output read for its data bit", OnBoxBit("0"), OnBoxBit("1"), false},
        {"a port with a clock bit and a data bit, at bit level", OnVectorBit("1", "pd"), kOnVectorBitAtBitLevel, true},
        {"a counter clocked through AndN(clk, '1')", Counter(kThroughAnd, false), Counter(kThroughAnd, true), false},
        {"a counter clocked through a clock multiplexer", Counter(kThroughMux, false), Counter(kThroughMux, true),
         false},
        {"a counter clocked through a latch-based clock gate", Counter(kThroughLatchGate, false),
         Counter(kThroughLatchGate, true), false},
        {"a counter clocked through an inout pad", Counter(kThroughPad, false), Counter(kThroughPad, true), false},
        {"a counter clocked through AndN(clk, en), wrong at 80", Counter(kGatedByEnable, false),
         AtEighty(Counter(kGatedByEnable, true)), false},
        {"a counter clocked through AndN(clk, en), clk and en forwarded to outputs, wrong at 80",
         Counter(kGatedByEnable, false, true), AtEighty(Counter(kGatedByEnable, true, true)), false},
        {"a clock through AndN(clk, '1') against the clock itself", Counter(kThroughAnd, false),
         Counter(kDirect, false), true},
        {"a reset synchronizer holding its data at 0 while reset", Synchronizer(kResetByA),
         Synchronizer(kDataHeldInReset), true},
        {"a reset synchronizer that drops its reset", Synchronizer(kResetByA), Synchronizer(kResetDropped), false},
        {"a reset read before the gated edge its enable makes", GatedWithReset(kGatedReset),
         GatedWithReset(kGatedResetMasked), true},
        {"a register macro's asynchronous clear released by the edge", Synchronizer(kMacroResetByA),
         Synchronizer(kMacroDataHeldInReset), true},
    };
    for (const auto& pair : kPairs)
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(pair.what) + ", seed " + std::to_string(seed));
            const Result result = Compare(pair.original, pair.rewritten, seed);
            EXPECT_TRUE(result.comparable) << result.ToString();
            EXPECT_EQ(result.equivalent, pair.equivalent) << result.ToString();
            if (pair.equivalent) {
                EXPECT_GT(result.comparedBits, 0L);
            }
        }
}

// The rising edges the counter's register sees over the default 200
// cycles: its count at the end.
long EdgesSeen(const std::string& design, uint32_t seed) {
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(design, "t.vnl");
    if (!graph) return -1;
    Vyk_NetlistEvaluator evaluator(*graph);
    Vyk_RunStimulus(evaluator.GetPorts(), {&evaluator}, Vyk_EquivalenceOptions().cycles, seed, -1,
                    [](const Vyk_StimulusStep&) { return false; });
    return std::stol(evaluator.GetPortValue("q"), nullptr, 2);
}

// A clock gated by an enable gives its register about as many edges as a
// plain clock (some three for four), whether or not the design reads the
// clock as data too: the clock toggles at the clock steps, the enable
// changes with the data.
TEST(EquivalenceTime, AGatedClockTicksAboutAsOftenAsAPlainOne) {
    long plain = 0;
    long gated = 0;
    long forwarded = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const long direct = EdgesSeen(Counter(kDirect, false), seed);
        const long byEnable = EdgesSeen(Counter(kGatedByEnable, false), seed);
        const long both = EdgesSeen(Counter(kGatedByEnable, false, true), seed);
        EXPECT_GT(direct, 130);
        EXPECT_GT(byEnable, 90);
        EXPECT_GT(both, 90);
        plain += direct;
        gated += byEnable;
        forwarded += both;
    }
    EXPECT_GT(gated * 10, plain * 7) << gated << " edges gated against " << plain << " plain";
    EXPECT_GT(forwarded * 10, plain * 7) << forwarded << " edges gated against " << plain << " plain";
}

// Which bits of which ports the evaluator steps as clocks: a vector's
// clock bit alone, a clock through a gate, but not a gate's enable that the
// design also reads as data.
TEST(EquivalenceTime, ClocksAreFoundBitByBitThroughGates) {
    const std::string gatedWithData = std::string(kBoxes) +
                                      "top block t\n"
                                      "  port in clk : bit\n"
                                      "  port in en : bit\n"
                                      "  port in d : bit\n"
                                      "  port out q : bit\n"
                                      "  port out e : bit\n"
                                      "  op zero Const[\"0\"] -> zero\n"
                                      "  op g AndN (clk, en) -> gclk\n"
                                      "  op r Dffrs (D=d, Reset=zero, Set=zero, Clock=gclk) -> q\n"
                                      "  op b Buffer (en) -> e\n"
                                      "end\n";
    const struct {
        const char* what;
        std::string design;
        const char* port;
        std::vector<bool> clockBits;
    } kCases[] = {
        {"a vector's clock bit", OnVectorBit("1", "pd"), "p", {true, false}},
        {"a clock through a gate", gatedWithData, "clk", {true}},
        {"a gate's enable read as data too", gatedWithData, "en", {}},
        {"a gated clock the design forwards, as is its enable", Counter(kGatedByEnable, false, true), "clk", {true}},
        {"the enable of a gated clock the design forwards", Counter(kGatedByEnable, false, true), "en", {}},
        {"a clock multiplexer's select read as data too", Counter(kThroughMux, false), "sel", {}},
        {"a clock through a multiplexer", Counter(kThroughMux, false), "clk2", {true}},
        {"a clock through a latch-based gate", Counter(kThroughLatchGate, false), "clk", {true}},
        {"a clock through an inout pad", Counter(kThroughPad, false), "pad", {true}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(c.design, "t.vnl");
        ASSERT_TRUE(graph);
        const Vyk_NetlistEvaluator evaluator(*graph);
        const Vyk_NetlistEvaluator::PortInfo* port = evaluator.FindPort(c.port);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->clock, !c.clockBits.empty());
        EXPECT_EQ(port->clockBits, c.clockBits);
    }
}

}  // namespace
