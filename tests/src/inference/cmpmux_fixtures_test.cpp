// Comparator, shifter, XOR and multiplexer inference through the whole
// flow, on the netlist fixtures beside this file and on the bundled
// examples: the reports each design prints, what the inferred netlist holds,
// that it computes what the design computed, and that it survives being
// written as text and read again.
#ifdef EXAMPLES_DIR

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicflow.h"
#include "inference/vykcompactmuxexpander.h"
#include "inference/vykcomparatorexpander.h"
#include "inference/vykshifterexpander.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykfixturedirectives.h"
#include "support/vykfixturefiles.h"
#include "support/vykstepchecks.h"
#include "support/vyktempdir.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include "../patterns/patternfixture.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace Op = Vyk_HdlOperator;

std::string FixturePath(const std::string& name) { return std::string(TESTS_DIR) + "/src/inference/fixtures/" + name; }
std::string ExamplePath(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

std::unique_ptr<Vyk_Graph> Read(const std::string& path) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadFile(path, &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

// The "# expect:" lines of a fixture, in order.
std::vector<std::string> ExpectedReports(const std::string& path) {
    return Vyk_FixtureDirectives::Peek(path).Values("expect");
}

// Runs the flow on the graph and answers everything it printed.
std::string RunFlow(Vyk_Graph& graph) {
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    std::string report;
    EXPECT_TRUE(Vyk_RunFlowCheckingSteps(graph, report));
    EXPECT_EQ("", report);
    return messages.Text();
}

// The lines of the text that start with "Found", without their newline.
std::vector<std::string> FoundLines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "Found ") == 0) found.push_back(line);
    return found;
}

struct Inferred {
    std::unique_ptr<Vyk_Graph> graph;
    std::string messages;
};

Inferred Infer(const std::string& path) {
    Inferred result;
    result.graph = Read(path);
    if (result.graph) result.messages = RunFlow(*result.graph);
    return result;
}

Vyk_Node* Node(const Vyk_Graph& graph, const std::string& name) { return graph.GetTopNode()->GetNodeByName(name); }

// The node that drives the signal, null when none or several.
Vyk_Node* SoleDriverOfSignal(const Vyk_Graph& graph, const std::string& signal) {
    return Vyk_SoleDriver(graph.GetTopNode()->GetEdgeByName(signal));
}

template <class M>
M* MacroOf(Vyk_Node* node) {
    auto* inst = dynamic_cast<Vyk_Inst*>(node);
    return inst ? dynamic_cast<M*>(Vyk_MacroBridge::GetExpansion(inst)) : nullptr;
}

const char* const kFixtures[] = {"comparator_inverters.vnl", "shifter_amounts.vnl", "xor_operands.vnl",
                                 "mux_shapes.vnl", "mux_refusals.vnl"};

// Every fixture prints its report lines, keeps its function, and its
// inferred netlist reads back as it was written, with the same function.
TEST(CmpMuxFixtures, ReportKeepTheFunctionAndReadBack) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string path = FixturePath(name);
        Inferred inferred = Infer(path);
        ASSERT_TRUE(inferred.graph);
        EXPECT_EQ(ExpectedReports(path), FoundLines(inferred.messages)) << inferred.messages;

        Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
        options.requireNoNotes = true;
        Vyk_ExpectRewriteHolds(
            path, [&path]() { return Read(path); }, *inferred.graph, options);
    }
}

