// The writes of a memory in the order they take effect. Of two writes of
// one word at one clock edge the later one decides, and later is later in
// creation: the block's node order, which is the order of their lines in a
// netlist text and the order in which the equivalence check's evaluator
// applies them (docs/operators.md, "Memories"). Everything that orders a
// memory's writes asks here; the rules that merge or move writes ask
// through the memory inference's order model (Vyk_MemoryWriteOrder).
#ifndef VYK_NETLIST_VYKMEMORYWRITES_H
#define VYK_NETLIST_VYKMEMORYWRITES_H

#include <vector>

class Vyk_Edge;
class Vyk_Node;

namespace Vyk_HdlOperator {
class MemoryElement;
}

class Vyk_MemoryWrites {
public:
    // The memory elements that drive the memory, first to take effect first.
    static std::vector<Vyk_HdlOperator::MemoryElement*> InOrder(const Vyk_Edge& memory);
    // Whether write a takes effect before write b of one memory.
    static bool Before(const Vyk_Node& a, const Vyk_Node& b);
};

#endif
