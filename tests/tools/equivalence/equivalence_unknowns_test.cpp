// Where the original knows an output bit and the rewritten design does not,
// the check resolves the rewritten design's unknowns: a rewrite that gives
// the original's value for every resolution is equivalent, one that gives
// another value for some resolution (or an unknown no resolution fixes) is
// not, and a different known value is a difference whatever the unknowns.

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

// A clocked block whose s is a register without an initial value that
// toggles at every edge: unknown for good unless resolved.
std::string Design(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port out y : unsigned(3 downto 0)\n"
           "  signal s : bit\n"
           "  signal s_n : bit\n"
           "  signal r : unsigned(3 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op zero4 Const[\"0000\"] -> zero4\n"
           "  op one4 Const[\"0001\"] -> one4\n"
           "  op s_reg Dffrs (D=s_n, Reset=zero, Set=zero, Clock=clk) -> s\n"
           "  op s_not Not (s) -> s_n\n" +
           body + "end\n";
}

const char* const kPlain = "  op b Buffer (a) -> y\n";
// s ? a + 1 : a, its selector unknown: the bits a and a + 1 agree on are
// known.
const char* const kSelectedIncrement =
    "  op inc Plus2 (a, one4) -> a1\n"
    "  op m MuxCompact[selectors=1] (a, a1, s) -> y\n";
// The same with the multiplexer moved under a subtractor: a - (s ? -1 : 0)
// reads wholly unknown, every bit of its operand being unknown (a sum's
// bits are known bit by bit, so a + (s ? 1 : 0) knows what the selection
// knows).
const char* const kSharedIncrement =
    "  op ones4 Const[\"1111\"] -> ones4\n"
    "  op m MuxCompact[selectors=1] (zero4, ones4, s) -> step\n"
    "  op sub Minus2 (a, step) -> y\n";
// A register the rewrite added, without an initial value, holding it.
const char* const kHeldRegister = "  op r_reg Dffrs (D=r, Reset=zero, Set=zero, Clock=clk) -> r\n";
// One that loads a 'Z' at every edge: any value, which a resolved run
// draws at each load.
const char* const kReleasedLoad =
    "  op z Const[\"ZZZZ\"] -> z\n"
    "  op r_reg Dffrs (D=z, Reset=zero, Set=zero, Clock=clk) -> r\n";

// The selected and the shared increment under a selector f that is any
// value as the design runs (f is made by the selector's text).
std::string SelectedIncrement(const std::string& selector) {
    return selector + "  op inc Plus2 (a, one4) -> a1\n  op m MuxCompact[selectors=1] (a, a1, f) -> y\n";
}
std::string SharedIncrement(const std::string& selector) {
    return selector +
           "  op ones4 Const[\"1111\"] -> ones4\n  op m MuxCompact[selectors=1] (zero4, ones4, f) -> step\n"
           "  op sub Minus2 (a, step) -> y\n";
}
// While a(0) is 1, f is an index past the multiplexer's one input.
const char* const kPastTheInputs = "  op a0 Index[0] (a) -> a0\n  op fm MuxCompact[selectors=1] (zero, a0) -> f\n";
// While a(0) is 1, f is a released tristate.
const char* const kReleased = "  op a0 Index[0] (a) -> a0\n  op fm Tri (input=zero, control=a0) -> f\n";
// f is its own selector: it holds whichever value it starts with.
const char* const kOwnSelector =
    "  signal f : bit\n  op one Const[\"1\"] -> one\n  op fm MuxCompact[selectors=1] (zero, one, f) -> f\n";

// A memory of four words with contents nothing writes, and a's two low
// bits to address it.
const char* const kMemory =
    "  signal mem : array(0 to 3) of unsigned(3 downto 0) init \"0001001001001000\"\n"
    "  op one Const[\"1\"] -> one\n"
    "  op a2 Slice[1, 0] (a) -> a2\n";

