// The whole flow on one operator of very many inputs: a concatenation of
// thousands of copies of one bit, or an exclusive OR of thousands of
// distinct bits, is read, offered to every pattern and written in work
// that grows with its width, not with its square (the pattern built for it
// has one child per input, and the shared input has one reader per copy).
// So are long chains: one-input concatenations, each folded into the signal
// it reads, and a hierarchy thousands of blocks deep.

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykworktally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

std::string CopiesOfOneBit(int copies) {
    std::string text = "top block t\n  port in a : bit\n  port out y : unsigned(" + std::to_string(copies - 1) +
                       " downto 0)\n  op x Aggregate (a";
    for (int i = 1; i < copies; ++i) text += ", a";
    return text + ") -> y\nend\n";
}

// One exclusive OR of that many distinct input bits: a netlist line of as
// many inputs.
std::string XorOfDistinctBits(int inputs) {
    std::string text = "top block t\n";
    for (int i = 0; i < inputs; ++i) text += "  port in a" + std::to_string(i) + " : bit\n";
    text += "  port out y : bit on y\n  op x XorN (a0";
    for (int i = 1; i < inputs; ++i) text += ", a" + std::to_string(i);
    return text + ") -> y\nend\n";
}

// The work to read the netlist and run the flow on it.
uint64_t ReadAndRunText(const std::string& text, std::unique_ptr<Vyk_Graph>& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_WorkTally tally;
    graph = Vyk_ReadTestNetlist(text, "wide.vnl");
    if (!graph) return 0;
    tally.WatchWhole(*graph);
    Vyk_BasicFlow().Run(graph.get());
    return tally.Steps();
}

// A chain of one-input concatenations of one bit, each reading the last.
std::string ChainOfOneInputConcatenations(int length) {
    std::string text = "top block t\n  port in a : bit\n  port out y : bit on x" + std::to_string(length) + "\n";
    text += "  op first Buffer (a) -> x0\n";
    for (int i = 1; i <= length; ++i)
        text += "  op g" + std::to_string(i) + " Aggregate (x" + std::to_string(i - 1) + ") -> x" + std::to_string(i) +
                "\n";
    return text + "end\n";
}

// Blocks instantiated one inside the next, each with an inverter.
std::string HierarchyOfDepth(int depth) {
    std::string text = "top block t\n  port in a : bit\n  port out y : bit\n  inst u b1 (a=a, y=y)\nend\n";
    for (int i = 1; i <= depth; ++i) {
        text += "block b" + std::to_string(i) + "\n  port in a : bit\n  port out y : bit\n";
        if (i < depth) text += "  op n Not (a) -> m\n  inst u b" + std::to_string(i + 1) + " (a=m, y=y)\n";
        else text += "  op n Not (a) -> y\n";
        text += "end\n";
    }
    return text;
}

// A chain of 2-to-1 multiplexers, each choosing between the last one and
// either the input a or an adder b + i with a constant of its own, in
// turn. Resource sharing folds the chain into one adder a link at a time;
// a link beside a, which gets a copy a + 0, is as much a step as any.
std::string AdderChainBesideInput(int links) {
    std::string text = "top block t\n  port in a : unsigned(7 downto 0)\n  port in b : unsigned(7 downto 0)\n";
    for (int i = 1; i < links; ++i) text += "  port in k" + std::to_string(i) + " : bit\n";
    text += "  port out y : unsigned(7 downto 0) on m" + std::to_string(links - 1) + "\n";
    text += "  op first Buffer (a) -> m0\n";
    for (int i = 1; i < links; ++i) {
        const std::string n = std::to_string(i);
        std::string leaf = "a";
        if (i % 2) {
            std::string bits;
            for (int bit = 7; bit >= 0; --bit) bits += (i >> bit) & 1 ? '1' : '0';
            text += "  op c" + n + " Const[\"" + bits + "\"] -> c" + n + "\n";
            text += "  op add" + n + " Plus2 (b, c" + n + ") -> w" + n + "\n";
            leaf = "w" + n;
        }
        text += "  op mux" + n + " MuxCompact[selectors=1] (m" + std::to_string(i - 1) + ", " + leaf + ", k" + n +
                ") -> m" + n + "\n";
    }
    return text + "end\n";
}

