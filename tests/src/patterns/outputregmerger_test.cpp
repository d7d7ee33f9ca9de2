/*
 * Checks the rewrite that replaces registers on pieces of one operator output with a single
 * BASIC_INF_MERGED_REG instance. Each test reads a netlist, runs the multiplier, adder and
 * subtractor mergers over its top block in one pattern step, and then examines the boolean answer
 * together with the instances left behind or the refusal text caught in a message sink. Several
 * tests also pass the netlist to equivalence helpers, because a merge with the right names and
 * INIT could still be wired wrongly. The whole content depends on EXAMPLES_DIR, as does the
 * FixturePath helper it calls.
 */
#ifdef EXAMPLES_DIR

#include "patterns/vykoutputregmerger.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "patternfixture.h"
#include "patterns/vykpatternnodes.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// The three instances the fixture needs, run as one step.
struct Mergers {
    Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Op::Mult2>> mult;
    Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Op::Plus2>> plus;
    Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Op::Minus2>> minus;
    // Building the patterns in the constructor makes every Mergers object ready for Run. That is
    // what lets the rewrite lambdas use a temporary, Mergers().Run(g): it lives to the end of the
    // full expression, longer than the raw pointers handed to the pattern list are needed.
    Mergers() {
        mult.BuildPattern();
        plus.BuildPattern();
        minus.BuildPattern();
    }
    // All three go into one list for a single manager run with the default of one loop. False
    // therefore means that none of the three rewrote anything.
    bool Run(Vyk_Graph& graph) { return RunPatterns(graph, {&mult, &plus, &minus}); }
};

// The instance must expand to a Vyk_Macroff, since the cast result is dereferenced without a null
// test. The tests pass only instances that InstancesOf found under the merged register's type
// name.
const Vyk_Macroff& RegisterOf(const Vyk_Inst* inst) {
    return *dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst));
}

