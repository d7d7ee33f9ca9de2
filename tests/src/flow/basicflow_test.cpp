/*
 * Runs Vyk_BasicFlow on small netlists, most of them built by hand, and checks what it leaves in
 * the graph and which messages it issues in which order. A test first fills the top block and sets
 * run values through scoped objects, then calls Run, which rewrites the graph in place. The
 * fixture's sink captures the messages: an optional graph check comes first, then the banner, then
 * the texts of the blocks. Where the session has to end, Run throws Vyk_SessionEnd instead of
 * returning. Further tests cover block merging, state dumps and the step sets shared by copies of
 * a flow.
 */
#include "flow/vykbasicflow.h"

#include "equivalence/vykequivalence.h"
#include "flow/vykbasicinfsteps.h"
#include "flow/vykbasicoptsteps.h"
#include "flow/vyksimplifsteps.h"
#include "flowfixture.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacroprint.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksourceinfo.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykrunvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace flowtest;
namespace Op = Vyk_HdlOperator;

// kBanner is built from this string. Namespace-scope objects of one file are initialized in the
// order they are defined, so kRule has to stay above it.
const std::string kRule(73, '=');
// Three separate messages, not one text. The title line is as wide as the rule: 1 + 27 + 13 + 31 +
// 1 = 73 characters.
const std::vector<std::string> kBanner = {
    "\n" + kRule + "\n", "*" + std::string(27, ' ') + "HDL Synthesis" + std::string(31, ' ') + "*\n", kRule + "\n"};

class BasicFlowTest : public ::testing::Test, public NetlistFixture {
protected:
    BasicFlowTest() : sink(messages) {}

    // The texts issued, in order, as the screen shows them.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Port::MsgRecord& record : messages.records()) texts.push_back(Port::StdoutSink::Render(record));
        return texts;
    }

    // The position of the first text equal to the one given, or -1.
    int Find(const std::string& text) const {
        // Whole texts are compared, with the newline at the end, so a caller has to pass the exact
        // text. When it occurs more than once the first position is returned.
        const std::vector<std::string> texts = Texts();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == text) return static_cast<int>(i);
        }
        return -1;
    }

    // top: y = a + b, with one instance of a definition "sub" doing the same.
    Vyk_HierBlock* AddSubBlock() {
        Vyk_HierBlock* sub = MakeAdderBlock("sub");
        Vyk_Edge_Ptr a = Input(top, "a", 4);
        Vyk_Edge_Ptr b = Input(top, "b", 4);
        Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
        Instantiate(top, "u0", sub, a, b, y);
        Output(top, "y", y);
        return sub;
    }

    // Members are destroyed in reverse order, so this guard, declared first, goes last, after
    // keepAsync has ended.
    KeptValuesGuard kept;
    // As the driver's defaults: asynchronous controls stay asynchronous, so
    // no advice joins the messages these tests count.
    ScopedParam keepAsync{"async_to_sync", 0};
    // Has to be declared before sink, which is constructed from it and must be gone before it is
    // destroyed.
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink;
};

TEST_F(BasicFlowTest, ANullGraphOrAGraphWithoutTopPrintsTheBannerAndFails) {
    Vyk_BasicFlow flow;
    EXPECT_FALSE(flow.Run(nullptr));
    EXPECT_EQ(kBanner, Texts());

    // Without this the banner of the first run would still be in the list and the second
    // comparison would see six texts. The same flow object is used again after its failure.
    messages.Clear();
    Vyk_Graph empty;
    EXPECT_FALSE(flow.Run(&empty));
    EXPECT_EQ(kBanner, Texts());
}

