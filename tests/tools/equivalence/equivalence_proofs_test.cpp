// Pairs of an original and a rewrite on which what the check prints as
// proved holds: a pair of one meaning passes, and a pair of another meaning
// fails at every seed of the inputs, where the difference hides behind a
// sum's low bits, a loop that holds state, a value any as the design runs,
// a 'Z' moved on by a buffer, an output bit known at few steps, or the
// power-up value of a register the rewrite keeps.

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

Result Compare(const std::string& original, const std::string& rewritten, uint32_t seed) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) {
        ADD_FAILURE() << "a netlist does not read";
        return Result();
    }
    Vyk_EquivalenceOptions options;
    options.seed = seed;
    return Vyk_EquivalenceCheck::Compare(*a, *b, options);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bits8(int value) {
    std::string text(8, '0');
    for (int k = 0; k < 8; ++k)
        if ((value >> k) & 1) text[7 - k] = '1';
    return text;
}

// An 8-bit register that never loads: its power-up value is all it holds.
std::string HeldByte(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port out y : bit\n"
           "  signal r : unsigned(7 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one8 Const[\"00000001\"] -> one8\n"
           "  op reg Dffrs (D=r, Reset=zero, Set=zero, Clock=clk) -> r\n" +
           body + "end\n";
}

enum class Verdict {
    // One meaning: passes at every seed.
    SAME,
    // Another meaning: fails at every seed.
    DIFFERS,
    // Another meaning behind one value of many unknowns and a value drawn
    // as the design runs: a pass says the output was only sampled.
    NEVER_CLAIMED_PROVED
};

struct Pair {
    const char* what;
    std::string original;
    std::string rewritten;
    Verdict verdict;
    // For SAME: every value of the unknowns behind y was tried (the verdict
    // says so), or y was only sampled.
    bool proved;
};

// Each pair at the default cycles and input seeds 1 to 8.
void ExpectJudged(const Pair& pair) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const Result result = Compare(pair.original, pair.rewritten, seed);
        const std::string where = std::string(pair.what) + ", seed " + std::to_string(seed) + "\n" + result.ToString();
        if (pair.verdict != Verdict::NEVER_CLAIMED_PROVED) {
            EXPECT_EQ(result.equivalent, pair.verdict == Verdict::SAME) << where;
        }
        if (!result.equivalent) continue;
        const bool claimed = Has(result.FewerKnownSummary(), "so does every value");
        const bool proved = !result.enumeratedOutputs.empty() && result.sampledOutputs.empty();
        EXPECT_EQ(claimed, proved) << where;
        EXPECT_EQ(proved, pair.verdict == Verdict::SAME && pair.proved) << where;
        if (pair.verdict == Verdict::NEVER_CLAIMED_PROVED) {
            EXPECT_TRUE(Has(result.FewerKnownSummary(), "values drawn as the design runs are only sampled")) << where;
        }
    }
}

// r + 1 = K and r = K - 1 together never hold: y is 0 for every r, which
// the search shows by splitting on r's low bits, where the sum's low bits
// are known already. Without the second condition r = K - 1 gives a 1.
TEST(EquivalenceProofs, SumsAndComparisonsSettleTheirLowBitsFirst) {
    const std::string zero = HeldByte("  op y Buffer (zero) -> y\n");
    for (int k = 0; k < 256; k += 17) {
        const std::string constants = "  op k Const[\"" + Bits8(k) + "\"] -> k\n  op km Const[\"" +
                                      Bits8((k + 255) % 256) + "\"] -> km\n  op kp Const[\"" + Bits8((k + 1) % 256) +
                                      "\"] -> kp\n";
        const std::string plus = "  op inc Plus2 (r, one8) -> s\n  op eq Equal (s, k) -> e\n";
        const std::string minus = "  op dec Minus2 (r, one8) -> s\n  op eq Equal (s, k) -> e\n";
        const std::string held = "  op is Equal (r, km) -> h\n  op nh Not (h) -> n\n  op y AndN (e, n) -> y\n";
        const std::string heldAbove = "  op is Equal (r, kp) -> h\n  op nh Not (h) -> n\n  op y AndN (e, n) -> y\n";
        const std::string name = "K = " + std::to_string(k);
        for (const Pair& pair : {
                 Pair{"r + 1 = K, never with r = K - 1", zero, HeldByte(constants + plus + held), Verdict::SAME, true},
                 Pair{"r + 1 = K", zero, HeldByte(constants + plus + "  op y Buffer (e) -> y\n"), Verdict::DIFFERS,
                      false},
                 Pair{"r - 1 = K, never with r = K + 1", zero, HeldByte(constants + minus + heldAbove), Verdict::SAME,
                      true},
                 Pair{"r - 1 = K", zero, HeldByte(constants + minus + "  op y Buffer (e) -> y\n"), Verdict::DIFFERS,
                      false},
             }) {
            SCOPED_TRACE(name);
            ExpectJudged(pair);
        }
    }
}

