/*
 * Runs hand-made step sets over a small block and checks the order of visits, the cleaning after a
 * step, the candidates offered to patterns, failures, traces, dumps and CPU lines. Probe visitors
 * and expanders write what they see into string vectors, while a capturing sink collects the
 * messages. The debug level is read when the first step set is constructed and then kept, so a
 * test sets its parameter before building one. Tests that try several values in a loop also call
 * Vyk_RunValues::ForgetAll in each turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/vykbasicsteps.h"
#include "flowfixture.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykmacro.h"
#include "port/vykmsg.h"
#include "util/vykrunvalue.h"

namespace {

using namespace flowtest;
namespace Op = Vyk_HdlOperator;

// Makes AppendStep public so that tests can compose their own steps; it overrides nothing, so the
// behaviour under test is that of the base class.
class TestSteps : public Vyk_BasicSteps {
public:
    using Vyk_BasicSteps::AppendStep;
};

// Logs its visits ("<name>:<nodes in the block>") and answers as told.
class ProbeVisitor : public Vyk_RTLVisitor {
public:
    // The log is held by reference and has to outlive the visitor; the tests pass the fixture's
    // log, which outlasts their local probes.
    ProbeVisitor(const char* name, std::vector<std::string>& log, Vyk_Walk answer = Vyk_Walk::GO_ON)
        : m_log(log), m_answer(answer) {
        SetName(name);
    }
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override {
        // The node count is taken at the moment of the visit, so a cleaning pass between two
        // visitors would show up as a smaller number in the second entry.
        m_log.push_back(GetName().str() + ":" + std::to_string(block->GetNbNodes()));
        return m_answer;
    }

private:
    std::vector<std::string>& m_log;
    Vyk_Walk m_answer;
};

// Logs the candidates the pattern engine offers and never matches.
class ProbeExpander : public Vyk_PatternExpander {
public:
    ProbeExpander(const char* name, std::vector<std::string>& offered)
        : Vyk_PatternExpander(name), m_offered(offered) {}
    Vyk_PatternTreeAbst* GetPattern() override { return nullptr; }
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override {
        // Logged before the refusal, so the vector holds each offer in order, with a node offered
        // in several passes appearing once per pass.
        m_offered.push_back(node->GetName());
        return nullptr;
    }
    Vyk_PatternErrorCode IsOk() override { return Vyk_PatternErrorCode(false); }
    bool Generate() override { return false; }

private:
    std::vector<std::string>& m_offered;
};

class BasicStepsTest : public ::testing::Test, public NetlistFixture {
protected:
    // The sink refers to messages, so messages must stay declared before it. NetlistFixture is a
    // base class and is therefore complete before the body uses top.
    BasicStepsTest() : sink(messages) {
        a = Input(top, "a", 4);
        // Read by nothing: any cleaning pass removes it.
        dead = Op::Not::Create(a, Vyk_SourceInfo::Pointer());
    }

    std::vector<std::string> StatusTexts() const { return messages.TextsAt(Port::MsgLevel::Status); }

    KeptValuesGuard kept;
    Port::CapturingSink messages;
    Port::ScopedMsgSink sink;
    std::vector<std::string> log;
    Vyk_Edge_Ptr a;
    Vyk_Edge_Ptr dead;
};

TEST_F(BasicStepsTest, AVisitorStepVisitsEachVisitorThenCleansOnce) {
    // Has to precede the step set, whose constructor may read the level; with tracing on, the
    // check for empty status texts would fail.
    ScopedParamValue noDebug("Dbg_Vyk_BasicStep", kUnset);
    TestSteps steps;
    ProbeVisitor first("first", log), second("second", log), third("third", log);
    steps.AppendStep(
        {Vyk_BasicStepItem::Visitor(&first), Vyk_BasicStepItem::Visitor(&second), Vyk_BasicStepItem::Visitor(&third)});
    const size_t before = top->GetNbNodes();
    EXPECT_TRUE(steps.Run(top));
    const std::string seen = std::to_string(before);
    // With 5 nodes at the start, for instance, the log must read first:5, second:5, third:5.
    // Cleaning after each visitor would have given second:4.
    EXPECT_EQ(std::vector<std::string>({"first:" + seen, "second:" + seen, "third:" + seen}), log);
    // The one node lost is the fixture's unread inverter, which shows that cleaning did run once
    // the visitors were done.
    EXPECT_EQ(before - 1, top->GetNbNodes());
    EXPECT_TRUE(StatusTexts().empty());
}

TEST_F(BasicStepsTest, AFailedVisitFailsTheRunButTheOtherStepsStillRun) {
    TestSteps steps;
    ProbeVisitor failing("failing", log, Vyk_Walk::STOP), next("next", log), last("last", log);
    steps.AppendStep({Vyk_BasicStepItem::Visitor(&failing), Vyk_BasicStepItem::Visitor(&next)});
    steps.AppendStep({Vyk_BasicStepItem::Visitor(&last)});
    EXPECT_FALSE(steps.Run(top));
    // Three entries prove that STOP ends neither the step nor the run: the failing visitor logs
    // before it answers, its neighbour follows, and then comes the next step.
    ASSERT_EQ(3u, log.size());
    // Compares just the name and leaves the node count after the colon open, as cleaning may have
    // changed it by then.
    EXPECT_EQ("last", log[2].substr(0, 4));
    // The failed walk is reported, naming the visitor and the block.
    EXPECT_EQ(std::vector<std::string>{"failing could not walk block top\n"}, messages.TextsAt(Port::MsgLevel::Error));
    // A null block makes the run return false rather than crash.
    EXPECT_FALSE(steps.Run(nullptr));
}

TEST_F(BasicStepsTest, APatternStepOffersMacroInstancesAndInferableOperatorsOnly) {
    Vyk_Edge_Ptr b = Input(top, "b", 4);
    Vyk_Edge_Ptr s = Input(top, "s", 1);
    const Vyk_SourceInfo::Pointer src;
    // Names the node that drives the signal, because the probe logs node names and the expected
    // list below is written in those names.
    auto named = [](const Vyk_Edge_Ptr& output, const char* name) { Driver(output)->ChangeName(name); };
    named(Op::Const::Create(Vyk_HdlConst("0101", Bits(4)), src, top), "const");
    named(Op::Slice::Create(a, 3, 2, src), "slice");
    named(Op::Index::Create(a, 0, src), "index");
    named(Op::Buffer::Create(a, src), "buffer");
    named(Op::AndN::Create({a, b}, src), "andn");
    named(Op::OrN::Create({a, b}, src), "orn");
    named(Op::And1::Create(a, src), "and1");
    named(Op::Or1::Create(a, src), "or1");
    named(Op::Xor1::Create(a, src), "xor1");
    named(Op::XorN::Create({a, b}, src), "xorn");
    named(Op::Plus2::Create(a, b, src), "plus");
    named(Op::Equal::Create(a, b, src), "equal");
    named(Op::MuxCompact::Create({s}, {a, b}, src), "mux");
    named(Op::Dffrs::Create(a, b, b, s, src), "reg");
    // The two instances differ in what they instantiate, a macro or an ordinary block definition,
    // and just the macro's one is expected among the candidates.
    top->CreateBlockInst("macro_inst", graph->CreateBlockMacro("MTest"));
    top->CreateBlockInst("user_inst", graph->CreateBlockDef("sub"));

    TestSteps steps;
    std::vector<std::string> offered;
    ProbeExpander probe("probe", offered);
    steps.AppendStep({Vyk_BasicStepItem::Pattern(&probe)});
    const size_t before = top->GetNbNodes();
    EXPECT_TRUE(steps.Run(top));
    // Of the sixteen nodes added above, seven are offered, in creation order. The constant, slice,
    // index, buffer, the AND and OR forms and the user instance are passed over, while the XOR
    // forms are kept.
    EXPECT_EQ(std::vector<std::string>({"xor1", "xorn", "plus", "equal", "mux", "reg", "macro_inst"}), offered);
    // Nothing was generated, so no cleaning pass ran: the unread nodes stay.
    EXPECT_EQ(before, top->GetNbNodes());
}

TEST_F(BasicStepsTest, TheLoopCountIsTheNumberOfPassesOfTheEngine) {
    // The sum is the block's sole candidate, as the fixture's inverter is not offered. One offer
    // in each of three passes gives the three entries expected below.
    Op::Plus2::Create(a, a, Vyk_SourceInfo::Pointer())->ChangeName("sum");
    TestSteps steps;
    std::vector<std::string> offered;
    ProbeExpander probe("probe", offered);
    steps.AppendStep({Vyk_BasicStepItem::Pattern(&probe)}, 3);
    steps.Run(top);
    EXPECT_EQ(3u, offered.size());
}

TEST_F(BasicStepsTest, DebugLevelTwoTracesEveryStepAndDumpsTheBlockAroundIt) {
    TempDumpDirectory dumps;
    // Set before the step set is constructed, since that is when the level is read.
    ScopedParamValue debug("Dbg_Vyk_BasicStep", 2);
    TestSteps steps;
    ProbeVisitor first("first", log), second("second", log);
    std::vector<std::string> offered;
    ProbeExpander probe("probe", offered);
    // An empty step takes no number and prints nothing: the two steps after it are traced as
    // top_1-1 and top_1-2.
    steps.AppendStep({});
    steps.AppendStep({Vyk_BasicStepItem::Visitor(&first), Vyk_BasicStepItem::Visitor(&second)});
    steps.AppendStep({Vyk_BasicStepItem::Pattern(&probe)});
    steps.Run(top);

    // Labels read block, run number, step number. Visitors are traced one by one, whereas a
    // pattern step gets a single entry for all its patterns.
    EXPECT_EQ(
        std::vector<std::string>({"Running step top_1-1 .................\n",
                                  ".... Running visitor 0 .................\n", ".... SUCCESS .................\n",
                                  ".... Running visitor 1 .................\n", ".... SUCCESS .................\n",
                                  "SUCCESS .......................\n", "Running step top_1-2 .................\n",
                                  ".... Running patterns .................\n", ".... SUCCESS .................\n",
                                  "SUCCESS .......................\n", "Step top_1-2 changed nothing\n"}),
        StatusTexts());
    // The visitor step's cleaning removed the fixture's unread nodes; the
    // pattern step, which matched nothing, is the one that changed nothing.
    EXPECT_EQ(1u, steps.GetNbChangingSteps());
    // The list is in alphabetical order, not in order of writing, so "after" stands ahead of
    // "before". Two visitors with two dumps each, plus two for the pattern step, make six files.
    EXPECT_EQ(std::vector<std::string>({"top_1-1_substep0_after.visitor", "top_1-1_substep0_before.visitor",
                                        "top_1-1_substep1_after.visitor", "top_1-1_substep1_before.visitor",
                                        "top_1-2_after.pattern", "top_1-2_before.pattern"}),
              dumps.Files());

    // Drops the first run's messages so that front() below is the opening line of the second run.
    messages.Clear();
    steps.Run(top);
    ASSERT_FALSE(StatusTexts().empty());
    // The same step set counts its runs: the first number goes from 1 to 2 and the step number
    // starts again at 1.
    EXPECT_EQ("Running step top_2-1 .................\n", StatusTexts().front());
}

TEST_F(BasicStepsTest, DebugLevelOneAndBelowNeitherTraceNorDump) {
    for (int level : {kUnset, 0, 1}) {
        SCOPED_TRACE("Dbg_Vyk_BasicStep = " + ValueText(level));
        // Without this the level read in the first turn would be kept, and the later turns would
        // test it again instead of their own.
        Vyk_RunValues::ForgetAll();
        TempDumpDirectory dumps;
        ScopedParamValue debug("Dbg_Vyk_BasicStep", level);
        TestSteps steps;
        ProbeVisitor first("first", log);
        steps.AppendStep({Vyk_BasicStepItem::Visitor(&first)});
        messages.Clear();
        steps.Run(top);
        EXPECT_TRUE(StatusTexts().empty());
        EXPECT_TRUE(dumps.Files().empty());
        // An unset parameter counts as level 0.
        EXPECT_EQ(level == kUnset ? 0 : level, Vyk_BasicSteps::GetDebugLevel());
    }
}

TEST_F(BasicStepsTest, TheDebugLevelIsReadByTheFirstStepSetOnly) {
    {
        ScopedParamValue debug("Dbg_Vyk_BasicStep", 2);
        TestSteps first;
    }
    // The first scope has ended, so the parameter now really is 0 when the later step set is
    // built; the level stays 2 because it was already read.
    ScopedParamValue debug("Dbg_Vyk_BasicStep", 0);
    TestSteps later;
    EXPECT_EQ(2, Vyk_BasicSteps::GetDebugLevel());
}

TEST_F(BasicStepsTest, ProfilingPrintsACpuLinePerRunAndPerStep) {
    for (int value : {kUnset, 0, 1}) {
        SCOPED_TRACE("Prof_Vyk_BasicStep = " + ValueText(value));
        // The profiling setting gets a fresh start in each turn, so that the new parameter value
        // is the one that counts.
        Vyk_RunValues::ForgetAll();
        ScopedParamValue profiling("Prof_Vyk_BasicStep", value);
        TestSteps steps;
        ProbeVisitor first("first", log), second("second", log);
        std::vector<std::string> offered;
        ProbeExpander probe("probe", offered);
        steps.AppendStep({Vyk_BasicStepItem::Visitor(&first), Vyk_BasicStepItem::Visitor(&second)});
        steps.AppendStep({Vyk_BasicStepItem::Pattern(&probe)});
        messages.Clear();
        steps.Run(top);
        std::vector<std::string> labels;
        // Keeps just the label, as the text after " : " can differ between runs. A message without
        // that separator is kept whole, because substr then gets npos, and would fail the
        // comparison.
        for (const std::string& text : StatusTexts()) labels.push_back(text.substr(0, text.find(" : ")));
        if (value == 1) {
            // One line for the whole run comes first, then one per step, labelled with the names
            // of its items joined by commas.
            EXPECT_EQ(std::vector<std::string>({"Basic inference overhead CPUSTAT", "<first, second>", "<probe>"}),
                      labels);
        } else {
            EXPECT_TRUE(labels.empty());
        }
    }
}

}  // namespace