// The bundled examples print their reports and count their macros.
TEST(CmpMuxExamples, PrintTheirReportsAndStatistics) {
    struct Example {
        const char* file;
        std::vector<std::string> found;
        const char* statistics;
    };
    const Example examples[] = {
        {"comparator.vnl",
         {"Found 8-bit signed comparator greater for signal <gt> created at line 10",
          "Found 8-bit comparator equal for signal <eq> created at line 11"},
         "Macro Statistics\n"
         "# Comparators                                        : 2\n"
         " 8-bit comparator                                    : 2\n"},
        {"multiplexer.vnl",
         {"Found 8-bit 4-to-1 multiplexer for signal <y> created at line 14."},
         "Macro Statistics\n"
         "# Multiplexers                                       : 1\n"
         " 8-bit multiplexer                                   : 1\n"},
        {"shifter.vnl",
         {"Found 16-bit shifter logical left for signal <y> created at line 8"},
         "Macro Statistics\n"
         "# Logic shifters                                     : 1\n"
         " 16-bit shifter                                      : 1\n"},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        const std::string path = ExamplePath(example.file);
        Inferred inferred = Infer(path);
        ASSERT_TRUE(inferred.graph);
        EXPECT_EQ(example.found, FoundLines(inferred.messages));
        EXPECT_NE(std::string::npos, inferred.messages.find(example.statistics)) << inferred.messages;
        const Vyk_EquivalenceResult result =
            Vyk_EquivalenceCheck::CheckRewrite([&path]() { return Read(path); }, [](Vyk_Graph& g) { RunFlow(g); });
        EXPECT_TRUE(result.equivalent) << result.ToString();
        EXPECT_TRUE(result.notes.empty()) << result.ToString();
    }
}

#ifdef VYKINFER_PATH
// The driver prints the same reports for the examples, from the command
// line, and writes the inferred netlist.
TEST(CmpMuxExamples, TheDriverPrintsTheirReports) {
    // A folder of its own: other runs of the suite may share the temporary
    // folder at the same moment.
    const Vyk_ScopedTempDir folder("vyk_cmpmux_driver_");
    ASSERT_TRUE(folder.Made());
    const std::string out = folder.File("out.txt");
    const std::string netlist = folder.File("out.vnl");
    for (const char* name : {"comparator.vnl", "multiplexer.vnl", "shifter.vnl"}) {
        SCOPED_TRACE(name);
        const std::string command = std::string("'") + VYKINFER_PATH + "' '" + ExamplePath(name) + "' -o '" + netlist +
                                    "' >'" + out + "' 2>&1 </dev/null";
        ASSERT_EQ(0, std::system(command.c_str()));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(FoundLines(RunFlow(*Read(ExamplePath(name)))), FoundLines(text.str())) << text.str();
        EXPECT_FALSE(FoundLines(text.str()).empty());
        std::unique_ptr<Vyk_Graph> written = Read(netlist);
        ASSERT_TRUE(written);
        std::unique_ptr<Vyk_Graph> original = Read(ExamplePath(name));
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *written);
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}
#endif

// An inverter is absorbed only when it alone reads the comparison; the
// macro's relation and representation follow the operator.
TEST(CmpMuxFixtures, ComparatorsAbsorbOnlyLoneInverters) {
    Inferred inferred = Infer(FixturePath("comparator_inverters.vnl"));
    ASSERT_TRUE(inferred.graph);
    const Vyk_Graph& g = *inferred.graph;
    struct Expected {
        const char* inst;
        int relation;
        int representation;
    };
    for (const Expected& e :
         {Expected{"Mcompar_ne1", Vyk_MacroCompare::CMP_NOTEQUAL, 4},
          Expected{"Mcompar_gt", Vyk_MacroCompare::CMP_SUP, 3}, Expected{"Mcompar_le", Vyk_MacroCompare::CMP_NOTSUP, 4},
          Expected{"Mcompar_e2", Vyk_MacroCompare::CMP_EQUAL, 4},
          Expected{"Mcompar_e3", Vyk_MacroCompare::CMP_EQUAL, 4},
          Expected{"Mcompar_e4", Vyk_MacroCompare::CMP_EQUAL, 4}}) {
        SCOPED_TRACE(e.inst);
        auto* macro = MacroOf<Vyk_MacroCompare>(Node(g, e.inst));
        ASSERT_TRUE(macro);
        EXPECT_EQ(e.relation, macro->GetCompareType());
        EXPECT_EQ(e.representation, macro->GetRepresentation());
        EXPECT_EQ(1, macro->GetWidthOut());
    }
    // The comparisons with other readers, or kept, keep their result
    // driven, and their own inverters.
    for (const char* inverted : {"ne2", "ne3", "ne4"})
        EXPECT_TRUE(dynamic_cast<Op::Not*>(SoleDriverOfSignal(g, inverted))) << inverted;
    EXPECT_EQ(nullptr, Node(g, "inv1"));
}

