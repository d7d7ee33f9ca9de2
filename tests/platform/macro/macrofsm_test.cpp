/*
 * Builds finite state machines, by direct calls or from netlist text, and checks what their
 * states, transitions, outputs and ports look like after the machine's own operations. Small
 * helpers build condition trees and pass ownership from one to the next, while Transitions and
 * Text turn results back into strings, in which #n is the input with id n. ResettableMachine is
 * the common starting point for the reset, copy and dump tests. Where block ports or instance
 * connections matter, ReadDesign parses a design and MachineOf fetches the machine that the graph
 * owns. No state is shared between tests.
 */
#include "core/vykdot.h"
#include "macro/vykfsmcondforstate.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykfcttreeowner.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id is the one returned by AddInput. The tree functions return raw trees that somebody must
// free, so these helpers wrap each one in an owning pointer at once.
Vyk_FctTreePtr Var(int id) { return Vyk_FctTreePtr(FctTreeFromVar(id)); }
// The argument is emptied and the result of Invert becomes the owned tree; the old pointer must
// not be used afterwards.
Vyk_FctTreePtr Not(Vyk_FctTreePtr tree) { return Vyk_FctTreePtr(tree.release()->Invert()); }
// Both operands are released into the new node, which then frees them with itself. A subtree can
// therefore be used once only; a second use needs a second Var call.
Vyk_FctTreePtr And(Vyk_FctTreePtr a, Vyk_FctTreePtr b) {
    return Vyk_FctTreePtr(FctTreeFromBinOpTree(DomFctTree::KIND_AND, a.release(), b.release()));
}
Vyk_FctTreePtr Or(Vyk_FctTreePtr a, Vyk_FctTreePtr b) {
    return Vyk_FctTreePtr(FctTreeFromBinOpTree(DomFctTree::KIND_OR, a.release(), b.release()));
}
Vyk_FctTreePtr Const(int value) { return Vyk_FctTreePtr(FctTreeFromConst(value)); }

// "none" means that no condition is recorded, which the tests keep apart from "0", a condition
// that is present but never true.
std::string Text(const DomFctTree* tree) { return tree ? FctTreeToString(tree) : "none"; }

// "from->to: condition" of every transition, in order.
std::vector<std::string> Transitions(const Vyk_MacroFsm& fsm) {
    // States are shown by creation key, not by display name, so a renamed state still reads as it
    // was added. Both ends of each transition must still exist, since the lookups are dereferenced
    // unchecked.
    std::vector<std::string> texts;
    for (const Vyk_FsmTransition& t : fsm.GetTransitions()) {
        texts.push_back(fsm.GetStates().FindFromId(t.GetFrom())->GetKey() + "->" +
                        fsm.GetStates().FindFromId(t.GetTo())->GetKey() + ": " + Text(t.GetCond()));
    }
    return texts;
}

TEST(MacroFsm, StatesAreFoundByCreationNameOrDisplayNameAndKeepTheirCodes) {
    Vyk_MacroFsm fsm("st", nullptr);
    const int idle = fsm.AddState("001");
    // Adding a known name again returns the existing id instead of making a second state.
    EXPECT_EQ(idle, fsm.AddState("001"));
    const int run = fsm.AddState("010");
    EXPECT_NE(idle, run);
    EXPECT_TRUE(fsm.AddStateName("RUN", "010"));
    // Naming or coding a state that was never added fails and must not create it; the count of 2
    // at the end confirms this.
    EXPECT_FALSE(fsm.AddStateName("NONE", "111"));
    EXPECT_EQ(run, fsm.GetStateId("RUN"));
    EXPECT_EQ(run, fsm.GetStateId("010"));
    EXPECT_EQ(-1, fsm.GetStateId("100"));
    EXPECT_TRUE(fsm.AddCode("010", "10"));
    EXPECT_FALSE(fsm.AddCode("111", "11"));
    EXPECT_EQ("10", fsm.GetStates().FindFromId(run)->GetCode());
    // A later AddState of the creation name still finds the state.
    EXPECT_EQ(run, fsm.AddState("010"));
    EXPECT_EQ(2, fsm.GetNbState());
}

