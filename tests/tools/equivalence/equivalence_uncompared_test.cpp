// An output whose original never shows a known bit (state that feeds
// itself without a reset or an initial value: a toggle, a counter) is
// compared at no step, so any rewrite of it passes. The check names every
// such output, and the rewrite check fails a fixture that has one unless
// the fixture says why ("# uncompared: NAME (WHY)").

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykrewritecheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

// q toggles at every rising edge of clk (its inverter is the body's), and
// d passes straight to y. The register drives q, or a signal of the
// given name that q buffers: a rewrite that renames the register keeps
// nothing the check can power up alike.
std::string Toggle(const std::string& body, const std::string& init = "", const std::string& reg = "q") {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in d : bit\n"
           "  port out q : bit\n"
           "  port out y : bit\n"
           "  signal " +
           reg + " : bit" + init +
           "\n"
           "  signal next : bit\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op reg Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> " +
           reg + "\n" + (reg == "q" ? "" : "  op out Buffer (" + reg + ") -> q\n") + "  op pass Buffer (d) -> y\n" +
           body + "end\n";
}

std::string Renamed(const char* body) {
    std::string text = body;
    const size_t at = text.find("(q");
    if (at != std::string::npos) text.replace(at, 2, "(q2");
    return Toggle(text, "", "q2");
}

const char* const kInverter = "  op inv Not (q) -> next\n";
const char* const kLostInverter = "  op inv Buffer (q) -> next\n";
const char* const kStuckAtZero = "  op inv AndN (q, zero) -> next\n";

Result Compare(const std::string& original, const std::string& rewritten) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) return Result();
    return Vyk_EquivalenceCheck::Compare(*a, *b);
}

// Without an initial value the original's q is never known: where the
// rewrite renames the register, the check cannot tell a lost inverter from
// the toggle, and says that it compared nothing of q. With an initial
// value, or with the register kept under its name (powered up alike in
// the extra run), the lost inverter is a difference.
TEST(EquivalenceUncompared, ATogglesOutputIsNamedUnlessItHasAnInitialValue) {
    for (const char* broken : {kLostInverter, kStuckAtZero}) {
        const Result kept = Compare(Toggle(kInverter), Toggle(broken));
        EXPECT_FALSE(kept.equivalent) << kept.ToString();
        EXPECT_EQ(kept.difference, Result::ALIGNED_POWER_UP);

        const Result blind = Compare(Toggle(kInverter), Renamed(broken));
        EXPECT_TRUE(blind.equivalent) << blind.ToString();
        EXPECT_EQ(blind.neverCompared, std::vector<std::string>{"q"});
        EXPECT_NE(blind.ToString().find("never compared, the original never knowing a bit of it: q"), std::string::npos)
            << blind.ToString();

        const Result seen = Compare(Toggle(kInverter, " init \"0\""), Toggle(broken, " init \"0\""));
        EXPECT_FALSE(seen.equivalent);
        EXPECT_EQ(seen.output, "q");
        EXPECT_TRUE(seen.neverCompared.empty());
    }
    const Result same = Compare(Toggle(kInverter, " init \"1\""), Toggle(kInverter, " init \"1\""));
    EXPECT_TRUE(same.equivalent);
    EXPECT_TRUE(same.neverCompared.empty());
    EXPECT_EQ(same.NeverComparedSummary(), "");
}

std::vector<std::string> Texts(const std::vector<Vyk_RewriteCheck::Failure>& failures) {
    std::vector<std::string> texts;
    for (const auto& failure : failures) texts.push_back(failure.stage + ": " + failure.text);
    return texts;
}

// The rewrite check fails a design with an output never compared, once
// (on the first stage), unless the output is allowed; an allowed output
// that is compared after all fails too, so that the allowance goes with
// the cause.
TEST(EquivalenceUncompared, TheRewriteCheckFailsAnOutputNeverComparedUnlessAllowed) {
    // A constant's 'X' bit: never known, however the check powers up.
    const std::string text =
        "top block t\n"
        "  port in d : bit\n"
        "  port out q : bit\n"
        "  port out y : bit\n"
        "  op x Const[\"X\"] -> q\n"
        "  op pass Buffer (d) -> y\n"
        "end\n";
    const auto make = [&text]() { return Vyk_ReadTestNetlist(text); };
    const std::unique_ptr<Vyk_Graph> rewritten = make();
    ASSERT_TRUE(rewritten);
    Vyk_RewriteCheck::Options options;
    options.runFlow = false;

    const std::vector<std::string> strict = Texts(Vyk_RewriteCheck::Run(make, *rewritten, options));
    ASSERT_EQ(strict.size(), 1u) << ::testing::PrintToString(strict);
    EXPECT_EQ(strict[0].rfind("in memory: output q is never compared: ", 0), 0u) << strict[0];
    EXPECT_NE(strict[0].find("'# uncompared: q (WHY)'"), std::string::npos) << strict[0];

    options.uncompared = {"q"};
    EXPECT_EQ(Texts(Vyk_RewriteCheck::Run(make, *rewritten, options)), std::vector<std::string>{});

    options.uncompared = {"q", "y"};
    EXPECT_EQ(
        Texts(Vyk_RewriteCheck::Run(make, *rewritten, options)),
        std::vector<std::string>{"in memory: '# uncompared: y' names no output that is never or only partly compared"});

    options.uncompared.clear();
    options.requireEveryOutputCompared = false;
    EXPECT_EQ(Texts(Vyk_RewriteCheck::Run(make, *rewritten, options)), std::vector<std::string>{});
}

