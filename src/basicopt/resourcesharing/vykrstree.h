// The operator trees of resource sharing: one multiplexer chain with the
// operators whose results reach its data inputs, every member with its
// parent (the multiplexer its result reaches; the root is its own parent)
// and its depth in select bits from the root.
//
// Besides the members, a tree keeps the indexes that the sharing loop asks
// for after every share: the children of each parent, the count of members
// of each kind, and the operator map (operators grouped by depth and
// parent multiplexer). They are kept up to date by every edit, so that a
// block with thousands of operators on one tree is shared without walking
// the whole tree once per share.
#ifndef VYK_BASICOPT_RESOURCESHARING_VYKRSTREE_H
#define VYK_BASICOPT_RESOURCESHARING_VYKRSTREE_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class Vyk_Node;

// One node met by a block visit of resource sharing.
struct Vyk_RSNode {
    enum Kind { KIND_OTHER = 0, KIND_ADDSUB = 1, KIND_MULT = 2, KIND_MUX = 3 };

    uint32_t id = 0;
    Vyk_Node* node = nullptr;  // none once detached
    // The node that carries the record's number, detached or not: no node
    // is deleted during a block visit, so the number can always be taken
    // off again.
    Vyk_Node* marked = nullptr;
    Kind kind = KIND_OTHER;
    bool cutPoint = false;
};

using Vyk_RSRecords = std::vector<std::unique_ptr<Vyk_RSNode>>;

class Vyk_RSTree {
public:
    struct Member {
        uint32_t parent;
        int32_t depth;
    };
    // Entries of one multiplexer: (kind, operator), kinds first, then ids.
    using MuxEntries = std::set<std::pair<int, uint32_t>>;
    // Depth (deepest first) to multiplexer (ascending) to its entries.
    using OperatorMap = std::map<uint32_t, std::map<uint32_t, MuxEntries>, std::greater<uint32_t>>;
    // Told the root of the tree after every edit.
    using EditListener = std::function<void(uint32_t)>;

    Vyk_RSTree(uint32_t root, const Vyk_RSRecords* records, EditListener onEdit);

    uint32_t GetRoot() const { return m_root; }
    bool Has(uint32_t member) const { return m_members.count(member) != 0; }
    const Member* Find(uint32_t member) const;
    const std::map<uint32_t, Member>& GetMembers() const { return m_members; }
    bool IsEmpty() const { return m_members.empty(); }
    const OperatorMap& GetOperatorMap() const { return m_operators; }
    int CountKind(Vyk_RSNode::Kind kind) const;
    // The multiplexer member of the greatest index; -1 when none.
    int64_t LastMux() const { return m_muxes.empty() ? -1 : static_cast<int64_t>(*m_muxes.rbegin()); }
    // Grows whenever a multiplexer member leaves or changes its entry (a
    // member replaced in place excepted): a walk up a chain remembered at
    // one count still holds while the count is the same.
    uint64_t MuxEdits() const { return m_muxEdits; }

    // Member := (parent, depth), replacing its entry.
    void Set(uint32_t member, uint32_t parent, int32_t depth);
    void Erase(uint32_t member);

    // The editing primitives of the sharing loop.
    void AddMemberUnderMux(uint32_t member, uint32_t mux, int32_t muxSelectWidth);
    // Removes the member and every multiplexer above it left without child.
    void RemoveMember(uint32_t member);
    // Removes every member whose parent is no longer a member, repeatedly.
    void RemoveOrphans();
    void ReplaceMember(uint32_t oldMember, uint32_t newMember);
    // Removes the multiplexer and the members whose parent it is.
    void RemoveMuxAndChildren(uint32_t mux);
    bool HasOtherChild(uint32_t parent, uint32_t except) const;

private:
    Vyk_RSNode::Kind KindOf(uint32_t index) const;
    void IndexMember(uint32_t member, const Member& entry);
    void UnindexMember(uint32_t member, const Member& entry);
    void EraseEntry(uint32_t member, bool countMuxEdit);

    uint32_t m_root;
    const Vyk_RSRecords* m_records;
    EditListener m_onEdit;
    std::map<uint32_t, Member> m_members;
    std::unordered_map<uint32_t, std::set<uint32_t>> m_children;
    std::set<uint32_t> m_muxes;
    int m_kindCounts[4] = {0, 0, 0, 0};
    uint64_t m_muxEdits = 0;
    OperatorMap m_operators;
    // Members removed since the last RemoveOrphans: only their children
    // can have become orphans.
    std::vector<uint32_t> m_removed;
};

#endif
