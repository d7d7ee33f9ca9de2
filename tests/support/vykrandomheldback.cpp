#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::PerBitControls, "one netlist in 4000 (seed 1041, with UnknownConstants) knows one bit fewer than the "
                            "original: a counter register with a clock enable, a per-bit asynchronous set from "
                            "inputs and a falling clock, whose enable reads the register back through an encoder; "
                            "not yet traced"},
        {F::SyncReset, "a synchronous load selected by an unknown bit (an uninitialised register) makes every "
                       "bit unknown, also those both choices agree on"},
        {F::UnresetStateMachines, "a state register that powers up unknown keeps known the bits on which every "
                                  "branch of its next-state multiplexer chain agrees; the chain, collapsed and "
                                  "lowered to and-or logic over decoded selectors, makes them unknown"},
        {F::DeepChain, "slow in the per-netlist budget; run it locally"},
        {F::UnknownMemoryWrites,
         "a small memory built as registers gives each word one register whose clock enable (or latch gate) "
         "is the OR of the hits of the writes that reach it and whose data is their priority choice with the "
         "hold left out; when a later write's hit reads unknown and an earlier one surely misses, the data "
         "still blurs the earlier write's data in, so bits on which the word and the later write agree read "
         "unknown (seeds 177, 293, 386 of 500; never a different known value). No form without the "
         "register's own value in its data keeps them all"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
