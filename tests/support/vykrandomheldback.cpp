#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::InitValues, "one netlist in 500 (seed 78) still starts with unknown bits where the original's "
                        "initial values are known; not yet traced"},
        {F::Compare, "one netlist in 500 (seed 268) makes unknown two bits of a comparison result the original "
                     "knows at the first cycle; not yet traced"},
        {F::UnknownConstants, "one netlist in 500 (seed 56) makes an unknown constant bit reach a bit the "
                              "original knows; not yet traced"},
        {F::PerBitControls, "a register split per bit reads its integer data, driven by an Aggregate of "
                            "another type (a modulo's widened low bits), with a bit in two places"},
        {F::SyncReset, "a synchronous load selected by an unknown bit (an uninitialised register) makes every "
                       "bit unknown, also those both choices agree on"},
        {F::DeepChain, "slow in the per-netlist budget; run it locally"},
        {F::Memories, "with RAM inference in the flow, six netlists in 500 differ after memories were built as "
                      "registers: the memory builder alone makes known bits unknown (seeds 178, 329, 340), the "
                      "rest of the flow loses known bits of the registers and latches built (seeds 54, 196, "
                      "473: the memory built, and the RAM generation itself, compute what the memory did)"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
