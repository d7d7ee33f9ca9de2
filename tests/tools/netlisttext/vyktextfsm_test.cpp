/*
 * Checks that state machine descriptions survive the trip between netlist text and the machine
 * object attached to a macro block. Some tests start from text, read it, write it and read it
 * again; others build a machine by hand, attach it to its block, generate its ports and look at
 * what is written. Two writes are compared with each other instead of with the input, because the
 * writer may lay out the same machine differently. In the text, states, inputs and outputs are
 * referred to by position in their lists, and the refusal tests check the messages given when such
 * references or conditions are wrong.
 */
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykgraph.h"
#include "netlist/vykmacro.h"
#include "netlisttext/vyknetlistreader.h"
#include "netlisttext/vyknetlistwriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Numbers in transitions are positions in states, #n is a position in inputs, and the number
// before @ is a position in outputs. So "1->2: #1 * !#0" goes from run to done when stop is 1 and
// go is 0.
const char* const kMachine = R"(macro MFsm
  description Vyk_MacroFsm(name="st", hier_name="top/st", signal="state", width=2, states=["00", "01", "10"],
    codes=["00", "01", "11"], state_names=["idle", "run", "done"],
    inputs=["go", "stop"], outputs=["busy", "fin"], mealy=["fin"],
    transitions=["0->1: #0", "0->0: !#0", "1->2: #1 * !#0", "1->1: !#1 + #0", "2->0: 1"],
    activations=["0@1: 1", "1@2: (#0 + #1) * !#0"], reset_state=0, powerup_state=2, recovery_state=1,
    safe=true, clk=12, ce=11, rst=12, async=true, style=2, ff_type="T", coding_name="one-hot", opt_level=2)
end
top block t
  port in clk : bit
  port in en : bit
  port in rst : bit
  port in go : bit
  port in stop : bit
  port out busy : bit
  port out fin : bit
  inst f MFsm (Clk=clk, ClkEn=en, AConst=rst, go=go, stop=stop, busy=busy, fin=fin)
end
)";

// The error argument may be left null. When given, it is overwritten on success too, so the
// returned pointer, not the string, tells whether the read worked.
std::unique_ptr<Vyk_Graph> Read(const std::string& text, std::string* error = nullptr) {
    Vyk_NetlistTextError readError;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "t.vnl", &readError);
    if (error) *error = readError.ToString();
    return graph;
}

// EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value. After a
// failed write the test goes on with whatever text was produced.
std::string Write(const Vyk_Graph& graph) {
    std::string text, error;
    EXPECT_TRUE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error)) << error;
    return text;
}

// Null means that the block is missing or that its expansion is not a state machine, so callers
// assert on the result before using it.
const Vyk_MacroFsm* MachineOf(const Vyk_Graph& graph) {
    const Vyk_Node* block = graph.GetDefinitionByName("MFsm");
    return block ? dynamic_cast<const Vyk_MacroFsm*>(Vyk_MacroBridge::GetExpansion(block)) : nullptr;
}

TEST(TextFsm, EveryPartOfAMachineReadsAndWritesBack) {
    std::string error;
    std::unique_ptr<Vyk_Graph> graph = Read(kMachine, &error);
    ASSERT_TRUE(graph) << error;
    const Vyk_MacroFsm* fsm = MachineOf(*graph);
    ASSERT_TRUE(fsm);
    EXPECT_EQ("top/st", fsm->GetHierName());
    EXPECT_EQ("state", fsm->GetStateSignalName());
    EXPECT_EQ(3, fsm->GetNbState());
    EXPECT_EQ("11", fsm->GetStates().At(2)->GetCode());
    EXPECT_EQ("done", fsm->GetStates().At(2)->GetName());
    EXPECT_EQ(5, fsm->GetNbTransition());
    EXPECT_TRUE(fsm->GetOutputs().FindFromName("fin")->IsMealy());
    // Position 2 of the list is the state "10", so powerup_state=2 must resolve to that state's
    // id.
    EXPECT_EQ(fsm->GetStateId("10"), fsm->GetPowerUpStateId());
    EXPECT_TRUE(fsm->IsSafeImplementation());
    // The text gives clk and rst as 12 and ce as 11, so the clock and the reset must come out low
    // and the enable high.
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, fsm->GetClockPol());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, fsm->GetClockEnablePol());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, fsm->GetResetPol());
    EXPECT_FALSE(fsm->IsResetSynchronous());
    EXPECT_EQ("T", fsm->GetFFType());
    EXPECT_EQ(2, fsm->GetStyle());

    const std::string written = Write(*graph);
    // The parentheses in the activation must survive: without them, #0 + #1 * !#0 would be true
    // for go=1 and stop=0, where the original is false.
    EXPECT_NE(std::string::npos, written.find("\"1->2: #1 * !#0\"")) << written;
    EXPECT_NE(std::string::npos, written.find("\"1@2: (#0 + #1) * !#0\"")) << written;
    EXPECT_NE(std::string::npos, written.find("signal=\"state\"")) << written;
    std::unique_ptr<Vyk_Graph> again = Read(written, &error);
    ASSERT_TRUE(again) << error << "\n" << written;
    EXPECT_EQ(written, Write(*again));
}

