// The rules that take logic on a state machine's outputs into it: the
// comparator rule, which must leave a comparison the machine itself reads,
// and the output multiplexer absorber's answer and debug dump.
#include "sequential/fsm/vykfsmmuxoutputsabsorbervisitor.h"
#include "sequential/fsm/vykfsmoutputspatternexpander.h"

#include "../flow/flowfixture.h"
#include "../patterns/patternfixture.h"
#include "netlist/vykinst.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace patterntest;

// idle (00) -go-> 01 -> 10 -> idle, leaving 10 only when eq holds if the
// machine reads it. s1 and s0 are the state's bits, compared outside
// with 10.
std::string Machine(bool readsComparison) {
    const std::string inputs = readsComparison ? "[\"go\", \"eq\"]" : "[\"go\"]";
    const std::string leave = readsComparison ? "\"2->0: #1\", \"2->2: !#1\"" : "\"2->0: 1\"";
    return "macro MFsm\n"
           "  description Vyk_MacroFsm(name=\"st\", width=2, states=[\"00\", \"01\", \"10\"], inputs=" +
           inputs + ", outputs=[\"s1\", \"s0\"], transitions=[\"0->1: #0\", \"0->0: !#0\", \"1->2: 1\", " + leave +
           "], activations=[\"0@2: 1\", \"1@1: 1\"], reset_state=0, clk=11, rst=11, async=true)\n"
           "end\n"
           "top block t\n"
           "  port in clk : bit\n"
           "  port in rst : bit\n"
           "  port in go : bit\n"
           "  port out eq : bit on eq\n"
           "  signal s1 : bit\n"
           "  signal s0 : bit\n"
           "  inst f MFsm (Clk=clk, AConst=rst, go=go, " +
           std::string(readsComparison ? "eq=eq, " : "") +
           "s1=s1, s0=s0)\n"
           "  op pair Aggregate (s1, s0) -> pair\n"
           "  op k Const[\"10\"] -> k\n"
           "  op cmp Equal (pair, k) -> eq\n"
           "end\n";
}

// A comparison the machine reads as an input would become an output read
// by the machine itself: it stays outside.
TEST(FsmCmpOutputs, TakesAComparisonOfTheStateBitsUnlessTheMachineReadsIt) {
    const struct {
        bool readsComparison;
        bool taken;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        const std::string text = Machine(c.readsComparison);
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(text);
        ASSERT_TRUE(graph);
        Vyk_FsmCmpOutputsPatternExpander stateOnLeft(Vyk_FsmCmpOutputsPatternExpander::STATE_ON_LEFT);
        EXPECT_EQ(c.taken, RunPatterns(*graph, {&stateOnLeft})) << c.readsComparison;
        Vyk_Node* comparison = graph->GetTopNode()->GetNodeByName("cmp");
        ASSERT_TRUE(comparison);
        EXPECT_EQ(c.taken, Vyk_SoleDriver(EdgeNamed(*graph, "eq")) != comparison) << c.readsComparison;
        ExpectSameAsText(text, *graph, true);
    }
}

// mode is a multiplexer of constants steered by s0: the absorber takes it.
const char* const kSteeredMode = R"(macro MFsm
  description Vyk_MacroFsm(name="st", width=2, states=["00", "01"], inputs=["go"], outputs=["s0"],
    transitions=["0->1: #0", "0->0: !#0", "1->0: 1"], activations=["0@1: 1"], reset_state=0, clk=11, rst=11, async=true)
end
top block t
  port in clk : bit
  port in rst : bit
  port in go : bit
  port out mode : array(1 downto 0) on mode
  signal s0 : bit
  inst f MFsm (Clk=clk, AConst=rst, go=go, s0=s0)
  op a Const["01"] -> a
  op b Const["10"] -> b
  op m MuxCompact[selectors=1] (a, b, s0) -> mode
end
)";

// The block walk cleans and walks again after a visit that answered
// APPLIED: the visit says so only when the machine took something in, so
// the walk's second visit of the machine ends it.
TEST(FsmMuxOutputsAbsorber, AnswersAppliedOnlyWhenTheMachineTookSomethingIn) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSteeredMode);
    ASSERT_TRUE(graph);
    auto* machine = dynamic_cast<Vyk_Inst*>(graph->GetTopNode()->GetNodeByName("f"));
    ASSERT_TRUE(machine);
    Vyk_FsmMuxOutputsAbsorberVisitor absorber;
    EXPECT_EQ(Vyk_RuleResult::APPLIED, absorber.VisitRTLInst(machine));
    EXPECT_EQ(Vyk_RuleResult::NOT_APPLIED, absorber.VisitRTLInst(machine));
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only under its debug parameter, the block after the absorption goes to
// "FSM-Final" in the dump directory, with a status line.
TEST(FsmMuxOutputsAbsorber, DumpsTheBlockAsFsmFinalUnderItsDebugParameter) {
    for (const int debug : {0, 1}) {
        flowtest::ScopedParams params;
        params.Set("dbgFSMOutputMuxAborber", debug);
        flowtest::TempDumpDirectory dumps;
        std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSteeredMode);
        ASSERT_TRUE(graph);
        Port::CapturingSink sink;
        {
            Port::ScopedMsgSink scoped(sink);
            Vyk_FsmMuxOutputsAbsorberVisitor absorber;
            graph->GetTopNode()->Accept(&absorber);
        }
        const Vyk_Node* mux = graph->GetTopNode()->GetNodeByName("m");
        EXPECT_TRUE(!mux || Vyk_SoleDriver(EdgeNamed(*graph, "mode")) != mux) << "the multiplexer stays";
        const bool reported = sink.Text().find("FSM 'f' has absorbed 1 output muxes") != std::string::npos;
        EXPECT_EQ(debug == 1, reported) << sink.Text();
        if (debug == 0) {
            EXPECT_TRUE(dumps.Files().empty());
            continue;
        }
        ASSERT_EQ(std::vector<std::string>{"FSM-Final"}, dumps.Files());
        EXPECT_NE(std::string::npos, FileText(Port::File::GetDumpDirectory() + "/FSM-Final").find("inst f "));
    }
}

}  // namespace
