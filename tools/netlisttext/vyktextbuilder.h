#ifndef VYK_NETLISTTEXT_TEXTBUILDER_H
#define VYK_NETLISTTEXT_TEXTBUILDER_H

#include "netlisttext/vyktextsyntax.h"

class Vyk_Graph;

// Builds the graph that a parsed netlist describes, checking what only the
// whole netlist can tell: names, drivers, widths against ports and
// operators, the hierarchy.
//
// Order of creation, which the writer relies on to write a stable text:
// the blocks in file order (the top block apart), then in each block the
// signals that block ports make implicitly (port order), the declared
// signals (file order), and the nodes (file order), each operator's output
// signal joining its declared signal or, when undeclared, taking its name.
class Vyk_TextGraphBuilder {
public:
    // Fills an empty graph. Throws Vyk_TextFailure at the first error; the
    // graph is then half built and must be dropped. Each node line leaves
    // the netlist once it is built (the netlist's blocks end without
    // nodes), so the parsed form and the graph are not held whole at once.
    static void Build(Vyk_TextNetlist& netlist, Vyk_Graph& graph);
};

#endif
