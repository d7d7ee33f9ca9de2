#include "netlist/vykmemorywrites.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"

#include <algorithm>

bool Vyk_MemoryWrites::Before(const Vyk_Node& a, const Vyk_Node& b) { return a.GetId() < b.GetId(); }

// A memory's driver list mostly holds its writes in creation order already;
// a rewrite that reconnects one is what the sort is for.
std::vector<Vyk_HdlOperator::MemoryElement*> Vyk_MemoryWrites::InOrder(const Vyk_Edge& memory) {
    std::vector<Vyk_HdlOperator::MemoryElement*> writes;
    for (const Vyk_Port* port : memory.GetSrcPorts())
        if (auto* write = dynamic_cast<Vyk_HdlOperator::MemoryElement*>(port->GetNode())) writes.push_back(write);
    std::stable_sort(writes.begin(), writes.end(), [](const Vyk_Node* a, const Vyk_Node* b) { return Before(*a, *b); });
    return writes;
}