// The count line is the main run's: the aligned power-up runs compare the
// toggle the main run never knows, and are counted apart, on their own
// line, where the toggle is named rather than as never compared.
TEST(EquivalenceUncompared, WhatOnlyTheAlignedRunsCompareIsCountedApart) {
    const Result kept = Compare(Toggle(kInverter), Toggle(kInverter));
    ASSERT_TRUE(kept.equivalent) << kept.ToString();
    // y, one bit known at each of the 800 steps; q never.
    EXPECT_EQ(kept.comparedBits, 800L);
    EXPECT_EQ(kept.alignedRunsMade, 2);
    EXPECT_EQ(kept.alignedComparedBits, 2L * 800L);
    EXPECT_EQ(kept.alignedComparedOutputs, std::vector<std::string>{"q"});
    EXPECT_EQ(kept.neverCompared, std::vector<std::string>{"q"});
    EXPECT_EQ(kept.NeverComparedSummary(), "");
    EXPECT_EQ(kept.AlignedComparedSummary(),
              "the aligned power-up runs (2 runs) compared besides 1600 output bits the main run did not know, of q");

    const Result blind = Compare(Toggle(kInverter), Renamed(kInverter));
    ASSERT_TRUE(blind.equivalent) << blind.ToString();
    EXPECT_EQ(blind.comparedBits, 800L);
    EXPECT_EQ(blind.alignedComparedBits, 0L);
    EXPECT_EQ(blind.AlignedComparedSummary(), "");
}

// Three kept bits are few enough to take every value: the one value of
// three registers that never load that makes y 1 is found at every seed.
TEST(EquivalenceUncompared, ThreeKeptBitsTakeEveryValue) {
    const auto held = [](const char* y) {
        return std::string(
                   "top block t\n"
                   "  port in d : bit\n"
                   "  port out y : bit\n"
                   "  port out e : bit\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op r0 Dffrs (D=d, Reset=zero, Set=zero, Clock=zero) -> q0\n"
                   "  op r1 Dffrs (D=d, Reset=zero, Set=zero, Clock=zero) -> q1\n"
                   "  op r2 Dffrs (D=d, Reset=zero, Set=zero, Clock=zero) -> q2\n"
                   "  op pass Buffer (d) -> e\n") +
               y + "end\n";
    };
    const std::string all = held("  op all AndN (q0, q1, q2) -> y\n");
    const std::string never = held("  op all Buffer (zero) -> y\n");
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(all, "original.vnl");
        const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(never, "rewritten.vnl");
        ASSERT_TRUE(a && b);
        const Result result = Vyk_EquivalenceCheck::Compare(*a, *b, Vyk_EquivalenceOptions(200, seed));
        EXPECT_FALSE(result.equivalent) << result.ToString();
        EXPECT_EQ(result.difference, Result::ALIGNED_POWER_UP) << result.ToString();
        EXPECT_EQ(result.alignedRunsMade, 8);
    }
}

// A bit is judged in part only for the steps it is not known after it was
// first known: a register that powers up unknown and loads a constant at
// its first edge is known from then on, judged whole; one that loads its
// input again while a control is on is named, with its share.
TEST(EquivalenceUncompared, StepsBeforeABitIsFirstKnownAreNotMissed) {
    const auto design = [](const char* data) {
        return std::string(
                   "top block t\n"
                   "  port in clk : bit\n"
                   "  port in d : bit\n"
                   "  port in c : bit\n"
                   "  port out y : bit\n"
                   "  signal dx : bit\n"
                   "  op zero Const[\"0\"] -> zero\n"
                   "  op x Const[\"X\"] -> xx\n"
                   "  op m MuxCompact[selectors=1] (d, xx, c) -> dx\n") +
               data + "end\n";
    };
    const std::string settles = design("  op r Dffrs (D=zero, Reset=zero, Set=zero, Clock=clk) -> y\n");
    const Result whole = Compare(settles, settles);
    ASSERT_TRUE(whole.equivalent) << whole.ToString();
    EXPECT_TRUE(whole.partlyJudged.empty()) << whole.PartlyJudgedSummary();
    EXPECT_EQ(whole.PartlyJudgedSummary(), "");

    const std::string loses = design("  op r Dffrs (D=dx, Reset=zero, Set=zero, Clock=clk) -> y\n");
    const Result partly = Compare(loses, loses);
    ASSERT_TRUE(partly.equivalent) << partly.ToString();
    ASSERT_EQ(partly.partlyJudged.size(), 1u) << partly.ToString();
    EXPECT_EQ(partly.partlyJudged[0].output, "y");
    EXPECT_GT(partly.partlyJudged[0].missed, 0L);
}

TEST(EquivalenceUncompared, TheDirectiveNamesAnOutputAndSaysWhy) {
    const Vyk_FixtureDirectives directives = Vyk_FixtureDirectives::PeekText(
        "# uncompared: q (a toggle without reset: its phase is never known)\n"
        "# uncompared: o<1> (the same (nested) reason)\n"
        "# uncompared: a of black box u1 (the box reads the toggle)\n"
        "# uncompared: r\n");
    std::string error;
    EXPECT_EQ(Vyk_FixtureUncompared(directives, error),
              (std::vector<std::string>{"q", "o<1>", "a of black box u1", "r"}));
    EXPECT_EQ(error, "line 4: '# uncompared: r' needs its reason: '# uncompared: NAME (WHY)'");
}

}  // namespace