// Links (x_i - z) + q under a chain of 2-to-1 multiplexers: once the adders
// are shared, the subtractors are, behind the shared adder's operand
// multiplexer, whose fan-in then holds every subtractor below it.
std::string SubtractorsBehindSharedAdders(int links) {
    std::string text = "top block t\n  port in z : unsigned(7 downto 0)\n  port in q : unsigned(7 downto 0)\n";
    for (int i = 0; i < links; ++i) text += "  port in x" + std::to_string(i) + " : unsigned(7 downto 0)\n";
    for (int i = 1; i < links; ++i) text += "  port in k" + std::to_string(i) + " : bit\n";
    text += "  port out y : unsigned(7 downto 0) on m" + std::to_string(links - 1) + "\n";
    for (int i = 0; i < links; ++i) {
        const std::string n = std::to_string(i);
        text += "  op sub" + n + " Minus2 (x" + n + ", z) -> d" + n + "\n";
        text += "  op add" + n + " Plus2 (d" + n + ", q) -> w" + n + "\n";
    }
    text += "  op first Buffer (w0) -> m0\n";
    for (int i = 1; i < links; ++i) {
        const std::string n = std::to_string(i);
        text += "  op mux" + n + " MuxCompact[selectors=1] (m" + std::to_string(i - 1) + ", w" + n + ", k" + n +
                ") -> m" + n + "\n";
    }
    return text + "end\n";
}

// Runs the flow on the shape at two sizes: the small run must keep what
// the netlist computes, and the large one do at most `limit` times the
// work.
void ExpectGrowthWithin(const std::function<std::string(int)>& shape, int smallSize, int largeSize, double limit,
                        const char* name) {
    std::unique_ptr<Vyk_Graph> small, large;
    const uint64_t smallSteps = ReadAndRunText(shape(smallSize), small);
    ASSERT_TRUE(small);
    std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(shape(smallSize), name);
    EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *small).equivalent);

    const uint64_t largeSteps = ReadAndRunText(shape(largeSize), large);
    ASSERT_TRUE(large);
    EXPECT_GT(smallSteps, static_cast<uint64_t>(smallSize));
    EXPECT_LE(static_cast<double>(largeSteps), limit * static_cast<double>(smallSteps))
        << smallSize << ": " << smallSteps << " steps, then " << largeSize << ": " << largeSteps;
}

// Sixteen times the inputs: linear work is about sixteen times as much
// (the bound is 2.3 times per doubling), a scan of the inputs per input 256
// times.
TEST(FlowScale, ConcatenationOfThousandsOfCopiesOfOneBitInLinearWork) {
    ExpectGrowthWithin(CopiesOfOneBit, 1000, 16000, 28, "copies.vnl");
}

// Eight times the inputs: linear work is about eight times as much, a scan
// of the inputs per input 64 times.
TEST(FlowScale, LineOfThousandsOfDistinctInputsInLinearWork) {
    ExpectGrowthWithin(XorOfDistinctBits, 500, 4000, 12.2, "xor.vnl");
}

// Each folded concatenation leaves its reader on the signal it joined: the
// chain must not carry every earlier one into each later join.
TEST(FlowScale, ChainOfOneInputConcatenationsInLinearWork) {
    ExpectGrowthWithin(ChainOfOneInputConcatenations, 500, 4000, 12.2, "chain.vnl");
}

// Every block asks what it inherits from the blocks above it: an answer
// must not cost a walk to the top each.
TEST(FlowScale, HierarchyThousandsOfBlocksDeepInLinearWork) {
    ExpectGrowthWithin(HierarchyOfDepth, 500, 4000, 12.2, "deep.vnl");
}

// Eight times the links: linear work is about eight times as much, a walk
// of the whole chain at every link beside the input 64 times.
TEST(FlowScale, SharingAlongChainBesideBlockInputInLinearWork) {
    ExpectGrowthWithin(AdderChainBesideInput, 100, 800, 12.2, "share.vnl");
}

// Eight times the links: each subtractor share asks whether the shared
// adder's fan-in is a tree, which must not cost a walk of every share
// below it.
TEST(FlowScale, SharingBehindSharedOperandsInLinearWork) {
    ExpectGrowthWithin(SubtractorsBehindSharedAdders, 80, 640, 12.2, "sharesub.vnl");
}

}  // namespace