// a and b hold each other in a loop of two inverters: a value the loop
// settles on, not one of the unknowns the design starts with. r = 77 names
// one value of the register; a multiplexer of three inputs selected by
// both selectors r = 77 reads past its inputs for that value.
std::string Held(const std::string& body) {
    return HeldByte(
        "  signal b : bit\n"
        "  op i1 Not (b) -> a\n"
        "  op i2 Not (a) -> b\n"
        "  op k Const[\"01001101\"] -> k\n"
        "  op eq Equal (r, k) -> e\n"
        "  op m MuxCompact[selectors=2] (zero, zero, zero, e, e) -> past\n" +
        body);
}

// What a loop settles on and what is any value as the design runs are
// unknowns too: a search through the register's values with one draw of
// them proves nothing.
TEST(EquivalenceProofs, LoopsAndDrawsAreNotProvedByOneDraw) {
    const std::string zero = HeldByte("  op y Buffer (zero) -> y\n");
    for (const Pair& pair : {
             Pair{"the loop's value", zero, Held("  op y Buffer (a) -> y\n"), Verdict::DIFFERS, false},
             Pair{"the loop's value and its inverse", zero, Held("  op y AndN (a, b) -> y\n"), Verdict::SAME, false},
             Pair{"the loop's value at r = 77", zero, Held("  op y AndN (a, e) -> y\n"), Verdict::NEVER_CLAIMED_PROVED,
                  false},
             Pair{"any value at r = 77", zero, Held("  op y Buffer (past) -> y\n"), Verdict::NEVER_CLAIMED_PROVED,
                  false},
         })
        ExpectJudged(pair);
}

// A register that never loads, kept under one name by both designs: an
// output that reads it is compared only where both power up alike, at
// each of its two values.
std::string Kept(const char* y) {
    return std::string(
               "top block t\n"
               "  port in clk : bit\n"
               "  port out y : bit\n"
               "  signal q : bit\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op reg Dffrs (D=q, Reset=zero, Set=zero, Clock=clk) -> q\n") +
           y + "end\n";
}

TEST(EquivalenceProofs, EveryPowerUpValueOfAFewKeptBits) {
    for (const Pair& pair : {
             Pair{"q as q", Kept("  op y Buffer (q) -> y\n"), Kept("  op y AndN (q, q) -> y\n"), Verdict::SAME, false},
             Pair{"q as 0", Kept("  op y Buffer (q) -> y\n"), Kept("  op y AndN (q, zero) -> y\n"), Verdict::DIFFERS,
                  false},
             Pair{"q as 1", Kept("  op y Buffer (q) -> y\n"), Kept("  op y Not (zero) -> y\n"), Verdict::DIFFERS,
                  false},
         })
        ExpectJudged(pair);
    const Result result = Compare(Kept("  op y Buffer (q) -> y\n"), Kept("  op y AndN (q, q) -> y\n"), 1);
    EXPECT_EQ(result.alignedRunsMade, 2);
    EXPECT_TRUE(result.AlignedSummary().empty()) << result.AlignedSummary();
}

// t toggles without a reset, so that an output reading it is unknown;
// first is 1 until the first edge.
std::string Toggling(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in a0 : bit\n"
           "  port in a1 : bit\n"
           "  port in a2 : bit\n"
           "  port in a3 : bit\n"
           "  port in a4 : bit\n"
           "  port in a5 : bit\n"
           "  port out y : bit\n"
           "  port out w : unsigned(15 downto 0)\n"
           "  signal t : bit\n"
           "  signal first : bit init \"1\"\n"
           "  signal high : unsigned(14 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op k Const[\"101100111000111\"] -> high\n"
           "  op fr Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> first\n"
           "  op any OrN (a0, a1, a2, a3, a4, a5) -> somea\n" +
           body + "end\n";
}