// Ids of states and inputs removed earlier leave gaps; the text names
// them by position, so a machine that lost some reads back the same.
TEST(TextFsm, PositionsStandForIdsWithGaps) {
    Vyk_Graph graph;
    graph.CreateBlockTop("t");
    Vyk_Macro* block = graph.CreateBlockMacro("MFsm");
    auto* fsm = new Vyk_MacroFsm("st", block);
    Vyk_MacroBridge::SetExpansion(block, fsm);
    // Removing this first state leaves a and b at positions 0 and 1 of the list, whatever their
    // ids are. The same holds for y, which is added second but must be written as #0 once x is
    // gone.
    const int gone = fsm->AddState("00");
    const int a = fsm->AddState("01"), b = fsm->AddState("10");
    fsm->AddInput("x");
    const int y = fsm->AddInput("y");
    DomFctTree* cond = FctTreeFromVar(y);
    fsm->AddTransition(a, b, cond);
    // A null condition stands for an unconditional transition and is written as "1".
    fsm->AddTransition(b, a, nullptr);
    // The caller still frees its own tree after AddTransition, and the write further down must
    // print the condition all the same.
    FctTreeFullFree(cond);
    fsm->RemoveState(gone);
    // No condition reads x, and the expected text lists y as the sole input after this call.
    fsm->RemoveLoopbackInputs();
    fsm->SetResetStateId(a);
    fsm->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    const std::string written = Write(graph);
    EXPECT_NE(std::string::npos,
              written.find("states=[\"01\", \"10\"], inputs=[\"y\"], transitions=[\"0->1: #0\", \"1->0: 1\"], "
                           "reset_state=0"))
        << written;
    std::string error;
    std::unique_ptr<Vyk_Graph> again = Read(written, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(written, Write(*again));
}

TEST(TextFsm, MalformedItemsAreRefusedWithTheirPlace) {
    // Inputs and outputs become pins of the same macro as the control pins, which is why a name
    // shared between them, or with ClkEn or SConst, is refused. Positions start at 0, so with one
    // state both "0->1" and reset_state=1 are out of range.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"states=[\"0\"], transitions=[\"0->1: 1\"]", "state 1 is past the end of the state list (1)"},
        {"states=[\"0\"], transitions=[\"0-1: 1\"]", "a transition is \"FROM->TO: CONDITION\""},
        {"states=[\"0\"], transitions=[\"0->0 1\"]", "has no ':' before its condition"},
        {"states=[\"0\"], inputs=[\"a\"], transitions=[\"0->0: #1\"]", "input #1 is not in the input list (1 inputs)"},
        {"states=[\"0\"], inputs=[\"a\"], transitions=[\"0->0: (#0 + 1\"]", "a '(' is not closed"},
        {"states=[\"0\"], inputs=[\"a\"], transitions=[\"0->0: #0 +\"]", "ends where an operand was expected"},
        {"states=[\"0\"], inputs=[\"a\"], transitions=[\"0->0: #0 #0\"]", "an operand where an operator was expected"},
        {"states=[\"0\"], transitions=[\"0->0: 1)\"]", "a ')' without its '('"},
        {"states=[\"0\"], transitions=[\"0->0: a\"]", "unexpected 'a'"},
        {"states=[\"0\", \"0\"]", "state \"0\" is listed twice"},
        {"states=[\"0\"], codes=[\"0\", \"1\"]", "codes lists 2 entries for 1 states"},
        {"outputs=[\"o\"], mealy=[\"p\"]", "mealy names \"p\", which is not an output"},
        {"inputs=[\"a\", \"ClkEn\"]", "input \"ClkEn\" has the name of a control pin"},
        {"outputs=[\"SConst\"]", "output \"SConst\" has the name of a control pin"},
        {"inputs=[\"a\"], outputs=[\"a\"]", "output \"a\" is also an input"},
        {"states=[\"0\"], reset_state=1", "reset_state 1 is not a position of the list (1 entries)"},
        {"outputs=[\"o\"], states=[\"0\"], activations=[\"0-0: 1\"]", "an activation is \"OUTPUT@STATE: CONDITION\""},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("macro MFsm\n  description Vyk_MacroFsm(name=\"f\", ") + c.arguments +
                                 ")\nend\ntop block t\nend\n";
        std::string error;
        EXPECT_FALSE(Read(text, &error)) << c.arguments;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.arguments << "\n" << error;
        // The description sits on the second line of the text, and the message must begin with
        // that place.
        EXPECT_EQ(0u, error.find("t.vnl:2:")) << error;
    }
}

