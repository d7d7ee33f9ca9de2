/*
 * These tests cover the merging of registers, tristates or latches that feed neighbouring inputs
 * of a concatenation into one wide element, whose output is then cut into indexes and slices that
 * drive the former output signals. The helper class given to the merger template selects the kind
 * of element. A typical test reads a netlist, runs the merge, inspects the name, controls, initial
 * value and pieces of the result, and then checks that the rewritten netlist still computes the
 * same function. Refusals matter as much as merges, so several tests expect elements to stay as
 * they were. The tests are built only when EXAMPLES_DIR is defined.
 */
#ifdef EXAMPLES_DIR

#include "patterns/vykinputregmerger.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykproperty.h"
#include "patternfixture.h"
#include "patterns/vykmergerhelpers.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// The instance must expand to a Vyk_Macroff, so callers first assert that the node they looked up
// exists.
const Vyk_Macroff& RegisterOf(const Vyk_Inst* inst) {
    return *dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(inst));
}

// The index or slice of the merged output that now drives a former output.
void ExpectPiece(const Vyk_Graph& graph, const char* signal, const Vyk_Edge* merged, long left, long right) {
    Vyk_Node* driver = Vyk_SoleDriver(EdgeNamed(graph, signal));
    // Comparing the base by pointer proves that the piece reads the merged output directly, with
    // no operator in between. An index covers one position, so it is accepted only where left and
    // right are equal.
    if (auto* index = dynamic_cast<Op::Index*>(driver)) {
        EXPECT_EQ(merged, index->GetBase().get()) << signal;
        EXPECT_EQ(left, index->GetIndex()) << signal;
        EXPECT_EQ(left, right) << signal;
    } else if (auto* slice = dynamic_cast<Op::Slice*>(driver)) {
        EXPECT_EQ(merged, slice->GetBase().get()) << signal;
        EXPECT_EQ(left, slice->GetLeft()) << signal;
        EXPECT_EQ(right, slice->GetRight()) << signal;
    } else {
        // A null driver ends here too, since both casts then give null.
        ADD_FAILURE() << signal << " is not driven by a piece";
    }
}

bool MergeRegisters(Vyk_Graph& graph) {
    Vyk_InputRegisterMerger<Vyk_RegMergerHelper> merger;
    return RunPatterns(graph, {&merger});
}

// Each helper handles one kind of element, so two mergers run over the same graph. The result
// tells whether the run changed anything, which the refusal tests rely on.
bool MergeTristatesAndLatches(Vyk_Graph& graph) {
    Vyk_InputRegisterMerger<Vyk_TriMergerHelper> tristates;
    Vyk_InputRegisterMerger<Vyk_LatchMergerHelper> latches;
    return RunPatterns(graph, {&tristates, &latches});
}

// Runs the merge on the netlist text without any error message, and checks
// that the result, also once written and read back, computes what the text
// computes. Returns the merged graph.
std::unique_ptr<Vyk_Graph> MergeKeepingFunction(const std::string& text, bool (*merge)(Vyk_Graph&)) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    if (!graph) return graph;
    Port::CapturingSink sink;
    {
        // The sink is in place only while the merge runs, so the error check below is not mixed
        // with messages from reading the text or from the comparisons.
        Port::ScopedMsgSink scoped(sink);
        // The result is ignored on purpose: a refused merge must keep the function as well, and
        // callers check for themselves whether a merge took place.
        merge(*graph);
    }
    EXPECT_TRUE(sink.TextsAt(Port::MsgLevel::Error).empty()) << sink.Text();
    ExpectSameAsText(text, *graph, true);
    // The round trip shows that what the merge creates, such as a signal named "qa,qb" and the
    // slices that read it, can be expressed in the netlist text. The graph returned is the one
    // merged in memory, not the one read back.
    std::string written, why;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &written, &why)) << why;
    std::unique_ptr<Vyk_Graph> reread = ReadNetlist(written, "written.vnl");
    if (reread) ExpectSameAsText(text, *reread, true);
    return graph;
}