TEST(OutputRegisterMerger, MergesRegistersCoveringAnOutputAndRefusesTheOthers) {
    const std::string path = FixturePath("outputregmerge.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    Mergers mergers;
    EXPECT_EQ("OutputRegisterMerger", mergers.mult.GetName().str());
    EXPECT_TRUE(mergers.Run(*graph));

    // InstancesOf returns instances in the block's node order, and the checks below rely on it:
    // the product's register comes first, the sum's second. The size is asserted, not just
    // expected, because both elements are indexed afterwards.
    const std::vector<Vyk_Inst*> merged = InstancesOf(*graph, "BASIC_INF_MERGED_REG");
    ASSERT_EQ(2u, merged.size());
    // The name lookup guards the choice of merged[0]. If no node is called m<7:0>, product becomes
    // null and the assertion stops the test, printing the name the first merged register really
    // got.
    const Vyk_Inst* product = graph->GetTopNode()->GetNodeByName("m<7:0>") ? merged[0] : nullptr;
    ASSERT_TRUE(product) << merged[0]->GetName();
    EXPECT_EQ("m<7:0>", product->GetName());
    EXPECT_EQ(EdgeNamed(*graph, "m"), SignalOnPort(product, "D"));
    EXPECT_EQ(EdgeNamed(*graph, "clk"), SignalOnPort(product, "Clk"));
    EXPECT_EQ(EdgeNamed(*graph, "en"), SignalOnPort(product, "ClkEn"));
    // INIT from the left bound of the product: bits 3 and 0 had "1", the
    // bits without INIT take 0.
    EXPECT_STREQ("00001001", RegisterOf(product).GetInit());
    EXPECT_EQ((std::vector<std::string>{"rm0", "rm1", "rm2", "rm3", "rm4", "rm5", "rm6", "rm7"}),
              RegisterOf(product).GetNamesForBits());
    // Two sample bits show that the single-bit signals survive the merge: each is now driven by an
    // Index operator whose base is the Q signal of the merged register.
    for (const char* bit : {"m<0>", "m<5>"}) {
        auto* index = Vyk_SoleDriver<Op::Index>(EdgeNamed(*graph, bit));
        ASSERT_TRUE(index) << bit;
        EXPECT_EQ(SignalOnPort(product, "Q"), index->GetBase().get());
    }

    const Vyk_Inst* sum = merged[1];
    EXPECT_EQ("s_lo_s_hi", sum->GetName());                      // from the low index up
    EXPECT_EQ(EdgeNamed(*graph, "sr"), SignalOnPort(sum, "D"));  // behind the register in between
    // Unlike the product's group, this one has no clock enable, so the merged register must not
    // gain one.
    EXPECT_EQ(nullptr, SignalOnPort(sum, "ClkEn"));
    EXPECT_STREQ("1001", RegisterOf(sum).GetInit());
    // The merged register has four bits, as its INIT shows, and s_hi is its upper half: the sole
    // driver must be a slice with bounds 3 and 2.
    auto* high = Vyk_SoleDriver<Op::Slice>(EdgeNamed(*graph, "s_hi"));
    ASSERT_TRUE(high);
    EXPECT_EQ(3, high->GetLeft());
    EXPECT_EQ(2, high->GetRight());
    // The register in between keeps its connections.
    EXPECT_EQ(EdgeNamed(*graph, "s"), SignalOnPort(NodeNamed(*graph, "rs"), "D"));

    // The refused groups keep their registers.
    for (const char* kept : {"rr5", "rr0", "rghi", "rglo"})
        EXPECT_TRUE(SignalOnPort(NodeNamed(*graph, kept), "Q")) << kept;

    // The graph above is already rewritten, so this helper gets the path instead. It reads the
    // fixture afresh, applies a new set of mergers and compares the result with another untouched
    // reading.
    ExpectSameFunction(path, [](Vyk_Graph& g) { Mergers().Run(g); });
}

// A register whose INIT is not as long as the register cannot give its
// part of the merged INIT: nothing changes.
TEST(OutputRegisterMerger, RefusesAnInitOfTheWrongLength) {
    // MFF2_bad is two bits wide (left=1, right=0) but its INIT "101" has three characters. The two
    // slices cover p completely and share one clock, which leaves the INIT length as the reason
    // for refusing.
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
macro MFF2
  description Vyk_Macroff(left=1, right=0, kind=9, clk=11)
end
macro MFF2_bad type MFF2
  description Vyk_Macroff(left=1, right=0, kind=9, init="101", clk=11)
end
top block t
  port in a : unsigned(1 downto 0)
  port in b : unsigned(1 downto 0)
  port in clk : bit
  port out y : unsigned(3 downto 0)
  signal p : unsigned(3 downto 0)
  op mul Mult2 (a, b) -> p
  op hi Slice[3, 2] (p) -> p_hi
  op lo Slice[1, 0] (p) -> p_lo
  inst rhi MFF2_bad (D=p_hi, Clk=clk, Q=q_hi)
  inst rlo MFF2 (D=p_lo, Clk=clk, Q=q_lo)
  op cat Aggregate (q_hi, q_lo) -> y
end
)");
    ASSERT_TRUE(graph);
    Mergers mergers;
    EXPECT_FALSE(mergers.Run(*graph));
    EXPECT_TRUE(InstancesOf(*graph, "BASIC_INF_MERGED_REG").empty());
}

