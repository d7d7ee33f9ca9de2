/*
 * Sorts the writes of one memory by the form of their address, to tell cheaply whether a later
 * write may touch the bits of a group. The constructor gives each write older than the mark a
 * layout number and, where it has one, a rank, in tables ordered by creation number. SharedLayout
 * yields the layout number that NoOtherWriteAfter expects, and both only read those tables.
 */
#include "simplif/vykmemorywritelayout.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

#include <algorithm>

using namespace Vyk_HdlOperator;

// Splits an address built by an Aggregate into its leading parts, kept as signal ids, and a
// constant last input. A last input of "101" gives rankWidth 3 and rank 5, the first character
// being the top bit. On false the output arguments may be partly filled.
bool Vyk_MemoryWriteLayout::RankOf(const MemoryElement& write, std::vector<uint64_t>& parts, long& rankWidth,
                                   uint64_t& rank) {
    const auto* aggregate = Vyk_SoleDriver<const Aggregate>(write.GetAddressInput().get());
    if (!aggregate || aggregate->GetNbInputs() < 2) return false;
    Vyk_HdlConst value;
    if (!Base::ConstValueOf(aggregate->GetInput(aggregate->GetNbInputs() - 1).get(), value)) return false;
    parts.clear();
    for (int i = 0; i + 1 < aggregate->GetNbInputs(); ++i) {
        const Vyk_Edge_Ptr part = aggregate->GetInput(i);
        parts.push_back(part ? part->GetId() : 0);
    }
    rankWidth = static_cast<long>(value.GetText().size());
    rank = 0;
    for (char bit : value.GetText()) {
        if (bit != '0' && bit != '1') return false;
        rank = (rank << 1) | (bit == '1' ? 1u : 0u);
    }
    // The limit keeps the rank well inside 64 bits, where the shifts above would otherwise push
    // leading bits out.
    return rankWidth <= 62;
}

// Shared layouts are numbered upward from 0 and unshared ones downward from -2, which leaves -1
// free to mean "mixed" in m_suffixLayout.
int Vyk_MemoryWriteLayout::LayoutOf(const MemoryElement& write) {
    std::vector<uint64_t> parts;
    long rankWidth = 0;
    uint64_t rank = 0;
    // A write without a rank may land anywhere: a layout of its own.
    if (!RankOf(write, parts, rankWidth, rank)) return m_nextUnshared--;
    const Signature signature(parts, write.GetDataWidth(), rankWidth);
    // emplace keeps an existing entry, so a known signature returns its old number and a new one
    // takes the current map size.
    const auto found = m_layouts.emplace(signature, static_cast<int>(m_layouts.size()));
    return found.first->second;
}

Vyk_MemoryWriteLayout::Vyk_MemoryWriteLayout(const Vyk_Edge& memory, uint64_t firstNewNode) {
    std::vector<const MemoryElement*> writes;
    for (const Vyk_Port* port : memory.GetSrcPorts()) {
        const auto* write = dynamic_cast<const MemoryElement*>(port->GetNode());
        if (write && write->GetId() < firstNewNode) writes.push_back(write);
    }
    // The binary searches on m_ids and on the m_byRank lists, filled in this order below, rely on
    // ascending creation numbers.
    std::sort(writes.begin(), writes.end(),
              [](const MemoryElement* a, const MemoryElement* b) { return a->GetId() < b->GetId(); });
    for (const MemoryElement* write : writes) {
        const int layout = LayoutOf(*write);
        m_ids.push_back(write->GetId());
        m_layoutOf.push_back(layout);
        std::vector<uint64_t> parts;
        long rankWidth = 0;
        uint64_t rank = 0;
        if (layout >= 0 && RankOf(*write, parts, rankWidth, rank)) {
            m_byRank[{layout, rank}].push_back(write->GetId());
            m_rankOfId[write->GetId()] = rank;
        }
    }
    m_suffixLayout.assign(m_ids.size(), -1);
    // Walks backwards because each entry depends on the next: layouts 0, 1, 1 give -1, 1, 1. No
    // layout is numbered -1, so a mix stays a mix for all earlier positions.
    for (size_t i = m_ids.size(); i-- > 0;) {
        const bool last = i + 1 == m_ids.size();
        m_suffixLayout[i] = (last || m_suffixLayout[i + 1] == m_layoutOf[i]) ? m_layoutOf[i] : -1;
    }
}

bool Vyk_MemoryWriteLayout::SharedLayout(const std::vector<const MemoryElement*>& group, int& layout) const {
    layout = -1;
    std::vector<uint64_t> parts;
    long rankWidth = 0;
    uint64_t rank = 0;
    for (const MemoryElement* write : group) {
        const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), write->GetId());
        // A write missing from the index, for instance one created at or after the mark, makes the
        // whole group fail. An empty group fails too, as layout then stays -1.
        if (at == m_ids.end() || *at != write->GetId() || !RankOf(*write, parts, rankWidth, rank)) return false;
        const int mine = m_layoutOf[static_cast<size_t>(at - m_ids.begin())];
        if (mine < 0 || (layout >= 0 && mine != layout)) return false;
        layout = mine;
    }
    return layout >= 0;
}

bool Vyk_MemoryWriteLayout::NoOtherWriteAfter(const std::vector<const MemoryElement*>& group, int layout,
                                              uint64_t after) const {
    const size_t from = static_cast<size_t>(std::upper_bound(m_ids.begin(), m_ids.end(), after) - m_ids.begin());
    // A write of another layout after the group may land on its bits.
    if (from < m_ids.size() && m_suffixLayout[from] != layout) return false;
    for (const MemoryElement* write : group) {
        const auto rank = m_rankOfId.find(write->GetId());
        if (rank == m_rankOfId.end()) return false;
        const auto same = m_byRank.find({layout, rank->second});
        if (same == m_byRank.end()) continue;
        // Within one layout only writes of equal rank can meet, so just that list is searched. A
        // later write in it fails the test even when it belongs to the group itself, since only
        // the member's own id is excepted.
        for (auto id = std::upper_bound(same->second.begin(), same->second.end(), after); id != same->second.end();
             ++id)
            if (*id != write->GetId()) return false;
    }
    return true;
}
