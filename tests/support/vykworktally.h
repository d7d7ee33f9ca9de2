// The measure of the growth checks: the work a step under test did,
// counted by the library itself.
//
// A check that a flow grows linearly runs it at two sizes and compares the
// work. Two counts make the work: the netlist steps the graphs counted
// (Vyk_WorkMeter) and the decision-diagram nodes the package made. Both
// are the same on every run of one input, so a bound holds on a loaded
// machine and under the sanitizers alike, and a small design stands as far
// above noise as a large one: there is none.
#ifndef VYK_TESTS_SUPPORT_VYKWORKTALLY_H
#define VYK_TESTS_SUPPORT_VYKWORKTALLY_H

#include <cstdint>
#include <utility>
#include <vector>

class Vyk_Graph;

class Vyk_WorkTally {
public:
    // Starts at once: the decision-diagram nodes made from now on count.
    Vyk_WorkTally();

    // The graph's steps count from now on.
    void Watch(const Vyk_Graph& graph);
    // All the graph's steps count, from the graph's making: for a graph
    // made under the tally, such as one read from a text.
    void WatchWhole(const Vyk_Graph& graph);

    // The work done since the start: the watched graphs' steps and the
    // decision-diagram nodes made. The graphs must still exist.
    uint64_t Steps() const;

private:
    long m_diagramNodesAtStart;
    std::vector<std::pair<const Vyk_Graph*, uint64_t>> m_graphs;
};

#endif