// Overlapping pieces whose registers start from different values cannot
// share one merged register.
TEST(OutputRegisterMerger, OverlappingRegistersMustAgreeOnTheirInit) {
    // The text doubles as a printf format: the first %s is the INIT of the register on bits 3..0,
    // the second that of the register on bits 5..2. Any other percent sign added here would have
    // to be doubled.
    const char* const text = R"(
macro MFF4_a type MFF4
  description Vyk_Macroff(left=3, right=0, kind=9, init="%s", clk=11)
end
macro MFF4_b type MFF4
  description Vyk_Macroff(left=3, right=0, kind=9, init="%s", clk=11)
end
top block t
  port in a : unsigned(2 downto 0)
  port in b : unsigned(2 downto 0)
  port in clk : bit
  port out y : unsigned(7 downto 0)
  signal p : unsigned(5 downto 0)
  op mul Mult2 (a, b) -> p
  op lo Slice[3, 0] (p) -> p_lo
  op hi Slice[5, 2] (p) -> p_hi
  inst rlo MFF4_a (D=p_lo, Clk=clk, Q=q_lo)
  inst rhi MFF4_b (D=p_hi, Clk=clk, Q=q_hi)
  op cat Aggregate (q_hi, q_lo) -> y
end
)";
    // The pieces share bits 3 and 2. INIT "0110" gives them 0 and 1 through its first two
    // characters, and "1001" gives them 0 and 1 through its last two, so these agree. With "1111"
    // bit 3 would have to start as both 0 and 1, and the merge is refused.
    const struct {
        const char* low;
        const char* high;
        bool merged;
    } cases[] = {{"0110", "1001", true}, {"0110", "1111", false}};
    for (const auto& c : cases) {
        char netlist[2048];
        std::snprintf(netlist, sizeof netlist, text, c.low, c.high);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(netlist);
        ASSERT_TRUE(graph);
        Mergers mergers;
        EXPECT_EQ(c.merged, mergers.Run(*graph)) << c.high;
        // Equivalence is checked for the refused case too, so a run that answers false but still
        // damages the graph would be noticed. The check builds its own graphs from the reader and
        // leaves the one above alone.
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite([&]() { return ReadNetlist(netlist); },
                                                                                [](Vyk_Graph& g) { Mergers().Run(g); });
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}

// A wide output with one register per bit: merged at once when the bits
// are all covered, refused (every register in turn) when one has another
// clock.
TEST(OutputRegisterMerger, WideOutputs) {
    const int width = 1024;
    // Builds the netlist text with one Index and one MFF1 per bit of s. When otherClock is set,
    // only the middle register, r512 for a width of 1024, is clocked by clk2. That single odd bit
    // has to stop the whole merge.
    auto netlist = [](bool otherClock) {
        std::string text =
            "macro MFF1\n  description Vyk_Macroff(left=0, right=0, kind=9, clk=11)\nend\n"
            "top block t\n  port in a : unsigned(" +
            std::to_string(width - 1) +
            " downto 0)\n"
            "  port in clk : bit\n  port in clk2 : bit\n  signal s : unsigned(" +
            std::to_string(width - 1) + " downto 0)\n  op add Plus2 (a, a) -> s\n";
        for (int i = 0; i < width; ++i) {
            const std::string n = std::to_string(i);
            text += "  op i" + n + " Index[" + n + "] (s) -> s" + n + "\n  inst r" + n + " MFF1 (D=s" + n +
                    ", Clk=" + (otherClock && i == width / 2 ? "clk2" : "clk") + ", Q=\"q<" + n + ">\")\n";
        }
        return text + "end\n";
    };
    for (bool otherClock : {false, true}) {
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(netlist(otherClock));
        ASSERT_TRUE(graph);
        Mergers mergers;
        EXPECT_EQ(!otherClock, mergers.Run(*graph));
        // One merged instance must take all 1024 bits. Counting instances would expose a split
        // into several merged registers, or a partial merge in the refused case, which the boolean
        // answer alone cannot show.
        EXPECT_EQ(otherClock ? 0u : 1u, InstancesOf(*graph, "BASIC_INF_MERGED_REG").size());
    }
}

