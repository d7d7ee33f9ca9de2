/*
 * Keeps the writes of one memory in the order they take effect and decides whether a group of them
 * can move without passing a write it meets. Add appends and marks what has gone stale; the
 * questions sort first through Place, since m_position and the index both hold positions in
 * m_writes. Large orders read from a memory can then be answered from the index by layout and
 * rank, others by comparing pairs. The const questions fill mutable members, so threads sharing
 * one order need a lock.
 */
#include "utility/memory/vykmemorywriteorder.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <unordered_set>

namespace {

const size_t kIndexedFrom = 64;

// How many of the sorted positions fall in [begin, end).
size_t CountIn(const std::vector<size_t>& positions, size_t begin, size_t end) {
    if (begin >= end) return 0;
    // With positions 2, 5 and 9 and the range [3, 9), the two searches stop at 2 and 1, so one
    // position counts.
    return static_cast<size_t>(std::lower_bound(positions.begin(), positions.end(), end) -
                               std::lower_bound(positions.begin(), positions.end(), begin));
}

}  // namespace

Vyk_MemoryWriteOrder::Vyk_MemoryWriteOrder(const Vyk_Edge& memory, uint64_t firstLeftOut) : m_indexable(true) {
    for (const Vyk_HdlOperator::MemoryElement* write : Vyk_MemoryWrites::InOrder(memory))
        if (write->GetId() < firstLeftOut) Add(write, Vyk_WriteSpot::Of(*write));
}

void Vyk_MemoryWriteOrder::Add(const Vyk_Node* write, const Vyk_WriteSpot& spot) {
    // A write added twice keeps its first spot.
    if (!write || Holds(write)) return;
    m_position.emplace(write, m_writes.size());
    m_writes.push_back(Entry{write, spot});
    // Comparing with the previous write is enough while the order is intact; once false, m_placed
    // stays false until Place sorts.
    m_placed =
        m_placed && (m_writes.size() == 1 || Vyk_MemoryWrites::Before(*m_writes[m_writes.size() - 2].write, *write));
    m_indexed = false;
}

// Writes mostly come in order (InOrder gives them so): sorting is the
// exception.
void Vyk_MemoryWriteOrder::Place() const {
    if (m_placed) return;
    // Stable, so writes that Before does not separate stay in the order they were added.
    std::stable_sort(m_writes.begin(), m_writes.end(),
                     [](const Entry& a, const Entry& b) { return Vyk_MemoryWrites::Before(*a.write, *b.write); });
    for (size_t i = 0; i < m_writes.size(); ++i) m_position[m_writes[i].write] = i;
    m_placed = true;
}

Vyk_MemoryWriteOrder::Group Vyk_MemoryWriteOrder::Writes() const {
    Place();
    Group writes;
    for (const Entry& entry : m_writes) writes.push_back(entry.write);
    return writes;
}

bool Vyk_MemoryWriteOrder::TakesEffectBefore(const Vyk_Node* a, const Vyk_Node* b) const {
    Place();
    const auto foundA = m_position.find(a), foundB = m_position.find(b);
    return foundA != m_position.end() && foundB != m_position.end() && foundA->second < foundB->second;
}

bool Vyk_MemoryWriteOrder::Meet(const Vyk_Node* a, const Vyk_Node* b) const {
    Place();
    const auto foundA = m_position.find(a), foundB = m_position.find(b);
    // A write not held is taken to meet the other, the cautious answer.
    if (foundA == m_position.end() || foundB == m_position.end()) return true;
    return m_writes[foundA->second].spot.Meets(m_writes[foundB->second].spot);
}

bool Vyk_MemoryWriteOrder::MayMoveLast(const Group& group, Reach reach) const {
    Place();
    if (group.empty()) return false;
    size_t first = m_writes.size(), last = 0;
    for (const Vyk_Node* write : group) {
        const auto found = m_position.find(write);
        if (found == m_position.end()) return false;
        first = std::min(first, found->second);
        last = std::max(last, found->second);
    }
    // Writes ahead of the first member are not passed, so the range starts after it. With members
    // at 2 and 5 of nine writes, EVERY_WRITE tests [3, 9) and ITS_LAST_MEMBER [3, 5). Each outside
    // write there is tested against the whole group, even against members already behind it.
    return NoOtherMeets(group, first + 1, reach == Reach::EVERY_WRITE ? m_writes.size() : last);
}

