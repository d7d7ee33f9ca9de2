// How the check settles a step: a loop whose value the order of its gates
// would pick is unknown, a chain of clock edges runs to its end, a control
// an element feeds itself acts on its state at once, every storage element
// takes what each moment of the settle shows it (an unknown too), every
// element of an edge samples from before it, and the rounds in which a
// pad's device answers belong to their step (a clock nobody drives makes no
// edge in them that a design without them could not make). Each case is
// judged at the default cycles and at several seeds; two harnesses run many random designs
// against their own lines reordered and against one power-up of their
// unknown initial values.
#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykexpectjudged.h"
#include "support/vykflowcheck.h"
#include "support/vykrandomsettledesign.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kNorLatch =
    "top block norlatch\n"
    "  port in s : bit\n"
    "  port in r : bit\n"
    "  port out q : bit on q\n"
    "  signal q : bit\n"
    "  signal qn : bit\n"
    "  op g1 OrN (r, qn) -> x1\n"
    "  op g2 Not (x1) -> q\n"
    "  op g3 OrN (s, q) -> x2\n"
    "  op g4 Not (x2) -> qn\n"
    "end\n";

const char* const kNorLatchReordered =
    "top block norlatch\n"
    "  port in s : bit\n"
    "  port in r : bit\n"
    "  port out q : bit on q\n"
    "  signal q : bit\n"
    "  signal qn : bit\n"
    "  op g3 OrN (s, q) -> x2\n"
    "  op g4 Not (x2) -> qn\n"
    "  op g1 OrN (r, qn) -> x1\n"
    "  op g2 Not (x1) -> q\n"
    "end\n";

// The set is masked by the reset: when both fall together the latch keeps
// the reset's 0.
const char* const kLatchThatCannotRace =
    "top block norlatch\n"
    "  port in s : bit\n"
    "  port in r : bit\n"
    "  port out q : bit on q\n"
    "  signal q : bit\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op nr Not (r) -> rn\n"
    "  op sa AndN (s, rn) -> masked\n"
    "  op lat Latchrs (D=q, Reset=r, Set=masked, Enable=zero) -> q\n"
    "end\n";

// A ripple counter of n stages, each clocked by the previous one's
// inverted output, powering up at all ones: the first edge carries
// through every stage.
std::string RippleCounter(int n) {
    std::string text = "top block ripple\n  port in clk : bit\n  port out q : unsigned(" + std::to_string(n - 1) +
                       " downto 0) on qa\n";
    for (int i = 0; i < n; ++i)
        text += "  signal q" + std::to_string(i) + " : bit init \"1\"\n  signal qn" + std::to_string(i) + " : bit\n";
    text += "  op zero Const[\"0\"] -> zero\n";
    std::string bits;
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        const std::string clock = i == 0 ? "clk" : "qn" + std::to_string(i - 1);
        text += "  op r" + k + " Dffrs (D=qn" + k + ", Reset=zero, Set=zero, Clock=" + clock + ") -> q" + k + "\n";
        text += "  op n" + k + " Not (q" + k + ") -> qn" + k + "\n";
        bits = (i ? "q" + k + ", " : "q" + k) + bits;
    }
    return text + "  op agg Aggregate (" + bits + ") -> qa\nend\n";
}

std::string Counter(int n) {
    const std::string hi = std::to_string(n - 1);
    return "top block ripple\n  port in clk : bit\n  port out q : unsigned(" + hi + " downto 0) on qa\n" +
           "  signal qa : unsigned(" + hi + " downto 0) init \"" + std::string(static_cast<size_t>(n), '1') + "\"\n" +
           "  op zero Const[\"0\"] -> zero\n  op one Const[\"" + std::string(static_cast<size_t>(n - 1), '0') +
           "1\"] -> one\n  op inc Plus2 (qa, one) -> next\n" +
           "  op reg Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> qa\nend\n";
}