// The code length comes from the first state; a machine without states
// answers the width it was given instead of reading an empty list.
TEST(MacroFsm, CodeLengthOfAMachineWithoutStates) {
    Vyk_MacroFsm fsm("st", nullptr);
    EXPECT_EQ(0, fsm.GetCodeLength());
    fsm.SetCodeLength(5);
    EXPECT_EQ(5, fsm.GetCodeLength());
    EXPECT_EQ(5, fsm.GetWidth());
    // The name "101" has three characters, so the length becomes 3 and the 5 set earlier no longer
    // counts.
    fsm.AddState("101");
    EXPECT_EQ(3, fsm.GetCodeLength());
}

TEST(MacroFsm, MinimisingJoinsTransitionsBetweenTheSameStatesAndDropsNeverTaken) {
    Vyk_MacroFsm fsm("st", nullptr);
    const int s0 = fsm.AddState("0"), s1 = fsm.AddState("1");
    const int a = fsm.AddInput("a"), b = fsm.AddInput("b");
    EXPECT_EQ(a, fsm.AddInput("a"));
    // The tree passed in dies at the end of the statement, so the later checks hold only if the
    // machine keeps a copy of its own.
    fsm.AddTransition(s0, s1, And(Var(a), Var(b)).get());
    fsm.AddTransition(s0, s0, Const(0).get());
    // No condition means that the transition is always taken; it reads as "1" below.
    fsm.AddTransition(s1, s0, nullptr);
    fsm.AddTransition(s0, s1, And(Var(a), Not(Var(b))).get());
    // State 7 does not exist, so the transition is refused and the count stays at 4.
    EXPECT_FALSE(fsm.AddTransition(s0, 7, nullptr));
    EXPECT_EQ(4, fsm.GetNbTransition());
    fsm.MinimizeTransitions(500, 50);
    // From 0 to 1, a*b and a*!b join into a, which reads #0. The loop on state 0 has the constant
    // condition 0 and disappears, so two of four transitions remain.
    EXPECT_EQ((std::vector<std::string>{"0->1: #0", "1->0: 1"}), Transitions(fsm));
}