// y is a registered a, unknown before the first edge; the rewrite adds to
// it a value w and w one edge ago, as if w held still.
const char* const kRegisteredA = "  op ra Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> y\n";
std::string HeldStill(const std::string& w) {
    return "  op ra Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> ra\n" + w +
           "  op v Dffrs (D=w, Reset=zero, Set=zero, Clock=clk) -> v\n  op x XorN (ra, w, v) -> y\n";
}

struct Case {
    const char* what;
    std::string original;
    std::string rewritten;
    Result::Difference expected;
};

const Case kCases[] = {
    {"an unknown selector moved under a subtractor", kSelectedIncrement, kSharedIncrement, Result::NO_DIFFERENCE},
    {"a new register read twice, cancelling", kPlain, std::string(kHeldRegister) + "  op x XorN (a, r, r) -> y\n",
     Result::NO_DIFFERENCE},
    {"an unknown constant and its inverse selecting the same data", kPlain,
     "  op c Const[\"XXXX\"] -> c\n  op nc Not (c) -> nc\n  op p AndN (a, c) -> p\n"
     "  op q AndN (a, nc) -> q\n  op o OrN (p, q) -> y\n",
     Result::NO_DIFFERENCE},
    {"the rewrite chooses by its unknown between a and not a", kPlain,
     "  op na Not (a) -> na\n  op m MuxCompact[selectors=1] (a, na, s) -> y\n", Result::RESOLVED_VALUE},
    {"the rewrite reads a new register", kPlain, std::string(kHeldRegister) + "  op x XorN (a, r) -> y\n",
     Result::RESOLVED_VALUE},
    {"a register loading a 'Z' read twice, cancelling", kPlain,
     std::string(kReleasedLoad) + "  op x XorN (a, r, r) -> y\n", Result::NO_DIFFERENCE},
    {"the rewrite reads a register loading a 'Z'", kPlain, std::string(kReleasedLoad) + "  op x XorN (a, r) -> y\n",
     Result::RESOLVED_VALUE},
    {"the rewrite reads what a cell makes unknown", kPlain, "  op m Mod (a, zero4) -> u\n  op add Plus2 (a, u) -> y\n",
     Result::RESOLVED_VALUE},
    {"a different known value", kPlain, "  op add Plus2 (a, one4) -> y\n", Result::KNOWN_VALUE},
    // Any value as the design runs is one value at each step.
    {"an index past a multiplexer's inputs moved under a subtractor", SelectedIncrement(kPastTheInputs),
     SharedIncrement(kPastTheInputs), Result::NO_DIFFERENCE},
    {"a released tristate moved under a subtractor", SelectedIncrement(kReleased), SharedIncrement(kReleased),
     Result::NO_DIFFERENCE},
    {"a selector that is its own output moved under a subtractor", SelectedIncrement(kOwnSelector),
     SharedIncrement(kOwnSelector), Result::NO_DIFFERENCE},
    {"a signal nobody drives taken to hold still", kRegisteredA,
     HeldStill("  signal u : unsigned(3 downto 0)\n  op w XorN (u, zero4) -> w\n"), Result::RESOLVED_VALUE},
    // Two drivers that disagree, and a read past a memory's end, are
    // failures of their own.
    {"a second driver that disagrees while the unknown lets it drive", kPlain,
     "  signal y : unsigned(3 downto 0) multidriven\n  op na Not (a) -> na\n  op b Buffer (a) -> y\n"
     "  op t Tri (input=na, control=s) -> y\n",
     Result::SHORT_CIRCUIT},
    {"an address the unknown takes past the memory's end",
     std::string(kMemory) + "  op rd MemoryRead (memory=mem, address=a2, enable=one) -> y\n",
     std::string(kMemory) + "  op wide Aggregate[type=unsigned(2 downto 0)] (s, a2) -> wide\n"
                            "  op rd MemoryRead (memory=mem, address=wide, enable=one) -> y\n",
     Result::READ_PAST_END},
    {"an open pin taken to hold still", kRegisteredA,
     HeldStill("  signal w0 : unsigned(3 downto 0)\n  op w0 XorN (a, open) -> w0\n"
               "  op w XorN (w0, a) -> w\n"),
     Result::RESOLVED_VALUE},
};