// The amount is cut to the bits that count the data's positions, except
// for a rotation of a width that is not a power of two; shift_extract
// "no" keeps the operator with its narrowed amount.
TEST(CmpMuxFixtures, ShiftersNarrowTheirAmountWhereItIsSound) {
    Inferred inferred = Infer(FixturePath("shifter_amounts.vnl"));
    ASSERT_TRUE(inferred.graph);
    const Vyk_Graph& g = *inferred.graph;
    struct Expected {
        const char* inst;
        int kind, direction, width, amount;
    };
    const Expected table[] = {
        {"srl5", 17, 15, 8, 3},   {"sra5", 18, 15, 8, 3},   {"sla5", 18, 14, 8, 3},
        {"ror4", 19, 15, 5, 4},   {"rol4", 19, 14, 8, 3},   {"sllbit", 17, 14, 1, 1},
        {"sllint", 17, 14, 8, 4}, {"srlyes", 17, 15, 8, 3}, {"srl3", 17, 15, 8, 3},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.inst);
        auto* macro = MacroOf<Vyk_MacroLShifter>(Node(g, e.inst));
        ASSERT_TRUE(macro);
        EXPECT_EQ(e.kind, macro->GetKind());
        EXPECT_EQ(e.direction, macro->GetDirection());
        EXPECT_EQ(e.width, macro->GetWidth());
        EXPECT_EQ(e.amount, macro->GetAmountWidth());
    }
    // shift_extract "no" refuses the shifter macro; the shift lowering then
    // makes one copy per value of the narrowed 3-bit amount, under a
    // multiplexer that is inferred in turn.
    EXPECT_EQ(nullptr, Node(g, "srlno"));
    const auto* lowered = MacroOf<Vyk_MacroMux>(SoleDriverOfSignal(g, "y_no"));
    ASSERT_TRUE(lowered);
    EXPECT_EQ(8, lowered->GetNbInputs());
}

TEST(CmpMuxFixtures, XorsBecomeOneMacroOfTheirConcatenatedOperands) {
    Inferred inferred = Infer(FixturePath("xor_operands.vnl"));
    ASSERT_TRUE(inferred.graph);
    const Vyk_Graph& g = *inferred.graph;
    auto* three = MacroOf<Vyk_MacroXor>(Node(g, "Mxor_y3"));
    ASSERT_TRUE(three);
    EXPECT_EQ(3, three->GetSize());
    EXPECT_EQ(4, three->GetWidth());
    auto* two = MacroOf<Vyk_MacroXor>(Node(g, "Mxor_y2"));
    ASSERT_TRUE(two);
    EXPECT_EQ(2, two->GetSize());
    // The refused XORs are lowered to logic at the end of inference.
    EXPECT_TRUE(dynamic_cast<Op::OrN*>(SoleDriverOfSignal(g, "ykept")));
    EXPECT_TRUE(dynamic_cast<Op::OrN*>(SoleDriverOfSignal(g, "ylut")));
}

