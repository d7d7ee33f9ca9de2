// Pairs of an original and a rewrite on which the check keeps what its
// verdict says: a rewrite of another meaning fails (or is not comparable),
// and one of the same meaning passes, for outputs known at some steps only,
// port types, clocks nobody drives, added ports, the values an output's
// unknowns can take, a 'Z' that storage loads, inputs compared with rare
// constants, black boxes and hierarchies as deep as a design is large.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

Result Compare(const std::string& original, const std::string& rewritten,
               const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions()) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) {
        ADD_FAILURE() << "a netlist does not read";
        return Result();
    }
    return Vyk_EquivalenceCheck::Compare(*a, *b, options);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// t toggles without a reset; first is 1 until the first edge. The original
// knows y1 and y2 only while first is 1.
std::string Toggle(const char* y2) {
    return std::string(
               "top block t\n"
               "  port in clk : bit\n"
               "  port out y1 : bit\n"
               "  port out y2 : bit\n"
               "  signal t : bit\n"
               "  signal tn : bit\n"
               "  signal first : bit init \"1\"\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op inv Not (t) -> tn\n"
               "  op reg Dffrs (D=tn, Reset=zero, Set=zero, Clock=clk) -> t\n"
               "  op fr Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> first\n"
               "  op o1 OrN (t, first) -> y1\n") +
           y2 + "end\n";
}

// A divider without a reset, its output masked while rst is high; or the
// divider deleted.
std::string Divider(const char* y, bool divider = true) {
    return std::string(
               "top block t\n"
               "  port in clk : bit\n"
               "  port in rst : bit\n"
               "  port out y : bit\n"
               "  signal div : bit\n"
               "  signal divn : bit\n"
               "  signal rstn : bit\n"
               "  op zero Const[\"0\"] -> zero\n") +
           (divider ? "  op inv Not (div) -> divn\n"
                      "  op reg Dffrs (D=divn, Reset=zero, Set=zero, Clock=clk) -> div\n"
                    : "") +
           "  op nr Not (rst) -> rstn\n" + y + "end\n";
}

// Where both designs keep a register under one name, its power-up value is
// drawn alike in an extra run, so a toggle the original knows only at the
// first step is compared at every step; an output still judged at few of
// its steps (the register is gone from the rewrite) is named.
TEST(EquivalencePromises, OutputsKnownAtSomeStepsOnly) {
    const Result stuck = Compare(Toggle("  op o2 OrN (tn, first) -> y2\n"), Toggle("  op o2 Buffer (first) -> y2\n"));
    EXPECT_FALSE(stuck.equivalent) << stuck.ToString();
    EXPECT_EQ(stuck.difference, Result::ALIGNED_POWER_UP);
    EXPECT_EQ(stuck.output, "y2");
    EXPECT_TRUE(Has(stuck.message, "state bit both designs keep drawn alike")) << stuck.message;
    const Result same = Compare(Toggle("  op o2 OrN (tn, first) -> y2\n"), Toggle("  op o2 OrN (first, tn) -> y2\n"));
    EXPECT_TRUE(same.equivalent) << same.ToString();

    // The divider kept and its output lost is a difference; the divider
    // deleted with it leaves y judged at about half its steps, and named.
    const Result lost = Compare(Divider("  op m AndN (div, rstn) -> y\n"), Divider("  op m Buffer (zero) -> y\n"));
    EXPECT_FALSE(lost.equivalent) << lost.ToString();
    const Result deleted =
        Compare(Divider("  op m AndN (div, rstn) -> y\n"), Divider("  op m Buffer (zero) -> y\n", false));
    EXPECT_TRUE(deleted.equivalent) << deleted.ToString();
    ASSERT_EQ(deleted.partlyJudged.size(), 1u) << deleted.ToString();
    EXPECT_EQ(deleted.partlyJudged[0].output, "y");
    EXPECT_GT(deleted.partlyJudged[0].missed, 0);
    EXPECT_TRUE(Has(deleted.ToString(), "judged in part, the original not knowing the rest: y (at "))
        << deleted.ToString();
}

