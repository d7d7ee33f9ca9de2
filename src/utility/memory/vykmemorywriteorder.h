// The order in which the writes of one memory take effect, and the
// questions every rule that merges or moves writes asks of it.
//
// Of two writes of one word at one clock edge the later one in the
// memory's write order decides (Vyk_MemoryWrites says which is later). A rule
// that replaces writes by one asks whether the group may move last (behind
// every write of the memory, or behind its own last member when the
// replacement takes a member's place); the answer rests on one test, do
// two writes meet (Vyk_WriteSpot::Meets).
#ifndef VYK_UTILITY_MEMORY_VYKMEMORYWRITEORDER_H
#define VYK_UTILITY_MEMORY_VYKMEMORYWRITEORDER_H

#include "utility/memory/vykwritespot.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_Node;

class Vyk_MemoryWriteOrder {
public:
    typedef std::vector<const Vyk_Node*> Group;

    // How far a group moves: behind every write the order holds, or behind
    // its own last member (the group gathers where one member stands).
    enum class Reach { EVERY_WRITE, ITS_LAST_MEMBER };

    Vyk_MemoryWriteOrder() = default;
    // The memory elements that write the memory, each at the spot its
    // address pin gives; writes made from firstLeftOut on (creation
    // numbers) are left out.
    explicit Vyk_MemoryWriteOrder(const Vyk_Edge& memory, uint64_t firstLeftOut = UINT64_MAX);

    // Adds a write at a spot; the order places it where it takes effect.
    void Add(const Vyk_Node* write, const Vyk_WriteSpot& spot);

    bool Holds(const Vyk_Node* write) const { return m_position.count(write) != 0; }
    // The writes, first to take effect first.
    Group Writes() const;

    // May every write of the group take effect after the writes outside it
    // that now stand between its first member and where it moves? False
    // for a group with a write the order does not hold.
    bool MayMoveLast(const Group& group, Reach reach = Reach::EVERY_WRITE) const;
    // No write outside the group meets it, wherever it stands.
    bool MeetsNoOtherWrite(const Group& group) const;
    // Whether a takes effect before b (both held).
    bool TakesEffectBefore(const Vyk_Node* a, const Vyk_Node* b) const;
    // Do the two writes meet (both held)?
    bool Meet(const Vyk_Node* a, const Vyk_Node* b) const;

private:
    struct Entry {
        const Vyk_Node* write;
        Vyk_WriteSpot spot;
    };
    typedef std::map<std::pair<Vyk_WriteSpot::Layout, std::string>, std::vector<size_t>> ByRank;

    // No write outside the group at a position in [begin, end) meets a
    // member.
    bool NoOtherMeets(const Group& group, size_t begin, size_t end) const;
    bool NoOtherMeetsOneLayout(const Group& group, const Vyk_WriteSpot::Layout& layout, size_t begin, size_t end) const;
    bool SharedLayout(const Group& group, Vyk_WriteSpot::Layout& layout) const;
    void Place() const;
    void Index() const;

    // Placed in write order on the first question after an Add.
    mutable std::vector<Entry> m_writes;
    mutable std::unordered_map<const Vyk_Node*, size_t> m_position;
    mutable bool m_placed = true;
    bool m_indexable = false;
    // Built on the first question a large order gets: each write's layout,
    // and the positions of each layout and of each layout and rank.
    mutable bool m_indexed = false;
    mutable std::vector<Vyk_WriteSpot::Layout> m_layoutOf;
    mutable std::map<Vyk_WriteSpot::Layout, std::vector<size_t>> m_byLayout;
    mutable ByRank m_byRank;
};

#endif