TEST(MacroFsm, OutputEquationsAndConstancy) {
    Vyk_MacroFsm fsm("st", nullptr);
    const int s0 = fsm.AddState("0"), s1 = fsm.AddState("1");
    const int go = fsm.AddInput("go");
    fsm.AddTransition(s0, s1, Var(go).get());
    fsm.AddTransition(s0, s0, Not(Var(go)).get());
    fsm.AddTransition(s1, s0, nullptr);
    fsm.AddOutput("busy", false);
    fsm.AddOutput("always", false);
    fsm.AddOutput("never", false);
    fsm.AddOutput("entering", true);
    EXPECT_TRUE(fsm.IsAlreadyAddedOutput("busy"));
    EXPECT_FALSE(fsm.IsAlreadyAddedOutput("idle"));
    // As with transitions, a null condition stands for "whenever the machine is in this state".
    EXPECT_TRUE(fsm.AddOutputActivateCond(s1, "busy", nullptr));
    EXPECT_TRUE(fsm.AddOutputActivateCond(s0, "always", nullptr));
    EXPECT_TRUE(fsm.AddOutputActivateCond(s1, "always", Const(1).get()));
    EXPECT_TRUE(fsm.AddOutputActivateCond(s1, "entering", nullptr));
    // An unknown output or an unknown state makes the call fail rather than add a new entry.
    EXPECT_FALSE(fsm.AddOutputActivateCond(s1, "idle", nullptr));
    EXPECT_FALSE(fsm.AddOutputActivateCond(9, "busy", nullptr));

    const StateContainer& outputs = fsm.GetOutputs();
    int value = -1;
    // "busy" is on in s1 only and so varies. "always" is on in both states, once through null and
    // once through the constant 1, and "never" has no activation at all, which counts as constant
    // 0.
    EXPECT_FALSE(outputs.FindFromName("busy")->IsConstant(value));
    EXPECT_TRUE(outputs.FindFromName("always")->IsConstant(value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(outputs.FindFromName("never")->IsConstant(value));
    EXPECT_EQ(0, value);
    // A Mealy output's equation is indexed by the state the machine goes to.
    const Vyk_FsmEquation* entering = outputs.FindFromName("entering")->GetEquation();
    EXPECT_EQ("none", Text(entering->GetCond(s0)));
    EXPECT_EQ("1", Text(entering->GetCond(s1)));
    // A state's equation: the condition, per current state, of going there.
    EXPECT_EQ("!#0", Text(fsm.GetStates().FindFromId(s0)->GetEquation()->GetCond(s0)));
    EXPECT_EQ("1", Text(fsm.GetStates().FindFromId(s0)->GetEquation()->GetCond(s1)));

    // The equations follow later changes.
    fsm.AddOutputActivateCond(s0, "busy", Var(go).get());
    // Before the change "busy" had no condition in s0; now it follows go there.
    EXPECT_EQ("#0", Text(fsm.GetOutputs().FindFromName("busy")->GetEquation()->GetCond(s0)));
    EXPECT_TRUE(fsm.RemoveOutput("never"));
    EXPECT_FALSE(fsm.RemoveOutput("never"));
    EXPECT_EQ(3, fsm.GetNbOutput());
}

TEST(MacroFsm, ConditionsOfSelectorsReadAsANumber) {
    // In state 0, a is 1 and b has no condition, which counts as 0, so the selectors read 1. In
    // state 1, b is 1 and a follows input 0, so they read 2 or 3.
    Vyk_FsmEquation a, b;
    a.AddCond(0, Const(1).get());
    a.AddCond(1, Var(0).get());
    b.AddCond(1, Const(1).get());
    ListCondForState list;
    list.AddSelector(&a);  // bit 0
    list.AddSelector(&b);  // bit 1
    // The condition under which each state is considered at all: always for state 0, input 5 for
    // state 1. It is multiplied into each result, which is where #5 comes from. These are raw
    // trees, freed at the end of the test.
    std::map<int, DomFctTree*> incoming = {{0, FctTreeFromConst(1)}, {1, FctTreeFromVar(5)}};
    const struct {
        int value;
        bool produced;
        const char* inState0;
        const char* inState1;
    } cases[] = {
        {0, true, "0", "!#0 * 0"},  // b is never 0 in state 1
        {1, true, "1", "0"},       {2, true, "0", "#5 * !#0"},
        {3, true, "0", "#5 * #0"}, {4, false, "", ""},  // a bit beyond the selectors
    };
    for (const auto& c : cases) {
        std::map<int, DomFctTree*> outgoing;
        EXPECT_EQ(c.produced, list.GetCondForStateId(Vyk_BitVector(c.value), outgoing, incoming)) << c.value;
        if (c.produced) {
            ASSERT_EQ(2u, outgoing.size());
            EXPECT_EQ(c.inState0, Text(outgoing[0])) << c.value;
            // Constants are folded: what is left reads the inputs only.
            Vyk_FctTreePtr one(FctTreeCopy(outgoing[1]));
            // Folding changes the tree in place, so it works on a copy and leaves the map's own
            // tree to be freed below.
            FctTreeSymplifyConst(one.get());
            if (std::string(c.inState1) == "!#0 * 0") EXPECT_EQ("0", Text(one.get()));
            else EXPECT_EQ(c.inState1, Text(one.get())) << c.value;
        }
        // The caller owns the trees it receives, so they are freed after each value, before the
        // map goes out of scope.
        for (auto& entry : outgoing) FctTreeFullFree(entry.second);
    }
    std::map<int, DomFctTree*> outgoing;
    // An undefined bit gives no number to compare with, and an empty incoming map covers none of
    // the states. Both are refused and leave the result map empty, so nothing has to be freed.
    EXPECT_FALSE(list.GetCondForStateId(Vyk_BitVector("1X"), outgoing, incoming));
    EXPECT_FALSE(list.GetCondForStateId(Vyk_BitVector(1), outgoing, {}));
    EXPECT_TRUE(outgoing.empty());
    for (auto& entry : incoming) FctTreeFullFree(entry.second);
}

// r sends every state to s0; g moves s0 on.
std::unique_ptr<Vyk_MacroFsm> ResettableMachine(int& r, int& g) {
    // The inputs are added in the order r, g and so get ids 0 and 1, on which the expected texts
    // rely. State s2 returns to s0 unconditionally, hence also under r, which is what lets r count
    // as a reset for the whole machine.
    auto fsm = std::make_unique<Vyk_MacroFsm>("st", nullptr);
    const int s0 = fsm->AddState("00"), s1 = fsm->AddState("01"), s2 = fsm->AddState("10");
    r = fsm->AddInput("r");
    g = fsm->AddInput("g");
    fsm->AddTransition(s0, s0, Or(Var(r), Not(Var(g))).get());
    fsm->AddTransition(s0, s1, And(Not(Var(r)), Var(g)).get());
    fsm->AddTransition(s1, s2, Not(Var(r)).get());
    fsm->AddTransition(s1, s0, Var(r).get());
    fsm->AddTransition(s2, s0, nullptr);
    fsm->AddOutput("busy", false);
    fsm->AddOutputActivateCond(s1, "busy", nullptr);
    Vyk_MacropiperegWithSet pipe;
    pipe.SetPolClk(Vyk_MacroBas::POL_HIGH);
    fsm->SetPipeReg(pipe);
    return fsm;
}

TEST(MacroFsm, AResetFoundInTheEquationsBecomesTheResetPin) {
    int r = -1, g = -1;
    std::unique_ptr<Vyk_MacroFsm> fsm = ResettableMachine(r, g);
    // The reset counts as synchronous because it acted through transitions, which are taken at the
    // clock edge.
    ASSERT_TRUE(fsm->ExtractResetFromEquations());
    EXPECT_EQ(fsm->GetStateId("00"), fsm->GetResetStateId());
    EXPECT_EQ(r, fsm->GetResetInputId());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, fsm->GetResetPol());
    EXPECT_TRUE(fsm->IsResetSynchronous());
    fsm->RemoveResetFromFSM();
    fsm->RemoveLoopbackInputs();
    // The conditions are read with r inactive: r + !g becomes !g, !r becomes 1, and the transition
    // from 01 to 00 under r can no longer be taken and is gone.
    EXPECT_EQ((std::vector<std::string>{"00->00: !#1", "00->01: #1", "01->10: 1", "10->00: 1"}), Transitions(*fsm));
    // The reset input stays listed (its signal drives the reset pin) but is
    // no input pin.
    EXPECT_EQ(2, fsm->GetNbInput());
    std::vector<std::string> pins;
    for (const Vyk_MacroPort* port : fsm->GetMacroPorts()) pins.push_back(port->GetName());
    EXPECT_EQ((std::vector<std::string>{"Clk", "SConst", "g", "busy"}), pins);
    // Now there is a reset state: nothing more to find.
    EXPECT_FALSE(fsm->ExtractResetFromEquations());
}

TEST(MacroFsm, AResetIsNotTakenFromTheEquationsWhereItWouldChangeTheMachine) {
    const struct {
        const char* what;
        void (*change)(Vyk_MacroFsm&);
    } cases[] = {{"a Mealy output reads the reset transitions", [](Vyk_MacroFsm& f) { f.AddOutput("m", true); }},
                 {"the reset pin would act whatever the enable",
                  [](Vyk_MacroFsm& f) {
                      // The r transitions are taken only while the clock is enabled, whereas a
                      // reset pin would also act with the enable off. The register is copied,
                      // changed and set again.
                      Vyk_MacropiperegWithSet pipe = *f.GetPipeReg();
                      pipe.SetPolCe(Vyk_MacroBas::POL_HIGH);
                      f.SetPipeReg(pipe);
                  }},
                 {"an output reads the input",
                  [](Vyk_MacroFsm& f) {
                      // In state 01 this output equals r, so r is still needed as an ordinary
                      // input.
                      f.AddOutput("o2", false);
                      f.AddOutputActivateCond(f.GetStateId("01"), "o2", Var(f.GetInputId("r")).get());
                  }},
                 {"one state does not follow the input",
                  [](Vyk_MacroFsm& f) { f.AddTransition(f.AddState("11"), f.GetStateId("01"), nullptr); }}};
    // Each row spoils one precondition of a machine that would otherwise qualify. In the last one
    // the added state 11 goes to 01 even while r is high. A refusal must also leave the reset
    // state unset.
    for (const auto& c : cases) {
        int r = -1, g = -1;
        std::unique_ptr<Vyk_MacroFsm> fsm = ResettableMachine(r, g);
        c.change(*fsm);
        EXPECT_FALSE(fsm->ExtractResetFromEquations()) << c.what;
        EXPECT_EQ(-1, fsm->GetResetStateId()) << c.what;
    }
}

TEST(MacroFsm, UnreachedStatesAreFoundReportedAndRemoved) {
    Vyk_MacroFsm fsm("st", nullptr);
    const int s0 = fsm.AddState("00"), s1 = fsm.AddState("01"), s2 = fsm.AddState("10"), s3 = fsm.AddState("11");
    fsm.AddTransition(s0, s1, nullptr);
    fsm.AddTransition(s1, s0, nullptr);
    // A transition whose condition is constant 0 does not make its target reached.
    fsm.AddTransition(s1, s3, Const(0).get());
    fsm.AddTransition(s2, s0, nullptr);
    fsm.AddOutput("o", false);
    fsm.AddOutputActivateCond(s2, "o", nullptr);
    // Without a reset or power-up state nothing can be told.
    EXPECT_TRUE(fsm.GetUnreachedStates().empty());
    fsm.SetPowerUpStateId(s1);
    // Being the recovery state does not count as being reached either: s3 is still listed below.
    fsm.SetRecoveryStateId(s3);
    // From s1 the machine only alternates with s0. State s2 leads to s0, but no transition leads
    // to s2.
    EXPECT_EQ((std::vector<int>{s2, s3}), fsm.GetUnreachedStates());
    fsm.AddStateName("spare", "11");
    {
        // The scope redirects messages into the sink until the block ends. The text uses the
        // display name "spare" where one was given and the creation name otherwise.
        Port::CapturingSink sink;
        Port::ScopedMsgSink scope(sink);
        fsm.ReportUnreachedStates();
        EXPECT_EQ(
            "State <10> of finite state machine <st> is never reached.\n"
            "State <spare> of finite state machine <st> is never reached.\n",
            sink.Text());
    }
    EXPECT_EQ(2, fsm.RemoveUnreachedStates());
    EXPECT_EQ(2, fsm.GetNbState());
    // The recovery state was s3, so its removal must clear the setting instead of leaving the id
    // of a state that is gone.
    EXPECT_EQ(-1, fsm.GetRecoveryStateId());
    EXPECT_EQ((std::vector<std::string>{"00->01: 1", "01->00: 1"}), Transitions(fsm));
    int value = -1;
    // The only activation of o was in s2 and went with it, so o is now constant 0.
    EXPECT_TRUE(fsm.GetOutputs().FindFromName("o")->IsConstant(value));
    EXPECT_EQ(0, value);
}

// A parse error is reported here without stopping the test, so callers must still check for null
// before using the graph.
std::unique_ptr<Vyk_Graph> ReadDesign(const std::string& text) {
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "t.vnl", &error);
    EXPECT_TRUE(graph) << error.ToString();
    return graph;
}

