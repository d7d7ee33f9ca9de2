#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::PerBitControls, "a register split per bit keeps the multiplexer of its data, and resource sharing "
                            "moves it under the adder (q + 1 or q becomes q + (s ? 1 : 0)); with the selector "
                            "unknown the sum reads wholly unknown, where the multiplexer keeps the bits q and "
                            "q + 1 agree on (seed 1041 with UnknownConstants, one in 4000)"},
        {F::SyncReset, "a synchronous load above a clock enable, its selector unknown (an uninitialised "
                       "register): the register, given one clock enable, takes the data with the hold replaced, "
                       "so bits on which the held word and the load agree read unknown; no form with one enable "
                       "and without the register's own value in its data keeps them"},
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
