// The multiplexer shapes the simplification must recognise, each written
// as a small netlist and run through the step that handles it (the rules
// before inference, or the chain collapse), with the shape the result must
// take; the equivalence check tells which input a folded multiplexer became.

#include "core/vykcleaningvisitor.h"
#include "equivalence/vykequivalence.h"
#include "logic/mux/vykmuxcollapsevisitor.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "simplif/vykmuxbasic.h"
#include "util/vykparam.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <gtest/gtest.h>
#include <boost/bind/bind.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks multiplexer simplification on small netlists written as text: each is parsed, rewritten
// in place by one step, written back and searched for operator texts. The table-driven test and
// the long compared chain also parse the same text a second time and compare it with the result,
// because the rewrite leaves no untouched copy. The don't-care chain instead bounds the number of
// captured messages and looks for leftover don't-care operands. The step value chooses between the
// inference rules and the chain collapse.
enum class Step { Inference, Collapse };

// One table row. The ops text holds operator lines only, each ending in a newline, since it is
// pasted between the shared ports and the closing "end". The has and lacks entries are plain
// substrings of the written netlist, so spacing and operand order count. An empty has list leaves
// the choice of input to the equivalence check.
struct Shape {
    const char* name;
    Step step;
    const char* ops;
    std::vector<const char*> has, lacks;
};

// Shared head of every shape. Both outputs are bound to signals y and z, so a row's operators must
// drive both; where only y is of interest, a plain two-input multiplexer n drives z. The constants
// k0 to k2 are two bits wide to match x and w, while c3, c5 and dc match the four-bit data.
const char* const kPorts =
    "top block t\n"
    "  port in a : array(3 downto 0)\n"
    "  port in b : array(3 downto 0)\n"
    "  port in c : array(3 downto 0)\n"
    "  port in d : array(3 downto 0)\n"
    "  port in s0 : bit\n"
    "  port in s1 : bit\n"
    "  port in s2 : bit\n"
    "  port in x : array(1 downto 0)\n"
    "  port in w : array(1 downto 0)\n"
    "  port out y : array(3 downto 0) on y\n"
    "  port out z : array(3 downto 0) on z\n"
    "  op dc Const[\"XXXX\"] -> dc\n"
    "  op k0 Const[\"00\"] -> k0\n"
    "  op k1 Const[\"01\"] -> k1\n"
    "  op k2 Const[\"10\"] -> k2\n"
    "  op c3 Const[\"0011\"] -> c3\n"
    "  op c5 Const[\"0101\"] -> c5\n";

// Selector 0 is the high bit of the input index, so selectors one and zero give index 2, which is
// c. In the three-selector row the index is 4*s0 + 2*s1 + s2; inputs 0,1 equal 2,3 and inputs 4,5
// equal 6,7, so s1 is idle and a, b, c, d remain on s0, s2. In the merged constant row z takes the
// upper half: at index 0 z is c5 and y is c3, hence Aggregate (c5, c3). In the collapsed chain x =
// 3 matches no comparison, so the default d becomes the last input.
const Shape kShapes[] = {
    {"constant selectors pick their input, selector 0 most significant",
     Step::Inference,
     "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n"
     "  op m MuxCompact[selectors=2] (a, b, c, d, one, zero) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {},
     {"op m ", "MuxCompact[selectors=2]"}},
    {"one distinct input is that input",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (a, a, a, a, s0, s1) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {"port out y : array(3 downto 0) on a"},
     {"op m "}},
    {"one distinct input among don't-cares is that input",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (dc, b, dc, dc, s0, s1) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {},
     {"op m ", "MuxCompact[selectors=2]"}},
    {"don't-care inputs copy their partners and the selector goes",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (a, b, dc, dc, s0, s1) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {"MuxCompact[selectors=1] (a, b, s1) -> y"},
     {"op m ", "dc, dc"}},
    {"an idle selector goes wherever it sits",
     Step::Inference,
     "  op m MuxCompact[selectors=3] (a, b, a, b, c, d, c, d, s0, s1, s2) -> y\n  op n MuxCompact[selectors=1] (a, b, "
     "s0) -> z\n",
     {"MuxCompact[selectors=2] (a, b, c, d, s0, s2) -> y"},
     {"op m "}},
    {"a selector that matters stays",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (a, b, c, d, s0, s1) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {"op m MuxCompact[selectors=2] (a, b, c, d, s0, s1) -> y"},
     {}},
    {"constant multiplexers on shared selectors become one",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (c3, c5, c5, c3, s0, s1) -> y\n"
     "  op n MuxCompact[selectors=2] (c5, c5, c3, c3, s0, s1) -> z\n",
     {"Aggregate[flag0=true] (c5, c3) -> ", "Slice[left=3, right=0] (op_MuxCompact_out) -> y",
      "Slice[left=7, right=4] (op_MuxCompact_out) -> z"},
     {"op m ", "op n "}},
    {"multiplexers on different selectors stay apart",
     Step::Inference,
     "  op m MuxCompact[selectors=2] (c3, c5, c5, c3, s0, s1) -> y\n"
     "  op n MuxCompact[selectors=2] (c5, c5, c3, c3, s1, s0) -> z\n",
     {"op m MuxCompact[selectors=2] (c3, c5, c5, c3, s0, s1) -> y", "op n MuxCompact[selectors=2]"},
     {"Aggregate"}},
    {"a chain on one compared signal becomes one multiplexer",
     Step::Collapse,
     "  op e0 Equal (x, k0) -> x0\n  op e1 Equal (x, k1) -> x1\n  op e2 Equal (x, k2) -> x2\n"
     "  op l0 MuxCompact[selectors=1] (d, a, x0) -> m0\n  op l1 MuxCompact[selectors=1] (m0, b, x1) -> m1\n"
     "  op l2 MuxCompact[selectors=1] (m1, c, x2) -> y\n  op n MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {"MuxCompact[selectors=2, flag0=true] (a, b, c, d, \"x<1>\", \"x<0>\") -> y"},
     {"op l0 ", "op l1 ", "op l2 "}},
    {"a chain that changes its compared signal stays",
     Step::Collapse,
     "  op e0 Equal (x, k0) -> x0\n  op e1 Equal (w, k1) -> w1\n"
     "  op l0 MuxCompact[selectors=1] (d, a, x0) -> m0\n  op l1 MuxCompact[selectors=1] (m0, b, w1) -> y\n  op n "
     "MuxCompact[selectors=1] (a, b, s0) -> z\n",
     {"op l0 MuxCompact", "op l1 MuxCompact"},
     {"flag0=true"}},
};