bool Vyk_MemoryWriteOrder::MeetsNoOtherWrite(const Group& group) const {
    Place();
    // NoOtherMeets looks members up with at(), which throws for a write not held.
    for (const Vyk_Node* write : group)
        if (!Holds(write)) return false;
    return !group.empty() && NoOtherMeets(group, 0, m_writes.size());
}

bool Vyk_MemoryWriteOrder::NoOtherMeets(const Group& group, size_t begin, size_t end) const {
    if (begin >= end) return true;
    Vyk_WriteSpot::Layout layout;
    if (SharedLayout(group, layout)) return NoOtherMeetsOneLayout(group, layout, begin, end);
    for (size_t i = begin; i < end; ++i) {
        const Entry& other = m_writes[i];
        if (std::find(group.begin(), group.end(), other.write) != group.end()) continue;
        for (const Vyk_Node* member : group)
            if (m_writes[m_position.at(member)].spot.Meets(other.spot)) return false;
    }
    return true;
}

// Only a large order taken from a memory is indexed: a scan of a few writes
// costs less, and an order put together for one question is asked only
// that one.
bool Vyk_MemoryWriteOrder::SharedLayout(const Group& group, Vyk_WriteSpot::Layout& layout) const {
    if (!m_indexable || m_writes.size() < kIndexedFrom) return false;
    Index();
    for (size_t i = 0; i < group.size(); ++i) {
        const size_t at = m_position.at(group[i]);
        // One unranked member, or one of another layout, sends the group to the pairwise scan;
        // layout has a meaning only when the answer is true.
        if (!m_writes[at].spot.IsRanked() || (i > 0 && m_layoutOf[at] != layout)) return false;
        layout = m_layoutOf[at];
    }
    return !group.empty();
}

// Memories written by thousands of one-bit writes ask this of every group:
// a write of another layout in the range meets the group, one of its layout
// only at a member's rank.
bool Vyk_MemoryWriteOrder::NoOtherMeetsOneLayout(const Group& group, const Vyk_WriteSpot::Layout& layout, size_t begin,
                                                 size_t end) const {
    Index();
    const auto sameLayout = m_byLayout.find(layout);
    const auto nowhere = m_byLayout.find(Vyk_WriteSpot::Layout());
    const size_t harmless = (sameLayout == m_byLayout.end() ? 0 : CountIn(sameLayout->second, begin, end)) +
                            (nowhere == m_byLayout.end() ? 0 : CountIn(nowhere->second, begin, end));
    // In a range of six, four writes of the layout and one that takes effect nowhere leave one
    // unaccounted for, so the answer is false.
    if (harmless != end - begin) return false;
    const std::unordered_set<const Vyk_Node*> members(group.begin(), group.end());
    for (const Vyk_Node* member : group) {
        const auto same = m_byRank.find({layout, m_writes[m_position.at(member)].spot.GetRank()});
        if (same == m_byRank.end()) continue;
        // With this rank at positions 2, 5 and 7, members at 2 and 5 and the range [3, 9), the
        // scan starts at 5, passes it as a member, and 7 gives false.
        for (auto at = std::lower_bound(same->second.begin(), same->second.end(), begin);
             at != same->second.end() && *at < end; ++at)
            if (!members.count(m_writes[*at].write)) return false;
    }
    return true;
}

// A write that takes effect nowhere files under the empty layout, which no
// ranked write has (its rank width is at least one).
void Vyk_MemoryWriteOrder::Index() const {
    if (m_indexed) return;
    m_byLayout.clear();
    m_byRank.clear();
    m_layoutOf.assign(m_writes.size(), Vyk_WriteSpot::Layout());
    // Going up through the positions leaves each list sorted, as the binary searches need.
    for (size_t i = 0; i < m_writes.size(); ++i) {
        const Vyk_WriteSpot& spot = m_writes[i].spot;
        if (spot.IsNowhere()) m_byLayout[Vyk_WriteSpot::Layout()].push_back(i);
        // A write neither ranked nor nowhere enters no list, so the count in NoOtherMeetsOneLayout
        // falls short and it is treated as meeting the group.
        if (!spot.IsRanked()) continue;
        m_layoutOf[i] = spot.GetLayout();
        m_byLayout[m_layoutOf[i]].push_back(i);
        m_byRank[{m_layoutOf[i], spot.GetRank()}].push_back(i);
    }
    m_indexed = true;
}