// Each bit is counted on its own: a bit known at few of its steps, or a
// one-bit output known at all but a few, is named with its share, though
// the bits together are known at most steps.
TEST(EquivalenceProofs, OutputsJudgedInPartAreNamedBitByBit) {
    const std::string toggle =
        "  op inv Not (t) -> tn\n"
        "  op reg Dffrs (D=tn, Reset=zero, Set=zero, Clock=clk) -> t\n";
    const std::string original = Toggling(toggle +
                                          "  op b0 OrN (t, first) -> w0\n"
                                          "  op ww Aggregate (high, w0) -> w\n"
                                          "  op y OrN (t, somea) -> y\n");
    const std::string stuck = Toggling(
        "  op b0 Buffer (first) -> w0\n"
        "  op ww Aggregate (high, w0) -> w\n"
        "  op y Buffer (somea) -> y\n");
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const Result result = Compare(original, stuck, seed);
        EXPECT_TRUE(result.equivalent) << result.ToString();
        ASSERT_EQ(result.partlyJudged.size(), 2u) << result.ToString();
        const Result::PartlyJudged& y = result.partlyJudged[0];
        const Result::PartlyJudged& w = result.partlyJudged[1];
        EXPECT_EQ(y.output, "y");
        EXPECT_GT(y.leastMissed, 0);
        EXPECT_GT(y.leastJudged, 20 * y.leastMissed) << result.ToString();
        EXPECT_EQ(w.output, "w");
        EXPECT_EQ(w.leastBit, 0u);
        EXPECT_EQ(w.lessKnownBits, 1u);
        EXPECT_LT(w.leastJudged, 4);
        EXPECT_GT(w.judged, 10 * w.missed) << result.ToString();
        EXPECT_TRUE(Has(result.PartlyJudgedSummary(), "w (at 9")) << result.PartlyJudgedSummary();
        EXPECT_TRUE(Has(result.PartlyJudgedSummary(), ", bit 0 from the right at ")) << result.PartlyJudgedSummary();
    }
}

// Two boxes whose outputs q and p the bench releases at some steps: a 'Z'
// read as a value is one value per net and step, through every copy. Rom
// holds its address (word 1 is "1"); Lanes is one word of two one-bit
// lanes that ports A and B write without a clock and port C reads whole.
std::string Released(const std::string& body) {
    return "macro Ip\n"
           "  port in a : bit\n"
           "  port out y : bit\n"
           "end\n"
           "macro Rom\n"
           "  description Vyk_MacroRam(init=[\"0\", \"1\"], port_list=[\"read depth=2 width=1 addr=1\"])\n"
           "end\n"
           "macro Lanes\n"
           "  description Vyk_MacroRam(init=[\"00\"], port_list=[\"write depth=2 width=1 addr=1 we=11\",\n"
           "    \"write depth=2 width=1 addr=1 we=11\", \"read depth=1 width=2 addr=1\"])\n"
           "end\n"
           "top block t\n"
           "  port in d : bit\n"
           "  port out y : bit\n"
           "  signal qa : unsigned(1 downto 0)\n"
           "  signal w : unsigned(1 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one Const[\"1\"] -> one\n"
           "  inst u1 Ip (a=d, y=q)\n"
           "  inst u2 Ip (a=d, y=p)\n" +
           body + "end\n";
}

// y = q and not c.
std::string QAndNot(const std::string& c) { return Released(c + "  op n Not (c) -> nc\n  op y AndN (q, nc) -> y\n"); }

TEST(EquivalenceProofs, AFloatingValueIsOneValueThroughEveryCopy) {
    const std::string zero = Released("  op y Buffer (zero) -> y\n");
    for (const Pair& pair : {
             Pair{"q and not a buffer of q", zero, QAndNot("  op c Buffer (q) -> c\n"), Verdict::SAME, false},
             Pair{"q and not an index of an aggregate of q", zero,
                  QAndNot("  op agg Aggregate (q, d) -> qa\n  op c Index[1] (qa) -> c\n"), Verdict::SAME, false},
             Pair{"q and not q selected", zero, QAndNot("  op c MuxCompact[selectors=1] (q, q, d) -> c\n"),
                  Verdict::SAME, false},
             Pair{"q and not the low bit of q converted to a signed pair", zero,
                  QAndNot("  signal qs : signed(0 downto 0)\n  op s Conv_Buffer[type=signed(0 downto 0)] (q) -> qs\n"
                          "  op w Conv_Buffer[type=signed(1 downto 0)] (qs) -> qw\n  op c Index[1] (qw) -> c\n"),
                  Verdict::SAME, false},
             Pair{"q and not p", zero, QAndNot("  op c Buffer (p) -> c\n"), Verdict::DIFFERS, false},
         })
        ExpectJudged(pair);
}