// Registers each clocked by the one before, the first by clk, all loading
// '1' from a power-up of 0: one edge of clk sets them all.
std::string RegisterChain(int n) {
    std::string text =
        "top block chain\n  port in clk : bit\n  port out last : bit on q" + std::to_string(n - 1) + "\n";
    for (int i = 0; i < n; ++i) text += "  signal q" + std::to_string(i) + " : bit init \"0\"\n";
    text += "  op zero Const[\"0\"] -> zero\n  op one Const[\"1\"] -> one\n";
    for (int i = 0; i < n; ++i) {
        const std::string clock = i == 0 ? "clk" : "q" + std::to_string(i - 1);
        text += "  op r" + std::to_string(i) + " Dffrs (D=one, Reset=zero, Set=zero, Clock=" + clock + ") -> q" +
                std::to_string(i) + "\n";
    }
    return text + "end\n";
}

const char* const kChainAllSet =
    "top block chain\n"
    "  port in clk : bit\n"
    "  port out last : bit on q\n"
    "  signal q : bit init \"0\"\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op one Const[\"1\"] -> one\n"
    "  op r Dffrs (D=one, Reset=zero, Set=zero, Clock=clk) -> q\n"
    "end\n";

// A register that clears itself once it loads 1: it reads 0 after every
// edge, whatever it powers up with.
const char* const kSelfClearing =
    "top block selfclear\n"
    "  port in clk : bit\n"
    "  port out q : bit on q\n"
    "  signal q : bit\n"
    "  op one Const[\"1\"] -> one\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op reg Dffrs (D=one, Reset=q, Set=zero, Clock=clk) -> q\n"
    "end\n";

const char* const kSelfClearingMacro =
    "macro MFF_aclr type MFF\n"
    "  description Vyk_Macroff(left=0, right=0, kind=9, clk=11, rst=11, async=true)\n"
    "end\n"
    "top block selfclear\n"
    "  port in clk : bit\n"
    "  port out q : bit on q\n"
    "  signal q : bit\n"
    "  op one Const[\"1\"] -> one\n"
    "  inst reg MFF_aclr (D=one, Clk=clk, AClr=q, Q=q)\n"
    "end\n";

const char* const kStuckAtZero =
    "top block selfclear\n"
    "  port in clk : bit\n"
    "  port out q : bit on q\n"
    "  op zero Const[\"0\"] -> q\n"
    "end\n";

// Two registers that load 1 at one edge and clear each other: both read 0.
const char* const kMutualClear =
    "top block mutual\n"
    "  port in clk : bit\n"
    "  port out a : bit on qa\n"
    "  port out b : bit on qb\n"
    "  signal qa : bit init \"0\"\n"
    "  signal qb : bit init \"0\"\n"
    "  op one Const[\"1\"] -> one\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op ra Dffrs (D=one, Reset=qb, Set=zero, Clock=clk) -> qa\n"
    "  op rb Dffrs (D=one, Reset=qa, Set=zero, Clock=clk) -> qb\n"
    "end\n";

const char* const kMutualZero =
    "top block mutual\n"
    "  port in clk : bit\n"
    "  port out a : bit on z\n"
    "  port out b : bit on z\n"
    "  op zero Const[\"0\"] -> z\n"
    "end\n";

// A register loading 1, reset (or set) asynchronously by a comparison of
// a counter on the same clock with it; the two registers' lines in either
// order.
std::string CompareControlled(const std::string& control, bool counterFirst) {
    const std::string counter = "  op ra Dffrs (D=next, Reset=rst, Set=zero, Clock=clk) -> count\n";
    const std::string flag = control == "Reset" ? "  op rb Dffrs (D=one, Reset=above, Set=zero, Clock=clk) -> flag\n"
                                                : "  op rb Dffrs (D=one, Reset=zero, Set=above, Clock=clk) -> flag\n";
    return std::string(
               "top block compared\n"
               "  port in clk : bit\n"
               "  port in rst : bit\n"
               "  port out o : unsigned(3 downto 0) on flag\n"
               "  port out c : unsigned(3 downto 0) on count\n"
               "  signal flag : unsigned(3 downto 0)\n"
               "  signal count : unsigned(3 downto 0)\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op one Const[\"0001\"] -> one\n"
               "  op inc Plus2 (count, one) -> next\n"
               "  op cmp Sup (count, flag) -> above\n") +
           (counterFirst ? counter + flag : flag + counter) + "end\n";
}

