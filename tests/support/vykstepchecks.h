// The flow's graph checks (slice bounds, node inputs and the rest it runs
// under VYK_VERIFIC_CHECK) made on a block after every step of a flow, so
// that a rewrite that breaks the graph is named by its step rather than
// found later as a netlist the reader refuses.
//
//   Vyk_StepGraphChecks checks(flow, *graph);   // before flow.Run(graph)
//   flow.Run(graph);
//   EXPECT_EQ("", checks.Report());
//
// A rule the input already breaks is not checked after the steps: a step
// that builds on an undriven signal of the input breaks it again without
// any fault of its own. Each failure is reported once, by the first step
// after which it shows.
#ifndef VYK_TESTS_SUPPORT_VYKSTEPCHECKS_H
#define VYK_TESTS_SUPPORT_VYKSTEPCHECKS_H

#include <set>
#include <string>
#include <vector>

class Vyk_BasicFlow;
class Vyk_Graph;
class Vyk_HierBlock;

class Vyk_StepGraphChecks {
public:
    // Takes the failures the graph has now and sets the flow's step
    // observer; the destructor removes it.
    Vyk_StepGraphChecks(Vyk_BasicFlow& flow, Vyk_Graph& graph);
    ~Vyk_StepGraphChecks();
    Vyk_StepGraphChecks(const Vyk_StepGraphChecks&) = delete;
    Vyk_StepGraphChecks& operator=(const Vyk_StepGraphChecks&) = delete;

    // Each failure a step brought: "after <step> on block <name>: <rule>:
    // <node>", in the order found.
    const std::vector<std::string>& GetFailures() const { return m_failures; }
    // The failures, one a line; empty when every step kept the graph sound.
    std::string Report() const;

    // Checks the block as after the named step.
    void Check(Vyk_HierBlock* block, const std::string& step);

    struct Failure {
        std::string rule, node;
    };
    // What the checks find on every block of the graph, the top first.
    static std::vector<Failure> GraphFailures(const Vyk_Graph& graph);

private:
    static std::vector<Failure> BlockFailures(Vyk_HierBlock* block);

    Vyk_BasicFlow& m_flow;
    std::set<std::string> m_inputRules;
    std::set<std::string> m_reported;
    std::vector<std::string> m_failures;
};

// Runs a flow of its own on the graph with the checks: Run's result, and
// the checks' report in `report` (empty when every step kept the graph
// sound).
bool Vyk_RunFlowCheckingSteps(Vyk_Graph& graph, std::string& report);

#endif
