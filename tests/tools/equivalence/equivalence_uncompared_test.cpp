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
// d passes straight to y.
std::string Toggle(const std::string& body, const std::string& init = "") {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in d : bit\n"
           "  port out q : bit\n"
           "  port out y : bit\n"
           "  signal q : bit" +
           init +
           "\n"
           "  signal next : bit\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op reg Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> q\n"
           "  op pass Buffer (d) -> y\n" +
           body + "end\n";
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

// Without an initial value the original's q is never known: the check
// cannot tell a lost inverter from the toggle, and says that it compared
// nothing of q. With one, the lost inverter is a difference.
TEST(EquivalenceUncompared, ATogglesOutputIsNamedUnlessItHasAnInitialValue) {
    for (const char* broken : {kLostInverter, kStuckAtZero}) {
        const Result blind = Compare(Toggle(kInverter), Toggle(broken));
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
    const std::string text = Toggle(kInverter);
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
    EXPECT_EQ(Texts(Vyk_RewriteCheck::Run(make, *rewritten, options)),
              std::vector<std::string>{"in memory: '# uncompared: y' names no output that is never compared"});

    options.uncompared.clear();
    options.requireEveryOutputCompared = false;
    EXPECT_EQ(Texts(Vyk_RewriteCheck::Run(make, *rewritten, options)), std::vector<std::string>{});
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
