// The equivalence check tells clock edges and control polarities apart: a
// design and its copy with one register's edge, one control's polarity or
// one register's clock flipped must be reported different, while the
// design compared with itself stays equivalent and compares known bits.
#ifdef EXAMPLES_DIR

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The macros come in pairs whose descriptions differ in a single number, so swapping one name for
// its twin in a body flips just that edge or polarity. Their left=1 and right=0 match the two-bit
// d and q of the block.
const char* const kRegisterMacros =
    "macro MFF_rise type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11)\n"
    "end\n"
    "macro MFF_fall type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=12)\n"
    "end\n"
    "macro MFF_ce_high type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11, ce=11)\n"
    "end\n"
    "macro MFF_ce_low type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11, ce=12)\n"
    "end\n"
    "macro MFF_aclr_high type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11, rst=11, async=true)\n"
    "end\n"
    "macro MFF_aclr_low type MFF\n"
    "  description Vyk_Macroff(left=1, right=0, kind=9, clk=11, rst=12, async=true)\n"
    "end\n"
    "macro MLATCH_high type MLATCH\n"
    "  description Vyk_MacroLatch(left=1, right=0, gate=11)\n"
    "end\n"
    "macro MLATCH_low type MLATCH\n"
    "  description Vyk_MacroLatch(left=1, right=0, gate=12)\n"
    "end\n";

// A block around one state element: two data bits, two clocks, a control,
// a register output. The body's lines name the element.
std::string Design(const std::string& body) {
    // The inverted nets clk_n and c_n are present in each design, whether its body uses them or
    // not. A flip therefore only changes the net a pin takes, and both sides of a pair keep the
    // same ports and surrounding logic. The body has to drive q and end in a newline.
    return std::string(kRegisterMacros) +
           "top block flip\n"
           "  port in d : unsigned(1 downto 0)\n"
           "  port in clk : bit\n"
           "  port in clk2 : bit\n"
           "  port in c : bit\n"
           "  port out q : unsigned(1 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op nclk Not (clk) -> clk_n\n"
           "  op nc Not (c) -> c_n\n" +
           body + "end\n";
}

// Both texts are bodies for Design and differ in one pin's net or one macro's name, so a reported
// difference can only come from the planted flip.
struct PlantedFlip {
    const char* name;
    const char* original;
    const char* flipped;
};

// An edge or polarity is flipped either by wiring the pin to the inverted net or by taking the
// twin macro, which covers operators and macros alike. With Reset=c, for example, q is held at 0
// while c is 1; with Reset=c_n, while c is 0. The clock edge row must stay first, as the seed test
// takes it by index.
const PlantedFlip kFlips[] = {
    {"register clock edge", "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q\n",
     "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=clk_n) -> q\n"},
    {"register macro clock edge", "  inst reg MFF_rise (D=d, Clk=clk, Q=q)\n",
     "  inst reg MFF_fall (D=d, Clk=clk, Q=q)\n"},
    {"register on the other clock", "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=clk) -> q\n",
     "  op reg Dffrs (D=d, Reset=zero, Set=zero, Clock=clk2) -> q\n"},
    {"asynchronous reset polarity", "  op reg Dffrs (D=d, Reset=c, Set=zero, Clock=clk) -> q\n",
     "  op reg Dffrs (D=d, Reset=c_n, Set=zero, Clock=clk) -> q\n"},
    {"asynchronous set polarity", "  op reg Dffrs (D=d, Reset=zero, Set=c, Clock=clk) -> q\n",
     "  op reg Dffrs (D=d, Reset=zero, Set=c_n, Clock=clk) -> q\n"},
    {"register macro asynchronous clear polarity", "  inst reg MFF_aclr_high (D=d, Clk=clk, AClr=c, Q=q)\n",
     "  inst reg MFF_aclr_low (D=d, Clk=clk, AClr=c, Q=q)\n"},
    {"register macro clock enable polarity", "  inst reg MFF_ce_high (D=d, Clk=clk, ClkEn=c, Q=q)\n",
     "  inst reg MFF_ce_low (D=d, Clk=clk, ClkEn=c, Q=q)\n"},
    {"latch gate polarity", "  op lat Latchrs (D=d, Reset=zero, Set=zero, Enable=c) -> q\n",
     "  op lat Latchrs (D=d, Reset=zero, Set=zero, Enable=c_n) -> q\n"},
    {"latch macro gate polarity", "  inst lat MLATCH_high (D=d, G=c, Q=q)\n",
     "  inst lat MLATCH_low (D=d, G=c, Q=q)\n"},
};

// The caller owns the graph and has to test it for null before use.
std::unique_ptr<Vyk_Graph> Read(const std::string& body) { return Vyk_ReadTestNetlist(Design(body), "flip.vnl"); }

TEST(EquivalenceEdges, APlantedFlipIsReportedEitherWay) {
    for (const PlantedFlip& flip : kFlips) {
        SCOPED_TRACE(flip.name);
        std::unique_ptr<Vyk_Graph> original = Read(flip.original);
        std::unique_ptr<Vyk_Graph> flipped = Read(flip.flipped);
        // Leaves the test at once, since the comparisons below dereference both graphs.
        ASSERT_TRUE(original && flipped);

        // Comparing the design with itself is the control: without it, a check that called
        // everything different would pass. The count of compared bits rules out an empty success,
        // in which q never became known and nothing was judged.
        const Vyk_EquivalenceResult same = Vyk_EquivalenceCheck::Compare(*original, *original);
        EXPECT_TRUE(same.equivalent) << same.ToString();
        EXPECT_TRUE(same.notes.empty()) << same.ToString();
        EXPECT_GT(same.comparedBits, 0L);

        const Vyk_EquivalenceResult forward = Vyk_EquivalenceCheck::Compare(*original, *flipped);
        EXPECT_FALSE(forward.equivalent) << forward.ToString();
        // The flip must be found in the values; a pair refused as not comparable would not show
        // that.
        EXPECT_TRUE(forward.comparable) << forward.ToString();
        // The check is not symmetric, as bits that only the rewritten side leaves unknown are
        // counted and not failed. A flip found one way could thus be hidden the other way, so both
        // orders are run.
        const Vyk_EquivalenceResult backward = Vyk_EquivalenceCheck::Compare(*flipped, *original);
        EXPECT_FALSE(backward.equivalent) << backward.ToString();
    }
}

// Every seed finds the flipped edge within a short run: the stimulus does
// not find it by luck.
TEST(EquivalenceEdges, AFlippedEdgeIsFoundWithinAFewCyclesWhateverTheSeed) {
    std::unique_ptr<Vyk_Graph> original = Read(kFlips[0].original);
    std::unique_ptr<Vyk_Graph> flipped = Read(kFlips[0].flipped);
    ASSERT_TRUE(original && flipped);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // The options are filled by position, 20 cycles and then the seed, so this line depends on
        // the order of the fields. The short run is the point: a longer one could hide a stimulus
        // that seldom moves d between the two edges.
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::Compare(*original, *flipped, Vyk_EquivalenceOptions{20, seed});
        EXPECT_FALSE(result.equivalent) << "seed " << seed;
    }
}

}  // namespace

#endif