// A bit-level rewrite keeps q as "q<1>" and "q<0>": the same bits, powered
// up alike; the bit that stopped toggling shows.
TEST(EquivalencePromises, BitLevelStateIsPoweredUpAlike) {
    const std::string original =
        "top block t\n"
        "  port in clk : bit\n"
        "  port out y : unsigned(1 downto 0)\n"
        "  signal q : unsigned(1 downto 0)\n"
        "  signal n : unsigned(1 downto 0)\n"
        "  signal ff : unsigned(1 downto 0)\n"
        "  signal first : bit init \"1\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op k3 Const[\"11\"] -> k3\n"
        "  op inv XorN (q, k3) -> n\n"
        "  op reg Dffrs (D=n, Reset=zero, Set=zero, Clock=clk) -> q\n"
        "  op fr Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> first\n"
        "  op f2 Aggregate (first, first) -> ff\n"
        "  op o OrN (q, ff) -> y\n"
        "end\n";
    const auto bits = [](const char* low) {
        return std::string(
                   "top block t\n"
                   "  port in clk : bit\n"
                   "  port out \"y<1>\" : bit\n"
                   "  port out \"y<0>\" : bit\n"
                   "  signal \"q<1>\" : bit\n"
                   "  signal \"q<0>\" : bit\n"
                   "  signal \"n<1>\" : bit\n"
                   "  signal \"n<0>\" : bit\n"
                   "  signal first : bit init \"1\"\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op inv1 Not (\"q<1>\") -> \"n<1>\"\n"
                   "  op r1 Dffrs (D=\"n<1>\", Reset=zero, Set=zero, Clock=clk) -> \"q<1>\"\n") +
               low +
               "  op fr Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> first\n"
               "  op o1 OrN (\"q<1>\", first) -> \"y<1>\"\n"
               "  op o0 OrN (\"q<0>\", first) -> \"y<0>\"\n"
               "end\n";
    };
    const char* const toggling =
        "  op inv0 Not (\"q<0>\") -> \"n<0>\"\n"
        "  op r0 Dffrs (D=\"n<0>\", Reset=zero, Set=zero, Clock=clk) -> \"q<0>\"\n";
    const char* const stuck = "  op r0 Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> \"q<0>\"\n";
    EXPECT_TRUE(Compare(original, bits(toggling)).equivalent) << Compare(original, bits(toggling)).ToString();
    const Result result = Compare(original, bits(stuck));
    EXPECT_FALSE(result.equivalent) << result.ToString();
    EXPECT_EQ(result.difference, Result::ALIGNED_POWER_UP);
    EXPECT_EQ(result.alignedStateBits, 2u);
}

// A pass-through of a with the given type on both ports.
std::string Typed(const std::string& type, const std::string& boxPin = "unsigned(3 downto 0)") {
    return "macro Ip\n"
           "  port in a : " +
           boxPin +
           "\n"
           "end\n"
           "top block t\n"
           "  port in a : " +
           type +
           "\n"
           "  port out o : " +
           type +
           "\n"
           "  op b Buffer (a) -> o\n"
           "  inst u1 Ip (a=a)\n"
           "end\n";
}

// Ports and black box pins are compared by bounds, direction, sign and
// element type: a parent sees each of them.
TEST(EquivalencePromises, PortTypes) {
    const std::string original = Typed("unsigned(3 downto 0)");
    const struct {
        std::string rewritten;
        const char* found;
    } cases[] = {
        {Typed("unsigned(0 to 3)"), "3 downto 0 against 0 to 3"},
        {Typed("unsigned(7 downto 4)"), "3 downto 0 against 7 downto 4"},
        {Typed("signed(3 downto 0)"), "unsigned against signed"},
        {Typed("array(3 downto 0) of array(0 downto 0)"), "elements a bit against an array"},
        {Typed("unsigned(3 downto 0)", "unsigned(0 to 3)"), "pin a of black box u1 changed its type"},
    };
    for (const auto& c : cases) {
        const Result result = Compare(original, c.rewritten);
        EXPECT_FALSE(result.comparable) << c.found;
        EXPECT_TRUE(Has(result.message, c.found)) << result.message;
    }
    EXPECT_TRUE(Compare(original, Typed("array(3 downto 0)")).equivalent) << "no sign reads unsigned";
    EXPECT_TRUE(Compare(original, original).equivalent);
}

// A register clocked by a signal nobody drives: directly, or through
// AndN(f, '1'). One rule for both: such a clock is any value at every step.
std::string FloatingClock(const char* clock) {
    return std::string(
               "top block t\n"
               "  port in clk : bit\n"
               "  port in d : bit\n"
               "  port out q : bit\n"
               "  signal f : bit\n"
               "  signal q : bit init \"0\"\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  op one Const[\"1\"] -> one\n"
               "  op other Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> other\n") +
           clock + "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=ck) -> q\nend\n";
}