TEST_F(BasicFlowTest, EveryBlockIsRunAndPrintsItsMessagesInBlockOrder) {
    AddSubBlock();
    top->SetSourceInfo(Vyk_SourceInfo::Pointer("top.vhd", 1));
    // Texts are filed under a block's name and come out when the flow reaches that block, so their
    // order in the output shows the order of the blocks.
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer(new Vyk::Utility::KeyedPrinter);
    printer->Add("top", "top text\n");
    printer->Add("sub", "sub text\n");

    Vyk_BasicFlow flow;
    flow.SetPrinter(printer);
    ASSERT_TRUE(flow.Run(graph));
    EXPECT_EQ(graph, &flow.GetGraph());

    const std::vector<std::string> texts = Texts();
    // Stops the test before the fixed positions below are read: three banner texts, the source
    // line and one text for each block.
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(kBanner, std::vector<std::string>(texts.begin(), texts.begin() + 3));
    // Only top was given source information. The text of sub follows that of top directly, with no
    // such line between them.
    EXPECT_EQ("Related source file is \"top.vhd\".\n", texts[3]);
    EXPECT_EQ("top text\n", texts[4]);
    EXPECT_EQ("sub text\n", texts[5]);
    // The caller made no collector here, so none may be left registered once Run has returned.
    EXPECT_EQ(nullptr, Vyk_MacroPrint::GetInstance());
    // The step sets ran on both blocks: three runs each.
    EXPECT_EQ(6, Vyk_BasicSteps::GetRunCounter());
}

// A flow whose walk of one block fails, as a visitor that cannot walk the
// block makes it fail: the step sets still ran there.
class FlowFailingOneWalk : public Vyk_BasicFlow {
public:
    explicit FlowFailingOneWalk(const std::string& failing) : m_failing(failing) {}
    // The blocks whose step sets ran, in run order.
    std::vector<std::string> walked;

protected:
    bool RunStepSets(Vyk_HierBlock* block) override {
        walked.push_back(block->GetName());
        // The base call has to stand on the left of &&: the step sets then run for the failing
        // block too, and only the result is turned to false. With the operands swapped, that block
        // would be skipped altogether.
        return Vyk_BasicFlow::RunStepSets(block) && block->GetName() != m_failing;
    }

private:
    std::string m_failing;
};

TEST_F(BasicFlowTest, TheBlocksAfterABlockWhoseWalkFailedStillRun) {
    Vyk_HierBlock* first = MakeAdderBlock("first");
    Vyk_HierBlock* second = MakeAdderBlock("second");
    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr b = Input(top, "b", 4);
    Vyk_Edge_Ptr y0 = top->CreateEdge("y0", Bits(4));
    Vyk_Edge_Ptr y1 = top->CreateEdge("y1", Bits(4));
    Instantiate(top, "u0", first, a, b, y0);
    Instantiate(top, "u1", second, a, b, y1);
    Output(top, "y0", y0);
    Output(top, "y1", y1);

    FlowFailingOneWalk flow("first");
    // One failed walk makes the whole run return false, even though the blocks after it succeed.
    EXPECT_FALSE(flow.Run(graph));
    EXPECT_EQ((std::vector<std::string>{"top", "first", "second"}), flow.walked);
    // The block after the failed one was inferred and reported, and the
    // flow went on to its summary.
    std::vector<std::string> adders;
    // Both definitions name their adder's output sum, so the same message is expected once from
    // "first" and once from "second".
    for (const std::string& text : Texts())
        if (text.find("adder for signal <sum>") != std::string::npos) adders.push_back(text);
    EXPECT_EQ(2u, adders.size());
    // The summary counts over all blocks, including the one whose walk failed, hence 2.
    EXPECT_NE(-1, Find(" 4-bit adder                                         : 2\n"));
    // Three blocks with three step sets each.
    EXPECT_EQ(9, Vyk_BasicSteps::GetRunCounter());
}

