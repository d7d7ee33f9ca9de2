// The features of the random netlists that CI leaves out while the fault
// each one hits is not mended. When a mend lands, delete its entry and the
// random test covers the feature from then on.
#ifndef VYK_TESTS_SUPPORT_RANDOMHELDBACK_H
#define VYK_TESTS_SUPPORT_RANDOMHELDBACK_H

#include "vykrandomnetlist.h"

#include <vector>

struct Vyk_HeldBackFeature {
    Vyk_RandomFeature feature;
    const char* fault;  // what goes wrong with the feature on
};

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures();

// Features the bulk seeds leave to a test of their own, which CI runs: on
// in every netlist they would take the bulk's time (a chain of thousands of
// operators in each of 600 netlists), or change the netlists of the seeds
// the bulk has checked all along (open control pins).
const std::vector<Vyk_RandomFeature>& Vyk_RandomOwnTestFeatures();

// Every feature but the held-back ones and those with a test of their own.
Vyk_RandomFeatures Vyk_RandomFeaturesForCi();

#endif
