#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::InitValues, "a register output joined with a rewritten operator's output loses its initial value"},
        {F::Compare, "a comparison whose output becomes a register's synchronous control is reported after "
                     "its macro is gone: the report reads a freed description (crash)"},
        {F::MixedCompare, "an Equal against a constant of another sign reads the constant by the constant's "
                          "own type, not by the Equal's"},
        {F::UnknownConstants, "unknown constant bits spread to bits the original knows: the synchronous control "
                              "walk and multiplexer chains keep an unknown input over a defined one"},
        {F::PerBitControls, "a register split per bit reads its integer data, driven by an Aggregate of "
                            "another type (a modulo's widened low bits), with a bit in two places"},
        {F::UnclockedRegisters, "a register with an open clock and a synchronous control multiplexer loses what "
                                "its asynchronous reset makes known"},
        {F::SyncReset, "a synchronous load selected by an unknown bit (an uninitialised register) makes every "
                       "bit unknown, also those both choices agree on"},
        {F::DeepChain, "slow in the per-netlist budget; run it locally"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