TEST_F(BasicFlowTest, ACollectorTheCallerMadeStaysTheCallersAndGetsEveryBlock) {
    AddSubBlock();
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer(new Vyk::Utility::KeyedPrinter);
    printer->Add("top", "top text\n");
    printer->Add("sub", "sub text\n");
    // Creating the collector also registers it as the current instance, so the flow finds one in
    // place when it starts.
    std::unique_ptr<Vyk_MacroPrint> mine(new Vyk_MacroPrint(graph, 0));

    Vyk_BasicFlow flow;
    flow.SetPrinter(printer);
    ASSERT_TRUE(flow.Run(graph));

    // The comparison is stored first because the checks below depend on it: the collector may be
    // touched only if the flow left it alive.
    const bool kept = Vyk_MacroPrint::GetInstance() == mine.get();
    EXPECT_TRUE(kept);
    // Not deleted twice when the flow already did.
    if (!kept) mine.release();
    const std::vector<std::string> texts = Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "top text\n"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "sub text\n"), texts.end());
    if (kept) {
        // The flow hands the collector back empty, with the objects of all blocks gone from it.
        EXPECT_EQ(0u, mine->GetNbObjects());
    }
}

// A design with registers, arithmetic, selection and hierarchy.
std::unique_ptr<Vyk_Graph> MakeDesign() {
    // A fixture of its own keeps this design apart from the test's graph. TakeGraph at the end
    // passes the graph to the caller, so it outlives net.
    NetlistFixture net;
    const Vyk_SourceInfo::Pointer src;
    Vyk_HierBlock* sub = net.MakeAdderBlock("sub");
    Vyk_Edge_Ptr a = NetlistFixture::Input(net.top, "a", 4);
    Vyk_Edge_Ptr b = NetlistFixture::Input(net.top, "b", 4);
    Vyk_Edge_Ptr s = NetlistFixture::Input(net.top, "s", 1);
    Vyk_Edge_Ptr clk = NetlistFixture::Input(net.top, "clk", 1);
    Vyk_Edge_Ptr sum = net.top->CreateEdge("sum", NetlistFixture::Bits(4));
    NetlistFixture::Instantiate(net.top, "u0", sub, a, b, sum);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("0000", NetlistFixture::Bits(4)), src, net.top);
    Vyk_Edge_Ptr picked = Op::MuxCompact::Create({s}, {sum, Op::XorN::Create({a, b}, src)}, src);
    Vyk_Edge_Ptr equal = Op::Equal::Create(picked, zero, src);
    // This constant 0 goes to both the reset and the set input of the register, so neither ever
    // acts and q depends on D and the clock alone.
    Vyk_Edge_Ptr low = Op::Const::Create(Vyk_HdlConst("0", NetlistFixture::Bits(1)), src, net.top);
    // The two inverters cancel out, so q registers picked itself; the flow may drop them without
    // changing the result.
    Vyk_Edge_Ptr q = Op::Dffrs::Create(Op::Not::Create(Op::Not::Create(picked, src), src), low, low, clk, src);
    NetlistFixture::Output(net.top, "q", q);
    NetlistFixture::Output(net.top, "eq", equal);
    return net.TakeGraph();
}

TEST_F(BasicFlowTest, TheFlowKeepsWhatTheDesignComputes) {
    // MakeDesign is passed as a function, not called here, so the check builds the design itself.
    // The graph inside the lambda is its parameter, not the fixture's member.
    const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::CheckRewrite(MakeDesign, [](Vyk_Graph& graph) {
        Vyk_BasicFlow flow;
        EXPECT_TRUE(flow.Run(&graph));
    });
    EXPECT_TRUE(result.equivalent) << result.ToString();
}

