// Cells the evaluator does not model (a macro block without a description:
// a black box) are compared by what flows into them: each input pin of a
// black box of the original is compared, at every step, with the same pin
// of the same instance in the rewritten design, and the outputs of both
// take one shared stream of values. A black box lost, or one the rewritten
// design has and the original has not, makes the designs incomparable.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykexpectjudged.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Result = Vyk_EquivalenceResult;

const char* const kIp =
    "macro Ip\n"
    "  port in a : unsigned(3 downto 0)\n"
    "  port in en : bit\n"
    "  port out y : unsigned(3 downto 0)\n"
    "end\n";

// The box reads a + b and e; o is what it gives, xor a; q a register
// clocked by the box's enable-like output ck.
std::string Design(const std::string& body, const std::string& macros = kIp) {
    return macros +
           "top block t\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port in b : unsigned(3 downto 0)\n"
           "  port in e : bit\n"
           "  port out o : unsigned(3 downto 0)\n"
           "  signal s : unsigned(3 downto 0)\n"
           "  signal yy : unsigned(3 downto 0)\n" +
           body + "end\n";
}

const char* const kBoxed =
    "  op add Plus2 (a, b) -> s\n"
    "  inst u1 Ip (a=s, en=e, y=yy)\n"
    "  op x XorN (yy, a) -> o\n";

Result Compare(const std::string& original, const std::string& rewritten) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) return Result();
    return Vyk_EquivalenceCheck::Compare(*a, *b);
}