TEST(InputRegisterMerger, MergesRegistersOnConsecutiveConcatenationInputs) {
    const std::string path = FixturePath("inputregmerge.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(MergeRegisters(*graph));
    // Only the v and w groups merge; the other candidates in the fixture are the refused ones
    // listed below.
    ASSERT_EQ(2u, InstancesOf(*graph, "BASIC_INF_MERGED_REG").size());

    Vyk_Node* v = NodeNamed(*graph, "v");
    ASSERT_TRUE(v);
    EXPECT_STREQ("1011", RegisterOf(static_cast<Vyk_Inst*>(v)).GetInit());
    EXPECT_EQ(EdgeNamed(*graph, "clk"), SignalOnPort(v, "Clk"));
    EXPECT_EQ(EdgeNamed(*graph, "en"), SignalOnPort(v, "ClkEn"));
    EXPECT_EQ(EdgeNamed(*graph, "clr"), SignalOnPort(v, "SClr"));
    auto* data = Vyk_SoleDriver<Op::Aggregate>(SignalOnPort(v, "D"));
    ASSERT_TRUE(data);
    // The data inputs are joined in the order of the outputs: a_3 is leftmost, so it lands on bit
    // 3, the bit that v<3> reads back. Any other order would swap bits between the registers.
    EXPECT_EQ(EdgeNamed(*graph, "a_3"), data->GetInput(0).get());
    Vyk_Edge* vOut = SignalOnPort(v, "Q");
    EXPECT_EQ("array(3 downto 0)", vOut->GetHdlType().ToString());  // no sign
    ExpectPiece(*graph, "v<3>", vOut, 3, 3);
    ExpectPiece(*graph, "v<0>", vOut, 0, 0);

    // No common bus name: the output names joined.
    Vyk_Node* w = NodeNamed(*graph, "w_hi,w_lo");
    ASSERT_TRUE(w);
    // The INIT is as long as the merged register: two bits for w_hi, at positions 4 to 3, and
    // three for w_lo, at 2 to 0.
    EXPECT_STREQ("10011", RegisterOf(static_cast<Vyk_Inst*>(w)).GetInit());
    // A control that the registers did not have stays unconnected on the merged one.
    EXPECT_EQ(nullptr, SignalOnPort(w, "ClkEn"));
    ExpectPiece(*graph, "w_hi", SignalOnPort(w, "Q"), 4, 3);
    ExpectPiece(*graph, "w_lo", SignalOnPort(w, "Q"), 2, 0);

    // Refused: constant input, one register twice, INIT on one register only.
    for (const char* kept : {"rx2", "rx0", "rd", "re1", "re0"})
        EXPECT_TRUE(SignalOnPort(NodeNamed(*graph, kept), "Q")) << kept;

    // The checks above look at names and wiring; this one starts again from the fixture and
    // compares behaviour before and after the merge.
    ExpectSameFunction(path, [](Vyk_Graph& g) { MergeRegisters(g); });
}

TEST(InputRegisterMerger, MergesTristatesAndLatchesWithTheirInit) {
    const std::string path = FixturePath("trilatchmerge.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(MergeTristatesAndLatches(*graph));

    // The common bus name, with signal kind 2.
    Vyk_Edge* tri = EdgeNamed(*graph, "data");
    ASSERT_TRUE(tri);
    auto* wide = Vyk_SoleDriver<Op::Tri>(tri);
    ASSERT_TRUE(wide);
    // The merged tristate has a single control, which is why its parts must all share the same
    // one.
    EXPECT_EQ(EdgeNamed(*graph, "oe"), wide->GetControl().get());
    EXPECT_EQ(4, tri->GetHdlType().GetCardinalityStatic());
    EXPECT_EQ(Vyk_HdlInfo::KIND_NAMED, tri->GetHdlInfo()->GetKind());
    ExpectPiece(*graph, "data<3>", tri, 3, 3);
    ExpectPiece(*graph, "data<0>", tri, 0, 0);

    // Tristates that do not cover their concatenation stay, and so do
    // tristates with two controls.
    for (const char* kept : {"u_1", "v_2", "v_1", "v_0"})
        EXPECT_TRUE(Vyk_SoleDriver<Op::Tri>(EdgeNamed(*graph, kept))) << kept;

    // Latches next to a constant are merged, with the INIT carried over.
    Vyk_Edge* latch = EdgeNamed(*graph, "l_1,l_0");
    ASSERT_TRUE(latch);
    ASSERT_TRUE(Vyk_SoleDriver<Op::Latchrs>(latch));
    ASSERT_TRUE(latch->GetProperty("INIT", 0));
    EXPECT_EQ("10", latch->GetProperty("INIT", 0)->GetPropertyString());
    // The INIT moves rather than being copied: l_1 is now only a piece of the merged output and
    // holds no state of its own.
    EXPECT_EQ(nullptr, EdgeNamed(*graph, "l_1")->GetProperty("INIT", 0));
    ExpectPiece(*graph, "l_1", latch, 1, 1);
    ExpectPiece(*graph, "l_0", latch, 0, 0);

    // Latches with two enables stay.
    EXPECT_TRUE(Vyk_SoleDriver<Op::Latchrs>(EdgeNamed(*graph, "m_0")));

    ExpectSameFunction(path, [](Vyk_Graph& g) { MergeTristatesAndLatches(g); });
}

// Latches of different widths with a one-bit set and reset: the shared
// controls are widened bit by bit to the merged latch, not copied once per
// latch.
TEST(InputRegisterMerger, LatchesOfDifferentWidthsGetControlsOfTheMergedWidth) {
    const char* const text = R"(
top block t
  port in a : unsigned(2 downto 0)
  port in g : bit
  port in rst : bit
  port in st : bit
  port out y : unsigned(2 downto 0)
  op hi Slice[2, 1] (a) -> a_hi
  op lo Index[0] (a) -> a_lo
  op l1 Latchrs (D=a_hi, Reset=rst, Set=st, Enable=g) -> q_hi
  op l0 Latchrs (D=a_lo, Reset=rst, Set=st, Enable=g) -> q_lo
  op cat Aggregate (q_hi, q_lo) -> y
end
)";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(MergeTristatesAndLatches(*graph));
    auto* latch = Vyk_SoleDriver<Op::Latchrs>(EdgeNamed(*graph, "q_hi,q_lo"));
    ASSERT_TRUE(latch);
    // The latches have 2 and 1 bits, so the merged one needs 3 bits of set and reset. One copy of
    // the one-bit control per latch would give only 2.
    EXPECT_EQ(3, latch->GetSet()->GetHdlType().GetCardinalityStatic());
    EXPECT_EQ(3, latch->GetReset()->GetHdlType().GetCardinalityStatic());
    // The graph above is already rewritten, so the check gets a function that reads the text anew
    // and applies the merge itself.
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(
        [&]() { return ReadNetlist(text); }, [](Vyk_Graph& g) { MergeTristatesAndLatches(g); });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// A refused concatenation leaves its register's controls in the shared
// slots; the next candidate starts from empty slots, so registers with
// other controls still merge.
TEST(InputRegisterMerger, EachConcatenationIsJudgedOnItsOwnRegisters) {
    // The first concatenation is refused because of the constant z beside its registers, but only
    // after registers enabled by en may have been looked at. The second one has registers on the
    // same clock without an enable.
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
macro MFF1_en
  description Vyk_Macroff(left=0, right=0, kind=9, clk=11, ce=11)
end
macro MFF1
  description Vyk_Macroff(left=0, right=0, kind=9, clk=11)
end
top block t
  port in a : unsigned(1 downto 0)
  port in clk : bit
  port in en : bit
  port out y1 : unsigned(2 downto 0)
  port out y2 : unsigned(1 downto 0)
  op zero Const["0"] -> z
  op a1 Index[1] (a) -> a_1
  op a0 Index[0] (a) -> a_0
  inst e1 MFF1_en (D=a_1, Clk=clk, ClkEn=en, Q=qe1)
  inst e0 MFF1_en (D=a_0, Clk=clk, ClkEn=en, Q=qe0)
  op cat1 Aggregate (z, qe1, qe0) -> y1
  inst p1 MFF1 (D=a_1, Clk=clk, Q=qp1)
  inst p0 MFF1 (D=a_0, Clk=clk, Q=qp0)
  op cat2 Aggregate (qp1, qp0) -> y2
end
)");
    ASSERT_TRUE(graph);
    EXPECT_TRUE(MergeRegisters(*graph));
    const std::vector<Vyk_Inst*> merged = InstancesOf(*graph, "BASIC_INF_MERGED_REG");
    ASSERT_EQ(1u, merged.size());
    EXPECT_EQ("qp1,qp0", merged[0]->GetName());
    // An enable found here would be en, left over from the refused concatenation, and would stop
    // the merged register from loading on every clock.
    EXPECT_EQ(nullptr, SignalOnPort(merged[0], "ClkEn"));
}

// Latches of which only some carry an INIT are not merged, and keep theirs.
TEST(InputRegisterMerger, LatchesWithAndWithoutInitStay) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
top block t
  port in a : unsigned(1 downto 0)
  port in g : bit
  port in rst : bit
  port out y : unsigned(1 downto 0)
  signal q1 : bit {INIT="1"}
  op zero Const["0"] -> z
  op a1 Index[1] (a) -> a_1
  op a0 Index[0] (a) -> a_0
  op l1 Latchrs (D=a_1, Reset=rst, Set=z, Enable=g) -> q1
  op l0 Latchrs (D=a_0, Reset=rst, Set=z, Enable=g) -> q0
  op cat Aggregate (q1, q0) -> y
end
)");
    ASSERT_TRUE(graph);
    // A merged INIT needs a value for each bit, and q0 states none, so the merge is refused
    // instead of inventing one.
    EXPECT_FALSE(MergeTristatesAndLatches(*graph));
    EXPECT_TRUE(EdgeNamed(*graph, "q1")->GetProperty("INIT", 0));
    EXPECT_TRUE(Vyk_SoleDriver<Op::Latchrs>(EdgeNamed(*graph, "q0")));
}