#ifdef EXAMPLES_DIR
// Comparators feeding the synchronous controls of registers that turn out
// constant lose their instances, and their macro blocks go before the
// block's messages are printed: the reports still describe them.
TEST_F(BasicFlowTest, ComparatorsGoneBeforeTheMessagesAreStillReported) {
    const std::string path = (std::filesystem::path(TESTS_DIR) / "src/flow/comparator_macro_gone.vnl").string();
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> design = Vyk_NetlistTextReader::ReadFile(path, &error);
    ASSERT_TRUE(design) << error.ToString();

    ASSERT_TRUE(Vyk_BasicFlow().Run(design.get()));
    // The iterator moves on inside the body, through GetAndIncrement. The cast gives null for
    // nodes that are not instances, and those are passed over.
    for (Vyk_HierBlock::NodeItr it = design->GetTopNode()->GetNodeItr(); it.More();) {
        const auto* inst = dynamic_cast<const Vyk_Inst*>(it.GetAndIncrement());
        if (inst) {
            EXPECT_FALSE(dynamic_cast<const Vyk_MacroCompare*>(Vyk_MacroBridge::GetExpansion(inst)));
        }
    }
    // Find returns -1 for a missing text, so any position from 0 up passes; where the message
    // stands does not matter here.
    EXPECT_LE(0, Find("Found 2-bit comparator equal for signal <same> created at line 0\n"));
    EXPECT_LE(0, Find("Found 1-bit comparator greater for signal <above> created at line 0\n"));
}

// A black box does what it does with its inputs whether or not its outputs
// are read: every one stays, in the top block and in a child, with the
// signals on its pins, and the sum that only a box reads is still built.
TEST_F(BasicFlowTest, BlackBoxesStayWhenNothingReadsThem) {
    const std::string path = (std::filesystem::path(TESTS_DIR) / "src/flow/unread_black_boxes.vnl").string();
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> design = Vyk_NetlistTextReader::ReadFile(path, &error);
    ASSERT_TRUE(design) << error.ToString();

    ASSERT_TRUE(Vyk_BasicFlow().Run(design.get()));
    const Vyk_HierBlock* top = design->GetTopNode();
    // The child block is reached through its definition, not through the instance in top. The cast
    // is needed because the lookup returns a more general type.
    const auto* watched = dynamic_cast<const Vyk_HierBlock*>(design->GetDefinitionByName("watched"));
    ASSERT_TRUE(watched);
    // The box dbg has two rows because two of its pins matter: status drives a signal that nothing
    // reads, while probe reads the sum.
    const struct {
        const Vyk_HierBlock* block;
        const char* box;
        const char* pin;
        const char* signal;  // on the pin afterwards
    } boxes[] = {{top, "dbg", "status", "unread"},
                 {top, "pad", "i", "pad_in"},
                 {top, "pad2", "o", "low"},
                 {top, "dbg", "probe", "sum"},
                 {watched, "core", "status", "st"}};
    for (const auto& box : boxes) {
        const Vyk_Node* node = box.block->GetNodeByName(box.box);
        ASSERT_TRUE(node) << box.box;
        const Vyk_Port* pin = node->GetPortByName(box.pin);
        // The pin must exist and still carry a signal before that signal's name can be compared
        // below.
        ASSERT_TRUE(pin && pin->GetEdge()) << box.box << "." << box.pin;
        EXPECT_EQ(pin->GetEdge()->GetName(), box.signal) << box.box << "." << box.pin;
    }
}
#endif

TEST_F(BasicFlowTest, AModuloLeftInABlockEndsTheSessionAfterTheBlockMessages) {
    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr b = Input(top, "b", 4);
    Output(top, "y", Op::Mod::Create(a, b, Vyk_SourceInfo::Pointer("top.vhd", 7)));
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer(new Vyk::Utility::KeyedPrinter);
    printer->Add("top", "top text\n");

    Vyk_BasicFlow flow;
    flow.SetPrinter(printer);
    try {
        flow.Run(graph);
        FAIL() << "the session did not end";
    } catch (const Vyk_SessionEnd& end) {
        // The exception carries code 0 here, whereas the failed graph check further down ends with
        // -1.
        EXPECT_EQ(0, end.Code());
    }
    const std::vector<std::string> texts = Texts();
    // Three banner texts, the block's own text and the error. The exact count shows that nothing
    // is printed after the error.
    ASSERT_EQ(5u, texts.size());
    EXPECT_EQ("top text\n", texts[3]);
    EXPECT_EQ(
        "ERROR:Vyk - \"top.vhd\" line 7: Operator <MODULO> is only supported when the second operand is a power of 2\n",
        texts[4]);
    // The exception leaves Run early, and the flow's own collector still has to be gone
    // afterwards.
    EXPECT_EQ(nullptr, Vyk_MacroPrint::GetInstance());
}