// Conditions nest as deep as memory allows: reading and writing them walks
// no recursion.
TEST(TextFsm, DeeplyNestedConditionsRoundTrip) {
    std::string cond = "#0";
    // Each turn wraps the condition once more: "#0" becomes "!(#0 * #1)", then "!(!(#0 * #1) *
    // #1)". After 5000 turns the string is 40002 characters long, hence the shortened error output
    // below.
    for (int i = 0; i < 5000; ++i) cond = "!(" + cond + " * #1)";
    const std::string text =
        "macro MFsm\n  description Vyk_MacroFsm(name=\"f\", states=[\"0\"], inputs=[\"a\", \"b\"], "
        "transitions=[\"0->0: " +
        cond + "\"])\nend\ntop block t\nend\n";
    std::string error;
    std::unique_ptr<Vyk_Graph> graph = Read(text, &error);
    ASSERT_TRUE(graph) << error.substr(0, 200);
    const std::string written = Write(*graph);
    std::unique_ptr<Vyk_Graph> again = Read(written, &error);
    ASSERT_TRUE(again) << error.substr(0, 200);
    EXPECT_EQ(written, Write(*again));
}

// A condition over something else than the machine's inputs has no text:
// the writer says so instead of writing what would not read back.
TEST(TextFsm, AConditionOverAnUnknownVariableIsRefused) {
    Vyk_Graph graph;
    graph.CreateBlockTop("t");
    Vyk_Macro* block = graph.CreateBlockMacro("MFsm");
    auto* fsm = new Vyk_MacroFsm("st", block);
    Vyk_MacroBridge::SetExpansion(block, fsm);
    const int s0 = fsm->AddState("0");
    // The variable is a name here, where the other tests pass the id returned by AddInput, so it
    // matches no input of this machine. Adding the transition is accepted; the refusal is expected
    // at the write.
    DomFctTree* cond = FctTreeFromVar(std::string("loose"));
    fsm->AddTransition(s0, s0, cond);
    FctTreeFullFree(cond);
    fsm->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    std::string text, error;
    EXPECT_FALSE(Vyk_NetlistTextWriter::WriteText(graph, &text, &error));
    EXPECT_NE(std::string::npos, error.find("a condition reads a variable that is not an input of the machine"))
        << error;
}

// Trees built node by node may hold single-son and empty operator nodes;
// they are written as the function they compute.
TEST(TextFsm, OperatorNodesWithOneOrNoSonAreWrittenAsTheirFunction) {
    Vyk_Graph graph;
    graph.CreateBlockTop("t");
    Vyk_Macro* block = graph.CreateBlockMacro("MFsm");
    auto* fsm = new Vyk_MacroFsm("st", block);
    Vyk_MacroBridge::SetExpansion(block, fsm);
    const int s0 = fsm->AddState("0"), s1 = fsm->AddState("1");
    const int a = fsm->AddInput("a");
    // An OR with a single son computes that son, so it must be written as plain "#0" with no
    // operator.
    DomFctTree* single = FctTreeCreate();
    single->SetType(DomFctTree::KIND_OR);
    single->AddSon(FctTreeFromVar(a));
    fsm->AddTransition(s0, s1, single);
    FctTreeFullFree(single);
    // An AND with no son is an empty product, which is true, so this transition must be written
    // with condition "1", just like a null one.
    DomFctTree* empty = FctTreeCreate();
    empty->SetType(DomFctTree::KIND_AND);
    fsm->AddTransition(s1, s0, empty);
    FctTreeFullFree(empty);
    fsm->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    const std::string written = Write(graph);
    EXPECT_NE(std::string::npos, written.find("transitions=[\"0->1: #0\", \"1->0: 1\"]")) << written;
}

}  // namespace
