// The state machine macro's own rewrites (reset taken from the equations,
// minimised transitions, unreached states removed) leave the machine
// computing what it did: each is checked with the equivalence check, the
// machine before against the machine after, both as written netlists.

#include "equivalence/vykequivalence.h"
#include "macro/vykfsmcondforstate.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyktextmacros.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A top block with one instance of the machine; each pin is connected to
// the top port named in `wiring` (by default the pin's own name).
std::string Design(const std::string& description, const Vyk_MacroFsm& fsm,
                   const std::map<std::string, std::string>& wiring) {
    // Ports and connections grow together from one pin list, so they cannot disagree. Outputs get
    // the prefix o_ on the top block: with no wiring, input g gives "port in g" and "g=g", while
    // output busy gives "port out o_busy" and "busy=o_busy".
    std::string ports, connections;
    for (const Vyk_MacroPort* pin : fsm.GetMacroPorts()) {
        // The key is the pin's name and the value is the top port that drives it. With {"SConst",
        // "r"} the reset pin of the rewritten machine hangs on port r, so both designs show the
        // same top ports and can be compared.
        const auto wired = wiring.find(pin->GetName());
        const std::string port = wired == wiring.end() ? pin->GetName() : wired->second;
        ports += "  port " + std::string(pin->IsOutput() ? "out o_" : "in ") + port + " : bit\n";
        connections += (connections.empty() ? "" : ", ") + pin->GetName() + "=" + (pin->IsOutput() ? "o_" : "") + port;
    }
    return "macro M\n  description " + description + "\nend\ntop block t\n" + ports + "  inst u M (" + connections +
           ")\nend\n";
}

// The pointer belongs to the graph's macro block M and is valid only while the graph lives. It is
// null when the description of M is not a state machine.
Vyk_MacroFsm* MachineOf(const Vyk_Graph& graph) {
    return dynamic_cast<Vyk_MacroFsm*>(Vyk_MacroBridge::GetExpansion(graph.GetDefinitionByName("M")));
}

// One row of the table: the machine as text, the change applied to it in place, and the proof that
// the change took place.
struct RewriteCase {
    const char* what;
    // Spliced between the machine's name and the closing bracket, so it has neither a leading nor
    // a trailing comma.
    const char* arguments;
    std::function<void(Vyk_MacroFsm&)> rewrite;
    // Where the rewritten machine's new pins go.
    std::map<std::string, std::string> wiring;
    // What the rewrite must have changed, so that the check compares two
    // different machines.
    std::function<bool(const Vyk_MacroFsm&)> changed;
};

