#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    // Empty while every feature's fault is mended. An entry names the
    // feature and what goes wrong with it on: the seed, the shape, and the
    // values that differ.
    static const std::vector<Vyk_HeldBackFeature> table = {
        {Vyk_RandomFeature::UndrivenReaders,
         "seed 2243 (and 2944, 5267, 5441, 5575 with the released-bit features): a register whose clock enable "
         "nothing drives becomes a register macro with ClkEn on that net and a sync clear through a gate reading "
         "it; the check draws the net's value anew for the macro pin and for the gate, so the register loads "
         "where the gate says it clears (the original reads one value there). Mended by reading one value per "
         "net and step at macro pins too"},
    };
    return table;
}

const std::vector<Vyk_RandomFeature>& Vyk_RandomOwnTestFeatures() {
    static const std::vector<Vyk_RandomFeature> features = {Vyk_RandomFeature::DeepChain};
    return features;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    for (Vyk_RandomFeature own : Vyk_RandomOwnTestFeatures()) features.Set(own, false);
    return features;
}
