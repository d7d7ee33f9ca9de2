// The properties the inference puts on a block, its operators and its
// signals to remember what it did while it works on the block: they mean
// nothing to the tool that reads the result, so the flow takes them off
// when the block is done, and no written netlist carries them.
#ifndef VYK_FLOW_VYKWORKINGMARKS_H
#define VYK_FLOW_VYKWORKINGMARKS_H

#include <string>
#include <vector>

class Vyk_HierBlock;

class Vyk_WorkingMarks {
public:
    // The mark names: the clock-enable marking of a block (ce_mux_marked),
    // the selector bounds (boundary_sig, boundary_inf, boundary_sup), the
    // frozen factorization hash (hash_fact), the covered memory elements
    // (ram_covered) and the once-only RAM messages (Msg<id>), the
    // clock-enable tree counts, the refused state machines already
    // reported, the resource-sharing records.
    static const std::vector<std::string>& Names();

    // Removes every mark from the block itself, its nodes and its signals,
    // whatever the letter case of the name; in one pass over them.
    static void Strip(Vyk_HierBlock* block);
};

#endif
