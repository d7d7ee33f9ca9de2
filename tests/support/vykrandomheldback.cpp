#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    // Empty while every feature's fault is mended. An entry names the
    // feature and what goes wrong with it on: the seed, the shape, and the
    // values that differ.
    static const std::vector<Vyk_HeldBackFeature> table = {};
    return table;
}

const std::vector<Vyk_RandomFeature>& Vyk_RandomOwnTestFeatures() {
    static const std::vector<Vyk_RandomFeature> features = {Vyk_RandomFeature::DeepChain,
                                                            Vyk_RandomFeature::OpenControls};
    return features;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    for (Vyk_RandomFeature own : Vyk_RandomOwnTestFeatures()) features.Set(own, false);
    return features;
}