// Elements whose outputs are integers are cut out of the merged output as
// slices of their own width, whatever their sign and the concatenation's
// direction.
TEST(InputRegisterMerger, IntegerElementsAreMergedWhole) {
    // The concatenation counts upwards, 0 to 4, so its leftmost element takes the lowest
    // positions. Port ya reads qa as well, so the integer must remain available as a whole and not
    // only through y.
    const char* const registers = R"(
macro MI3
  description Vyk_Macroff(left=2, right=0, kind=9, init="011", clk=11)
end
macro MI2
  description Vyk_Macroff(left=1, right=0, kind=9, init="10", clk=11)
end
top block t
  port in a : integer(3)
  port in b : integer(2, unsigned)
  port in clk : bit
  port out y : unsigned(0 to 4)
  port out ya : integer(3) on qa
  signal qa : integer(3)
  signal qb : integer(2, unsigned)
  inst ra MI3 (D=a, Clk=clk, Q=qa)
  inst rb MI2 (D=b, Clk=clk, Q=qb)
  op cat Aggregate[type=array(0 to 4)] (qa, qb) -> y
end
)";
    std::unique_ptr<Vyk_Graph> graph = MergeKeepingFunction(registers, MergeRegisters);
    ASSERT_TRUE(graph);
    ASSERT_EQ(1u, InstancesOf(*graph, "BASIC_INF_MERGED_REG").size());
    auto* reg = static_cast<Vyk_Inst*>(NodeNamed(*graph, "qa,qb"));
    ASSERT_TRUE(reg);
    // Bit names follow the concatenation from left to right and number each element from its own
    // top bit, regardless of the upward direction of the merged output.
    EXPECT_EQ((std::vector<std::string>{"qa_2", "qa_1", "qa_0", "qb_1", "qb_0"}), RegisterOf(reg).GetNamesForBits());
    Vyk_Edge* merged = SignalOnPort(reg, "Q");
    // The 3 bits of qa take positions 0 to 2, and the 2 bits of qb follow at 3 to 4.
    ExpectPiece(*graph, "qa", merged, 0, 2);
    ExpectPiece(*graph, "qb", merged, 3, 4);

    // Here the concatenation counts downwards over 3 + 1 = 4 bits, so ta comes out at 3 to 1 and
    // the one-bit tb at 0.
    const char* const tristates = R"(