// c is q through an Index of an Aggregate, e the same of p.
const char* const kCopies =
    "  op agg Aggregate (q, d) -> qa\n  op c Index[1] (qa) -> c\n"
    "  signal pa : unsigned(1 downto 0)\n  op aggp Aggregate (p, d) -> pa\n  op e Index[1] (pa) -> e\n";

// The ROM reads at address a, and y = ROM(a) and not b.
std::string RomAndNot(const char* a, const char* b) {
    return Released(std::string(kCopies) + "  inst rom Rom (addrA=" + a + ", doA=r)\n  op nb Not (" + b +
                    ") -> nb\n  op y AndN (r, nb) -> y\n");
}

// Port A writes 1 into lane a, port B 0 into lane nb (nb = not b), both at
// every step; y is the lane s selects of the word port C reads: 1 when a,
// b and s are one value.
std::string LaneWrite(const char* a, const char* b, const char* s) {
    return Released(std::string(kCopies) + "  op nb Not (" + b + ") -> nb\n  inst ram Lanes (addrA=" + a +
                    ", diA=one, weA=one, addrB=nb, diB=zero, weB=one, addrC=zero, doC=w)\n"
                    "  op w0 Index[0] (w) -> w0\n  op w1 Index[1] (w) -> w1\n"
                    "  op y MuxCompact[selectors=1] (w0, w1, " +
                    s + ") -> y\n");
}

// A macro's address pin reads the floating net itself, a gate reads it
// through a copy (or the other way round): both read the step's one value.
TEST(EquivalenceProofs, AMacroPinAndACopyReadOneFloatingValue) {
    const std::string zero = Released("  op y Buffer (zero) -> y\n");
    const std::string one = Released("  op y Buffer (one) -> y\n");
    for (const Pair& pair : {
             Pair{"a ROM at address q, and not a copy of q", zero, RomAndNot("q", "c"), Verdict::SAME, false},
             Pair{"a ROM at a copy of q, and not q", zero, RomAndNot("c", "q"), Verdict::SAME, false},
             Pair{"a ROM at address q, and not a copy of p", zero, RomAndNot("q", "e"), Verdict::DIFFERS, false},
             Pair{"lane q written, the lane a copy of q selects read", one, LaneWrite("q", "c", "c"), Verdict::SAME,
                  false},
             Pair{"lane of a copy of q written, the lane q selects read", one, LaneWrite("c", "q", "q"), Verdict::SAME,
                  false},
             Pair{"lane q written, the lane a copy of p selects read", one, LaneWrite("q", "c", "e"), Verdict::DIFFERS,
                  false},
             Pair{"lane q written, 0 written to the lane a copy of p does not select", one, LaneWrite("q", "e", "c"),
                  Verdict::DIFFERS, false},
         })
        ExpectJudged(pair);
}

// A transparent latch whose data selects its own output (by a selector k
// of 0) while its set is released whenever en is 0: it holds until the set,
// at its drawn value, is 1. k is a Const, or a register that powers up to
// 0 and loads itself: one circuit, judged alike either way round.
std::string HeldLatch(const char* k) {
    return std::string(
               "top block t\n"
               "  port in clk : bit\n"
               "  port in d : bit\n"
               "  port in en : bit\n"
               "  port out y : bit\n"
               "  signal q : bit init \"0\"\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op one Const[\"1\"] -> one\n") +
           k +
           "  op rel Tri (input=one, control=en) -> s\n"
           "  op m MuxCompact[selectors=1] (q, d, k) -> dq\n"
           "  op lat Latchrs (D=dq, Reset=zero, Set=s, Enable=one) -> q\n"
           "  op b Buffer (q) -> y\n"
           "end\n";
}

TEST(EquivalenceProofs, ALatchHoldingItselfUnderAReleasedSet) {
    const std::string constant = HeldLatch("  op k Const[\"0\"] -> k\n");
    const std::string held =
        HeldLatch("  signal k : bit init \"0\"\n  op kr Dffrs (D=k, Reset=zero, Set=zero, Clock=clk) -> k\n");
    const std::string other =
        HeldLatch("  signal k : bit init \"1\"\n  op kr Dffrs (D=k, Reset=zero, Set=zero, Clock=clk) -> k\n");
    for (const Pair& pair : {
             Pair{"a Const selector, then a held register", constant, held, Verdict::SAME, false},
             Pair{"a held register, then a Const selector", held, constant, Verdict::SAME, false},
             Pair{"a Const selector, then a register holding the other value", constant, other, Verdict::DIFFERS,
                  false},
         })
        ExpectJudged(pair);
    // The original knows y from the first set on: the pass compared bits.
    EXPECT_GT(Compare(constant, held, 1).comparedBits, 0);
    EXPECT_GT(Compare(held, constant, 1).comparedBits, 0);
}