TEST_F(BasicFlowTest, AFailedGraphCheckReportsEveryFailureThenEndsTheSession) {
    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr odd = Op::OperatorKind13::Create(top, {a}, Bits(4), Vyk_SourceInfo::Pointer());
    // Names the node that drives the signal, not the signal, because the report lists the
    // offending node as block/node.
    Driver(odd)->ChangeName("odd");
    Output(top, "y", odd);

    ScopedParamValue check("VYK_VERIFIC_CHECK", 1);
    Vyk_BasicFlow flow;
    try {
        flow.Run(graph);
        FAIL() << "the session did not end";
    } catch (const Vyk_SessionEnd& end) {
        EXPECT_EQ(-1, end.Code());
    }
    const std::vector<std::string> texts = Texts();
    // Four texts and no banner among them: the check runs first and ends the session before the
    // synthesis starts.
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("Error while checking the analysis graph !\n", texts[0]);
    EXPECT_EQ("  This kind of node is not supposed to exist after the analysis.\n", texts[1]);
    // Only the fixed first 22 characters are compared; the name of the node type that follows is
    // left open.
    EXPECT_EQ("    - top/odd of type ", texts[2].substr(0, 22));
    EXPECT_EQ("FATAL_ERROR:Vyk - Analysis graph checking failed\n", texts[3]);
}

TEST_F(BasicFlowTest, APassingGraphCheckPrintsItsCpuLineBeforeTheBanner) {
    Output(top, "y", Input(top, "a", 4));
    ScopedParamValue check("VYK_VERIFIC_CHECK", 1);
    Vyk_BasicFlow flow;
    ASSERT_TRUE(flow.Run(graph));
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 4u);
    // The first 25 characters are the fixed label. The times after it change from run to run and
    // cannot be compared.
    EXPECT_EQ("Graph Checking CPUSTAT : ", texts[0].substr(0, 25));
    EXPECT_EQ(kBanner[0], texts[1]);
}

TEST_F(BasicFlowTest, SmallBlocksAreMergedOnlyUnderAPositiveRtlMerge) {
    struct MergeCase {
        int rtlMerge;
        bool keepHierarchy;
        bool merged;
    };
    // An unset value acts like 0 and merges nothing. A limit of 1 is enough for sub, which holds a
    // single adder, and in the last row KEEP_HIERARCHY wins over a limit of 5.
    const MergeCase cases[] = {
        {kUnset, false, false}, {0, false, false}, {1, false, true}, {5, false, true}, {5, true, false}};
    for (const MergeCase& merge : cases) {
        SCOPED_TRACE("rtl_merge = " + ValueText(merge.rtlMerge) + (merge.keepHierarchy ? ", KEEP_HIERARCHY" : ""));
        // Each row needs its own graph, since a merge removes sub for good. The helpers below are
        // therefore given net.top, not the fixture's top.
        NetlistFixture net;
        Vyk_HierBlock* sub = net.MakeAdderBlock("sub");
        if (merge.keepHierarchy) sub->AddPropertyBool("KEEP_HIERARCHY", true);
        Vyk_Edge_Ptr a = Input(net.top, "a", 4);
        Vyk_Edge_Ptr b = Input(net.top, "b", 4);
        Vyk_Edge_Ptr y = net.top->CreateEdge("y", Bits(4));
        Instantiate(net.top, "u0", sub, a, b, y);
        Output(net.top, "y", y);

        ScopedParamValue rtlMerge("rtl_merge", merge.rtlMerge);
        Vyk_BasicFlow flow;
        ASSERT_TRUE(flow.Run(net.graph));
        size_t blocks = 0;
        // Counts hierarchical blocks alone, as other kinds of definition fail the cast. The top
        // block is not among them, so the count is 1 while sub exists and 0 once it is merged.
        for (Vyk_SnapshotItr<Vyk_Node*> it = net.graph->GetDefinitionItr(); it.More();)
            if (dynamic_cast<Vyk_HierBlock*>(it.GetAndIncrement())) ++blocks;
        EXPECT_EQ(merge.merged ? 0u : 1u, blocks);
        EXPECT_EQ(merge.merged, net.top->GetNodeByName("u0") == nullptr);
        if (merge.merged) {
            // The merged adder is inferred in the top block.
            auto* inst = dynamic_cast<Vyk_Inst*>(Driver(y));
            ASSERT_NE(nullptr, inst);
            EXPECT_EQ("Madd", inst->GetDefinition()->GetName());
        }
    }
}