// Buses whose range runs past 0 are merged like any other; the bit at -1
// is a bit like the others.
TEST(OutputRegisterMerger, BusesWithNegativeIndexes) {
    const char* const header = R"(
macro MFF1
  description Vyk_Macroff(left=0, right=0, kind=9, clk=11)
end
macro MFF2
  description Vyk_Macroff(left=1, right=0, kind=9, init="01", clk=11)
end
macro MFF6
  description Vyk_Macroff(left=5, right=0, kind=9, init="100110", clk=11)
end
top block t
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in clk : bit
)";
    // The bit names take each register's bits from its left bound up the bus
    // indexes: the descending piece 5..0 of the first bus names index 0
    // "rhi_5" though it wires register bit 0 there.
    const struct {
        const char* body;
        // The instance name joins the Q signal names from the lowest bus index up. In the first
        // case q<-2> and q<-1> fold into q<-1:-2>, and q_hi follows.
        const char* name;
        // INIT is written from the bus's left bound. For 5 downto -2 that is "100110" from rhi,
        // then 0 for each of rm1 and rm2, which have no INIT: "10011000". For -2 to 5 the "01" of
        // rlo comes first: "01100110".
        const char* init;
        // Position k stands for bus index k - 2 in both cases, so rhi_5 at position 2 belongs to
        // index 0.
        std::vector<std::string> bitNames;
    } cases[] = {
        {"  port out y : unsigned(7 downto 0)\n  signal p : unsigned(5 downto -2)\n  op mul Mult2 (a, b) -> p\n"
         "  op hi Slice[5, 0] (p) -> p_hi\n  op m1 Index[-1] (p) -> \"p<-1>\"\n  op m2 Index[-2] (p) -> \"p<-2>\"\n"
         "  inst rhi MFF6 (D=p_hi, Clk=clk, Q=q_hi)\n  inst rm1 MFF1 (D=\"p<-1>\", Clk=clk, Q=\"q<-1>\")\n"
         "  inst rm2 MFF1 (D=\"p<-2>\", Clk=clk, Q=\"q<-2>\")\n"
         "  op cat Aggregate (q_hi, \"q<-1>\", \"q<-2>\") -> y\n",
         "q<-1:-2>_q_hi",
         "10011000",
         {"rm2", "rm1", "rhi_5", "rhi_4", "rhi_3", "rhi_2", "rhi_1", "rhi_0"}},
        {"  port out y : signed(0 to 7)\n  signal p : signed(-2 to 5)\n  op mul Mult2 (a, b) -> p\n"
         "  op lo Slice[-2, -1] (p) -> p_lo\n  op hi Slice[0, 5] (p) -> p_hi\n"
         "  inst rlo MFF2 (D=p_lo, Clk=clk, Q=q_lo)\n  inst rhi MFF6 (D=p_hi, Clk=clk, Q=q_hi)\n"
         "  op cat Aggregate[type=signed(0 to 7)] (q_lo, q_hi) -> y\n",
         "q_lo_q_hi",
         "01100110",
         {"rlo_1", "rlo_0", "rhi_5", "rhi_4", "rhi_3", "rhi_2", "rhi_1", "rhi_0"}},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(header) + c.body + "end\n";
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph) << c.name;
        EXPECT_TRUE(Mergers().Run(*graph)) << c.name;
        const std::vector<Vyk_Inst*> merged = InstancesOf(*graph, "BASIC_INF_MERGED_REG");
        ASSERT_EQ(1u, merged.size()) << c.name;
        EXPECT_EQ(c.name, merged[0]->GetName());
        EXPECT_STREQ(c.init, RegisterOf(merged[0]).GetInit()) << c.name;
        EXPECT_EQ(c.bitNames, RegisterOf(merged[0]).GetNamesForBits()) << c.name;
        // The last argument demands that every output is really compared, since an output that is
        // unknown throughout would otherwise pass without proving anything.
        ExpectSameAsText(text, *graph, true);
        std::string written, why;
        // The merged graph also goes through the text format and back, so names and ranges with
        // negative indexes must survive writing and reading, and the reread graph must still
        // compute the same function.
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &written, &why)) << why;
        std::unique_ptr<Vyk_Graph> reread = ReadNetlist(written, "written.vnl");
        ASSERT_TRUE(reread) << written;
        ExpectSameAsText(text, *reread, true);
    }
}

