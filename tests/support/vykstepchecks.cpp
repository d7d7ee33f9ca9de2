/*
 * Runs the graph checks on a block after each step of a flow and keeps the failures that the input
 * did not already show. The constructor first records the rules the whole graph breaks, then sets
 * an observer that hands each block and step name to Check. Check drops failures of the recorded
 * rules and repeats, and Report joins the rest, one a line.
 */
#include "support/vykstepchecks.h"

#include "checkers/vykgraphchecks.h"
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"

Vyk_StepGraphChecks::Vyk_StepGraphChecks(Vyk_BasicFlow& flow, Vyk_Graph& graph) : m_flow(flow) {
    for (const Failure& failure : GraphFailures(graph)) m_inputRules.insert(failure.rule);
    m_flow.SetStepObserver([this](Vyk_HierBlock* block, const std::string& step) { Check(block, step); });
}

// The observer holds `this`, so it must go before the object does; the flow must still exist here.
Vyk_StepGraphChecks::~Vyk_StepGraphChecks() { m_flow.SetStepObserver(nullptr); }

std::string Vyk_StepGraphChecks::Report() const {
    std::string report;
    for (const std::string& failure : m_failures) report += failure + "\n";
    return report;
}

void Vyk_StepGraphChecks::Check(Vyk_HierBlock* block, const std::string& step) {
    for (const Failure& failure : BlockFailures(block)) {
        // The match is by rule alone: one node failing in the input silences that rule for every
        // node and block.
        if (m_inputRules.count(failure.rule)) continue;
        const std::string text = failure.rule + ": " + failure.node;
        // The key leaves out step and block, so a failure that lasts through later steps is kept
        // once, under the first.
        if (m_reported.insert(text).second)
            m_failures.push_back("after " + step + " on block " + block->GetName() + ": " + text);
    }
}

std::vector<Vyk_StepGraphChecks::Failure> Vyk_StepGraphChecks::GraphFailures(const Vyk_Graph& graph) {
    std::vector<Vyk_HierBlock*> blocks{graph.GetTopNode()};
    for (auto itr = graph.GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) blocks.push_back(block);
    std::vector<Failure> failures;
    // A null top block is skipped.
    for (Vyk_HierBlock* block : blocks)
        if (block)
            for (const Failure& failure : BlockFailures(block)) failures.push_back(failure);
    return failures;
}

std::vector<Vyk_StepGraphChecks::Failure> Vyk_StepGraphChecks::BlockFailures(Vyk_HierBlock* block) {
    std::vector<Failure> failures;
    const Vyk_GraphChecks checks;
    for (int pass = 0; pass < Vyk_GraphChecks::kPasses; ++pass)
        for (const Vyk_GraphCheckFailure& failure : checks.Run(pass, block))
            for (const Port::StringBase<char>& node : failure.texts)
                failures.push_back(Failure{failure.message.c_str(), node.c_str()});
    return failures;
}

bool Vyk_RunFlowCheckingSteps(Vyk_Graph& graph, std::string& report) {
    Vyk_BasicFlow flow;
    // Declared after the flow, so destroyed before it.
    const Vyk_StepGraphChecks checks(flow, graph);
    const bool ran = flow.Run(&graph);
    report = checks.Report();
    return ran;
}