TEST_F(BasicFlowTest, WiringAndConstantsDoNotCountTowardsTheBlockSize) {
    Vyk_HierBlock* sub = graph->CreateBlockDef("wires");
    Vyk_Edge_Ptr in = Input(sub, "a", 4);
    const Vyk_SourceInfo::Pointer src;
    // The block ends up with four operators, a slice, a constant, an aggregate and a buffer. If
    // they counted, it would exceed the limit of 1 set below.
    Vyk_Edge_Ptr low = Op::Slice::Create(in, 1, 0, src);
    Vyk_Edge_Ptr zero = Op::Const::Create(Vyk_HdlConst("00", Bits(2)), src, sub);
    Vyk_Edge_Ptr joined = Op::Aggregate::Create({zero, low}, Bits(4), src);
    Output(sub, "y", Op::Buffer::Create(joined, src));
    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
    // The block has a single data input, so its ports are connected by name here; the Instantiate
    // helper used elsewhere takes two.
    Vyk_Inst* inst = top->CreateBlockInst("u0", sub);
    a->ConnectToPort(inst->GetPortByName("a"));
    y->ConnectToPort(inst->GetPortByName("y"));
    Output(top, "y", y);

    ScopedParamValue rtlMerge("rtl_merge", 1);
    Vyk_BasicFlow flow;
    ASSERT_TRUE(flow.Run(graph));
    // All definitions can be counted here without a cast: the block is merged and holds no
    // arithmetic from which a macro could be inferred.
    EXPECT_EQ(0u, graph->GetNbDefinitions());
}

TEST_F(BasicFlowTest, StateDumpsAreWrittenOnlyUnderDebugLevelOne) {
    for (int level : {kUnset, 0, 1, 2}) {
        SCOPED_TRACE("Dbg_Vyk_BasicStep = " + ValueText(level));
        // Values remembered from the row before are dropped first, so that the level set below is
        // the one the flow sees.
        Vyk_RunValues::ForgetAll();
        NetlistFixture net;
        Output(net.top, "y", Input(net.top, "a", 4));
        TempDumpDirectory dumps;
        ScopedParamValue debug("Dbg_Vyk_BasicStep", level);
        Vyk_BasicFlow flow;
        ASSERT_TRUE(flow.Run(net.graph));
        const std::vector<std::string> files = dumps.Files();
        if (level == 1) {
            // One dump of the initial state and one for each of the three step sets on the only
            // block, top.
            EXPECT_EQ(std::vector<std::string>({"init_state.dbg", "top_basicinf_state.dbg", "top_basicopt_state.dbg",
                                                "top_simplification_state.dbg"}),
                      files);
        } else {
            // Level 2 traces the runner instead: no state dump.
            EXPECT_TRUE(std::find(files.begin(), files.end(), "init_state.dbg") == files.end());
            EXPECT_TRUE(std::find(files.begin(), files.end(), "top_basicopt_state.dbg") == files.end());
            // Level 2 may write files of its own, so only the state dumps are ruled out there.
            // Unset and 0 must write nothing at all.
            if (level != 2) {
                EXPECT_TRUE(files.empty());
            }
        }
    }
}