TEST(EquivalencePromises, ClocksNobodyDrives) {
    const std::string direct = FloatingClock("  op ck Buffer (f) -> ck\n");
    const std::string gated = FloatingClock("  op ck AndN (f, one) -> ck\n");
    EXPECT_TRUE(Compare(direct, gated).equivalent) << Compare(direct, gated).ToString();
    EXPECT_TRUE(Compare(gated, direct).equivalent) << Compare(gated, direct).ToString();

    // Any value at every step: the register may load at any settle, so
    // its output is not known to stay at its power-up value.
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(direct, "direct.vnl");
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("d", "1");
    evaluator.Tick();
    EXPECT_EQ(evaluator.GetPortValue("q"), "X");
}

TEST(EquivalencePromises, PortsTheRewriteAdds) {
    const std::string original =
        "top block t\n"
        "  port in d : bit\n"
        "  port out q : bit\n"
        "  op b Buffer (d) -> q\n"
        "end\n";
    const std::string added =
        "top block t\n"
        "  port in d : bit\n"
        "  port in extra : bit\n"
        "  port out q : bit\n"
        "  signal q : bit init \"0\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=extra) -> q\n"
        "end\n";
    const Result result = Compare(original, added);
    EXPECT_FALSE(result.comparable);
    EXPECT_TRUE(Has(result.message, "port extra of the rewritten design is not a port of the original"))
        << result.message;
}

// A register that never loads (its power-up value is all it holds) behind a
// comparison the original does not have: wrong for one value only.
std::string HeldRegister(const std::string& reg, const std::string& compare) {
    return "macro MFF9 type MFF\n"
           "  description Vyk_Macroff(left=8, right=0, kind=9, clk=11)\n"
           "end\n"
           "top block t\n"
           "  port in clk : bit\n"
           "  port out y : bit\n"
           "  signal r : unsigned(7 downto 0)\n"
           "  signal q : unsigned(8 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one8 Const[\"00000001\"] -> one8\n" +
           reg + compare + "end\n";
}

// Every value of the unknown bits an output depends on is tried, also
// through arithmetic, and a macro's unknowns count only where they can
// show (a 9-bit register is 9 bits, not 18).
TEST(EquivalencePromises, EveryValueOfFewUnknownBits) {
    const std::string plain = "  op reg Dffrs (D=r, Reset=zero, Set=zero, Clock=clk) -> r\n";
    const std::string sum =
        "  op inc Plus2 (r, one8) -> s\n  op k Const[\"01001101\"] -> k\n  op eq Equal (s, k) -> y\n";
    const Result adder = Compare(HeldRegister(plain, "  op eq Buffer (zero) -> y\n"), HeldRegister(plain, sum));
    EXPECT_FALSE(adder.equivalent) << adder.ToString();
    EXPECT_TRUE(Has(adder.message, "one value of the 8 unknown bits")) << adder.message;

    // A search cut short says so, and does not claim every value, also when
    // the budget runs out in its last partial resolution.
    Vyk_EquivalenceOptions shortSearch;
    shortSearch.enumerationRuns = 0;
    const Result cut =
        Compare(HeldRegister(plain, "  op eq Buffer (zero) -> y\n"),
                HeldRegister(plain, "  op k Const[\"01001101\"] -> k\n  op eq Equal (r, k) -> y\n"), shortSearch);
    EXPECT_TRUE(Has(cut.FewerKnownSummary(), "the search through the values of 8 unknown bits ran out of its steps"))
        << cut.ToString();
    EXPECT_TRUE(cut.enumeratedOutputs.empty());

    const std::string macro = "  inst reg MFF9 (D=q, Clk=clk, Q=q)\n";
    const std::string wide = "  op k Const[\"100101100\"] -> k\n  op eq Equal (q, k) -> y\n";
    const Result ff = Compare(HeldRegister(macro, "  op eq Buffer (zero) -> y\n"), HeldRegister(macro, wide));
    EXPECT_FALSE(ff.equivalent) << ff.ToString();
    EXPECT_TRUE(Has(ff.message, "one value of the 9 unknown bits")) << ff.message;
}

