// Encoders, decoders, latches, tristates and XOR macros through the flow
// and through their expanders alone: the exact reports, what each refusal
// leaves, how operators left over are lowered, and the equivalence check on
// every fixture.
#ifdef EXAMPLES_DIR

#include "../flow/flowfixture.h"
#include "../patterns/patternfixture.h"
#include "flow/vykbasicflow.h"
#include "inference/vykcollapsexorexpander.h"
#include "inference/vykdecoderexpander.h"
#include "inference/vykdecodertomuxvisitor.h"
#include "inference/vykencodertologicvisitor.h"
#include "inference/vyklatchexpander.h"
#include "inference/vykpriorityencoderexpander.h"
#include "inference/vykunaryxorexpander.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroxor.h"
#include "memory/vykbustriexpander.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykproperty.h"
#include "netlisttext/vyktextbuilder.h"
#include "netlisttext/vyktextparser.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"

#include "support/vykstepchecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <new>
#include <sstream>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

std::string Fixture(const std::string& name) { return std::string(TESTS_DIR) + "/src/inference/fixtures/" + name; }
std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

// The "Found" reports the flow issues on the netlist, in order.
std::vector<std::string> FlowReports(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    std::string report;
    EXPECT_TRUE(Vyk_RunFlowCheckingSteps(graph, report));
    EXPECT_EQ("", report);
    EXPECT_TRUE(sink.TextsAt(Port::MsgLevel::Error).empty()) << sink.Text();
    std::vector<std::string> found;
    for (const Port::MsgRecord& record : sink.records())
        if (record.text.rfind("Found ", 0) == 0) found.push_back(record.text);
    return found;
}

const std::string kLatchTail =
    ". Latches may be generated from incomplete case or if statements. We do not recommend the use of latches in "
    "FPGA/CPLD designs, as they may lead to timing problems.\n";

std::string LatchLine(int width, const std::string& signal) {
    return "Found " + std::to_string(width) + "-bit latch for signal <" + signal + ">" + kLatchTail;
}

Vyk_MacroBas* DescriptionOf(const Vyk_Node* inst) {
    const auto* i = dynamic_cast<const Vyk_Inst*>(inst);
    return i ? Vyk_MacroBridge::GetExpansion(i->GetDefinition()) : nullptr;
}

long CountOperators(const Vyk_HierBlock& block, int kind) {
    long count = 0;
    for (Vyk_HierBlock::NodeItr it = block.GetNodeItr(); it.More();) {
        const auto* op = dynamic_cast<const Op::Base*>(it.GetAndIncrement());
        if (op && op->GetOperatorKind() == kind) ++count;
    }
    return count;
}

std::vector<std::string> InputNames(const Vyk_Node* node) {
    std::vector<std::string> names;
    if (const auto* op = dynamic_cast<const Op::Base*>(node))
        for (const Vyk_Edge_Ptr& input : op->GetInputEdges()) names.push_back(input ? input->GetName() : "open");
    return names;
}

