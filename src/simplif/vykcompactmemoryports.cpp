/*
 * Runs a memory rule in repeated passes and tells it whether merged writes may take a new place in
 * the memory's write order. RunPasses binds the memory, then has the derived rule collect, rewrite
 * and forget its ports until a pass ends without SetChanged. The write order is built on first use
 * and shared by the queries, which answer false while no memory is set.
 */
#include "simplif/vykcompactmemoryports.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <algorithm>

using namespace Vyk_HdlOperator;

void Vyk_CompactMemoryPorts::SetMemory(Vyk_Edge* memory, Vyk_HierBlock* block) {
    m_memory = memory;
    m_block = block;
    // With a last id of 40 the mark is 41: node 41 and later ones count as made in this pass.
    m_firstNewNode = block ? block->GetLastId() + 1 : 0;
    m_order.reset();
}

void Vyk_CompactMemoryPorts::RunPasses(Vyk_Edge* memory, Vyk_HierBlock* block) {
    do {
        m_changed = false;
        SetMemory(memory, block);
        Collect();
        Compact();
        Clear();
    } while (m_changed);
}

namespace {
Vyk_MemoryWriteOrder::Group NodesOf(const std::vector<ClockedMemoryWrite*>& group) {
    return Vyk_MemoryWriteOrder::Group(group.begin(), group.end());
}
}  // namespace

const Vyk_MemoryWriteOrder& Vyk_CompactMemoryPorts::WriteOrder() const {
    if (!m_order)
        m_order.reset(m_memory ? new Vyk_MemoryWriteOrder(*m_memory, m_firstNewNode) : new Vyk_MemoryWriteOrder());
    return *m_order;
}

bool Vyk_CompactMemoryPorts::MayMoveWritesLast(const std::vector<ClockedMemoryWrite*>& group) const {
    return m_memory && WriteOrder().MayMoveLast(NodesOf(group));
}

bool Vyk_CompactMemoryPorts::GroupOwnsItsBits(const std::vector<ClockedMemoryWrite*>& group) const {
    return m_memory && WriteOrder().MeetsNoOtherWrite(NodesOf(group));
}

bool Vyk_CompactMemoryPorts::NoMadeWriteMeets(const std::vector<ClockedMemoryWrite*>& group) const {
    if (!m_memory) return false;
    for (auto it = m_memory->GetSrcPortItr(); it.More();) {
        const auto* made = dynamic_cast<const MemoryElement*>(it.GetAndIncrement()->GetNode());
        // Older writes are left to WriteOrder, which knows them; this walk looks only at what the
        // order leaves out.
        if (!made || made->GetId() < m_firstNewNode) continue;
        if (std::find(group.begin(), group.end(), made) != group.end()) continue;
        for (const ClockedMemoryWrite* write : group)
            if (Vyk_WriteSpot::Of(*write).Meets(Vyk_WriteSpot::Of(*made))) return false;
    }
    return true;
}