// Repeated and don't-care inputs shrink the macro; only the selectors the
// output depends on stay; one macro block serves the multiplexers of one
// shape and style.
TEST(CmpMuxFixtures, MultiplexerShapesAndSharedMacroBlocks) {
    Inferred inferred = Infer(FixturePath("mux_shapes.vnl"));
    ASSERT_TRUE(inferred.graph);
    const Vyk_Graph& g = *inferred.graph;
    struct Expected {
        const char* inst;
        int count, selectors, style;
    };
    const Expected table[] = {
        {"Mmux_y_abcd", 4, 2, 41},   {"Mmux_y_abab", 2, 1, 41}, {"Mmux_y_abxx", 2, 1, 41}, {"Mmux_y_abc", 3, 2, 41},
        {"Mmux_y_halves", 4, 2, 41}, {"Mmux_y_same", 4, 2, 41}, {"Mmux_y_wide", 4, 2, 42}, {"Mmux_y_chain", 4, 2, 43},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.inst);
        auto* macro = MacroOf<Vyk_MacroMux>(Node(g, e.inst));
        ASSERT_TRUE(macro);
        EXPECT_EQ(e.count, macro->GetNbInputs());
        EXPECT_EQ(e.selectors, macro->GetWidthSelect());
        EXPECT_EQ(e.style, static_cast<int>(macro->GetStyle())) << "the code netlists carry";
    }
    auto definition = [&g](const char* inst) { return static_cast<Vyk_Inst*>(Node(g, inst))->GetDefinition(); };
    EXPECT_EQ(definition("Mmux_y_abcd"), definition("Mmux_y_same"));
    EXPECT_EQ(definition("Mmux_y_abab"), definition("Mmux_y_abxx"));
    EXPECT_NE(definition("Mmux_y_abcd"), definition("Mmux_y_wide"));
    EXPECT_NE(definition("Mmux_y_abcd"), definition("Mmux_y_chain"));
    EXPECT_NE(definition("Mmux_y_wide"), definition("Mmux_y_chain"));
}

TEST(CmpMuxFixtures, MultiplexersThatConstraintsOrInputsRefuse) {
    Inferred inferred = Infer(FixturePath("mux_refusals.vnl"));
    ASSERT_TRUE(inferred.graph);
    const Vyk_Graph& g = *inferred.graph;
    // The refused multiplexers are lowered to logic at the end of inference.
    for (const char* kept : {"y_no", "y_wide4", "y_consts", "y_min8", "y_lut"}) {
        const Vyk_Node* driver = SoleDriverOfSignal(g, kept);
        EXPECT_TRUE(dynamic_cast<const Op::OrN*>(driver) || dynamic_cast<const Op::Aggregate*>(driver)) << kept;
    }
    for (const char* inferred : {"Mmux_y_forced", "Mmux_y_wide5", "Mmux_y_min4"})
        EXPECT_TRUE(MacroOf<Vyk_MacroMux>(Node(g, inferred))) << inferred;
    // Only don't-care inputs: no macro, the multiplexer is gone.
    EXPECT_EQ(nullptr, Node(g, "Mmux_y_dc"));
    EXPECT_EQ(nullptr, Node(g, "m_dc"));

    std::unique_ptr<Vyk_Graph> fresh = Read(FixturePath("mux_refusals.vnl"));
    ASSERT_TRUE(fresh);
    const Vyk_PatternErrorCode refused =
        Vyk_CompactMuxExpander::CheckMux(dynamic_cast<Op::MuxCompact*>(Node(*fresh, "m_no")));
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ("Multiplexer is refused since it has an attribute mux_extract=no", refused.GetText());
}

