// Resource sharing on one multiplexer tree with thousands of adders: every
// share is followed by a new search, so the trees keep their own indexes
// (children, operator map, kind counts) and the fan-in test of a root is
// not redone per operator. The time must grow like n log n, not n^2.

#include "basicopt/resourcesharing/vykresourcesharing.h"
#include "core/vykcleaningvisitor.h"
#include "equivalence/vykequivalence.h"
#include "flow/vykbasicoptsteps.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "port/vykmsg.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykworktally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::string Num(int value) { return std::to_string(value); }

std::string MacroDefinitions();

constexpr int CHAIN_SMALL = 128;

// 2^levels adders p_i + q under a balanced tree of 2-to-1 multiplexer
// macros, level l switched by k_l; the root drives the output.
std::string AdderTree(int levels) {
    const int adders = 1 << levels;
    std::string text = "top block tree\n  port in q : unsigned(7 downto 0)\n";
    for (int i = 0; i < adders; ++i) text += "  port in p" + Num(i) + " : unsigned(7 downto 0)\n";
    for (int l = 0; l < levels; ++l) text += "  port in k" + Num(l) + " : bit\n";
    text += "  port out o : unsigned(7 downto 0) on w" + Num(levels) + "_0\n";
    for (int i = 0; i < adders; ++i) {
        text += "  signal w0_" + Num(i) + " : unsigned(7 downto 0)\n";
        text += "  inst add" + Num(i) + " Madd (DataA=p" + Num(i) + ", DataB=q, Result=w0_" + Num(i) + ")\n";
    }
    for (int l = 1; l <= levels; ++l)
        for (int j = 0; j < (adders >> l); ++j) {
            const std::string out = "w" + Num(l) + "_" + Num(j);
            text += "  signal " + out + " : unsigned(7 downto 0)\n";
            text += "  inst mux" + Num(l) + "_" + Num(j) + " MMux (Data0=w" + Num(l - 1) + "_" + Num(2 * j) +
                    ", Data1=w" + Num(l - 1) + "_" + Num(2 * j + 1) + ", \"Sel<0>\"=k" + Num(l - 1) +
                    ", Result=" + out + ")\n";
        }
    return text + "end\n\n" + MacroDefinitions();
}

std::string MacroDefinitions() {
    std::string text =
        "macro Madd\n  port in DataA : array(7 downto 0)\n  port in DataB : array(7 downto 0)\n"
        "  port out Result : array(7 downto 0)\n"
        "  description Vyk_MacroRegAddSub(width_a=8, width_b=8, width_sum=8, rep_a=4, rep_b=4, rep_sum=4, "
        "direction=5, addsub=0, registered=false)\nend\n\n";
    text +=
        "macro MMux\n  port in Data0 : array(7 downto 0)\n  port in Data1 : array(7 downto 0)\n"
        "  port in \"Sel<0>\" : bit\n  port out Result : array(7 downto 0)\n"
        "  description Vyk_MacroMux(count=2, selectors=1, width=8, style=41, "
        "tree=[\"select:Sel<0>\", \"leaf:Data1\", \"leaf:Data0\"])\nend\n";
    return text;
}

// n adders p_i + q under a chain of 2-to-1 multiplexers: the first picks
// between the first two adders, each next one between the previous
// multiplexer and the next adder, each on its own select. The chain is one
// tree, n deep, shared one link at a time from the bottom.
std::string AdderChain(int adders) {
    std::string text = "top block chain\n  port in q : unsigned(7 downto 0)\n";
    for (int i = 0; i < adders; ++i) text += "  port in p" + Num(i) + " : unsigned(7 downto 0)\n";
    for (int i = 1; i < adders; ++i) text += "  port in k" + Num(i) + " : bit\n";
    text += "  port out o : unsigned(7 downto 0) on m" + Num(adders - 1) + "\n";
    for (int i = 0; i < adders; ++i) {
        const std::string sum = i == 0 ? "m0" : "w" + Num(i);
        text += "  signal " + sum + " : unsigned(7 downto 0)\n";
        text += "  inst add" + Num(i) + " Madd (DataA=p" + Num(i) + ", DataB=q, Result=" + sum + ")\n";
    }
    for (int i = 1; i < adders; ++i) {
        text += "  signal m" + Num(i) + " : unsigned(7 downto 0)\n";
        text += "  inst mux" + Num(i) + " MMux (Data0=m" + Num(i - 1) + ", Data1=w" + Num(i) + ", \"Sel<0>\"=k" +
                Num(i) + ", Result=m" + Num(i) + ")\n";
    }
    return text + "end\n\n" + MacroDefinitions();
}

