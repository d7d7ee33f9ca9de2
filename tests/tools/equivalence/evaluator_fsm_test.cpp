// What a state machine macro computes, as docs/macro-objects.md ("State
// machine") writes it: small machines read from the netlist text and driven
// step by step. Expected values come from the page's rules, not from the
// evaluator.

#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

// Steps build on each other: inputs lists just the pins that change, and a pin left out keeps the
// value an earlier step gave it, so {} means nothing changes.
struct Step {
    const char* what;
    Inputs inputs;
    // True applies a clock tick after the inputs are set. False just settles the design, which
    // shows what happens without an edge, such as an asynchronous reset or a Mealy output.
    bool tick;
    // The outputs' values, in the order of the bench's outputs.
    const char* expected;
};

// One machine instance; every pin is a top port of the same name.
class FsmBench {
public:
    // Writes the netlist text around the macro arguments, reads it and builds an evaluator on the
    // graph. A text that does not read leaves m_evaluator null instead of failing here, so callers
    // must check Ready() before Apply().
    FsmBench(const std::string& arguments, const std::vector<std::string>& inputs,
             const std::vector<std::string>& outputs)
        : m_outputs(outputs) {
        std::string ports, connections;
        for (const std::string& input : inputs) {
            ports += "  port in " + input + " : bit\n";
            // The comma goes before each connection but the first, and the output loop carries the
            // list on. Inputs Clk and a with output o0 give "Clk=Clk, a=a, o0=o_o0".
            connections += (connections.empty() ? "" : ", ") + input + "=" + input;
        }
        for (const std::string& output : outputs) {
            // Output ports carry an o_ prefix that the macro's own pins lack. Apply() adds the
            // same prefix when it reads them back, so the two must change together.
            ports += "  port out o_" + output + " : bit\n";
            connections += (connections.empty() ? "" : ", ") + output + "=o_" + output;
        }
        m_text = "macro M\n  description Vyk_MacroFsm(name=\"f\", " + arguments + ")\nend\ntop block t\n" + ports +
                 "  inst u M (" + connections + ")\nend\n";
        m_graph = Vyk_ReadTestNetlist(m_text);
        if (m_graph) m_evaluator = std::make_unique<Vyk_NetlistEvaluator>(*m_graph);
    }

    bool Ready() const { return m_evaluator != nullptr; }
    const std::string& Text() const { return m_text; }

    // Sets the given inputs, advances the design and returns the output values joined in the order
    // of m_outputs. With one bit per output, "X0" for busy and fin means busy is unknown and fin
    // is 0. The machine's state carries over to the next call.
    std::string Apply(const Inputs& inputs, bool tick) {
        for (const auto& input : inputs) EXPECT_TRUE(m_evaluator->SetInput(input.first, input.second)) << input.first;
        if (tick) m_evaluator->Tick();
        else m_evaluator->Settle();
        // An evaluator note fails the step even where the values match. The streamed front() is
        // evaluated just on failure, when the list is not empty.
        EXPECT_TRUE(m_evaluator->GetNotes().empty()) << m_evaluator->GetNotes().front();
        std::string values;
        for (const std::string& output : m_outputs) values += m_evaluator->GetPortValue("o_" + output);
        return values;
    }

private:
    std::vector<std::string> m_outputs;
    std::string m_text;
    // Members are destroyed in reverse order, so the evaluator goes before the graph it was built
    // from. Keep this order.
    std::unique_ptr<Vyk_Graph> m_graph;
    std::unique_ptr<Vyk_NetlistEvaluator> m_evaluator;
};

void ExpectSteps(const std::string& arguments, const std::vector<std::string>& inputs,
                 const std::vector<std::string>& outputs, const std::vector<Step>& steps) {
    FsmBench bench(arguments, inputs, outputs);
    // ASSERT_TRUE returns from this function alone, before Apply() would use a null evaluator. The
    // calling test goes on to its next ExpectSteps.
    ASSERT_TRUE(bench.Ready()) << bench.Text();
    for (const Step& step : steps) EXPECT_EQ(step.expected, bench.Apply(step.inputs, step.tick)) << step.what;
}