// A register cleared by a gate of an input and another register, which an
// input resets asynchronously in the same step: for a moment the gate
// sees the new input and the first register's old value. The gate's third
// input is a constant 'X' in one design and its '1' in the other: where
// that moment shows the control unknown, the second register may have
// been cleared, and it must not keep its old value as known.
std::string ClearedForAMoment(const char* constant) {
    return std::string(
               "top block moment\n"
               "  port in clk : bit\n"
               "  port in rst : bit\n"
               "  port in a : bit\n"
               "  port out q : bit on q2\n"
               "  signal q1 : bit init \"1\"\n"
               "  signal q2 : bit init \"1\"\n"
               "  op one Const[\"1\"] -> one\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op k Const[\"") +
           constant +
           "\"] -> k\n"
           "  op r1 Dffrs (D=one, Reset=rst, Set=zero, Clock=clk) -> q1\n"
           "  op c AndN (a, q1, k) -> ctl\n"
           "  op r2 Dffrs (D=one, Reset=ctl, Set=zero, Clock=clk) -> q2\n"
           "end\n";
}

// A one-word memory written without a clock, and the latch the flow makes
// of it, enabled by a gate that is on for a moment when rst resets q1
// while a rises: both keep what that moment wrote.
const char* const kLevelWrittenMemory =
    "top block level\n"
    "  port in clk : bit\n"
    "  port in rst : bit\n"
    "  port in a : bit\n"
    "  port in d : bit\n"
    "  port out q : bit on q\n"
    "  signal q1 : bit init \"1\"\n"
    "  signal mem : array(0 downto 0) of bit init \"0\"\n"
    "  op one Const[\"1\"] -> one\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op r1 Dffrs (D=one, Reset=rst, Set=zero, Clock=clk) -> q1\n"
    "  op e AndN (a, q1) -> en\n"
    "  op w MemoryWrite (address=zero, enable=en, data=d) -> mem\n"
    "  op rd MemoryRead[type=bit] (memory=mem, address=zero, enable=one) -> q\n"
    "end\n";

const char* const kLevelWrittenLatch =
    "top block level\n"
    "  port in clk : bit\n"
    "  port in rst : bit\n"
    "  port in a : bit\n"
    "  port in d : bit\n"
    "  port out q : bit on q\n"
    "  signal q1 : bit init \"1\"\n"
    "  signal q : bit init \"0\"\n"
    "  op one Const[\"1\"] -> one\n"
    "  op zero Const[\"0\"] -> zero\n"
    "  op r1 Dffrs (D=one, Reset=rst, Set=zero, Clock=clk) -> q1\n"
    "  op e AndN (a, q1) -> en\n"
    "  op lat Latchrs (D=d, Reset=zero, Set=zero, Enable=en) -> q\n"
    "end\n";

// A storage element on a clock nobody drives, beside a pad whose driver
// holds a constant: 'X' keeps the pad driven, 'Z' releases it, so that the
// bench answers there within the step. The element powers up known and
// may load only from the second step on, however many rounds a step takes.
std::string OpenClockBesidePad(const char* pad, const std::string& macros, const std::string& element) {
    return macros +
           "top block openclock\n"
           "  port in d : unsigned(1 downto 0)\n"
           "  port in a : unsigned(1 downto 0)\n"
           "  port inout p : bit\n"
           "  port out q : unsigned(1 downto 0) on r\n"
           "  signal p : bit multidriven\n"
           "  signal r : unsigned(1 downto 0) init \"01\"\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one Const[\"1\"] -> one\n"
           "  op pv Const[\"" +
           pad +
           "\"] -> pv\n"
           "  op pt Tri (input=pv, control=zero) -> p\n" +
           element + "end\n";
}

const char* const kOpenClockRegister = "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=open) -> r\n";
const char* const kOpenClockRegisterMacro = "  inst reg MFF (D=d, Clk=open, Q=r)\n";
const char* const kRegisterMacro =
    "macro MFF\n  description Vyk_Macroff(left=1, right=0, kind=9, init=\"01\", clk=11)\nend\n";
const char* const kOpenClockMemory =
    "  signal mem : array(0 to 3) of unsigned(1 downto 0) init \"01010101\"\n"
    "  op wr ClockedMemoryWrite (address=a, enable=one, data=d, clock=open) -> mem\n"
    "  op rd MemoryRead (memory=mem, address=a, enable=one) -> r\n";
