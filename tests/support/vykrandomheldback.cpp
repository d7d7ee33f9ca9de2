#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::UnknownConstants, "one netlist in 500 (seed 473) makes a register's word unknown where the "
                              "original knows it; not yet traced"},
        {F::PerBitControls, "a register split per bit reads its integer data, driven by an Aggregate of "
                            "another type (a modulo's widened low bits), with a bit in two places"},
        {F::SyncReset, "a synchronous load selected by an unknown bit (an uninitialised register) makes every "
                       "bit unknown, also those both choices agree on"},
        {F::UnresetStateMachines, "a state register that powers up unknown keeps known the bits on which every "
                                  "branch of its next-state multiplexer chain agrees; the chain, collapsed and "
                                  "lowered to and-or logic over decoded selectors, makes them unknown"},
        {F::DeepChain, "slow in the per-netlist budget; run it locally"},
        {F::Memories, "with RAM inference in the flow, three netlists in 500 (seeds 177, 293, 386) know fewer "
                      "bits than the original, never a different known value: where a write of a memory built as "
                      "registers has an unknown enable and another write reaches the same word, the latch's data "
                      "choice starts from the first write's data, and the clock enable taken out of a register's "
                      "load chain replaces the hold with that data, so a write that surely misses blurs the word"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