// idle -go-> run -stop-> done -> idle; busy (Moore) in run, fin (Mealy) on
// the way into done.
const char* const kHandshake =
    "states=[\"00\", \"01\", \"10\"], inputs=[\"go\", \"stop\"], outputs=[\"busy\", \"fin\"], mealy=[\"fin\"], "
    "transitions=[\"0->1: #0\", \"0->0: !#0\", \"1->2: #1\", \"1->1: !#1\", \"2->0: 1\"], "
    "activations=[\"0@1: 1\", \"1@2: 1\"], reset_state=0";

TEST(EvaluatorFsm, MooreAndMealyOutputsFollowTheStateAndTheNextState) {
    // An activation "1@2: 1" raises output 1 for state 2. For Mealy fin that is the next state, so
    // stop=1 in run gives "11" before the edge. With go unknown in idle the next state is 0 or 1,
    // never 2, so fin stays 0. After that edge busy differs between the two possible states and
    // reads X.
    ExpectSteps(std::string(kHandshake) + ", clk=11, ce=11, rst=11, async=true",
                {"Clk", "ClkEn", "AConst", "go", "stop"}, {"busy", "fin"},
                {{"an asynchronous reset acts without an edge",
                  {{"AConst", "1"}, {"ClkEn", "1"}, {"go", "1"}, {"stop", "0"}},
                  false,
                  "00"},
                 {"and holds against the edge", {}, true, "00"},
                 {"go leads to run", {{"AConst", "0"}}, true, "10"},
                 {"Mealy fin follows stop at once", {{"stop", "1"}}, false, "11"},
                 {"a disabled edge keeps run", {{"ClkEn", "0"}}, true, "11"},
                 {"done", {{"ClkEn", "1"}}, true, "00"},
                 {"done always goes back to idle", {{"go", "0"}}, true, "00"},
                 {"an unknown go leads to idle or run, neither of which raises fin", {{"go", "X"}}, false, "00"},
                 {"after the edge the machine is in idle or run", {{"stop", "0"}}, true, "X0"},
                 {"a reset makes it known again", {{"AConst", "1"}, {"go", "0"}}, false, "00"}});
}

TEST(EvaluatorFsm, ASynchronousResetActsAtTheEdgeWhateverTheEnable) {
    // Starting in state 1 makes the reset visible: busy stays 1 when SConst drops and falls to 0
    // at the tick, although ClkEn is 0.
    ExpectSteps(std::string(kHandshake) + ", powerup_state=1, clk=12, ce=11, rst=12",
                {"Clk", "ClkEn", "SConst", "go", "stop"}, {"busy"},
                {{"the power-up state before any edge",
                  {{"SConst", "1"}, {"ClkEn", "1"}, {"go", "0"}, {"stop", "0"}},
                  false,
                  "1"},
                 {"an active-low reset waits for the edge", {{"SConst", "0"}, {"ClkEn", "0"}}, false, "1"},
                 {"and acts at the falling edge with the enable off", {}, true, "0"},
                 {"released", {{"SConst", "1"}, {"ClkEn", "1"}, {"go", "1"}}, true, "1"}});
}

