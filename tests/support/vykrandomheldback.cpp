#include "vykrandomheldback.h"

const std::vector<Vyk_HeldBackFeature>& Vyk_RandomHeldBackFeatures() {
    using F = Vyk_RandomFeature;
    static const std::vector<Vyk_HeldBackFeature> table = {
        {F::WordRegisters, "a register of an array of words becomes a register macro of the outer range only: "
                           "the written netlist is refused (D wider than the macro's port)"},
        {F::InitValues, "a register output joined with a rewritten operator's output loses its initial value"},
        {F::IntegerStorage, "a latch of integer type becomes a one-bit latch macro (written netlist refused); "
                            "register and tristate mergers on integer-typed elements"},
        {F::MultidrivenControls, "a latch reset, set or gate driven by several tristates is left unconnected"},
        {F::OpenInputs, "a comparison with an open operand becomes a comparator macro with a zero-width operand"},
        {F::Retype, "joins of same-width signals of another sign, direction or bounds (a buffer, a conversion "
                    "buffer, a + 0) change what the readers of the survivor compute or make them unbuildable"},
        {F::MixedOperands, "a bit-wise or arithmetic rewrite (x xor x xor y, a + 0) or a multiplexer fold joins "
                           "its output with an operand of another type of that width"},
        {F::Modulo, "a modulo by a power of two becomes the dividend's low bits joined with its output, of "
                    "other bounds: readers indexing the output are refused in the written netlist"},
        {F::ConstSelector, "a multiplexer folded on a constant selector joins signals of different types"},
        {F::Compare, "a comparison whose output becomes a register's synchronous control is reported after "
                     "its macro is gone: the report reads a freed description (crash)"},
        {F::MixedCompare, "an Equal against a constant of another sign reads the constant by the constant's "
                          "own type, not by the Equal's"},
        {F::RepeatedMemoryWrites, "identical memory writes are merged across a different write to the same memory"},
        {F::UnknownConstants, "unknown constant bits spread to bits the original knows: the synchronous control "
                              "walk and multiplexer chains keep an unknown input over a defined one"},
        {F::PerBitControls, "per-bit reset and set of a register are paired by index, not by position, when "
                            "their bounds differ"},
        {F::UnclockedRegisters, "a register with an open clock and a synchronous control multiplexer loses what "
                                "its asynchronous reset makes known"},
        {F::Encoder, "a priority encoder whose selectors repeat and whose inputs come from an arithmetic cone "
                     "of a register without initial value stays unknown where the original is known "
                     "(not classified yet)"},
        {F::DeepChain, "slow in the per-netlist budget; run it locally"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