top block t
  port in a : integer(3)
  port in b : integer(1, unsigned)
  port in oe : bit
  port out y : signed(3 downto 0)
  signal ta : integer(3)
  signal tb : integer(1, unsigned)
  op t1 Tri (input=a, control=oe) -> ta
  op t0 Tri (input=b, control=oe) -> tb
  op cat Aggregate[type=signed(3 downto 0)] (ta, tb) -> y
end
)";
    // This assignment destroys the register graph, so pointers taken from it must not be used from
    // here on.
    graph = MergeKeepingFunction(tristates, MergeTristatesAndLatches);
    ASSERT_TRUE(graph);
    Vyk_Edge* tri = EdgeNamed(*graph, "ta,tb");
    ASSERT_TRUE(tri);
    ASSERT_TRUE(Vyk_SoleDriver<Op::Tri>(tri));
    ExpectPiece(*graph, "ta", tri, 3, 1);
    ExpectPiece(*graph, "tb", tri, 0, 0);
}

// A register without any control pin holds its initial value: it shares no
// controls with a clocked register beside it, in either order.
TEST(InputRegisterMerger, RegisterWithoutControlsStaysApartFromAClockedOne) {
    // Both orders are tried because the missing clock has to be noticed whether that register is
    // the first of the run or is compared with one before it. If the two were merged, qh would
    // start loading a_1 on clk instead of keeping its '1'.
    for (const char* order : {"(qh, qc)", "(qc, qh)"}) {
        const std::string text = std::string(R"(
macro MHOLD
  description Vyk_Macroff(left=0, right=0, kind=9, init="1")
end
macro MCLK
  description Vyk_Macroff(left=0, right=0, kind=9, init="0", clk=11)
end
top block t
  port in a : unsigned(1 downto 0)
  port in clk : bit
  port out y : unsigned(1 downto 0)
  op a1 Index[1] (a) -> a_1
  op a0 Index[0] (a) -> a_0
  inst rh MHOLD (D=a_1, Q=qh)
  inst rc MCLK (D=a_0, Clk=clk, Q=qc)
  op cat Aggregate )") + order + R"( -> y
end
)";
        SCOPED_TRACE(order);
        std::unique_ptr<Vyk_Graph> graph = MergeKeepingFunction(text, MergeRegisters);
        ASSERT_TRUE(graph);
        // The helper accepts a refusal silently, so the absence of a merged register is checked
        // here.
        EXPECT_TRUE(InstancesOf(*graph, "BASIC_INF_MERGED_REG").empty());
    }
}