// The refusals reach the engine's traces with their texts.
TEST(OutputRegisterMerger, RefusalTexts) {
    const char* const header = R"(
macro MFF1
  description Vyk_Macroff(left=0, right=0, kind=9, clk=11)
end
macro MHOLD
  description Vyk_Macroff(left=0, right=0, kind=9, init="1")
end
top block t
  port in a : unsigned(1 downto 0)
  port in b : unsigned(1 downto 0)
  port in clk : bit
  port in clk2 : bit
)";
    const struct {
        const char* body;
        // Looked up as a substring of the captured output, so it must match the engine's message
        // letter for letter, spelling included.
        const char* text;
    } cases[] = {
        {"  port out y : unsigned(1 downto 0)\n  signal p : unsigned(3 downto 0)\n  op mul Mult2 (a, b) -> p\n"
         "  op i0 Index[0] (p) -> p0\n  op i2 Index[2] (p) -> p2\n"
         "  inst r0 MFF1 (D=p0, Clk=clk, Q=q0)\n  inst r2 MFF1 (D=p2, Clk=clk, Q=q2)\n"
         "  op cat Aggregate (q2, q0) -> y\n",
         "The slices taken on the output of the specified node do not cover the full bus, merge doesn't seem to be "
         "obvious"},
        {"  port out y : unsigned(1 downto 0)\n  signal p : unsigned(3 downto 0)\n  op mul Mult2 (a, b) -> p\n"
         "  op i1 Index[1] (p) -> p1\n  op i0 Index[0] (p) -> p0\n"
         "  inst r1 MFF1 (D=p1, Clk=clk, Q=q1)\n  inst r0 MFF1 (D=p0, Clk=clk2, Q=q0)\n"
         "  op cat Aggregate (q1, q0) -> y\n",
         "An error as occured when computing covered indexes"},
        // A root register without any control pin records no control: the
        // clocked registers on the other bits do not agree with it.
        {"  port out y : unsigned(1 downto 0)\n  signal p : unsigned(3 downto 0)\n  op mul Mult2 (a, b) -> p\n"
         "  op i1 Index[1] (p) -> p1\n  op i0 Index[0] (p) -> p0\n"
         "  inst r0 MHOLD (D=p0, Q=q0)\n  inst r1 MFF1 (D=p1, Clk=clk, Q=q1)\n"
         "  op cat Aggregate (q1, q0) -> y\n",
         "The slices taken on the output of the specified node do not cover the full bus, merge doesn't seem to be "
         "obvious"},
        {"  port out y : bit on q\n  signal p : integer(4, unsigned)\n  op mul Mult2 (a, b) -> p\n  op i0 Index[0] (p) "
         "-> p0\n"
         "  inst r0 MFF1 (D=p0, Clk=clk, Q=q)\n",
         "Output of specified node is not an array, no merge seems obvious"},
    };
    // Each body provokes one refusal. The first, for example, registers bits 0 and 2 of a four-bit
    // p and leaves 1 and 3 uncovered, while the second puts clk on bit 1 and clk2 on bit 0.
    for (const auto& c : cases) {
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(std::string(header) + c.body + "end\n");
        ASSERT_TRUE(graph) << c.text;
        // The sink is declared before the object that refers to it, so it is destroyed after it.
        // Sink and trace parameter must both be in place before the run, because the text is
        // searched for in what the run itself emits.
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        ScopedParam trace("Dbg_Vyk_PatternEngine", 1);
        Mergers mergers;
        EXPECT_FALSE(mergers.Run(*graph)) << c.text;
        EXPECT_NE(std::string::npos, sink.Text().find(c.text)) << c.text << "\n" << sink.Text();
    }
}

}  // namespace

#endif