// A register loads a value floating at one step, then another at the
// next: once both have loaded (l2 is 1 from the second edge on), the two
// loads need not agree.
TEST(EquivalenceProofs, AFloatingNetTakesAValueAtEachStep) {
    const auto design = [](const char* y) {
        return std::string(
                   "top block t\n"
                   "  port in clk : bit\n"
                   "  port out y : bit\n"
                   "  signal f : bit\n"
                   "  signal q1 : bit init \"0\"\n"
                   "  signal q2 : bit init \"0\"\n"
                   "  op one Const[\"1\"] -> one\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op g AndN (f, one) -> g\n"
                   "  op r1 Dffrs (D=g, Reset=zero, Set=zero, Clock=clk) -> q1\n"
                   "  op r2 Dffrs (D=q1, Reset=zero, Set=zero, Clock=clk) -> q2\n"
                   "  signal l1 : bit init \"0\"\n"
                   "  signal l2 : bit init \"0\"\n"
                   "  op f1 Dffrs (D=one, Reset=zero, Set=zero, Clock=clk) -> l1\n"
                   "  op f2 Dffrs (D=l1, Reset=zero, Set=zero, Clock=clk) -> l2\n"
                   "  op x XorN (q1, q2) -> x\n") +
               y + "end\n";
    };
    ExpectJudged(Pair{"two loads of an undriven net", design("  op y Buffer (zero) -> y\n"),
                      design("  op y AndN (x, l2) -> y\n"), Verdict::DIFFERS, false});
}

// The search's bound: a 16-bit register is searched through, a 17-bit one
// sampled.
TEST(EquivalenceProofs, SixteenUnknownBitsAreSearchedAndSeventeenSampled) {
    for (const int width : {16, 17}) {
        const std::string top = std::to_string(width - 1);
        const std::string k(static_cast<size_t>(width), '1');
        const std::string km = k.substr(1) + "0";
        const auto design = [&](const std::string& y) {
            return "top block t\n"
                   "  port in clk : bit\n"
                   "  port out y : bit\n"
                   "  signal r : unsigned(" +
                   top + " downto 0)\n  signal one : unsigned(" + top +
                   " downto 0)\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op onek Const[\"" +
                   std::string(static_cast<size_t>(width - 1), '0') +
                   "1\"] -> one\n"
                   "  op reg Dffrs (D=r, Reset=zero, Set=zero, Clock=clk) -> r\n"
                   "  op k Const[\"" +
                   k + "\"] -> k\n  op km Const[\"" + km + "\"] -> km\n" + y + "end\n";
        };
        SCOPED_TRACE(width);
        ExpectJudged(Pair{"r + 1 = K, never with r = K - 1", design("  op y Buffer (zero) -> y\n"),
                          design("  op inc Plus2 (r, one) -> s\n  op eq Equal (s, k) -> e\n"
                                 "  op is Equal (r, km) -> h\n  op nh Not (h) -> n\n  op y AndN (e, n) -> y\n"),
                          Verdict::SAME, width <= 16});
    }
}

// A port's sign is part of its type, on a top output as on a box's pin.
TEST(EquivalenceProofs, APortsSignIsPartOfItsType) {
    const auto design = [](const char* type) {
        return std::string(
                   "macro Ip\n"
                   "  port in a : ") +
               type +
               "\n"
               "end\n"
               "top block t\n"
               "  port in d : unsigned(3 downto 0)\n"
               "  port out y : " +
               type +
               "\n"
               "  op b Buffer (d) -> y\n"
               "  inst u1 Ip (a=d)\n"
               "end\n";
    };
    for (const auto& types : {std::make_pair("signed(3 downto 0)", "unsigned(3 downto 0)"),
                              std::make_pair("unsigned(3 downto 0)", "signed(3 downto 0)")}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            const Result result = Compare(design(types.first), design(types.second), seed);
            EXPECT_FALSE(result.comparable) << types.first << " " << result.ToString();
            EXPECT_TRUE(Has(result.message, "changed its type") && Has(result.message, "signed against"))
                << result.message;
        }
        EXPECT_TRUE(Compare(design(types.first), design(types.first), 1).equivalent) << types.first;
    }
}

}  // namespace