Result Check(const Case& c, const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions()) {
    const std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(Design(c.original), "original.vnl");
    const std::unique_ptr<Vyk_Graph> rewritten = Vyk_ReadTestNetlist(Design(c.rewritten), "rewritten.vnl");
    if (!original || !rewritten) {
        ADD_FAILURE() << "a fixture does not read";
        return Result();
    }
    return Vyk_EquivalenceCheck::Compare(*original, *rewritten, options);
}

// The resolved runs alone: the extra run that powers up alike what both
// designs keep under one name would find some of these first.
Vyk_EquivalenceOptions WithoutAlignedRuns() {
    Vyk_EquivalenceOptions options;
    options.alignedRuns = 0;
    return options;
}

TEST(EquivalenceUnknowns, KnowingFewerBitsFailsOnlyWhereAResolutionGivesAnotherValue) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The extra run never fails a rewrite that keeps the rule.
        if (c.expected == Result::NO_DIFFERENCE) {
            EXPECT_TRUE(Check(c).equivalent) << Check(c).ToString();
        }
        const Result result = Check(c, WithoutAlignedRuns());
        EXPECT_TRUE(result.comparable) << result.ToString();
        EXPECT_EQ(result.difference, c.expected) << result.ToString();
        EXPECT_EQ(result.equivalent, c.expected == Result::NO_DIFFERENCE) << result.ToString();
        EXPECT_GT(result.comparedBits, 0);
        if (c.expected == Result::KNOWN_VALUE) continue;
        // Every other case knows fewer bits somewhere, and says where first.
        EXPECT_GT(result.fewerKnownBits, 0);
        EXPECT_EQ(result.firstFewerKnown.rfind("cycle ", 0), 0u) << result.firstFewerKnown;
        EXPECT_EQ(result.resolutionsRun, 16);
        if (c.expected == Result::NO_DIFFERENCE) {
            EXPECT_NE(result.FewerKnownSummary().find("; 16 resolved runs give the original's values there"),
                      std::string::npos)
                << result.FewerKnownSummary();
            continue;
        }
        // The unresolved value is shown, then the resolved run's.
        EXPECT_NE(result.rewritten.find('X'), std::string::npos) << result.message;
        EXPECT_GE(result.resolution, 1);
        EXPECT_NE(result.resolved, result.original);
        const bool unknown = result.resolved.find('X') != std::string::npos;
        const char* const madeBy = c.expected == Result::SHORT_CIRCUIT   ? ": two drivers of a net disagree"
                                   : c.expected == Result::READ_PAST_END ? ": a read past a memory's end"
                                   : unknown                             ? ": an unknown the design makes as it runs"
                                                                         : "";
        const std::string tail = "output y: original " + result.original + ", rewritten " + result.rewritten +
                                 ", resolved (run " + std::to_string(result.resolution) + " of 16) " + result.resolved +
                                 madeBy;
        EXPECT_EQ(result.message.rfind("cycle " + std::to_string(result.cycle), 0), 0u) << result.message;
        EXPECT_EQ(result.message.substr(result.message.size() - std::min(tail.size(), result.message.size())), tail);
    }
}

// Without resolutions, a bit known less is a difference by itself; with
// them, the same seed gives the same verdict and message every time.
TEST(EquivalenceUnknowns, NoResolutionMakesKnowingLessADifferenceAndRunsRepeat) {
    Vyk_EquivalenceOptions strict;
    strict.resolutions = 0;
    const Result first = Check(kCases[0], strict);
    EXPECT_FALSE(first.equivalent);
    EXPECT_EQ(first.difference, Result::FEWER_KNOWN_BITS);
    EXPECT_EQ(first.message, first.firstFewerKnown);
    EXPECT_EQ(first.resolutionsRun, 0);

    const Result once = Check(kCases[3]);
    const Result again = Check(kCases[3]);
    EXPECT_EQ(once.message, again.message);
    Vyk_EquivalenceOptions other;
    other.seed = 5;
    EXPECT_FALSE(Check(kCases[3], other).equivalent);
}