// Every fixture and example of these kinds: its exact reports, and the
// operators of the kind that must be gone after the flow (inferred or
// lowered) or that a refusal leaves.
TEST(EncDecFlow, ReportsEveryInferenceExactlyAndKeepsTheFunction) {
    struct Case {
        std::string path;
        std::vector<std::string> reports;
        int kind;       // the operator kind the netlist is about
        long kindLeft;  // how many of them the flow leaves
    };
    const Case cases[] = {
        {Fixture("prienc_extract.vnl"),
         {"Found 4-bit(width) 4(inputs) priority encoder for signal <yes> created at line 10\n",
          "Found 4-bit(width) 4(inputs) priority encoder for signal <flag> created at line 11\n",
          "Found 4-bit(width) 4(inputs) priority encoder for signal <noplace> created at line 16\n",
          "Found 4-bit(width) 4(inputs) priority encoder for signal <both> created at line 17\n"},
         Op::KIND_ENCODER,
         0},
        {Fixture("prienc_lowering.vnl"), {}, Op::KIND_ENCODER, 0},
        {Fixture("decoder_extract.vnl"),
         {"Found 3 bit to 8 bit decoder compact to one-hot for signal <yes> created at line 30\n",
          "Found 2 bit to 4 bit decoder compact to one-hot for signal <int> created at line 21\n"},
         Op::KIND_DECODER,
         0},
        {Fixture("latch_controls.vnl"),
         {LatchLine(4, "q_and"), LatchLine(4, "q_not"), LatchLine(4, "q_and3"), LatchLine(4, "q_rstn"),
          LatchLine(4, "q_init"), LatchLine(1, "q<3>"), LatchLine(4, "q_always")},
         Op::KIND_LATCHRS,
         1},
        {Fixture("tristate_buses.vnl"),
         {"Found 8-bit tristate buffer for signal <d_out> created at line 5\n",
          "Found 8-bit tristate buffer for signal <t_inv> created at line 6\n",
          "Found 1-bit tristate buffer for signal <t_p> created at line 0\n",
          "Found 1-bit tristate buffer for signal <t_r> created at line 0\n",
          "Found 8-bit tristate buffer for signal <sy> created at line 4\n"},
         Op::KIND_TRI,
         1},
        {Fixture("xor_collapse_chain.vnl"), {}, Op::KIND_XOR1, 0},
        {Example("priority_encoder.vnl"),
         {"Found 2-bit(width) 4(inputs) priority encoder for signal <code_out> created at line 12\n"},
         Op::KIND_ENCODER,
         0},
        {Example("decoder.vnl"),
         {"Found 3 bit to 8 bit decoder compact to one-hot for signal <y_out> created at line 7\n"},
         Op::KIND_DECODER,
         0},
        {Example("latch.vnl"), {LatchLine(8, "q")}, Op::KIND_LATCHRS, 0},
        {Example("tristate.vnl"), {"Found 8-bit tristate buffer for signal <y> created at line 9\n"}, Op::KIND_TRI, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<Vyk_Graph> graph = ReadFixture(c.path);
        ASSERT_TRUE(graph);
        EXPECT_EQ(c.reports, FlowReports(*graph));
        EXPECT_EQ(c.kindLeft, CountOperators(*graph->GetTopNode(), c.kind));
        ExpectSameFunction(
            c.path, [](Vyk_Graph& g) { FlowReports(g); }, false);
    }
}

// The macro takes the data words with input n-1 leftmost and the selectors
// but the last, selector n-2 leftmost (the expander alone: later steps of
// the flow simplify the concatenations). The instance bears the encoder's
// name (the encoder, left unconnected for the cleaning pass, gives it up).
TEST(EncDecPriorityEncoder, MacroReadsItsInputsReversed) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("prienc_extract.vnl"));
    ASSERT_TRUE(graph);
    Vyk_PriorityEncoderExpander expander;
    EXPECT_TRUE(RunPatterns(*graph, {&expander}));
    Vyk_Node* inst = Vyk_SoleDriver(EdgeNamed(*graph, "yes"));
    auto* macro = dynamic_cast<Vyk_MacroPriorityEncoder*>(DescriptionOf(inst));
    ASSERT_TRUE(macro);
    EXPECT_EQ(4, macro->GetNbInputs());
    EXPECT_EQ(4, macro->GetWidth());
    EXPECT_EQ((std::vector<std::string>{"d", "c", "b", "a"}), InputNames(Vyk_SoleDriver(SignalOnPort(inst, "Data"))));
    EXPECT_EQ((std::vector<std::string>{"s2", "s1", "s0"}), InputNames(Vyk_SoleDriver(SignalOnPort(inst, "Sel"))));
    EXPECT_EQ("e_yes", inst->GetName());
    EXPECT_EQ(nullptr, graph->GetTopNode()->GetNodeByName("e_yes_1"));
    // Refused, and left as they were: no property, "no", one input.
    for (const char* output : {"absent", "no", "one"})
        EXPECT_TRUE(Vyk_SoleDriver<Op::Encoder>(EdgeNamed(*graph, output))) << output;
}

