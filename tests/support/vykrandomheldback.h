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

// Every feature but the held-back ones.
Vyk_RandomFeatures Vyk_RandomFeaturesForCi();

#endif