// A register loading 'Z' holds any value until it loads again: two loads
// need not agree, so q and the q it held before may differ once both have
// loaded (l2 is 1 from the second edge on). One value held for the run
// would make y 0, and say every value was tried.
TEST(EquivalencePromises, AHighImpedanceLoadedIsDrawnAtEveryLoad) {
    const std::string design =
        "top block t\n"
        "  port in clk : bit\n"
        "  port out y : bit\n"
        "  signal q : bit init \"0\"\n"
        "  signal qd : bit init \"0\"\n"
        "  signal l1 : bit init \"0\"\n"
        "  signal l2 : bit init \"0\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op one Const[\"1\"] -> one\n"
        "  op kz Const[\"Z\"] -> kz\n"
        "  op r1 Dffrs (D=kz, Reset=zero, Set=zero, Clock=clk) -> q\n"
        "  op r2 Dffrs (D=q, Reset=zero, Set=zero, Clock=clk) -> qd\n"
        "  op f1 Dffrs (D=one, Reset=zero, Set=zero, Clock=clk) -> l1\n"
        "  op f2 Dffrs (D=l1, Reset=zero, Set=zero, Clock=clk) -> l2\n"
        "  op d XorN (q, qd) -> diff\n";
    const Result result =
        Compare(design + "  op x Buffer (zero) -> y\nend\n", design + "  op x AndN (diff, l2) -> y\nend\n");
    EXPECT_FALSE(result.equivalent) << result.ToString();
    EXPECT_EQ(result.difference, Result::RESOLVED_VALUE);
}

// An input compared with a constant takes it some of the time: a rewrite
// that drops the comparison is found for every width and constant.
TEST(EquivalencePromises, InputsComparedWithRareConstants) {
    for (const char* constant : {"10110011", "0111001011010110", "11011110101011011011111011101111",
                                 "00000000000000000000000000000001", "01001000100001000000001000010000"}) {
        const std::string width = std::to_string(std::string(constant).size() - 1);
        const std::string head =
            "top block t\n"
            "  port in a : unsigned(" +
            width +
            " downto 0)\n"
            "  port out y : bit\n"
            "  op zero Const[\"0\"] -> zero\n"
            "  op k Const[\"" +
            constant + "\"] -> k\n";
        const Result result =
            Compare(head + "  op eq Equal (a, k) -> y\nend\n", head + "  op eq Buffer (zero) -> y\nend\n");
        EXPECT_FALSE(result.equivalent) << constant;
    }
}

const char* const kIpBox =
    "macro Ip\n"
    "  port in a : bit\n"
    "  port out y : bit\n"
    "end\n"
    "macro Ip2\n"
    "  port in a : bit\n"
    "  port out y : bit\n"
    "end\n";

std::string Boxed(const std::string& body) {
    return std::string(kIpBox) +
           "top block t\n"
           "  port in d : bit\n"
           "  port in clk : bit\n"
           "  port out o : bit\n"
           "  port out p : unsigned(1 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one Const[\"1\"] -> one\n" +
           body + "end\n";
}

TEST(EquivalencePromises, BlackBoxesAndPrecision) {
    // A box's open input pin is any value.
    const Result open = Compare(Boxed("  inst u1 Ip (y=yy)\n  op b Buffer (yy) -> o\n"),
                                Boxed("  inst u1 Ip (a=zero, y=yy)\n  op b Buffer (yy) -> o\n"));
    EXPECT_TRUE(open.equivalent) << open.ToString();
    // Another definition under the same instance name is another box.
    const Result other = Compare(Boxed("  inst u1 Ip (a=d, y=o)\n"), Boxed("  inst u1 Ip2 (a=d, y=o)\n"));
    EXPECT_FALSE(other.comparable);
    EXPECT_TRUE(Has(other.message, "black box u1 is macro Ip in the original, macro Ip2 in the rewritten"))
        << other.message;
    // A box's output may be released: a gate reading it is no buffer.
    const Result lowered = Compare(Boxed("  inst u1 Ip (a=d, y=yy)\n  op b Buffer (yy) -> o\n"),
                                   Boxed("  inst u1 Ip (a=d, y=yy)\n  op b AndN (yy, one) -> o\n"));
    EXPECT_FALSE(lowered.equivalent) << lowered.ToString();
    // A register that clears itself keeps its neighbours known.
    const std::string selfClearing =
        "  signal q : bit init \"1\"\n"
        "  op reg Dffrs (D=d, Reset=q, Set=zero, Clock=clk) -> q\n"
        "  op b Buffer (q) -> o\n";
    const Result clears = Compare(Boxed(selfClearing + "  op agg Aggregate (q, one) -> p\n"),
                                  Boxed(selfClearing + "  op agg Aggregate (q, zero) -> p\n"));
    EXPECT_FALSE(clears.equivalent) << clears.ToString();
    EXPECT_EQ(clears.output, "p");
}