TEST(EvaluatorFsm, WhatNoOrSeveralTransitionsGive) {
    const std::vector<std::string> in = {"Clk", "a"};
    // Outputs: o0 in state 0, o1 in state 1, o2 in state 2.
    const std::string base =
        "states=[\"00\", \"01\", \"10\"], inputs=[\"a\"], outputs=[\"o0\", \"o1\", \"o2\"], "
        "activations=[\"0@0: 1\", \"1@1: 1\", \"2@2: 1\"], powerup_state=0, clk=11";
    // Each machine here starts in state 0, hence "100" first. With a=1 the edge leads to state 1,
    // which has no transition out and no recovery state, so the next edge makes every output X.
    ExpectSteps(base + ", transitions=[\"0->1: #0\"]", in, {"o0", "o1", "o2"},
                {{"power-up", {{"a", "1"}}, false, "100"},
                 {"one transition holds", {}, true, "010"},
                 {"none in state 1: any state", {}, true, "XXX"}});
    ExpectSteps(base + ", transitions=[\"0->1: #0\", \"1->2: 1\"], recovery_state=0, safe=true", in, {"o0", "o1", "o2"},
                {{"", {{"a", "0"}}, false, "100"}, {"none holds with safe implementation: recovery", {}, true, "100"}});
    ExpectSteps(base + ", transitions=[\"0->1: #0\", \"0->2: 1\"]", in, {"o0", "o1", "o2"},
                {{"", {{"a", "1"}}, false, "100"}, {"two targets at once: any state", {}, true, "XXX"}});
    // Both conditions hold for a=1, but they agree on state 1, so the result is known, unlike the
    // two targets above.
    ExpectSteps(base + ", transitions=[\"0->1: #0\", \"0->1: 1\"]", in, {"o0", "o1", "o2"},
                {{"", {{"a", "1"}}, false, "100"}, {"two transitions to one target", {}, true, "010"}});
    // An unknown input is each of its values in turn: conditions that are
    // unknown alone but never hold together lead to one of their targets.
    ExpectSteps(base + ", transitions=[\"0->1: #0\", \"0->2: !#0\"]", in, {"o0", "o1", "o2"},
                {{"", {{"a", "X"}}, false, "100"}, {"an unknown input picks one of two targets", {}, true, "0XX"}});
    // Either value of a leads from state 0 to state 1. From there "#0 * !#0" holds for neither
    // value and "#0 + !#0" for both, so the machine returns to state 0.
    ExpectSteps(base + ", transitions=[\"0->1: #0\", \"0->1: !#0\", \"1->2: #0 * !#0\", \"1->0: #0 + !#0\"]", in,
                {"o0", "o1", "o2"},
                {{"", {{"a", "X"}}, false, "100"},
                 {"conditions that hold for every value of the input", {}, true, "010"},
                 {"and a contradiction that never does", {}, true, "100"}});
    // a=1 would lead to state 1, but a=0 satisfies no transition and allows any state, so the
    // union of both cases is XXX.
    ExpectSteps(base + ", transitions=[\"0->1: #0\"]", in, {"o0", "o1", "o2"},
                {{"", {{"a", "X"}}, false, "100"}, {"a value for which none holds: any state", {}, true, "XXX"}});
}

TEST(EvaluatorFsm, PowerUpAndActivationConditions) {
    // Without a power-up state the machine may be in any state: an output
    // all states agree on is known, another one is not.
    ExpectSteps(
        "states=[\"0\", \"1\"], inputs=[\"a\"], outputs=[\"both\", \"one\", \"cond\"], "
        "transitions=[\"0->1: 1\", \"1->0: 1\"], activations=[\"0@0: 1\", \"0@1: 1\", \"1@1: 1\", "
        "\"2@0: #0\", \"2@0: !#0 * #0\"], clk=11",
        {"Clk", "a"}, {"both", "one", "cond"},
        {{"unknown state", {{"a", "0"}}, false, "1X0"}, {"still unknown after an edge", {{"a", "1"}}, true, "1XX"}});
    // Output 0 is active in state 0 while a is 1. It follows a without an edge, and after the tick
    // to state 1 it reads 0 although a is 1.
    ExpectSteps(
        "states=[\"0\", \"1\"], inputs=[\"a\"], outputs=[\"cond\"], transitions=[\"0->1: 1\", \"1->0: 1\"], "
        "activations=[\"0@0: #0\"], powerup_state=0, clk=11",
        {"Clk", "a"}, {"cond"},
        {{"a Moore output's condition reads the inputs", {{"a", "1"}}, false, "1"},
         {"", {{"a", "0"}}, false, "0"},
         {"in another state it is 0", {{"a", "1"}}, true, "0"}});
}

// The input taken as reset reaches the machine through the reset pin.
TEST(EvaluatorFsm, TheResetInputIsReadFromTheResetPin) {
    // Input r has no pin of its own in the list: reset_input=0 makes SConst supply #0. From state
    // 1, SConst=1 selects "1->0", so the next state is 0 and o is 1. SConst=0 selects "1->1" and o
    // is 0. Neither step ticks, so the state itself stays 1.
    ExpectSteps(
        "states=[\"0\", \"1\"], inputs=[\"r\"], outputs=[\"o\"], mealy=[\"o\"], "
        "transitions=[\"0->1: !#0\", \"1->1: !#0\", \"0->0: #0\", \"1->0: #0\"], activations=[\"0@0: 1\"], "
        "reset_state=0, reset_input=0, powerup_state=1, clk=11, rst=11",
        {"Clk", "SConst"}, {"o"},
        {{"the Mealy output sees the reset input through the pin", {{"SConst", "1"}}, false, "1"},
         {"", {{"SConst", "0"}}, false, "0"}});
}

}  // namespace