// The chain of AdderChain over adders whose operands alternate between two
// inputs, each with a constant of its own (a + 0, b + 1, a + 2, ...): every
// share multiplexes both operands, so a shared operator reads two chains
// of operand multiplexers.
std::string AlternatingAdderChain(int adders) {
    std::string text =
        "top block alternating\n  port in a : unsigned(7 downto 0)\n  port in b : unsigned(7 downto 0)\n";
    for (int i = 1; i < adders; ++i) text += "  port in k" + Num(i) + " : bit\n";
    text += "  port out o : unsigned(7 downto 0) on m" + Num(adders - 1) + "\n";
    for (int i = 0; i < adders; ++i) {
        const std::string sum = i == 0 ? "m0" : "w" + Num(i);
        std::string bits;
        for (int bit = 7; bit >= 0; --bit) bits += (i >> bit) & 1 ? '1' : '0';
        text += "  signal c" + Num(i) + " : unsigned(7 downto 0)\n";
        text += "  op const" + Num(i) + " Const[\"" + bits + "\"] -> c" + Num(i) + "\n";
        text += "  signal " + sum + " : unsigned(7 downto 0)\n";
        text += "  inst add" + Num(i) + " Madd (DataA=" + (i % 2 ? "b" : "a") + ", DataB=c" + Num(i) +
                ", Result=" + sum + ")\n";
    }
    for (int i = 1; i < adders; ++i) {
        text += "  signal m" + Num(i) + " : unsigned(7 downto 0)\n";
        text += "  inst mux" + Num(i) + " MMux (Data0=m" + Num(i - 1) + ", Data1=w" + Num(i) + ", \"Sel<0>\"=k" +
                Num(i) + ", Result=m" + Num(i) + ")\n";
    }
    return text + "end\n\n" + MacroDefinitions();
}

// The chain of AdderChain with one more multiplexer on top, between the
// chain and an input: the tree's root has no operator of its own, so the
// tree is cut at the chain's last multiplexer, and every adder moves to the
// cut tree along a path that overlaps all the others.
std::string AdderChainBesideInput(int adders) {
    std::string text = AdderChain(adders);
    const std::string output = "  port out o : unsigned(7 downto 0) on m" + Num(adders - 1) + "\n";
    text.replace(text.find(output), output.size(), "  port in kt : bit\n  port out o : unsigned(7 downto 0) on t\n");
    const std::string top = "  signal t : unsigned(7 downto 0)\n  inst mtop MMux (Data0=m" + Num(adders - 1) +
                            ", Data1=q, \"Sel<0>\"=kt, Result=t)\nend\n\n";
    text.replace(text.find("end\n\n"), 5, top);
    return text;
}

int CountAdders(const Vyk_Graph& graph) {
    int adders = 0;
    for (Vyk_HierBlock::NodeItr it = graph.GetTopNode()->GetNodeItr(); it.More();)
        adders +=
            dynamic_cast<const Vyk_MacroRegAddSub*>(Vyk_MacroBridge::GetExpansion(it.GetAndIncrement())) != nullptr;
    return adders;
}

// The work of the two sharing visits on the tree; the graph is kept.
uint64_t Share(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_WorkTally tally;
    tally.Watch(graph);
    {
        Vyk_BasicOptSteps steps;
        for (int pass = 0; pass < 2; ++pass) {
            graph.GetTopNode()->Accept(steps.GetResourceSharing());
            Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
            graph.GetTopNode()->Accept(&cleaning);
        }
    }
    return tally.Steps();
}

// Shares the small design and the large one, each down to one adder, the
// small one checked against its original; the large one must do at most
// `limit` times the work.
void ExpectShareScales(const std::string& smallText, const std::string& largeText, double limit) {
    std::unique_ptr<Vyk_Graph> small = Vyk_ReadTestNetlist(smallText, "small.vnl");
    ASSERT_TRUE(small);
    const uint64_t smallSteps = Share(*small);
    EXPECT_EQ(1, CountAdders(*small));
    std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(smallText, "small.vnl");
    EXPECT_TRUE(Vyk_EquivalenceCheck::Compare(*original, *small).equivalent);

    std::unique_ptr<Vyk_Graph> large = Vyk_ReadTestNetlist(largeText, "large.vnl");
    ASSERT_TRUE(large);
    const uint64_t largeSteps = Share(*large);
    EXPECT_EQ(1, CountAdders(*large));
    EXPECT_LE(static_cast<double>(largeSteps), limit * static_cast<double>(smallSteps))
        << smallSteps << " steps, then " << largeSteps;
}

// Sixteen times the adders: n log n work is about 24 times as much (the
// bound is 2.3 times per doubling), a walk of the tree per share 256 times.
TEST(ResourceSharingScale, ThousandsOfAddersOnOneTreeShareInNLogNWork) {
    ExpectShareScales(AdderTree(7), AdderTree(11), 28);
}

// A chain is as deep as it has adders: a walk up the chain per operator or
// per share, or a climb from every operator to the root, costs n^2.
// Eight times the adders: linear work is about eight times as much (the
// bound is 2.3 times per doubling), a walk of the chain per share 64 times.
TEST(ResourceSharingScale, ThousandsOfAddersOnOneChainShareInLinearWork) {
    ExpectShareScales(AdderChain(CHAIN_SMALL), AdderChain(8 * CHAIN_SMALL), 12.2);
}

// A cut below the root moves each adder with its path to the cut: on a
// chain the paths overlap, and moving each one whole costs n^2. Eight
// times the adders: linear work is about eight times as much, whole paths
// 64 times.
TEST(ResourceSharingScale, ThousandsOfAddersCutBelowTheRootShareInLinearWork) {
    ExpectShareScales(AdderChainBesideInput(2 * CHAIN_SMALL), AdderChainBesideInput(16 * CHAIN_SMALL), 12.2);
}

// Each share here multiplexes both operands: the shared operator has two
// multiplexer inputs, whose fan-ins are asked about again at every link.
TEST(ResourceSharingScale, ThousandsOfAddersWithAlternatingOperandsShareInLinearWork) {
    ExpectShareScales(AlternatingAdderChain(CHAIN_SMALL), AlternatingAdderChain(8 * CHAIN_SMALL), 12.2);
}

}  // namespace