// The two limits of the acceptance test are read once and kept.
TEST(CmpMuxFixtures, AcceptanceLimitsComeFromTheirParameters) {
    std::unique_ptr<Vyk_Graph> graph = Read(FixturePath("mux_shapes.vnl"));
    ASSERT_TRUE(graph);
    auto* abab = dynamic_cast<Op::MuxCompact*>(Node(*graph, "m_abab"));
    auto* abcd = dynamic_cast<Op::MuxCompact*>(Node(*graph, "m_abcd"));
    ASSERT_TRUE(abab && abcd);
    struct Case {
        int sizeMin, widthMax;
        bool ababAccepted, abcdAccepted;
    };
    // Two distinct inputs are below a minimum of 3; 8-bit four-input
    // multiplexers are above a small-width limit of 4.
    for (const Case& c : {Case{-1, -1, true, true}, Case{3, -1, false, true}, Case{-1, 4, false, false}}) {
        SCOPED_TRACE(std::to_string(c.sizeMin) + "/" + std::to_string(c.widthMax));
        ScopedParam sizeMin("size_min_to_infer_mux", 0), widthMax("width_bus_max_to_infere_small_muxes", 0);
        ParamDefSetInt("size_min_to_infer_mux", c.sizeMin);
        ParamDefSetInt("width_bus_max_to_infere_small_muxes", c.widthMax);
        Vyk_RunValues::ForgetAll();
        EXPECT_EQ(c.ababAccepted, Vyk_CompactMuxExpander::CheckMux(abab).IsOk());
        EXPECT_EQ(c.abcdAccepted, Vyk_CompactMuxExpander::CheckMux(abcd).IsOk());
        // Read once: a later change is not seen.
        ParamDefSetInt("size_min_to_infer_mux", 100);
        EXPECT_EQ(c.abcdAccepted, Vyk_CompactMuxExpander::CheckMux(abcd).IsOk());
    }
    Vyk_RunValues::ForgetAll();
}

// One flow run on two graphs in turn: the second graph's multiplexers get
// macro blocks of their own graph, never one of the first (by then
// destroyed).
TEST(CmpMuxFixtures, MacroBlocksAreNeverSharedAcrossGraphs) {
    Vyk_BasicFlow flow;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink(messages);
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<Vyk_Graph> graph = Read(FixturePath("mux_shapes.vnl"));
        ASSERT_TRUE(graph);
        ASSERT_TRUE(flow.Run(graph.get()));
        for (const char* name : {"Mmux_y_abcd", "Mmux_y_same", "Mmux_y_abab"}) {
            auto* inst = dynamic_cast<Vyk_Inst*>(Node(*graph, name));
            ASSERT_TRUE(inst) << name;
            EXPECT_EQ(graph.get(), inst->GetDefinition()->GetGraph()) << name << " in run " << run;
        }
    }
}