// A decoder instance takes the decoder's name; the decoder, left for the
// cleaning pass, gives it up.
TEST(EncDecDecoder, InstanceTakesTheDecoderName) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("decoder_extract.vnl"));
    ASSERT_TRUE(graph);
    Vyk_DecoderExpander expander;
    EXPECT_TRUE(RunPatterns(*graph, {&expander}));
    for (const char* output : {"yes", "int"}) {
        SCOPED_TRACE(output);
        Vyk_Node* inst = Vyk_SoleDriver(EdgeNamed(*graph, output));
        ASSERT_TRUE(dynamic_cast<Vyk_MacroDecode*>(DescriptionOf(inst)));
        EXPECT_EQ(std::string("d_") + output, inst->GetName());
        EXPECT_EQ(nullptr, graph->GetTopNode()->GetNodeByName(std::string("d_") + output + "_1"));
    }
}

// The one-input priority encoder is lowered to a plain connection to its
// input.
TEST(EncDecFlow, OneInputPriorityEncoderIsAConnection) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("prienc_extract.vnl"));
    ASSERT_TRUE(graph);
    FlowReports(*graph);
    Vyk_Node* one = Vyk_SoleDriver(EdgeNamed(*graph, "one"));
    ASSERT_TRUE(dynamic_cast<Op::Buffer*>(one));
    EXPECT_EQ((std::vector<std::string>{"d"}), InputNames(one));
}

// A refused priority encoder becomes a chain of multiplexers, selector 0
// outermost, which the multiplexer lowering turns into AND/OR choices; an
// encoder without priority an OR of AND terms, one per distinct input,
// select terms replicated for word inputs only.
TEST(EncDecFlow, EncodersLeftOverAreLowered) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("prienc_extract.vnl"));
    ASSERT_TRUE(graph);
    FlowReports(*graph);
    Vyk_Node* outer = Vyk_SoleDriver(EdgeNamed(*graph, "no"));
    ASSERT_TRUE(dynamic_cast<Op::OrN*>(outer));
    // Input 0 gated, input 1 gated, and the two agreeing.
    ASSERT_EQ(3, outer->GetNbInPorts());
    Vyk_Node* chosen = Vyk_SoleDriver(SignalOnPort(outer, "in1"));
    ASSERT_TRUE(dynamic_cast<Op::AndN*>(chosen));
    EXPECT_EQ("c", InputNames(chosen)[0]);

    std::unique_ptr<Vyk_Graph> lowered = ReadFixture(Fixture("prienc_lowering.vnl"));
    ASSERT_TRUE(lowered);
    FlowReports(*lowered);
    for (const char* output : {"word", "onebit"}) {
        SCOPED_TRACE(output);
        Vyk_Node* orNode = Vyk_SoleDriver(EdgeNamed(*lowered, output));
        ASSERT_TRUE(dynamic_cast<Op::OrN*>(orNode));
        ASSERT_EQ(2, orNode->GetNbInPorts());
        Vyk_Node* shared = Vyk_SoleDriver(SignalOnPort(orNode, "in0"));
        ASSERT_TRUE(dynamic_cast<Op::AndN*>(shared));
        Vyk_Node* select = Vyk_SoleDriver(SignalOnPort(shared, "in1"));
        if (std::string(output) == "word") {
            ASSERT_TRUE(dynamic_cast<Op::Aggregate*>(select));
            EXPECT_EQ(8, select->GetNbInPorts());
            select = Vyk_SoleDriver(SignalOnPort(select, "in0"));
        }
        ASSERT_TRUE(dynamic_cast<Op::OrN*>(select));
        EXPECT_EQ((std::vector<std::string>{"s0", "s2"}), InputNames(select));
    }
}

// A decoder left over compares its input with 2^b - 1 - k for output
// position k, also when the output is narrower than 2^b bits.
TEST(EncDecFlow, DecodersLeftOverBecomeComparators) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("decoder_extract.vnl"));
    ASSERT_TRUE(graph);
    FlowReports(*graph);
    Vyk_Node* concat = Vyk_SoleDriver(EdgeNamed(*graph, "short"));
    ASSERT_TRUE(dynamic_cast<Op::Aggregate*>(concat));
    std::vector<std::string> constants;
    for (int k = 0; k < concat->GetNbInPorts(); ++k) {
        Vyk_Node* equal = Vyk_SoleDriver(concat->GetInPort(k)->GetEdge());
        // The last constant-equality pass turns a comparison with a
        // constant into an AND of the input's bits, inverted where the
        // constant holds '0'.
        if (auto* terms = dynamic_cast<Op::AndN*>(equal)) {
            std::string value;
            for (int i = 0; i < terms->GetNbInPorts(); ++i)
                value += Vyk_SoleDriver<Op::Not>(terms->GetInPort(i)->GetEdge()) ? '0' : '1';
            constants.push_back(value);
            continue;
        }
        ASSERT_TRUE(dynamic_cast<Op::Equal*>(equal));
        auto* constant = Vyk_SoleDriver<Op::Const>(SignalOnPort(equal, "in1"));
        ASSERT_TRUE(constant);
        constants.push_back(constant->GetConst().GetVectorValue());
    }
    EXPECT_EQ((std::vector<std::string>{"111", "110", "101", "100", "011", "010"}), constants);
}