Vyk_MacroFsm* MachineOf(const Vyk_Graph& graph, const char* block = "M") {
    return dynamic_cast<Vyk_MacroFsm*>(Vyk_MacroBridge::GetExpansion(graph.GetDefinitionByName(block)));
}

TEST(MacroFsm, UpdatePortsFollowsTheOutputsAndInputs) {
    std::unique_ptr<Vyk_Graph> graph = ReadDesign(
        "macro M\n  description Vyk_MacroFsm(name=\"f\", states=[\"0\", \"1\"], inputs=[\"a\"], "
        "outputs=[\"o1\", \"o2\"], transitions=[\"0->1: #0\", \"1->0: 1\"], clk=11)\nend\ntop block t\nend\n");
    ASSERT_TRUE(graph);
    Vyk_MacroFsm* fsm = MachineOf(*graph);
    ASSERT_TRUE(fsm);
    Vyk_Node* block = graph->GetDefinitionByName("M");
    // The four ports are Clk, a, o1 and o2. One output leaves and one arrives, so the total is 4
    // again after the update, and only the lookups by name show the exchange.
    EXPECT_EQ(4, block->GetNbPorts());
    fsm->RemoveOutput("o2");
    fsm->AddOutput("o3", true);
    fsm->UpdatePorts();
    EXPECT_FALSE(block->GetPortByName("o2"));
    ASSERT_TRUE(block->GetPortByName("o3"));
    EXPECT_TRUE(block->GetPortByName("o3")->IsOutput());
    EXPECT_TRUE(block->GetPortByName("a"));
    EXPECT_TRUE(block->GetPortByName("Clk"));
    EXPECT_EQ(4, block->GetNbPorts());
}