TEST_F(BasicFlowTest, DumpNamesFromDesignNamesStayInTheDumpDirectory) {
    // The block name takes part in the dump file names. Used unchanged as a path, it would lead
    // two directories up.
    Vyk_HierBlock* sub = MakeAdderBlock("../../escape");
    Vyk_Edge_Ptr a = Input(top, "a", 4);
    Vyk_Edge_Ptr y = top->CreateEdge("y", Bits(4));
    Instantiate(top, "u0", sub, a, a, y);
    Output(top, "y", y);
    TempDumpDirectory dumps;
    ScopedParamValue debug("Dbg_Vyk_BasicStep", 1);
    Vyk_BasicFlow flow;
    ASSERT_TRUE(flow.Run(graph));
    // One initial dump plus three for each of the two blocks makes 7. A file written elsewhere
    // would be missing from this count.
    EXPECT_EQ(7u, dumps.Files().size());
}

TEST_F(BasicFlowTest, CopiesShareTheStepSetsAndTheLastOneDestroysThem) {
    Output(top, "y", Input(top, "a", 4));
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> printer(new Vyk::Utility::KeyedPrinter);
    std::unique_ptr<Vyk_BasicFlow> original(new Vyk_BasicFlow);
    original->SetPrinter(printer);
    Vyk_BasicFlow assigned;
    // Kept only to compare addresses after the assignment, which replaces the step sets this flow
    // started with.
    const Vyk_SimplifSteps* ownSteps = &assigned.GetSimplifSteps();
    {
        Vyk_BasicFlow copy(*original);
        EXPECT_EQ(&original->GetSimplifSteps(), &copy.GetSimplifSteps());
        EXPECT_EQ(&original->GetBasicInfSteps(), &copy.GetBasicInfSteps());
        EXPECT_EQ(&original->GetBasicOptSteps(), &copy.GetBasicOptSteps());
        EXPECT_EQ(printer, copy.GetPrinter());
        // The copy is destroyed at the end of this scope. As the original still holds the step
        // sets, they have to survive that.
        EXPECT_TRUE(copy.Run(graph));
    }
    assigned = *original;
    EXPECT_NE(ownSteps, &assigned.GetSimplifSteps());
    EXPECT_EQ(&original->GetBasicInfSteps(), &assigned.GetBasicInfSteps());
    // The local pointer, the original and the assigned flow hold one share each; the copy's share
    // ended with its scope.
    EXPECT_EQ(3, printer.use_count());
    Vyk_BasicFlow& same = assigned;
    // Assigning a flow to itself must not release the shares it is about to take. Going through a
    // reference keeps the self-assignment out of the compiler's sight.
    assigned = same;
    // From here on the assigned flow is the last owner of the step sets, and the run below still
    // needs them.
    original.reset();
    // The step sets outlive the flow they came from.
    EXPECT_TRUE(assigned.Run(graph));
    // The original's share is gone, which leaves the local pointer and the assigned flow.
    EXPECT_EQ(2, printer.use_count());
}

TEST_F(BasicFlowTest, SetPrinterReplacesTheShare) {
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> first(new Vyk::Utility::KeyedPrinter);
    boost::shared_ptr<Vyk::Utility::KeyedPrinter> second(new Vyk::Utility::KeyedPrinter);
    Vyk_BasicFlow flow;
    EXPECT_FALSE(flow.GetPrinter());
    flow.SetPrinter(first);
    // Setting the same printer again must not add a share: the count stays at 2, for the local
    // pointer and the flow.
    flow.SetPrinter(first);
    EXPECT_EQ(2, first.use_count());
    flow.SetPrinter(second);
    // Replacing the printer gives up the flow's share of the old one at once, so only the local
    // pointer is left.
    EXPECT_EQ(1, first.use_count());
    EXPECT_EQ(second, flow.GetPrinter());
}

}  // namespace