// Latches whose output signals start from an initial value only in part
// are merged with the known bits kept and the others unknown. The latches
// never open, so their initial values show at every cycle.
TEST(InputRegisterMerger, LatchesKeepTheInitialValuesThatExist) {
    // Here q1 has an initial value in its declaration and q0 has none. Unlike the INIT property,
    // which blocks the merge when only some latches carry it, such a value can be completed with
    // unknown bits.
    const char* const text = R"(
top block t
  port in a : unsigned(2 downto 0)
  port out y : unsigned(2 downto 0)
  signal q1 : bit init "1"
  signal q0 : unsigned(0 to 1)
  op zero Const["0"] -> z
  op a2 Index[2] (a) -> a_2
  op a10 Slice[1, 0] (a) -> a_10
  op l1 Latchrs (D=a_2, Reset=z, Set=z, Enable=z) -> q1
  op l0 Latchrs (D=a_10, Reset=z, Set=z, Enable=z) -> q0
  op cat Aggregate (q1, q0) -> y
end
)";
    std::unique_ptr<Vyk_Graph> graph = MergeKeepingFunction(text, MergeTristatesAndLatches);
    ASSERT_TRUE(graph);
    Vyk_Edge* latch = EdgeNamed(*graph, "q1,q0");
    ASSERT_TRUE(latch);
    ASSERT_TRUE(latch->GetHdlInfo());
    // The initial value is kept as the default value of the signal's HDL info, so the merged
    // signal must have that info at all.
    ASSERT_TRUE(latch->GetHdlInfo()->HasDefaultValue());
    // The '1' comes from q1 and stays leftmost; the two bits of q0 become 'X' because a definite
    // value would claim something the netlist never said.
    EXPECT_EQ("1XX", latch->GetHdlInfo()->GetDefaultValue().GetText());
}