// Multiplexers far past the shapes that are shared: hundreds of inputs,
// and two inputs behind thirty selectors.
TEST(CmpMuxFixtures, LargeMultiplexersStayLinearAndUnshared) {
    std::ostringstream text;
    text << "top block big\n";
    for (int i = 0; i < 300; ++i) text << "  port in d" << i << " : array(1 downto 0)\n";
    for (int k = 0; k < 30; ++k) text << "  port in s" << k << " : bit\n";
    text << "  port out y1 : array(1 downto 0)\n  port out y2 : array(1 downto 0)\n"
            "  port out y3 : array(1 downto 0)\n";
    for (int m = 1; m <= 2; ++m) {
        text << "  op wide" << m << " MuxCompact[selectors=9] (";
        for (int i = 0; i < 300; ++i) text << "d" << (m == 1 ? i : 299 - i) << ", ";
        for (int k = 0; k < 9; ++k) text << "s" << k << (k == 8 ? "" : ", ");
        text << ") -> y" << m << "\n";
    }
    text << "  op deep MuxCompact[selectors=30] (d0, d1";
    for (int k = 0; k < 30; ++k) text << ", s" << k;
    text << ") -> y3\nend\n";
    const std::string netlist = text.str();
    auto make = [&netlist]() {
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(netlist, "big.vnl", &error);
        EXPECT_TRUE(graph) << error.ToString();
        return graph;
    };
    std::unique_ptr<Vyk_Graph> graph = make();
    ASSERT_TRUE(graph);
    const std::string messages = RunFlow(*graph);
    EXPECT_NE(std::string::npos, messages.find("Found 2-bit 300-to-1 multiplexer for signal <y1>")) << messages;
    auto* first = dynamic_cast<Vyk_Inst*>(Node(*graph, "Mmux_y1"));
    auto* second = dynamic_cast<Vyk_Inst*>(Node(*graph, "Mmux_y2"));
    auto* deep = dynamic_cast<Vyk_Inst*>(Node(*graph, "Mmux_y3"));
    ASSERT_TRUE(first && second && deep);
    EXPECT_NE(first->GetDefinition(), second->GetDefinition());
    auto* deepMacro = MacroOf<Vyk_MacroMux>(deep);
    ASSERT_TRUE(deepMacro);
    EXPECT_EQ(2, deepMacro->GetNbInputs());
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(make, [](Vyk_Graph& g) { RunFlow(g); });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

// Run alone, the expanders leave a comparison without output or with an
// open operand (the macro would compare nothing there), and a shift whose
// shift_extract text says "FALSE"; a shift_extract that is not a text does
// not steer the shifter.
TEST(CmpMuxFixtures, ExpandersAloneOnTheirRefusals) {
    std::unique_ptr<Vyk_Graph> graph = patterntest::ReadNetlist(R"(
top block t
  port in a : array(7 downto 0)
  port in b : array(7 downto 0)
  port in n : unsigned(2 downto 0)
  port out y1 : array(7 downto 0)
  port out y2 : array(7 downto 0)
  signal y1 : array(7 downto 0) {shift_extract="FALSE"}
  signal y2 : array(7 downto 0) {shift_extract=false}
  port out e1 : bit
  port out e2 : bit
  port out g1 : bit
  port out g2 : bit
  op eq Equal (a, b) -> open
  op eqLeftOpen Equal (open, b) -> e1
  op eqRightOpen Equal (a, open) -> e2
  op supLeftOpen Sup[signed=true] (open, b) -> g1
  op supRightOpen Sup (a, open) -> g2
  op kept Srl (a, n) -> y1
  op built Srl (b, n) -> y2
end
)");
    ASSERT_TRUE(graph);
    Vyk_ComparatorExpander<Op::Equal> equal;
    Vyk_ComparatorExpander<Op::Sup> sup;
    Vyk_ShifterExpander<Op::Srl> shifter;
    EXPECT_TRUE(patterntest::RunPatterns(*graph, {&sup, &equal, &shifter}));
    EXPECT_TRUE(dynamic_cast<Op::Equal*>(Node(*graph, "eq")));
    for (const char* open : {"e1", "e2"})
        EXPECT_TRUE(dynamic_cast<Op::Equal*>(SoleDriverOfSignal(*graph, open))) << open;
    for (const char* open : {"g1", "g2"}) EXPECT_TRUE(dynamic_cast<Op::Sup*>(SoleDriverOfSignal(*graph, open))) << open;
    EXPECT_TRUE(dynamic_cast<Op::Srl*>(SoleDriverOfSignal(*graph, "y1")));
    EXPECT_TRUE(MacroOf<Vyk_MacroLShifter>(SoleDriverOfSignal(*graph, "y2")));
    EXPECT_EQ(0u, patterntest::InstancesOf(*graph, "MComparator").size());
}

TEST(CmpMuxFixtures, TreeDisplayFollowsItsSwitch) {
    CstrMgr::SetDebugSwitch("muxtree_display", "1");
    EXPECT_TRUE(Vyk_CompactMuxExpander().GetDisplay());
    CstrMgr::SetDebugSwitch("muxtree_display", "0");
    EXPECT_FALSE(Vyk_CompactMuxExpander().GetDisplay());
    CstrMgr::UnsetDebugSwitch("muxtree_display");
}

// The tests of this folder read its fixtures by name and take nothing but
// their "# expect:" lines.
TEST(InferenceFixtures, CarryNoDirectiveTheTestsDoNotRead) {
    const std::vector<std::string> files = Vyk_FixtureFiles(FixturePath(""));
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) Vyk_FixtureDirectives::Load(path, {"expect"});
}

}  // namespace

#endif
