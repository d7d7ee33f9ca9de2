/*
 * Breaks each class of memory writes into runs that no other driver interrupts, and passes the
 * other classes through. SplitAtOtherWrites recognises a write class by its first node, AppendRuns
 * sorts it by driver position and cuts it at the gaps, and DriverPositions supplies those
 * positions from a cache shared by the whole split. The caller's list is replaced only at the end.
 */
#include "factorization/vykmemorywriteorder.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const Vyk_Edge* MemoryOf(const Vyk_Node* write) {
    const Vyk_Port* out = write->GetOutPort(0);
    return out ? out->GetSignal() : nullptr;
}

}  // namespace

// A null node answers false, since dynamic_cast of null gives null.
bool Vyk_MemoryWriteOrder::IsMemoryWrite(const Vyk_Node* node) {
    return dynamic_cast<const Vyk_HdlOperator::ClockedMemoryWrite*>(node) ||
           dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(node);
}

void Vyk_MemoryWriteOrder::SplitAtOtherWrites(Vyk_EquivalenceClassList& classes) {
    // The cache lives for one call only, so a later split reads the drivers afresh.
    PositionsByMemory known;
    Vyk_EquivalenceClassList split;
    split.reserve(classes.size());
    for (Vyk_EquivalenceClass& group : classes) {
        if (!group.empty() && IsMemoryWrite(group.front())) {
            AppendRuns(group, known, split);
        } else {
            split.push_back(std::move(group));
        }
    }
    classes.swap(split);
}

// Each memory's drivers are listed once per split, however many classes
// write it.
const Vyk_MemoryWriteOrder::Positions& Vyk_MemoryWriteOrder::DriverPositions(const Vyk_Edge* memory,
                                                                             PositionsByMemory& known) {
    auto found = known.find(memory);
    if (found != known.end()) return found->second;
    Positions& positions = known[memory];
    const std::vector<Vyk_Port*>& drivers = memory->GetSrcPorts();
    // Every driver takes a number, whatever its kind, so a foreign one leaves a gap between two
    // writes. For a node that drives the memory through several ports, emplace keeps the first
    // position.
    for (size_t i = 0; i < drivers.size(); ++i) positions.emplace(drivers[i]->GetNode(), i);
    return positions;
}

// Writes of another memory than the first one's, which the kind equality
// does not admit, are left out rather than merged.
void Vyk_MemoryWriteOrder::AppendRuns(const Vyk_EquivalenceClass& writes, PositionsByMemory& known,
                                      Vyk_EquivalenceClassList& runs) {
    const Vyk_Edge* memory = MemoryOf(writes.front());
    // A class whose first write has no output signal has no order to go by and yields no run, so
    // it disappears from the list.
    if (!memory) return;
    const Positions& positions = DriverPositions(memory, known);
    std::vector<std::pair<size_t, Vyk_Node*>> placed;
    for (Vyk_Node* write : writes) {
        const auto found = positions.find(write);
        if (found != positions.end() && MemoryOf(write) == memory) placed.emplace_back(found->second, write);
    }
    std::sort(placed.begin(), placed.end());
    // Writes at positions 0, 1 and 3 give one run of 0 and 1; the write at 3 stands alone behind
    // the gap at 2 and is dropped.
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        while (end < placed.size() && placed[end].first == placed[end - 1].first + 1) ++end;
        if (end - start >= 2) {
            runs.emplace_back();
            for (size_t i = start; i < end; ++i) runs.back().push_back(placed[i].second);
        }
        start = end;
    }
}
