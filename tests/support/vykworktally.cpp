/*
 * Measures work as differences: Steps subtracts the readings taken earlier from the current
 * counters, each graph's base being its step count when watched, or 0 to count it whole.
 */
#include "support/vykworktally.h"

#include "boolfn/vykbdd.h"
#include "netlist/vykgraph.h"

Vyk_WorkTally::Vyk_WorkTally() : m_diagramNodesAtStart(bfun::BddManager::NodesMade()) {}

void Vyk_WorkTally::Watch(const Vyk_Graph& graph) { m_graphs.emplace_back(&graph, graph.GetWork().Steps()); }

void Vyk_WorkTally::WatchWhole(const Vyk_Graph& graph) { m_graphs.emplace_back(&graph, 0); }

uint64_t Vyk_WorkTally::Steps() const {
    uint64_t steps = static_cast<uint64_t>(bfun::BddManager::NodesMade() - m_diagramNodesAtStart);
    for (const auto& graph : m_graphs) steps += graph.first->GetWork().Steps() - graph.second;
    return steps;
}