TEST(MacroFsmRewrite, RewritesKeepWhatTheMachineComputes) {
    // In the conditions #n is the n-th input, counted from 0, with ! for not, * for and, + for or.
    // Transitions and activations give states by their index in the list, so "0@1: 1" means output
    // 0 is on in state 1 under any input.
    const RewriteCase cases[] = {
        {"reset taken from the equations",
         "states=[\"00\", \"01\", \"10\"], inputs=[\"r\", \"g\"], outputs=[\"busy\", \"idle\"], "
         "transitions=[\"0->0: #0 + !#1\", \"0->1: !#0 * #1\", \"1->2: !#0\", \"1->0: #0\", \"2->0: 1\"], "
         "activations=[\"0@1: 1\", \"1@0: 1\"], clk=11",
         [](Vyk_MacroFsm& fsm) {
             // With r high, state 0 stays, state 1 goes to 0, and state 2 goes there anyway, so r
             // qualifies as a reset to state 0. The extraction has to come first, because the
             // removal needs to know which input became the reset.
             EXPECT_TRUE(fsm.ExtractResetFromEquations());
             fsm.RemoveResetFromFSM();
             fsm.RemoveLoopbackInputs();
         },
         {{"SConst", "r"}},
         [](const Vyk_MacroFsm& fsm) { return fsm.GetResetStateId() != -1; }},
        {"an active-low reset taken from the equations",
         "states=[\"0\", \"1\"], inputs=[\"n\", \"a\"], outputs=[\"one\"], "
         "transitions=[\"0->1: #0 * #1\", \"0->0: !#0 + !#1\", \"1->0: !#0 + #1\", \"1->1: #0 * !#1\"], "
         "activations=[\"0@1: 1\"], clk=12",
         [](Vyk_MacroFsm& fsm) {
             // Here n low sends both states to state 0 through the !#0 terms, so the reset found
             // must be active low.
             EXPECT_TRUE(fsm.ExtractResetFromEquations());
             fsm.RemoveResetFromFSM();
             fsm.RemoveLoopbackInputs();
         },
         {{"SConst", "n"}},
         [](const Vyk_MacroFsm& fsm) { return fsm.GetResetPol() == Vyk_MacroBas::POL_LOW; }},
        {"transitions minimised",
         "states=[\"0\", \"1\"], inputs=[\"a\", \"b\"], outputs=[\"o\"], mealy=[\"o\"], "
         "transitions=[\"0->1: #0 * #1\", \"0->1: #0 * !#1\", \"0->0: !#0\", \"1->0: #1\", \"1->1: !#1\", \"1->1: "
         "0\"], "
         "activations=[\"0@1: 1\"], powerup_state=0, clk=11, ce=12, async=false",
         [](Vyk_MacroFsm& fsm) { fsm.MinimizeTransitions(500, 50); },
         {},
         [](const Vyk_MacroFsm& fsm) { return fsm.GetNbTransition() == 4; }},
        {"unreached states removed",
         "states=[\"00\", \"01\", \"10\", \"11\"], inputs=[\"a\"], outputs=[\"o\", \"p\"], "
         "transitions=[\"0->1: #0\", \"0->0: !#0\", \"1->0: 1\", \"2->3: 1\", \"3->0: 1\"], "
         "activations=[\"0@1: 1\", \"1@3: 1\", \"0@2: 1\"], reset_state=0, clk=11, rst=11, async=true",
         [](Vyk_MacroFsm& fsm) { EXPECT_EQ(2, fsm.RemoveUnreachedStates()); },
         {},
         [](const Vyk_MacroFsm& fsm) { return fsm.GetNbState() == 2; }},
    };
    // The last two rows are checked by counts. Joining a*b with a*!b and dropping the condition 0
    // turns six transitions into four; starting from state 0 only states 0 and 1 are reached, so
    // two of four states go.
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string description = std::string("Vyk_MacroFsm(name=\"f\", ") + c.arguments + ")";
        // The machine alone, to know its pins before and after.
        std::unique_ptr<Vyk_Graph> probe =
            Vyk_ReadTestNetlist("macro M\n  description " + description + "\nend\ntop block t\nend\n");
        // A failed ASSERT leaves the whole test, so later rows do not run; the trace above names
        // the row that stopped it.
        ASSERT_TRUE(probe);
        Vyk_MacroFsm* fsm = MachineOf(*probe);
        ASSERT_TRUE(fsm);
        // Must be written before the rewrite, because Design reads the pins from the live machine
        // and this text has to show the old ones.
        const std::string before = Design(description, *fsm, {});
        c.rewrite(*fsm);
        fsm->UpdatePorts();
        EXPECT_TRUE(c.changed(*fsm));
        std::string rewritten, reason;
        // The rewritten machine goes back to text and is read again below, so the writer has to
        // express the result as well; on failure the reason is printed.
        ASSERT_TRUE(Vyk_TextMacros::Describe(*fsm, &rewritten, &reason)) << reason;
        const std::string after = Design(rewritten, *fsm, c.wiring);

        // Both sides are read afresh from text instead of using the probe, which the rewrite has
        // already altered.
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(before);
        std::unique_ptr<Vyk_Graph> result = Vyk_ReadTestNetlist(after);
        ASSERT_TRUE(original && result) << before << after;
        const Vyk_EquivalenceResult check = Vyk_EquivalenceCheck::Compare(*original, *result);
        EXPECT_TRUE(check.equivalent) << check.ToString() << "\n" << before << after;
        // Guards against an empty comparison, which would count as equivalent without having
        // looked at anything.
        EXPECT_GT(check.comparedBits, 0) << before;
    }
}

// The check is not blind to a machine that changed: a reset pin that acts
// without the transitions' consent is caught.
TEST(MacroFsmRewrite, TheCheckSeesAChangedMachine) {
    // Here r is listed but no condition reads it: from power-up state 0 the machine changes state
    // at every clock, so o alternates 0, 1, 0, 1.
    const std::string before =
        "macro M\n  description Vyk_MacroFsm(name=\"f\", states=[\"0\", \"1\"], inputs=[\"r\"], outputs=[\"o\"], "
        "transitions=[\"0->1: 1\", \"1->0: 1\"], activations=[\"0@1: 1\"], powerup_state=0, clk=11)\nend\n"
        "top block t\n  port in Clk : bit\n  port in r : bit\n  port out o_o : bit\n  inst u M (Clk=Clk, r=r, "
        "o=o_o)\nend\n";
    // Same transitions, but r now drives the reset pin. While r is active the machine is held in
    // state 0 and o stays 0, where the first design keeps toggling.
    const std::string after =
        "macro M\n  description Vyk_MacroFsm(name=\"f\", states=[\"0\", \"1\"], inputs=[\"r\"], outputs=[\"o\"], "
        "transitions=[\"0->1: 1\", \"1->0: 1\"], activations=[\"0@1: 1\"], powerup_state=0, reset_state=0, "
        "reset_input=0, clk=11, rst=11)\nend\n"
        "top block t\n  port in Clk : bit\n  port in r : bit\n  port out o_o : bit\n  inst u M (Clk=Clk, SConst=r, "
        "o=o_o)\nend\n";
    std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(before);
    std::unique_ptr<Vyk_Graph> result = Vyk_ReadTestNetlist(after);
    ASSERT_TRUE(original && result);
    EXPECT_FALSE(Vyk_EquivalenceCheck::Compare(*original, *result).equivalent);
}