// An output of the machine read back as one of its inputs: a Moore output
// is known in every state, so the input goes.
TEST(MacroFsm, AMooreOutputReadBackAsInputIsTakenIn) {
    std::unique_ptr<Vyk_Graph> graph = ReadDesign(
        "macro M\n  description Vyk_MacroFsm(name=\"f\", states=[\"0\", \"1\", \"2\"], inputs=[\"w\", \"m\", \"x\"], "
        "outputs=[\"o\", \"n\"], mealy=[\"n\"], transitions=[\"0->1: #0 * #2\", \"0->0: !#0 + !#2\", "
        "\"1->2: #0 + #1\", \"1->1: !#0 * !#1\", \"2->0: 1\"], activations=[\"0@1: 1\", \"1@2: 1\"], clk=11)\nend\n"
        "top block t\n  port in clk : bit\n  port in x : bit\n  port out y : bit on w\n  signal w : bit\n"
        "  signal m : bit\n  inst u M (Clk=clk, w=w, m=m, x=x, o=w, n=m)\nend\n");
    ASSERT_TRUE(graph);
    Vyk_MacroFsm* fsm = MachineOf(*graph);
    ASSERT_TRUE(fsm);
    // The instance is passed because only its connections show that output o drives the signal w
    // that feeds input w. With w known, state 0 reads 0 * #2 = 0 and state 1 reads 1 + #1 = 1, so
    // m and x are no longer read either.
    fsm->RemoveLoopbackInputs(graph->GetTopNode()->GetNodeByName("u"));
    // o is 0 in state 0 and 1 in state 1; the Mealy output m stays an input.
    EXPECT_EQ((std::vector<std::string>{"0->1: 0", "0->0: 1", "1->2: 1", "1->1: 0", "2->0: 1"}), Transitions(*fsm));
    EXPECT_EQ(-1, fsm->GetInputId("w"));
    EXPECT_EQ(-1, fsm->GetInputId("m"));  // no longer read once w is known
    EXPECT_EQ(-1, fsm->GetInputId("x"));
}

