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
        {F::NotStateConditions,
         "a state machine transition chosen through a Not of its condition: the extracted machine reads 'X' or "
         "another value where the original knows the state's outputs (about one netlist in eleven; "
         "randomfindings/fsm_transition_through_not_loses_condition)"},
        {F::IntegerFsmOutputs,
         "a state machine output of integer type (a multiplexer of integer constants): the extracted machine "
         "drives it with one bit, the written netlist does not read back, or an internal error says the "
         "two-bit signal and a one-bit constant cannot be joined (one netlist in fifteen; "
         "randomfindings/fsm_integer_output_mux_made_one_bit)"},
        {F::FsmConditions,
         "a state machine transition taken while another register equals a constant: the extracted machine's "
         "state differs from the original's (one netlist in eighty; "
         "randomfindings/fsm_condition_on_other_register)"},
        {F::PinNames,
         "state machine signals and inputs named like the machine macro's pins (Clk, ClkEn, AConst, SConst): "
         "the extracted machine computes other outputs (one netlist in fourteen; "
         "randomfindings/fsm_signals_named_like_pins)"},
        {F::ZConstants,
         "a 'Z' constant among a multiplexer's data inputs, loaded into a register or a memory: the rewritten "
         "design reads 'X' where the original holds 'Z' (one netlist in sixty; "
         "randomfindings/mux_z_constant_into_register)"},
        {F::SharedOperands,
         "two sums sharing an operand under a multiplexer whose selector reads unknown: the shared sum reads "
         "wholly unknown where the multiplexer keeps the bits both sums agree on (the fault of PerBitControls; "
         "one netlist in 170)"},
        {F::MemoryBounds,
         "memories with offset or negative bounds given ORIG_DEPTH without FULL_RANGE (array(5 to 20)): the "
         "rewritten read gives 'X' where the original reads a word (one netlist in thirty; "
         "randomfindings/memory_offset_bounds_depth_alone)"},
        {F::MemoryInstances,
         "a memory read inside a child block through an input port of the memory's type: the rewritten read "
         "gives 'X' where the original reads a word (one netlist in four). Of a memory no write drives, the "
         "original's read itself gives 'Z' there, not the contents (randomfindings/memory_read_in_child_block)"},
        {F::WriteEnableMux,
         "a memory write enabled by NOT(sel ? we : '0'): the RAM takes sel as its enable and we, active low, as "
         "its write enable, so it does not write while sel is '0' as the original does (one netlist in a "
         "hundred; randomfindings/memory_write_enable_not_of_gated_mux)"},
        {F::VariableMemories,
         "a memory that stands for a variable, read later in the process that writes it: a rewritten read gives "
         "another known value than the writes before it leave (one netlist in forty; "
         "randomfindings/memory_variable_read_after_write)"},
        {F::WideAddresses,
         "a memory of a few words written through an address of 20 bits and more (its high bits zero): the "
         "RAM built has 2^20 words or more and the written netlist does not read back (one netlist in 250; "
         "randomfindings/memory_wide_address_huge_ram)"},
        {F::WholeMemoryReads,
         "a memory signal read whole (a port on it or a Buffer of it) beside its word reads: once the reads are "
         "built the whole read gives 'Z' or 'X' where the original gives the memory's words (one netlist in "
         "eight; randomfindings/memory_whole_read_beside_word_read)"},
    };
    return table;
}

Vyk_RandomFeatures Vyk_RandomFeaturesForCi() {
    Vyk_RandomFeatures features = Vyk_RandomFeatures::All();
    for (const Vyk_HeldBackFeature& held : Vyk_RandomHeldBackFeatures()) features.Set(held.feature, false);
    return features;
}
