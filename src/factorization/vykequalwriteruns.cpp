#include "factorization/vykequalwriteruns.h"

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

bool Vyk_EqualWriteRuns::IsMemoryWrite(const Vyk_Node* node) {
    return dynamic_cast<const Vyk_HdlOperator::ClockedMemoryWrite*>(node) ||
           dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(node);
}

void Vyk_EqualWriteRuns::SplitAtOtherWrites(Vyk_EquivalenceClassList& classes) {
    OrderByMemory known;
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

// Each memory's order is taken once per split, however many classes write
// it.
const Vyk_MemoryWriteOrder& Vyk_EqualWriteRuns::OrderOf(const Vyk_Edge* memory, OrderByMemory& known) {
    std::unique_ptr<Vyk_MemoryWriteOrder>& order = known[memory];
    if (!order) order.reset(new Vyk_MemoryWriteOrder(*memory));
    return *order;
}

// Writes of another memory than the first one's, which the kind equality
// does not admit, are left out rather than merged. The writes of a class
// land on one spot, so a run may go on past the writes between two of them
// when none of those meets the pair.
void Vyk_EqualWriteRuns::AppendRuns(const Vyk_EquivalenceClass& writes, OrderByMemory& known,
                                    Vyk_EquivalenceClassList& runs) {
    const Vyk_Edge* memory = MemoryOf(writes.front());
    if (!memory) return;
    const Vyk_MemoryWriteOrder& order = OrderOf(memory, known);
    std::vector<Vyk_Node*> placed;
    for (Vyk_Node* write : writes)
        if (MemoryOf(write) == memory && order.Holds(write)) placed.push_back(write);
    std::sort(placed.begin(), placed.end(),
              [&order](const Vyk_Node* a, const Vyk_Node* b) { return order.TakesEffectBefore(a, b); });
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        while (end < placed.size() &&
               order.MayMoveLast({placed[end - 1], placed[end]}, Vyk_MemoryWriteOrder::Reach::ITS_LAST_MEMBER))
            ++end;
        if (end - start >= 2) {
            runs.emplace_back();
            for (size_t i = start; i < end; ++i) runs.back().push_back(placed[i]);
        }
        start = end;
    }
}