// Returns null after recording a failure when the text does not parse. A fatal assertion cannot be
// used in a function that returns a value, so callers must assert the pointer before using it.
std::unique_ptr<Vyk_Graph> Read(const Shape& shape) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph =
        Vyk_NetlistTextReader::ReadText(std::string(kPorts) + shape.ops + "end\n", "shape.vnl", &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// Rewrites the graph in place, then cleans it; the has and lacks texts describe the netlist after
// both. The step visits the top block alone, which is enough here because these netlists define no
// other block.
void RunStep(Step step, Vyk_Graph& graph) {
    if (step == Step::Collapse) {
        Vyk_MuxCollapseVisitor collapse;
        collapse.VisitHierBlock(graph.GetTopNode());
    } else {
        // The bound callback keeps the address of this object, so it is declared before the
        // visitor and outlives it.
        Vyk_MuxBasic rules(Vyk_MuxBasic::REGROUP_SHARED_SELECTORS);
        Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
        clean.sigMuxCompact.connect(
            boost::bind(&Vyk_MuxBasic::SimplifyForInference, &rules, boost::placeholders::_1, boost::placeholders::_2));
        clean.VisitHierBlock(graph.GetTopNode());
    }
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    graph.Accept(&cleaning);
}

// The text search pins the shape of the result and the comparison pins its function; neither is
// enough alone, since a multiplexer folded to the wrong input could still lack the listed texts.
TEST(MuxShapes, EachShapeTakesItsSimplestFormAndKeepsItsFunction) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::unique_ptr<Vyk_Graph> graph = Read(shape);
        ASSERT_TRUE(graph);
        Port::CapturingSink quiet;
        {
            // The messages are captured to keep the test output quiet and are not examined; the
            // inner scope limits the capture to the rewrite.
            Port::ScopedMsgSink sink(quiet);
            RunStep(shape.step, *graph);
        }
        std::string text, why;
        ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &text, &why)) << why;
        for (const char* wanted : shape.has) EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
        for (const char* unwanted : shape.lacks)
            EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted << "\n" << text;

        std::unique_ptr<Vyk_Graph> original = Read(shape);
        ASSERT_TRUE(original);
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *graph);
        EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << text;
        // An equivalence verdict over no bits would prove nothing, so at least one bit must have
        // been compared.
        EXPECT_GT(result.comparedBits, 0L);
    }
}

}  // namespace