// Two outputs: o1 where the rewrite knows fewer bits but every value at
// every step gives the original's (a released bus read as a selector, from
// the first step on), o2 where it lost a register's initial value. The
// unknowns of o1 are judged and passed over, and o2 is still found.
TEST(EquivalenceUnknowns, AWrongValueAfterUnknownsThatAreRightIsFound) {
    const auto design = [](const std::string& body) {
        return "top block t\n"
               "  port in clk : bit\n"
               "  port in a : unsigned(3 downto 0)\n"
               "  port out o1 : unsigned(3 downto 0)\n"
               "  port out o2 : unsigned(3 downto 0)\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op zero4 Const[\"0000\"] -> zero4\n"
               "  op one4 Const[\"0001\"] -> one4\n"
               "  op a3 Index[3] (a) -> a3\n"
               "  op fm Tri (input=zero, control=a3) -> f\n" +
               body + "end\n";
    };
    const std::string original = design(SelectedIncrement("").replace(SelectedIncrement("").find("-> y"), 4, "-> o1") +
                                        "  signal o2 : unsigned(3 downto 0) init \"0101\"\n"
                                        "  op r Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> o2\n");
    const std::string rewritten = design(SharedIncrement("").replace(SharedIncrement("").find("-> y"), 4, "-> o1") +
                                         "  op r Dffrs (D=a, Reset=zero, Set=zero, Clock=clk) -> o2\n");
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    ASSERT_TRUE(a && b);
    const Result result = Vyk_EquivalenceCheck::Compare(*a, *b);
    EXPECT_FALSE(result.equivalent);
    EXPECT_EQ(result.difference, Result::RESOLVED_VALUE) << result.ToString();
    EXPECT_EQ(result.output, "o2") << result.ToString();
    EXPECT_EQ(result.resolved.find_first_not_of("01"), std::string::npos) << result.ToString();
}

// y is c in the original. The rewrite adds c to whether a 16-bit register
// without an initial value holds one constant: wrong for 1 value in 65536,
// which 16 drawn runs miss and trying every value finds. With 24 bits
// every value is too many to try, and a right rewrite says how weak its
// sample is.
std::string HeldRegisterDesign(int bits, const std::string& y) {
    const std::string w = std::to_string(bits - 1);
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in c : bit\n"
           "  port out y : bit\n"
           "  signal r : unsigned(" +
           w +
           " downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op k Const[\"" +
           std::string(static_cast<size_t>(bits) - 4, '1') +
           "0110\"] -> k\n"
           "  op hold Dffrs (D=r, Reset=zero, Set=zero, Clock=clk) -> r\n"
           "  op e Equal (r, k) -> e\n" +
           y + "end\n";
}

TEST(EquivalenceUnknowns, FewUnknownsAreTriedWithEveryValueAndManyAreSampledWithTheirBound) {
    const char* const plain = "  op b Buffer (c) -> y\n";
    const char* const wrong = "  op x XorN (c, e) -> y\n";
    const char* const right = "  op x XorN (c, e, e) -> y\n";
    const auto compare = [](const std::string& original, const std::string& rewritten) {
        const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
        const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
        if (!a || !b) {
            ADD_FAILURE() << "a fixture does not read";
            return Result();
        }
        return Vyk_EquivalenceCheck::Compare(*a, *b, Vyk_EquivalenceOptions(40, 1));
    };

    const Result rare = compare(HeldRegisterDesign(16, plain), HeldRegisterDesign(16, wrong));
    EXPECT_FALSE(rare.equivalent);
    EXPECT_EQ(rare.difference, Result::RESOLVED_VALUE) << rare.ToString();
    EXPECT_EQ(rare.resolvedBy, "one value of the 16 unknown bits it depends on") << rare.ToString();
    EXPECT_EQ(rare.resolution, 0);

    const Result proven = compare(HeldRegisterDesign(16, plain), HeldRegisterDesign(16, right));
    EXPECT_TRUE(proven.equivalent) << proven.ToString();
    EXPECT_EQ(proven.enumeratedOutputs, std::vector<std::string>{"y"});
    EXPECT_NE(proven.FewerKnownSummary().find("; so does every value of the unknowns behind y ("), std::string::npos)
        << proven.FewerKnownSummary();

    const Result sampled = compare(HeldRegisterDesign(24, plain), HeldRegisterDesign(24, right));
    EXPECT_TRUE(sampled.equivalent) << sampled.ToString();
    EXPECT_EQ(sampled.sampledOutputs, std::vector<std::string>{"y"});
    EXPECT_NE(sampled.FewerKnownSummary().find("; behind y, 24 unknown bits are too many to try: a rewrite wrong "
                                               "for 1 value in 5 of them passes 16 runs 1 time in 20"),
              std::string::npos)
        << sampled.FewerKnownSummary();
}