struct LatchExpect {
    const char* output;
    const char* instance;
    Vyk_Polarity gate, gateEnable, reset, set;
    const char* init;
    const char* gateSignal;
};

// Each latch's macro: the polarities, the initial value, the signal on its
// gate, the instance name.
TEST(EncDecFlow, LatchControlsBecomeMacroPins) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("latch_controls.vnl"));
    ASSERT_TRUE(graph);
    FlowReports(*graph);
    const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH, kLow = Vyk_MacroBas::POL_LOW, kNone = Vyk_MacroBas::POL_NONE;
    const LatchExpect cases[] = {
        {"q_and", "q_and", kLow, kHigh, kNone, kNone, "", "b"},
        {"q_not", "q_not", kLow, kNone, kNone, kNone, "", "c"},
        {"q_and3", "q_and3", kHigh, kNone, kNone, kNone, "", "en3"},
        {"q_rstn", "q_rstn", kHigh, kNone, kLow, kNone, "", "a"},
        {"q_init", "q_init", kHigh, kNone, kNone, kHigh, "1010", "b"},
        {"q<3>", "q_3", kHigh, kNone, kNone, kNone, "", "c"},
    };
    for (const LatchExpect& c : cases) {
        SCOPED_TRACE(c.output);
        Vyk_Node* inst = Vyk_SoleDriver(EdgeNamed(*graph, c.output));
        ASSERT_TRUE(inst);
        EXPECT_EQ(c.instance, inst->GetName());
        auto* latch = dynamic_cast<Vyk_MacroLatch*>(DescriptionOf(inst));
        ASSERT_TRUE(latch);
        EXPECT_EQ(c.gate, latch->GetPolGate());
        EXPECT_EQ(c.gateEnable, latch->GetPolGateEn());
        EXPECT_EQ(c.reset, latch->GetPolAClear());
        EXPECT_EQ(c.set, latch->GetPolASet());
        EXPECT_EQ(c.init, latch->GetInit());
        EXPECT_EQ(c.gateSignal, SignalOnPort(inst, "G")->GetName());
        EXPECT_EQ(c.gateEnable != Vyk_MacroBas::POL_NONE, SignalOnPort(inst, "GE") != nullptr);
    }
    // The reset through the inverter: rst drives the macro through the AND
    // of its pieces.
    Vyk_Edge* reset = SignalOnPort(Vyk_SoleDriver(EdgeNamed(*graph, "q_rstn")), "AClr");
    ASSERT_TRUE(reset);
    EXPECT_EQ("rst", reset->GetName());
    // The INIT property written by the latch merger is consumed.
    EXPECT_EQ(nullptr, EdgeNamed(*graph, "q_init")->GetProperty("init", 0));
    // Refused: the latch whose reset differs from bit to bit stays.
    EXPECT_TRUE(Vyk_SoleDriver<Op::Latchrs>(EdgeNamed(*graph, "q_perbit")));
}