const char* const kOpenClockRam = "  inst u MRAM (addrA=a, clkA=open, weA=one, diA=d, addrB=a, doB=r)\n";
const char* const kRamMacro =
    "macro MRAM\n  description Vyk_MacroRam(type=2, init=[\"01\", \"01\", \"01\", \"01\"], "
    "port_list=[\"write depth=4 width=2 addr=2 clk=11 we=11\", \"read depth=4 width=2 addr=2\"])\nend\n";

struct SettleCase {
    const char* name;
    std::string original;
    std::string rewritten;
    bool equivalent;
};

std::vector<SettleCase> SettleCases() {
    return {
        {"NOR latch against its gates reordered", kNorLatch, kNorLatchReordered, true},
        {"NOR latch reordered against the NOR latch", kNorLatchReordered, kNorLatch, true},
        {"NOR latch as the rewrite of a latch that cannot race", kLatchThatCannotRace, kNorLatch, false},
        {"65-stage ripple counter against a counter", RippleCounter(65), Counter(65), true},
        {"66-stage ripple counter against a counter", Counter(66), RippleCounter(66), true},
        {"66 registers each clocked by the one before", kChainAllSet, RegisterChain(66), true},
        {"register that clears itself", kStuckAtZero, kSelfClearing, true},
        {"register macro that clears itself", kStuckAtZero, kSelfClearingMacro, true},
        {"two registers that clear each other", kMutualZero, kMutualClear, true},
        {"reset by a comparison, lines in either order", CompareControlled("Reset", true),
         CompareControlled("Reset", false), true},
        {"reset by a comparison, the other way", CompareControlled("Reset", false), CompareControlled("Reset", true),
         true},
        {"set by a comparison, lines in either order", CompareControlled("Set", true), CompareControlled("Set", false),
         true},
        {"control unknown for a moment against one resolution of it", ClearedForAMoment("X"), ClearedForAMoment("1"),
         true},
        {"memory written without a clock against its latch", kLevelWrittenMemory, kLevelWrittenLatch, true},
        {"latch against the memory written without a clock", kLevelWrittenLatch, kLevelWrittenMemory, true},
        {"register on an open clock, the rewrite releasing a pad", OpenClockBesidePad("X", "", kOpenClockRegister),
         OpenClockBesidePad("Z", "", kOpenClockRegister), true},
        {"register on an open clock against its macro releasing a pad", OpenClockBesidePad("X", "", kOpenClockRegister),
         OpenClockBesidePad("Z", kRegisterMacro, kOpenClockRegisterMacro), true},
        {"register macro on an open clock against the register releasing a pad",
         OpenClockBesidePad("X", kRegisterMacro, kOpenClockRegisterMacro),
         OpenClockBesidePad("Z", "", kOpenClockRegister), true},
        {"memory written on an open clock against its RAM releasing a pad",
         OpenClockBesidePad("X", "", kOpenClockMemory), OpenClockBesidePad("Z", kRamMacro, kOpenClockRam), true},
    };
}

TEST(EquivalenceSettle, EachCaseIsJudgedAtEverySeed) {
    for (const SettleCase& c : SettleCases()) {
        SCOPED_TRACE(c.name);
        Vyk_ExpectJudgedAtEverySeed(c.original, c.rewritten, c.equivalent);
    }
}

// What the flow writes of a design with a loop, an edge chain or a
// register clearing itself must pass, at bus and bit level.
TEST(EquivalenceSettle, FlowOutputPasses) {
    const std::vector<std::pair<const char*, std::string>> designs = {
        {"NOR latch", kNorLatch},
        {"ripple counter", RippleCounter(65)},
        {"register that clears itself", kSelfClearing},
        {"reset by a comparison", CompareControlled("Reset", false)},
        {"memory written without a clock", kLevelWrittenMemory},
    };
    for (const auto& design : designs) {
        SCOPED_TRACE(design.first);
        Vyk_ExpectFlowOutputPassesAtEverySeed(design.second, false);
    }
}