TEST(MacroFsm, ACopyIsIndependent) {
    int r = -1, g = -1;
    std::unique_ptr<Vyk_MacroFsm> fsm = ResettableMachine(r, g);
    fsm->SetResetStateId(fsm->GetStateId("00"));
    fsm->SetCodingMethodName("gray");
    Vyk_MacroFsm copy(*fsm, nullptr);
    // The changes are made to the original after copying, so anything still shared would show up
    // in the copy.
    fsm->RemoveState(fsm->GetStateId("10"));
    fsm->GetPipeReg()->SetPolClk(Vyk_MacroBas::POL_LOW);
    EXPECT_EQ(3, copy.GetNbState());
    EXPECT_EQ(5, copy.GetNbTransition());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, copy.GetClockPol());
    EXPECT_EQ("gray", copy.GetCodingMethodName());
    EXPECT_EQ(copy.GetStateId("00"), copy.GetResetStateId());
}

TEST(MacroFsm, TheDumpDrawsStatesInputsAndTransitions) {
    int r = -1, g = -1;
    std::unique_ptr<Vyk_MacroFsm> fsm = ResettableMachine(r, g);
    // Each state brings the equation of how it is entered, so an arrow is drawn from what its
    // target knows.
    Vyk_Dot::FSM dump;
    for (const auto& state : fsm->GetStates().GetRecords())
        dump.AddState(state->GetId(), state->GetEquation(), state->GetName());
    for (const auto& input : fsm->GetInputs().GetRecords()) dump.AddInput(input->GetId());
    class Names : public Vyk_Dot::Id2String {
    public:
        // Replaces the name of input 0 only; other ids fall back to the default, which gives i1
        // for input 1.
        std::string Name(int id) const override { return id == 0 ? "rst" : Vyk_Dot::Id2String::Name(id); }
    };
    const std::string text = dump.ToText("fsm \"0\"", Names());
    EXPECT_EQ(0u, text.find("digraph \"fsm \\\"0\\\"\" {\n  state0 [label=\"00\"];\n")) << text;
    EXPECT_NE(std::string::npos,
              text.find("  input0 [shape=box, label=\"rst\"];\n  input1 [shape=box, label=\"i1\"];\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("  state0 -> state0 [label=\"rst + !i1\"];\n")) << text;
    // The transition is unconditional, so the arrow carries no label.
    EXPECT_NE(std::string::npos, text.find("  state2 -> state0;\n")) << text;
}

// Dumps are named after designs; whatever the name, the file lands in the
// dump directory under a plain file name.
TEST(MacroFsm, TheDumpFileNameIsSanitisedIntoTheDumpDirectory) {
    const Vyk_ScopedTempDir scratch("vykfsmdot");
    const std::string dir = scratch.Path();
    Port::ScopedDumpDirectory dumps(dir);
    Vyk_Dot::FSM dump;
    dump.AddState(0, nullptr, "only");
    ASSERT_TRUE(dump.Write("../top/blk:fsm", Vyk_Dot::Id2String()));
    // The extension is added before the name is sanitised, so the expected path must be built the
    // same way. The title inside the file keeps the name unchanged.
    const std::string path = dir + "/" + Port::File::SanitizeName("../top/blk:fsm.dot");
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("digraph \"../top/blk:fsm\" {\n  state0 [label=\"only\"];\n}\n", text.str());
}

// A large machine: states added, linked and pruned in time linear in its
// size (a quadratic pass over 40000 states would not end in time).
TEST(MacroFsm, ManyStatesAreAddedAndPrunedInOnePass) {
    Vyk_MacroFsm fsm("st", nullptr);
    const int n = 40000;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(fsm.AddState(std::to_string(i)));
    EXPECT_EQ(ids[17], fsm.AddState("17"));
    for (int i = 0; i + 1 < n; ++i) fsm.AddTransition(ids[i], ids[i + 1], nullptr);
    // The states form a chain starting at 0. With the reset at 20000 only states 20000 to 39999
    // are reached: 20000 are removed, and 19999 links remain between those that stay.
    fsm.SetResetStateId(ids[n / 2]);
    EXPECT_EQ(n / 2, fsm.RemoveUnreachedStates());
    EXPECT_EQ(n / 2, fsm.GetNbState());
    EXPECT_EQ(n / 2 - 1, fsm.GetNbTransition());
    // Removal does not renumber: the ids of the remaining states stay valid, and the lookup by
    // name no longer finds removed ones.
    EXPECT_EQ(ids[n / 2], fsm.GetStateId(std::to_string(n / 2)));
    EXPECT_EQ(-1, fsm.GetStateId("0"));
}

}  // namespace