// The latch expander alone, before any simplification folds constants: an
// inverted constant 0 is an always active reset (active low on the 0), not
// an unused one; the replaced latches take the next latchfake names.
TEST(EncDecLatch, ExpanderAloneKeepsInvertedConstantsAndRenamesTheLatches) {
    const std::string path = Fixture("latch_controls.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    Vyk_Node* old = NodeNamed(*graph, "l_always");
    Vyk_Node* first = NodeNamed(*graph, "l_and");
    Vyk_LatchExpander expander;
    EXPECT_TRUE(RunPatterns(*graph, {&expander}));
    auto* latch = dynamic_cast<Vyk_MacroLatch*>(DescriptionOf(Vyk_SoleDriver(EdgeNamed(*graph, "q_always"))));
    ASSERT_TRUE(latch);
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, latch->GetPolAClear());
    unsigned n = 0, m = 0;
    ASSERT_EQ(1, std::sscanf(first->GetName().c_str(), "latchfake%u", &n)) << first->GetName();
    ASSERT_EQ(1, std::sscanf(old->GetName().c_str(), "latchfake%u", &m)) << old->GetName();
    EXPECT_EQ(n + 6, m);  // seven latches inferred, one after the other
    ExpectSameFunction(path, [](Vyk_Graph& g) {
        Vyk_LatchExpander alone;
        RunPatterns(g, {&alone});
    });
}

TEST(EncDecTristate, CacheKeysShareOnlyWithinBounds) {
    struct Case {
        long width, left, right;
        Vyk_Polarity polarity;
        long key;
    };
    const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH, kLow = Vyk_MacroBas::POL_LOW;
    const Case cases[] = {
        {8, 7, 0, kLow, ((8L << 18) + (7L << 9) + 0) * 2},
        {8, 7, 0, kHigh, ((8L << 18) + (7L << 9) + 0) * 2 + 1},
        {8, 0, 7, kLow, ((8L << 18) + (0L << 9) + 7) * 2},
        {1, -1, -1, kLow, -1},
        {512, 511, 0, kLow, -1},
        {8, 512, 505, kLow, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, Vyk_TrstExpander::CacheKey(c.width, c.left, c.right, c.polarity));
}

// Block macros shared by shape and polarity, across blocks; the instance
// named after output and data; the inverter bypassed; the open control
// left alone.
TEST(EncDecTristate, SharesBlockMacrosAndBypassesTheInverter) {
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("tristate_buses.vnl"));
    ASSERT_TRUE(graph);
    FlowReports(*graph);
    auto definitionOf = [&](const char* output) -> std::string {
        auto* inst = Vyk_SoleDriver<Vyk_Inst>(EdgeNamed(*graph, output));
        return inst ? inst->GetDefinition()->GetName() : "none";
    };
    EXPECT_EQ("LPM_BUSTRI1", definitionOf("d_out"));
    EXPECT_EQ("d_out_d_in", Vyk_SoleDriver(EdgeNamed(*graph, "d_out"))->GetName());
    EXPECT_EQ("LPM_BUSTRI2", definitionOf("t_inv"));
    EXPECT_NE(definitionOf("t_p"), definitionOf("t_r"));
    auto* sub = dynamic_cast<Vyk_HierBlock*>(graph->GetDefinitionByName("sub"));
    ASSERT_TRUE(sub);
    auto* subInst = Vyk_SoleDriver<Vyk_Inst>(sub->GetEdgeByName("sy"));
    ASSERT_TRUE(subInst);
    EXPECT_EQ("LPM_BUSTRI1", subInst->GetDefinition()->GetName());
    EXPECT_EQ("LPM_BUSTRI1", subInst->GetCeName());

    Vyk_Node* inverted = Vyk_SoleDriver(EdgeNamed(*graph, "t_inv"));
    EXPECT_EQ("oe2", SignalOnPort(inverted, "OE")->GetName());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, dynamic_cast<Vyk_MacroBusTri*>(DescriptionOf(inverted))->GetPolarity());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW,
              dynamic_cast<Vyk_MacroBusTri*>(DescriptionOf(Vyk_SoleDriver(EdgeNamed(*graph, "d_out"))))->GetPolarity());
    EXPECT_TRUE(Vyk_SoleDriver<Op::Tri>(EdgeNamed(*graph, "t_open")));
}