// A ring of edges that never settles: a toggles at each rising edge of
// tick, b at each falling one, and tick is their xor with go, so that every
// edge makes the next. Once go starts it, both show unknown, not where the
// rounds stopped.
TEST(EquivalenceSettle, RingOfEdgesIsUnknown) {
    const auto graph = Vyk_ReadTestNetlist(
        "top block ring\n"
        "  port in go : bit\n"
        "  port out a : bit on qa\n"
        "  port out b : bit on qb\n"
        "  signal qa : bit init \"0\"\n"
        "  signal qb : bit init \"0\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op na Not (qa) -> qa_n\n"
        "  op nb Not (qb) -> qb_n\n"
        "  op x XorN (qa, qb, go) -> tick\n"
        "  op nt Not (tick) -> tick_n\n"
        "  op ra Dffrs (D=qa_n, Reset=zero, Set=zero, Clock=tick) -> qa\n"
        "  op rb Dffrs (D=qb_n, Reset=zero, Set=zero, Clock=tick_n) -> qb\n"
        "end\n");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("go", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("a"), "0");
    EXPECT_EQ(evaluator.GetPortValue("b"), "0");
    evaluator.SetInput("go", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("a"), "X");
    EXPECT_EQ(evaluator.GetPortValue("b"), "X");
}

// A NOR latch set and then released keeps its 1, and reset and released
// its 0: a loop's cells read as old what the last step settled on, not a
// value they passed through while it settled.
TEST(EquivalenceSettle, NorLatchKeepsWhatItWasLeft) {
    const auto graph = Vyk_ReadTestNetlist(kNorLatch);
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"10", "1"}, {"00", "1"}, {"01", "0"}, {"00", "0"}, {"10", "1"}, {"00", "1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("s r = " + step.first);
        evaluator.SetInput("s", step.first.substr(0, 1));
        evaluator.SetInput("r", step.first.substr(1, 1));
        evaluator.Settle();
        EXPECT_EQ(evaluator.GetPortValue("q"), step.second);
    }
}

// At power-up every register first shows the state it powers up with,
// and only then do the controls act on it: a register whose reset comes
// through a gate from another one that powers up releasing it keeps its
// value, and one that clears itself reads 0 before any edge.
TEST(EquivalenceSettle, PowerUpStartsFromTheStoredState) {
    const auto graph = Vyk_ReadTestNetlist(
        "top block powerup\n"
        "  port in clk : bit\n"
        "  port out held : bit on q2\n"
        "  port out cleared : bit on q3\n"
        "  signal q1 : bit init \"1\"\n"
        "  signal q2 : bit init \"1\"\n"
        "  signal q3 : bit init \"1\"\n"
        "  op one Const[\"1\"] -> one\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op r1 Dffrs (D=one, Reset=zero, Set=zero, Clock=clk) -> q1\n"
        "  op n1 Not (q1) -> q1n\n"
        "  op r2 Dffrs (D=one, Reset=q1n, Set=zero, Clock=clk) -> q2\n"
        "  op r3 Dffrs (D=one, Reset=q3, Set=zero, Clock=clk) -> q3\n"
        "end\n");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("clk", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("held"), "1");
    EXPECT_EQ(evaluator.GetPortValue("cleared"), "0");
}

// Each of 300 random designs against a form of itself that must be
// equivalent: the first design is the generated one, the second what
// `variant` makes of its text for the seed.
void ExpectRandomDesignsMatch(bool unknownInitialValues, const char* variantName,
                              const std::function<std::string(const std::string&, uint32_t)>& variant) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Vyk_RandomSettleOptions options;
        options.seed = seed;
        options.unknownInitialValues = unknownInitialValues;
        const std::string text = Vyk_GenerateRandomSettleDesign(options);
        const std::string other = variant(text, seed);
        const auto original = Vyk_ReadTestNetlist(text);
        const auto rewritten = Vyk_ReadTestNetlist(other);
        ASSERT_TRUE(original && rewritten) << text;
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::Compare(*original, *rewritten, Vyk_EquivalenceOptions(100, seed));
        ASSERT_TRUE(result.equivalent) << result.ToString() << "\n" << text << "\n" << variantName << ":\n" << other;
    }
}

TEST(EquivalenceSettle, RandomDesignsMatchTheirLinesReordered) {
    ExpectRandomDesignsMatch(false, "reordered", [](const std::string& text, uint32_t seed) {
        return Vyk_ShuffleOperatorLines(text, seed * 7919u);
    });
}

TEST(EquivalenceSettle, RandomDesignsMatchOnePowerUpOfTheirUnknowns) {
    ExpectRandomDesignsMatch(true, "powered up", [](const std::string& text, uint32_t seed) {
        return Vyk_FixInitialValues(text, seed * 104729u);
    });
}

}  // namespace
