// The graph checks the flow runs under VYK_VERIFIC_CHECK, as one set that
// the flow and whoever else wants them (the test harness after every step)
// run alike. They run in two passes, the memory nodes last: a graph that
// fails the first pass is not looked at further by the flow.
//
//   Vyk_GraphChecks checks;
//   for (int pass = 0; pass < Vyk_GraphChecks::kPasses; ++pass)
//       for (const Vyk_GraphCheckFailure& f : checks.Run(pass, graph)) ...
#ifndef VYK_CHECKERS_VYKGRAPHCHECKS_H
#define VYK_CHECKERS_VYKGRAPHCHECKS_H

#include "port/vykstring.h"

#include <vector>

class Vyk_Graph;
class Vyk_HierBlock;

// One checker that rejected nodes: its rule and one text per node.
struct Vyk_GraphCheckFailure {
    Port::StringBase<char> message;
    std::vector<Port::StringBase<char>> texts;
};

class Vyk_GraphChecks {
public:
    static const int kPasses = 2;

    // The failing checkers of the pass, in registration order. On a graph
    // the walk ends with a cleaning pass (the graph walk's own); on a block
    // nothing is changed.
    std::vector<Vyk_GraphCheckFailure> Run(int pass, Vyk_Graph* graph) const;
    std::vector<Vyk_GraphCheckFailure> Run(int pass, Vyk_HierBlock* block) const;
};

#endif