// One expander run on a second graph makes that graph its own block
// macros: nothing cached for the first graph is reused, and they are
// numbered from 1 again, as in the first graph.
TEST(EncDecTristate, AnotherGraphGetsItsOwnBlockMacros) {
    Vyk_TrstExpander expander;
    std::unique_ptr<Vyk_Graph> first = ReadFixture(Example("tristate.vnl"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(RunPatterns(*first, {&expander}));
    first.reset();
    std::unique_ptr<Vyk_Graph> second = ReadFixture(Example("tristate.vnl"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(RunPatterns(*second, {&expander}));
    auto* inst = Vyk_SoleDriver<Vyk_Inst>(EdgeNamed(*second, "y"));
    ASSERT_TRUE(inst);
    EXPECT_EQ("LPM_BUSTRI1", inst->GetDefinition()->GetName());
    EXPECT_EQ(inst->GetDefinition(), second->GetDefinitionByName("LPM_BUSTRI1"));
}

// A graph made in the very place of one gone before is another graph: the
// expander must not hand it the block macros it made for the first.
TEST(EncDecTristate, AGraphMadeWhereAnotherWasGetsItsOwnBlockMacros) {
    std::ifstream in(Example("tristate.vnl"));
    std::stringstream text;
    text << in.rdbuf();
    alignas(Vyk_Graph) unsigned char storage[sizeof(Vyk_Graph)];
    Vyk_TrstExpander expander;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Vyk_Graph* graph = new (storage) Vyk_Graph;
        Vyk_TextNetlist netlist = Vyk_TextParser::Parse(text.str());
        Vyk_TextGraphBuilder::Build(netlist, *graph);
        EXPECT_TRUE(RunPatterns(*graph, {&expander}));
        auto* inst = Vyk_SoleDriver<Vyk_Inst>(EdgeNamed(*graph, "y"));
        EXPECT_TRUE(inst && inst->GetDefinition() == graph->GetDefinitionByName(inst->GetDefinition()->GetName()));
        graph->~Vyk_Graph();
    }
}

// debug_trst = 1 traces each acceptance and each refused Generate and
// dumps the block; any other value traces nothing. A buffer with an open
// control never reaches the expander (the engine binds no operator with
// an open control pin); one with an open data input is refused in
// Generate.
TEST(EncDecTristate, DebugParameterTracesTheWork) {
    const Vyk_ScopedTempDir dir("vyk_trst_");
    ASSERT_TRUE(dir.Made());
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    for (int value : {flowtest::kUnset, 0, 1, 2}) {
        SCOPED_TRACE(flowtest::ValueText(value));
        flowtest::ScopedParams params;
        params.Set("debug_trst", value);
        Vyk_TrstExpander expander;
        EXPECT_EQ(value == 1, expander.GetDebug());
        std::unique_ptr<Vyk_Graph> graph = ReadFixture(Fixture("tristate_buses.vnl"));
        ASSERT_TRUE(graph);
        std::unique_ptr<Vyk_Graph> openData = ReadNetlist(
            "top block t\n"
            "  port in oe : bit\n"
            "  port out y : unsigned(3 downto 0) on y\n"
            "  op t_nodata Tri (input=open : unsigned(3 downto 0), "
            "control=oe) -> y\n"
            "end\n");
        ASSERT_TRUE(openData);
        Port::CapturingSink sink;
        {
            Port::ScopedMsgSink scoped(sink);
            RunPatterns(*graph, {&expander});
            RunPatterns(*openData, {&expander});
        }
        const std::string text = sink.Text();
        const bool traced = value == 1;
        EXPECT_EQ(traced, text.find("Entering OK for TRST t_plain, parent tristate_buses\n") != std::string::npos);
        EXPECT_EQ(std::string::npos, text.find("TRST t_none"));
        EXPECT_EQ(traced, text.find("  Rejecting : DataTri port is not connected for tristate t_nodata\n") !=
                              std::string::npos);
        EXPECT_EQ(traced, access("Trst_ok.g", F_OK) == 0);
        EXPECT_EQ(traced, access("Trst_gener_ok.g", F_OK) == 0);
        std::remove("Trst_ok.g");
        std::remove("Trst_gener.g");
        std::remove("Trst_gener_ok.g");
    }
    ASSERT_EQ(0, chdir(previous));
}

// XOR macros joined by a concatenation become one; a first XOR read
// elsewhere stays for that reader; a concatenation holding the first
// result twice and operands of another width are refused.
TEST(EncDecXor, CollapsesChainedMacrosAndRefusesWhatWouldChangeTheFunction) {
    const std::string path = Fixture("xor_collapse_chain.vnl");
    std::unique_ptr<Vyk_Graph> graph = ReadFixture(path);
    ASSERT_TRUE(graph);
    Vyk_CollapseXorExpander collapse;
    Vyk_UnaryXorExpander unary;
    EXPECT_TRUE(RunPatterns(*graph, {&collapse, &unary}));

    Vyk_Node* merged = Vyk_SoleDriver(EdgeNamed(*graph, "y"));
    auto* xor1 = dynamic_cast<Vyk_MacroXor*>(DescriptionOf(merged));
    ASSERT_TRUE(xor1);
    EXPECT_EQ(4, xor1->GetSize());
    EXPECT_EQ(4, xor1->GetWidth());
    EXPECT_EQ((std::vector<std::string>{"e", "abc"}), InputNames(Vyk_SoleDriver(SignalOnPort(merged, "Data"))));

    // The merged macro takes the name of the first XOR, which gives it up
    // even when it stays for another reader.
    EXPECT_EQ("x1", merged->GetName());
    Vyk_Node* sharedInst = Vyk_SoleDriver(EdgeNamed(*graph, "y_shared"));
    auto* shared = dynamic_cast<Vyk_MacroXor*>(DescriptionOf(sharedInst));
    ASSERT_TRUE(shared);
    EXPECT_EQ(4, shared->GetSize());
    EXPECT_EQ("x3", sharedInst->GetName());
    EXPECT_EQ("x3_replaced", Vyk_SoleDriver(EdgeNamed(*graph, "r3"))->GetName());

    EXPECT_EQ("x6", Vyk_SoleDriver(EdgeNamed(*graph, "y_twice"))->GetName());
    EXPECT_EQ("x8", Vyk_SoleDriver(EdgeNamed(*graph, "y_width"))->GetName());

    auto* reduction = dynamic_cast<Vyk_MacroXor*>(DescriptionOf(Vyk_SoleDriver(EdgeNamed(*graph, "red"))));
    ASSERT_TRUE(reduction);
    EXPECT_EQ(8, reduction->GetSize());
    EXPECT_EQ(1, reduction->GetWidth());
    EXPECT_EQ("v", SignalOnPort(Vyk_SoleDriver(EdgeNamed(*graph, "red")), "Data")->GetName());
    EXPECT_EQ("ux", Vyk_SoleDriver(EdgeNamed(*graph, "red"))->GetName());
    for (const char* numbered : {"x1_1", "x3_1", "ux_1"})
        EXPECT_EQ(nullptr, graph->GetTopNode()->GetNodeByName(numbered));

    ExpectSameFunction(path, [](Vyk_Graph& g) {
        Vyk_CollapseXorExpander c;
        Vyk_UnaryXorExpander u;
        RunPatterns(g, {&c, &u});
    });
}

}  // namespace

#endif

#ifdef EXAMPLES_DIR
namespace {

using namespace patterntest;
namespace Op = Vyk_HdlOperator;

// An encoder or decoder whose output carries no signal is left as it is:
// neither visit applies, so neither makes the block walk restart.
TEST(EncDecLowering, OperatorsWithoutOutputAreLeftAlone) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(
        "top block open_outputs\n"
        "  port in a : unsigned(1 downto 0)\n"
        "  port in s : bit\n"
        "  op enc Encoder[priority=true] (a, a, s, s) -> open\n"
        "  op dec Decoder (a) -> open\n"
        "end\n");
    ASSERT_TRUE(graph);
    auto* encoder = dynamic_cast<Op::Encoder*>(NodeNamed(*graph, "enc"));
    auto* decoder = dynamic_cast<Op::Decoder*>(NodeNamed(*graph, "dec"));
    ASSERT_TRUE(encoder && decoder);
    const size_t edges = graph->GetTopNode()->GetNbEdges();
    Vyk_EncoderToLogicVisitor lowerEncoders;
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, lowerEncoders.VisitEncoder(encoder));
    Vyk_DecoderToMuxVisitor lowerDecoders;
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, lowerDecoders.VisitDecoder(decoder));
    EXPECT_EQ(edges, graph->GetTopNode()->GetNbEdges());
}

}  // namespace
#endif