// A loop x = x and r and not r is 0 for every value of r, but with r left
// unknown in a run of the search it settles on the value drawn for it:
// that search tried one draw only, so y is sampled, not proven, though the
// resolved runs, which give r a value, never draw.
TEST(EquivalenceUnknowns, AnOutputWhoseSearchDrewIsSampledNotProven) {
    const auto design = [](const char* y) {
        return std::string(
                   "top block t\n"
                   "  port in c : bit\n"
                   "  port out y : bit\n"
                   "  signal r : bit\n"
                   "  signal x : bit\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op hold Dffrs (D=r, Reset=zero, Set=zero, Clock=zero) -> r\n"
                   "  op nr Not (r) -> rn\n"
                   "  op l AndN (x, r, rn) -> x\n") +
               y + "end\n";
    };
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(design("  op m Buffer (c) -> y\n"));
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(design("  op m XorN (c, x) -> y\n"));
    ASSERT_TRUE(a && b);
    const Result result = Vyk_EquivalenceCheck::Compare(*a, *b, Vyk_EquivalenceOptions(40, 1));
    ASSERT_TRUE(result.equivalent) << result.ToString();
    EXPECT_GT(result.fewerKnownBits, 0L);
    EXPECT_GT(result.enumerationRuns, 0L);
    EXPECT_TRUE(result.enumeratedOutputs.empty()) << result.ToString();
    EXPECT_EQ(result.sampledOutputs, std::vector<std::string>{"y"});
    EXPECT_TRUE(result.sampledDrawsAsItRuns);
}

// The bound printed holds: a rewrite wrong for 1 value in N passes R runs
// at most 1 time in 20, N the largest such; runs too few to bound any
// share below every value say how often they miss half of them.
TEST(EquivalenceUnknowns, TheSampleBoundPrintedHolds) {
    const struct {
        int runs;
        const char* bound;
    } kBounds[] = {
        {1, "a rewrite wrong for 1 value in 2 of them passes 1 run 1 time in 2"},
        {4, "a rewrite wrong for 1 value in 2 of them passes 4 runs 1 time in 16"},
        {5, "a rewrite wrong for 1 value in 2 of them passes 5 runs 1 time in 20"},
        {16, "a rewrite wrong for 1 value in 5 of them passes 16 runs 1 time in 20"},
        {64, "a rewrite wrong for 1 value in 21 of them passes 64 runs 1 time in 20"},
    };
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(HeldRegisterDesign(24, "  op b Buffer (c) -> y\n"));
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(HeldRegisterDesign(24, "  op x XorN (c, e, e) -> y\n"));
    ASSERT_TRUE(a && b);
    for (const auto& c : kBounds) {
        SCOPED_TRACE(std::to_string(c.runs) + " runs");
        Vyk_EquivalenceOptions options(40, 1);
        options.resolutions = c.runs;
        const Result result = Vyk_EquivalenceCheck::Compare(*a, *b, options);
        ASSERT_TRUE(result.equivalent) << result.ToString();
        const std::string summary = result.FewerKnownSummary();
        EXPECT_NE(summary.find(std::string(": ") + c.bound), std::string::npos) << summary;
        EXPECT_EQ(summary.substr(summary.size() - std::string(c.bound).size()), c.bound) << summary;
    }
}

}  // namespace