TEST(EquivalenceBlackBox, WhatFlowsIntoABoxAndWhatComesOutAreChecked) {
    const struct {
        const char* what;
        std::string rewritten;
        bool comparable, equivalent;
        const char* found;  // in the message
    } cases[] = {
        {"the same design", Design(kBoxed), true, true, ""},
        {"the box's output read through two inverters",
         Design("  op add Plus2 (b, a) -> s\n"
                "  inst u1 Ip (a=s, en=e, y=yy)\n"
                "  op n1 Not (yy) -> yn\n"
                "  op n2 Not (yn) -> yb\n"
                "  op x XorN (a, yb) -> o\n"),
         true, true, ""},
        {"the box reads a - b",
         Design("  op add Minus2 (a, b) -> s\n"
                "  inst u1 Ip (a=s, en=e, y=yy)\n"
                "  op x XorN (yy, a) -> o\n"),
         true, false, "input a of black box u1: original "},
        {"the box's enable inverted",
         Design("  op add Plus2 (a, b) -> s\n"
                "  op ne Not (e) -> ne\n"
                "  inst u1 Ip (a=s, en=ne, y=yy)\n"
                "  op x XorN (yy, a) -> o\n"),
         true, false, "input en of black box u1: original "},
        {"the box's output no longer read",
         Design("  op add Plus2 (a, b) -> s\n"
                "  inst u1 Ip (a=s, en=e, y=yy)\n"
                "  op x Buffer (a) -> o\n"),
         true, false, "output o: original "},
        {"the box removed", Design("  op x XorN (yy, a) -> o\n"), false, false,
         "black box u1 (macro block Ip has no description) is missing"},
        {"a macro without a description added",
         Design(std::string(kBoxed) + "  inst u2 Other (d=a)\n",
                std::string(kIp) + "macro Other\n  port in d : unsigned(3 downto 0)\nend\n"),
         false, false, "u2 (macro block Other has no description)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Compare(Design(kBoxed), c.rewritten);
        EXPECT_EQ(result.comparable, c.comparable) << result.ToString();
        EXPECT_EQ(result.equivalent, c.equivalent) << result.ToString();
        EXPECT_NE(result.message.find(c.found), std::string::npos) << result.ToString();
        // The box's inputs are compared at every step, and o wherever the
        // box drives its output (it lets go of it at some steps).
        if (c.equivalent) {
            EXPECT_GT(result.comparedBits, 200L * (4 + 1) + 100L * 4);
            EXPECT_LT(result.comparedBits, 200L * (4 + 4 + 1));
        }
    }
}

// A box's generics decide what it does: the same box with another INIT or
// WIDTH, on the instance or on its definition, is another box.
TEST(EquivalenceBlackBox, ABoxWhoseGenericsChangeIsAnotherBox) {
    const auto boxed = [](const char* onDefinition, const char* onInstance) {
        const std::string macro =
            std::string("macro Ip ") + onDefinition + "\n" + (kIp + std::string(kIp).find('\n') + 1);
        return Design("  op add Plus2 (a, b) -> s\n  inst u1 Ip " + std::string(onInstance) +
                          " (a=s, en=e, y=yy)\n  op x XorN (yy, a) -> o\n",
                      macro);
    };
    const struct {
        const char* what;
        std::string original, rewritten;
        bool equivalent;
    } cases[] = {
        {"the same generics on the instance", boxed("", "{INIT=\"0\", WIDTH=4}"), boxed("", "{init=\"0\", WIDTH=4}"),
         true},
        {"other generics on the instance", boxed("", "{INIT=\"0\", WIDTH=4}"), boxed("", "{INIT=\"1\", WIDTH=8}"),
         false},
        {"other generics on the definition", boxed("{INIT=\"0\", WIDTH=4}", ""), boxed("{INIT=\"1\", WIDTH=8}", ""),
         false},
        {"the instance overriding its definition alike", boxed("{INIT=\"0\"}", "{INIT=\"1\"}"),
         boxed("{INIT=\"1\"}", ""), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Compare(c.original, c.rewritten);
        EXPECT_EQ(result.equivalent, c.equivalent) << result.ToString();
        if (!c.equivalent) {
            EXPECT_NE(result.message.find("black box u1 has init"), std::string::npos) << result.ToString();
        }
    }
}

// A box output that clocks a register is a clock of the bench: it steps
// as the clocks do, between two draws of the data, so a register on the
// wrong edge of it shows.
TEST(EquivalenceBlackBox, ABoxOutputThatClocksARegisterStepsAsAClock) {
    const std::string pll =
        "macro Pll\n"
        "  port in ref : bit\n"
        "  port out ck : bit\n"
        "end\n";
    const auto design = [&pll](const std::string& clock) {
        return pll +
               "top block t\n"
               "  port in r : bit\n"
               "  port in d : unsigned(3 downto 0)\n"
               "  port out q : unsigned(3 downto 0)\n"
               "  op zero Const[\"0\"] -> zero\n"
               "  inst p Pll (ref=r, ck=ck)\n" +
               clock + "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=k) -> q\n" + "end\n";
    };
    const std::string rising = design("  op b Buffer (ck) -> k\n");
    const std::string falling = design("  op b Not (ck) -> k\n");
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(rising);
    ASSERT_TRUE(graph);
    const Vyk_NetlistEvaluator evaluator(*graph);
    const Vyk_NetlistEvaluator::PortInfo* ck = evaluator.FindPort(Vyk_NetlistEvaluator::PortKey{"p", "ck"});
    ASSERT_TRUE(ck);
    EXPECT_TRUE(ck->clock);

    const Result same = Compare(rising, rising);
    EXPECT_TRUE(same.equivalent) << same.ToString();
    const Result result = Compare(rising, falling);
    EXPECT_FALSE(result.equivalent) << result.ToString();
    EXPECT_NE(result.message.find("output q: original "), std::string::npos) << result.ToString();
}

}  // namespace

// A box input on a net nobody drives floats as an open pin does: both are
// any value, so a rewrite may clean one into the other, or drive it; a net
// whose drivers let go at some steps is driven, its 'Z' compared.
TEST(EquivalenceBlackBox, ABoxInputNobodyDrivesIsAnyValueAsAnOpenPin) {
    const std::string undriven =
        "  signal w : unsigned(3 downto 0)\n"
        "  inst u1 Ip (a=w, en=e, y=yy)\n"
        "  op x XorN (yy, a) -> o\n";
    const std::string open =
        "  inst u1 Ip (a=open, en=e, y=yy)\n"
        "  op x XorN (yy, a) -> o\n";
    const std::string released =
        "  signal w : unsigned(3 downto 0)\n"
        "  op t Tri (input=a, control=e) -> w\n"
        "  inst u1 Ip (a=w, en=e, y=yy)\n"
        "  op x XorN (yy, a) -> o\n";
    const std::string held =
        "  inst u1 Ip (a=a, en=e, y=yy)\n"
        "  op x XorN (yy, a) -> o\n";
    const struct {
        const char* what;
        const std::string& original;
        const std::string& rewritten;
        bool equivalent;
    } cases[] = {
        {"an undriven net cleaned into an open pin", undriven, open, true},
        {"an open pin given an undriven net", open, undriven, true},
        {"an undriven net given a driver", undriven, kBoxed, true},
        {"a driven pin left undriven", kBoxed, undriven, false},
        {"a released bus held driven", released, held, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vyk_ExpectJudgedAtEverySeed(Design(c.original), Design(c.rewritten), c.equivalent);
    }
}
