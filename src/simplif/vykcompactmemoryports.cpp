#include "simplif/vykcompactmemoryports.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

#include <algorithm>

using namespace Vyk_HdlOperator;

void Vyk_CompactMemoryPorts::SetMemory(Vyk_Edge* memory, Vyk_HierBlock* block) {
    m_memory = memory;
    m_block = block;
    m_firstNewNode = block ? block->GetLastId() + 1 : 0;
    m_layout.reset();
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
// The address Aggregate's inputs when the address ends with a constant.
bool SplitSlicedAddress(const MemoryElement& element, std::vector<Vyk_Edge_Ptr>& parts, Vyk_HdlConst& last) {
    const Vyk_Edge_Ptr address = element.GetAddressInput();
    const auto* aggregate = Vyk_SoleDriver<const Aggregate>(address.get());
    if (!aggregate || aggregate->GetNbInputs() < 2) return false;
    parts = aggregate->GetInputEdges();
    const Vyk_Edge_Ptr rank = parts.back();
    parts.pop_back();
    return Base::ConstValueOf(rank.get(), last);
}
}  // namespace

bool Vyk_CompactMemoryPorts::DisjointWrites(const MemoryElement& a, const MemoryElement& b) {
    std::vector<Vyk_Edge_Ptr> partsA, partsB;
    Vyk_HdlConst lastA, lastB;
    if (!SplitSlicedAddress(a, partsA, lastA) || !SplitSlicedAddress(b, partsB, lastB)) return false;
    return partsA == partsB && a.GetDataWidth() == b.GetDataWidth() &&
           lastA.GetText().size() == lastB.GetText().size() && lastA.GetText() != lastB.GetText();
}

bool Vyk_CompactMemoryPorts::MayMoveWritesLast(const std::vector<ClockedMemoryWrite*>& group) const {
    if (group.empty() || !m_memory) return false;
    uint64_t first = group.front()->GetId();
    for (const ClockedMemoryWrite* write : group) first = std::min(first, write->GetId());
    return NoOtherWriteAfter(group, first);
}

bool Vyk_CompactMemoryPorts::GroupOwnsItsBits(const std::vector<ClockedMemoryWrite*>& group) const {
    return !group.empty() && m_memory && NoOtherWriteAfter(group, 0);
}

bool Vyk_CompactMemoryPorts::NoMadeWriteMeets(const std::vector<ClockedMemoryWrite*>& group) const {
    if (!m_memory) return false;
    for (auto it = m_memory->GetSrcPortItr(); it.More();) {
        const auto* made = dynamic_cast<const MemoryElement*>(it.GetAndIncrement()->GetNode());
        if (!made || made->GetId() < m_firstNewNode) continue;
        if (std::find(group.begin(), group.end(), made) != group.end()) continue;
        for (const ClockedMemoryWrite* write : group)
            if (!DisjointWrites(*write, *made)) return false;
    }
    return true;
}

bool Vyk_CompactMemoryPorts::NoOtherWriteAfter(const std::vector<ClockedMemoryWrite*>& group, uint64_t after) const {
    if (!m_layout) m_layout.reset(new Vyk_MemoryWriteLayout(*m_memory, m_firstNewNode));
    const std::vector<const MemoryElement*> members(group.begin(), group.end());
    int layout = -1;
    if (m_layout->SharedLayout(members, layout)) return m_layout->NoOtherWriteAfter(members, layout, after);
    // Writes without a shared layout (a pair at one whole address): each
    // older write after the mark is compared with each of them.
    for (auto it = m_memory->GetSrcPortItr(); it.More();) {
        const auto* other = dynamic_cast<const MemoryElement*>(it.GetAndIncrement()->GetNode());
        if (!other || other->GetId() <= after || other->GetId() >= m_firstNewNode) continue;
        if (std::find(group.begin(), group.end(), other) != group.end()) continue;
        for (const ClockedMemoryWrite* write : group)
            if (!DisjointWrites(*write, *other)) return false;
    }
    return true;
}
