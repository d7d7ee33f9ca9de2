// Inout ports: the bench drives a pad wherever the design leaves it 'Z'
// (as a device on the other side of the pad would), so what the design
// reads through the pad is checked; what the design itself drives on the
// pad is compared as an output.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Result = Vyk_EquivalenceResult;

// A bidirectional pad: the design drives d on it while oe is '0' (a Tri's
// control is active low), and reads it back, registered or not, as y.
std::string Pad(const std::string& body) {
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in oe : bit\n"
           "  port in d : unsigned(3 downto 0)\n"
           "  port inout pad : unsigned(3 downto 0)\n"
           "  port out y : unsigned(3 downto 0)\n"
           "  signal pad : unsigned(3 downto 0) multidriven\n"
           "  signal pad_n : unsigned(3 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n" +
           body + "end\n";
}

const char* const kDriveAndRead =
    "  op drive Tri (input=d, control=oe) -> pad\n"
    "  op read Not (pad) -> y\n";

Result Compare(const std::string& original, const std::string& rewritten) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(Pad(original), "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(Pad(rewritten), "rewritten.vnl");
    if (!a || !b) return Result();
    return Vyk_EquivalenceCheck::Compare(*a, *b);
}

TEST(EquivalenceInout, WhatThePadBringsInAndWhatTheDesignDrivesOnItAreChecked) {
    const struct {
        const char* what;
        std::string rewritten;
        bool equivalent;
        const char* output;  // the first difference's output
    } cases[] = {
        {"the same design", kDriveAndRead, true, ""},
        {"the read through an inverted xor",
         "  op drive Tri (input=d, control=oe) -> pad\n"
         "  op ones Const[\"1111\"] -> ones\n"
         "  op read XorN (pad, ones) -> y\n",
         true, ""},
        {"the inward path cut: y reads what the design drives, not the pad",
         "  op drive Tri (input=d, control=oe) -> pad\n"
         "  op read Not (d) -> y\n",
         false, "y"},
        {"the pad driven where the original releases it",
         "  op drive Buffer (d) -> pad\n"
         "  op read Not (pad) -> y\n",
         false, "pad"},
        {"the pad never driven", "  op read Not (pad) -> y\n", false, "pad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Compare(kDriveAndRead, c.rewritten);
        EXPECT_TRUE(result.comparable) << result.ToString();
        EXPECT_EQ(result.equivalent, c.equivalent) << result.ToString();
        EXPECT_EQ(result.output, c.output) << result.ToString();
    }
}

// The pad's value reaches storage: a register loading the inverted pad,
// where the rewrite loads the design's own data instead.
TEST(EquivalenceInout, ARegisterThatLoadsThePadSeesTheBenchsValue) {
    const char* const registered =
        "  op drive Tri (input=d, control=oe) -> pad\n"
        "  op inv Not (pad) -> pad_n\n"
        "  op r Dffrs (D=pad_n, Reset=zero, Set=zero, Clock=clk) -> y\n";
    const char* const cut =
        "  op drive Tri (input=d, control=oe) -> pad\n"
        "  op inv Not (d) -> pad_n\n"
        "  op r Dffrs (D=pad_n, Reset=zero, Set=zero, Clock=clk) -> y\n";
    EXPECT_TRUE(Compare(registered, registered).equivalent);
    const Result result = Compare(registered, cut);
    EXPECT_FALSE(result.equivalent) << result.ToString();
    EXPECT_EQ(result.output, "y");
}

// What the evaluator shows of a pad: the design's own drive, whatever the
// bench offers; the bench's value where the design releases it.
TEST(EquivalenceInout, TheBenchDrivesOnlyTheBitsTheDesignReleases) {
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Pad(kDriveAndRead));
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator evaluator(*graph);
    evaluator.SetInput("clk", "0");
    evaluator.SetInput("d", "0011");
    evaluator.SetInput("pad", "0101");
    evaluator.SetInput("oe", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("pad"), "0011");
    EXPECT_EQ(evaluator.GetPortValue("y"), "1100");
    evaluator.SetInput("oe", "1");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("pad"), "ZZZZ");
    EXPECT_EQ(evaluator.GetPortValue("y"), "1010");
    evaluator.SetInput("oe", "0");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "1100");
}

}  // namespace