// The merge of a block into its parent names a box it brings up u1_ip, or
// u1_ip_1 where u1_ip is taken.
TEST(EquivalencePromises, ABoxTheMergeRenamed) {
    const std::string original = std::string(kIpBox) +
                                 "block b\n"
                                 "  port in a : bit\n"
                                 "  port out y : bit\n"
                                 "  inst ip Ip (a=a, y=y)\n"
                                 "end\n"
                                 "top block t\n"
                                 "  port in d : bit\n"
                                 "  port out o : bit\n"
                                 "  port out n : bit\n"
                                 "  inst u1 b (a=d, y=o)\n"
                                 "  op u1_ip Not (d) -> n\n"
                                 "end\n";
    const std::string merged = std::string(kIpBox) +
                               "top block t\n"
                               "  port in d : bit\n"
                               "  port out o : bit\n"
                               "  port out n : bit\n"
                               "  inst u1_ip_1 Ip (a=d, y=o)\n"
                               "  op u1_ip Not (d) -> n\n"
                               "end\n";
    const Result result = Compare(original, merged);
    EXPECT_TRUE(result.equivalent) << result.ToString();
    // Renamed at the inner merge too: a/b/ip, a_b taken, so a_b_1_ip.
    const std::string deep = std::string(kIpBox) +
                             "block b\n  port in a : bit\n  port out y : bit\n  inst ip Ip (a=a, y=y)\nend\n"
                             "block ab\n  port in a : bit\n  port out y : bit\n  inst b b (a=a, y=y)\nend\n"
                             "top block t\n  port in d : bit\n  port out o : bit\n  port out n : bit\n"
                             "  inst a ab (a=d, y=o)\n  op a_b Not (d) -> n\nend\n";
    const std::string mergedTwice = std::string(kIpBox) +
                                    "top block t\n  port in d : bit\n  port out o : bit\n  port out n : bit\n"
                                    "  inst a_b_1_ip Ip (a=d, y=o)\n  op a_b Not (d) -> n\nend\n";
    const Result twice = Compare(deep, mergedTwice);
    EXPECT_TRUE(twice.equivalent) << twice.ToString();
}

// No call per level and memory in proportion to the design: a chain of
// 20,000 blocks compares with itself.
TEST(EquivalencePromises, AHierarchyAsDeepAsTheDesignIsLarge) {
    const int depth = 20000;
    std::ostringstream text;
    text << "top block t\n  port in a : bit\n  port out y : bit\n  inst u b1 (a=a, y=y)\nend\n";
    for (int level = 1; level < depth; ++level)
        text << "block b" << level << "\n  port in a : bit\n  port out y : bit\n  inst u b" << level + 1
             << " (a=a, y=y)\nend\n";
    text << "block b" << depth << "\n  port in a : bit\n  port out y : bit\n  op n Not (a) -> y\nend\n";
    const Result result = Compare(text.str(), text.str(), Vyk_EquivalenceOptions{4, 1});
    EXPECT_TRUE(result.equivalent) << result.ToString();
    EXPECT_GT(result.comparedBits, 0);
}

// Every reader of a net nobody drives sees its one value at each step: a
// gate and a register macro's clock enable alike.
TEST(EquivalencePromises, ReadersOfAnUndrivenNetAgree) {
    const std::string design =
        "macro MFF_ce type MFF\n"
        "  description Vyk_Macroff(left=0, right=0, kind=9, clk=11, ce=11)\n"
        "end\n"
        "top block t\n"
        "  port in clk : bit\n"
        "  port out q : bit\n"
        "  port out g : bit\n"
        "  signal e : bit\n"
        "  signal q : bit\n"
        "  op one Const[\"1\"] -> one\n"
        "  op gate AndN (e, one) -> g\n"
        "  inst reg MFF_ce (D=g, Clk=clk, ClkEn=e, Q=q)\n"
        "end\n";
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(design, "undriven.vnl");
    ASSERT_TRUE(graph);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Vyk_NetlistEvaluator evaluator(*graph, Vyk_NetlistEvaluator::Resolution(seed));
        // q loads g only while e is 1, and g is e then: q never loads a 0.
        bool loaded = false;
        for (int step = 0; step < 40; ++step) {
            evaluator.Tick();
            const std::string q = evaluator.GetPortValue("q");
            if (loaded) {
                EXPECT_EQ(q, "1") << "seed " << seed << " step " << step;
            }
            loaded = loaded || q == "1";
        }
    }
}

}  // namespace