// An output made from the equations of others, as the output rules of
// state machine extraction make one: for Mealy outputs as for Moore ones it
// computes what logic over those outputs did.
TEST(MacroFsmRewrite, AnOutputMadeFromEquationsComputesWhatTheirLogicDid) {
    // One pass leaves a and b as Moore outputs, the other lists both as Mealy.
    for (const char* mealy : {"", ", mealy=[\"a\", \"b\"]"}) {
        SCOPED_TRACE(mealy);
        const std::string machine =
            std::string(
                "Vyk_MacroFsm(name=\"f\", states=[\"00\", \"01\", \"10\"], inputs=[\"x\", \"y\"], "
                "outputs=[\"a\", \"b\"]") +
            mealy +
            ", transitions=[\"0->1: #0\", \"0->2: !#0\", \"1->2: 1\", \"2->0: #1\", \"2->2: !#1\"], "
            "activations=[\"0@1: 1\", \"0@2: #1\", \"1@2: 1\", \"1@0: #0\"], powerup_state=0, clk=11)";
        // Shared by both designs so that their top ports agree; in the second one the signals a
        // and b are declared but no longer connected.
        const std::string ports =
            "  port in Clk : bit\n  port in x : bit\n  port in y : bit\n  port out both : bit\n  signal a : bit\n"
            "  signal b : bit\n";
        // The gate g is the logic that the new output has to absorb.
        const std::string before = "macro M\n  description " + machine + "\nend\ntop block t\n" + ports +
                                   "  inst u M (Clk=Clk, x=x, y=y, a=a, b=b)\n  op g AndN (a, b) -> both\nend\n";
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(before);
        ASSERT_TRUE(graph);
        Vyk_MacroFsm* fsm = MachineOf(*graph);
        const StateContainer& outputs = fsm->GetOutputs();
        // Read before a and b are removed. The new output must be of the same kind, since a Moore
        // equation is indexed by the current state and a Mealy one by the state being entered.
        const bool isMealy = outputs.FindFromName("a")->IsMealy();
        ListCondForState selectors;
        selectors.AddSelector(outputs.FindFromName("b")->GetEquation());  // bit 0
        selectors.AddSelector(outputs.FindFromName("a")->GetEquation());  // bit 1
        std::map<int, DomFctTree*> incoming, outgoing;
        // A constant 1 for each state adds no condition of its own, so the result depends on the
        // selectors alone.
        for (int id : fsm->GetStates().GetIds()) incoming[id] = FctTreeFromConst(1);
        // The value 3 has both bits set and so asks for a and b together. In states 0 and 1 one of
        // the two is never on; in state 2 b is on and a follows y, so "both" is on there exactly
        // when y is.
        ASSERT_TRUE(selectors.GetCondForStateId(Vyk_BitVector(3), outgoing, incoming));
        fsm->AddOutput("both", isMealy);
        // The conditions are lent, not handed over: the loop below still frees the trees of both
        // maps.
        for (const auto& entry : outgoing) fsm->AddOutputActivateCond(entry.first, "both", entry.second);
        for (auto* map : {&incoming, &outgoing})
            for (auto& entry : *map) FctTreeFullFree(entry.second);
        // The old outputs can go only now, because the selectors were built on their equations.
        fsm->RemoveOutput("a");
        fsm->RemoveOutput("b");
        fsm->UpdatePorts();
        std::string rewritten, reason;
        ASSERT_TRUE(Vyk_TextMacros::Describe(*fsm, &rewritten, &reason)) << reason;
        const std::string after = "macro M\n  description " + rewritten + "\nend\ntop block t\n" + ports +
                                  "  inst u M (Clk=Clk, x=x, y=y, both=both)\nend\n";
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(before);
        std::unique_ptr<Vyk_Graph> result = Vyk_ReadTestNetlist(after);
        ASSERT_TRUE(original && result);
        const Vyk_EquivalenceResult check = Vyk_EquivalenceCheck::Compare(*original, *result);
        EXPECT_TRUE(check.equivalent) << check.ToString() << "\n" << before << after;
        EXPECT_GT(check.comparedBits, 0);
    }
}

}  // namespace
