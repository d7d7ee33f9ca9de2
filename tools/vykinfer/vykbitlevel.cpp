/*
 * Builds a new graph beside the inferred one: properties first, then the converted design.
 */
#include "vykbitlevel.h"

#include "bustobit/vykbustobit.h"
#include "netlist/vykgraph.h"

std::unique_ptr<Vyk_Graph> Vyk_ConvertToBitLevel(Vyk_Graph& graph) {
    // Owned from the start, so a Vyk_SessionEnd thrown during conversion frees it.
    std::unique_ptr<Vyk_Graph> bits(new Vyk_Graph);
    Vyk_PropertyHelper::CopyProperties(bits.get(), &graph);
    Vyk_BusToBitConverter(&graph, bits.get()).Convert();
    return bits;
}