namespace {

// A chain of four-input multiplexers, each reading the previous one and a
// don't-care: tying the don't-cares walks every link once, so the listing
// of real inputs grows with the chain and not with its square.
TEST(MuxDontCares, DeepChainIsWalkedOnce) {
    // The operator named first drives m1500, and link i reads m(i+1) and drives m(i), down to m0,
    // which is the output y. Each multiplexer has its don't-care at index 1, reached with s0 = 0
    // and s1 = 1.
    const int links = 1500;
    std::string text =
        "top block t\n  port in a : array(3 downto 0)\n  port in b : array(3 downto 0)\n  port in s0 : bit\n"
        "  port in s1 : bit\n  port out y : array(3 downto 0) on m0\n  op dc Const[\"XXXX\"] -> dc\n"
        "  op first MuxCompact[selectors=2] (a, dc, b, a, s0, s1) -> m" +
        std::to_string(links) + "\n";
    for (int i = links - 1; i >= 0; --i)
        text += "  op l" + std::to_string(i) + " MuxCompact[selectors=2] (m" + std::to_string(i + 1) +
                ", dc, a, b, s0, s1) -> m" + std::to_string(i) + "\n";
    text += "end\n";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "chain.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();

    // The parameter holder is a named local so that it lives until the end of the test, past the
    // walk below.
    ScopedParam assign("mux_assign_dc", 1);
    Vyk_MuxBasic rules(Vyk_MuxBasic::KEEP_GROUPS);
    Vyk_RTLCleanVisitor clean(Vyk_RTLCleanVisitor::LOGIC_ONLY);
    clean.sigMuxCompact.connect(
        boost::bind(&Vyk_MuxBasic::SimplifyRecode, &rules, boost::placeholders::_1, boost::placeholders::_2));
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        clean.VisitHierBlock(graph->GetTopNode());
    }
    // The bound is linear: 7500 records for 1500 links. Listing the rest of the chain again from
    // each link would take about 1500 * 1500 / 2, over a million entries.
    EXPECT_LT(sink.records().size(), static_cast<size_t>(5 * links));
    std::string written, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &written, &why)) << why;
    // The commas on both sides match dc only as a middle operand, so the constant's own line may
    // stay in the text without failing the check.
    EXPECT_EQ(written.find(", dc, "), std::string::npos) << "every don't-care of the chain is tied";
}

}  // namespace

namespace {

// A priority chain as long as the compared signal has values, with a few
// constants compared twice at its end: it becomes one multiplexer, each
// link found in constant time, and keeps its function.
TEST(MuxCollapseChain, ChainAsLongAsTheComparedValuesCollapsesWhole) {
    const int bits = 9;
    const int values = 1 << bits;
    // With 9 bits there are 512 values and 515 links, so the last three links compare against 0, 1
    // and 2 again. All values are covered, so the default d is never selected.
    const int links = values + 3;
    std::string text = "top block t\n  port in x : array(" + std::to_string(bits - 1) +
                       " downto 0)\n  port in a : array(3 downto 0)\n  port in b : array(3 downto 0)\n"
                       "  port in d : array(3 downto 0)\n  port out y : array(3 downto 0) on m" +
                       std::to_string(links - 1) + "\n";
    for (int i = 0; i < links; ++i) {
        const int value = i % values;
        std::string constant;
        // The constant is spelled from the highest bit down, so value 5 becomes "000000101".
        for (int bit = bits - 1; bit >= 0; --bit) constant += ((value >> bit) & 1) ? '1' : '0';
        const std::string n = std::to_string(i);
        text += "  op k" + n + " Const[\"" + constant + "\"] -> k" + n + "\n";
        text += "  op e" + n + " Equal (x, k" + n + ") -> x" + n + "\n";
        // The previous link is input 0, so it passes when the comparison fails and the link
        // nearest the output wins. The repeats test this priority: for x = 0, link 0 offers b but
        // link 512 offers a (512 % 3 is 2), so a must result; for x = 1, link 513 replaces a with
        // b.
        text += "  op l" + n + " MuxCompact[selectors=1] (" + (i ? "m" + std::to_string(i - 1) : std::string("d")) +
                ", " + (i % 3 ? "a" : "b") + ", x" + n + ") -> m" + n + "\n";
    }
    text += "end\n";
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "chain.vnl", &error);
    ASSERT_TRUE(graph) << error.ToString();
    std::unique_ptr<Vyk_Graph> original = Vyk_NetlistTextReader::ReadText(text, "chain.vnl", &error);
    ASSERT_TRUE(original) << error.ToString();

    Port::CapturingSink quiet;
    {
        Port::ScopedMsgSink sink(quiet);
        RunStep(Step::Collapse, *graph);
    }
    std::string written, why;
    ASSERT_TRUE(Vyk_NetlistTextWriter::WriteText(*graph, &written, &why)) << why;
    // The bracket is left open in the searched text so that further attributes may follow the
    // selector count.
    EXPECT_NE(written.find("MuxCompact[selectors=" + std::to_string(bits)), std::string::npos);
    // The trailing space keeps the search from matching longer names such as l10 or l100.
    EXPECT_EQ(written.find("op l1 "), std::string::npos);
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *graph);
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

}  // namespace