TEST(InputRegisterMerger, WideConcatenation) {
    const int width = 1024;
    std::string text =
        "macro MFF1\n  description Vyk_Macroff(left=0, right=0, kind=9, clk=11)\nend\n"
        "top block t\n  port in a : unsigned(" +
        std::to_string(width - 1) +
        " downto 0)\n"
        "  port in clk : bit\n";
    std::string inputs;
    // Counting down puts q<1023> leftmost in the concatenation, so the registers stand in the
    // descending order of their bus indexes.
    for (int i = width - 1; i >= 0; --i) {
        const std::string n = std::to_string(i);
        text += "  op i" + n + " Index[" + n + "] (a) -> a" + n + "\n  inst r" + n + " MFF1 (D=a" + n +
                ", Clk=clk, Q=\"q<" + n + ">\")\n";
        inputs += std::string(inputs.empty() ? "" : ", ") + "\"q<" + n + ">\"";
    }
    text += "  op cat Aggregate (" + inputs + ") -> y\nend\n";
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(MergeRegisters(*graph));
    Vyk_Node* merged = NodeNamed(*graph, "q");
    ASSERT_TRUE(merged);
    // All 1024 one-bit registers must end up in a single one; a merge that stopped early would
    // leave a narrower register.
    EXPECT_EQ(width, RegisterOf(static_cast<Vyk_Inst*>(merged)).GetWidth());
}

TEST(InputRegisterMerger, MergedNamesAvoidExistingSignals) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(R"(
top block t
  port in a : bit
  port in oe : bit
  port out y : unsigned(1 downto 0)
  signal q : bit
  signal q_0 : bit
  op c0 Const["0"] -> q
  op c1 Const["0"] -> q_0
  op t1 Tri (input=a, control=oe) -> "q<1>"
  op t0 Tri (input=a, control=oe) -> "q<0>"
  op cat Aggregate ("q<1>", "q<0>") -> y
end
)");
    ASSERT_TRUE(graph);
    bool common = false;
    // The naming function is called directly on a run of drivers, listed from left to right as in
    // the concatenation, so nothing is merged here.
    std::vector<Vyk_Node*> run = {NodeNamed(*graph, "t1"), NodeNamed(*graph, "t0")};
    // The common bus name of q<1> and q<0> is q, but signals q and q_0 both exist already, so the
    // name is extended until it is free and ends as q_0_1.
    EXPECT_EQ("q_0_1", Vyk_InputRegisterMergerBase::MergedBusName(graph->GetTopNode(), run, common));
    EXPECT_TRUE(common);
    run = {NodeNamed(*graph, "c0"), NodeNamed(*graph, "c1")};
    // The outputs q and q_0 are not bits of one bus, so their names are joined. The flag was true
    // from the call before, which shows that the function also clears it.
    EXPECT_EQ("q,q_0", Vyk_InputRegisterMergerBase::MergedBusName(graph->GetTopNode(), run, common));
    EXPECT_FALSE(common);
}

}  // namespace

#endif
