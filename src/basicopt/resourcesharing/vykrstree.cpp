/*
 * Keeps one operator tree and its indexes in step while the sharing loop edits it. Membership
 * changes go through Set or EraseEntry, which adjust the child sets, kind counts, multiplexer set
 * and operator map and then tell the listener the root. Erased members are also queued in
 * m_removed, so members left hanging below a removed one stay until RemoveOrphans is called. Kinds
 * are not stored in the tree but looked up in the shared records.
 */
#include "basicopt/resourcesharing/vykrstree.h"

Vyk_RSTree::Vyk_RSTree(uint32_t root, const Vyk_RSRecords* records, EditListener onEdit)
    : m_root(root), m_records(records), m_onEdit(std::move(onEdit)) {}

const Vyk_RSTree::Member* Vyk_RSTree::Find(uint32_t member) const {
    auto found = m_members.find(member);
    return found == m_members.end() ? nullptr : &found->second;
}

int Vyk_RSTree::CountKind(Vyk_RSNode::Kind kind) const {
    const int code = static_cast<int>(kind);
    return code >= 0 && code < 4 ? m_kindCounts[code] : 0;
}

Vyk_RSNode::Kind Vyk_RSTree::KindOf(uint32_t index) const {
    if (!m_records || index >= m_records->size()) return Vyk_RSNode::KIND_OTHER;
    return (*m_records)[index]->kind;
}

bool Vyk_RSTree::HasOtherChild(uint32_t parent, uint32_t except) const {
    auto found = m_children.find(parent);
    if (found == m_children.end()) return false;
    for (uint32_t child : found->second)
        if (child != except) return true;
    return false;
}

// An operator at depth 3 under multiplexer 7 is filed in m_operators[3][7]; one whose parent is no
// multiplexer is only counted and listed as a child.
void Vyk_RSTree::IndexMember(uint32_t member, const Member& entry) {
    const Vyk_RSNode::Kind kind = KindOf(member);
    ++m_kindCounts[kind];
    m_children[entry.parent].insert(member);
    if (kind == Vyk_RSNode::KIND_MUX) m_muxes.insert(member);
    const bool isOperator = kind == Vyk_RSNode::KIND_ADDSUB || kind == Vyk_RSNode::KIND_MULT;
    if (isOperator && KindOf(entry.parent) == Vyk_RSNode::KIND_MUX)
        m_operators[static_cast<uint32_t>(entry.depth)][entry.parent].insert(std::make_pair(kind, member));
}

// Needs the entry exactly as it was indexed, since its parent and depth locate the sets to edit.
// The record's kind must not change in between either, or the counts would drift.
void Vyk_RSTree::UnindexMember(uint32_t member, const Member& entry) {
    const Vyk_RSNode::Kind kind = KindOf(member);
    --m_kindCounts[kind];
    auto children = m_children.find(entry.parent);
    if (children != m_children.end()) {
        children->second.erase(member);
        if (children->second.empty()) m_children.erase(children);
    }
    m_muxes.erase(member);
    auto level = m_operators.find(static_cast<uint32_t>(entry.depth));
    if (level == m_operators.end()) return;
    auto mux = level->second.find(entry.parent);
    if (mux == level->second.end()) return;
    mux->second.erase(std::make_pair(kind, member));
    // Emptied sets and levels are dropped, so the first key of the operator map is the deepest
    // level that still holds an operator.
    if (mux->second.empty()) level->second.erase(mux);
    if (level->second.empty()) m_operators.erase(level);
}

void Vyk_RSTree::Set(uint32_t member, uint32_t parent, int32_t depth) {
    auto found = m_members.find(member);
    if (found != m_members.end()) {
        const bool changed = found->second.parent != parent || found->second.depth != depth;
        if (changed && KindOf(member) == Vyk_RSNode::KIND_MUX) ++m_muxEdits;
        // The old index entries must go before the assignment below overwrites the parent and
        // depth that find them.
        UnindexMember(member, found->second);
        found->second = Member{parent, depth};
    } else {
        found = m_members.emplace(member, Member{parent, depth}).first;
    }
    IndexMember(member, found->second);
    if (m_onEdit) m_onEdit(m_root);
}

void Vyk_RSTree::Erase(uint32_t member) { EraseEntry(member, true); }

void Vyk_RSTree::EraseEntry(uint32_t member, bool countMuxEdit) {
    auto found = m_members.find(member);
    if (found == m_members.end()) return;
    if (countMuxEdit && KindOf(member) == Vyk_RSNode::KIND_MUX) ++m_muxEdits;
    UnindexMember(member, found->second);
    m_members.erase(found);
    m_removed.push_back(member);
    if (m_onEdit) m_onEdit(m_root);
}

void Vyk_RSTree::AddMemberUnderMux(uint32_t member, uint32_t mux, int32_t muxSelectWidth) {
    if (Has(member)) return;
    const Member* parent = Find(mux);
    if (!parent) return;
    Set(member, mux, parent->depth + muxSelectWidth);
}

void Vyk_RSTree::RemoveMember(uint32_t member) {
    uint32_t current = member;
    for (;;) {
        const Member* entry = Find(current);
        if (!entry) return;
        const uint32_t parent = entry->parent;
        Erase(current);
        if (KindOf(parent) != Vyk_RSNode::KIND_MUX) return;
        // The root is in its own child set, so it is excepted here or it would keep itself alive.
        // If root 1 holds only multiplexer 4, and 4 only operator 9, removing 9 takes 4 and then 1
        // along.
        if (HasOtherChild(parent, parent)) return;
        if (current == parent) return;
        current = parent;
    }
}

void Vyk_RSTree::RemoveOrphans() {
    while (!m_removed.empty()) {
        const uint32_t removed = m_removed.back();
        m_removed.pop_back();
        // A member erased and later set again is present once more, so its children are no
        // orphans.
        if (Has(removed)) continue;
        auto children = m_children.find(removed);
        if (children == m_children.end()) continue;
        // Copied because Erase edits this very set. It also queues each orphan, which carries the
        // removal down level by level.
        const std::vector<uint32_t> orphans(children->second.begin(), children->second.end());
        for (uint32_t orphan : orphans) Erase(orphan);
    }
}

void Vyk_RSTree::ReplaceMember(uint32_t oldMember, uint32_t newMember) {
    const Member* entry = Find(oldMember);
    if (!entry) return;
    const Member kept = *entry;
    // A root is its own parent, so its replacement must point at itself, not at the member erased
    // below.
    Set(newMember, kept.parent == oldMember ? newMember : kept.parent, kept.depth);
    // The members above keep their entries; those below are orphans now,
    // and their removal counts.
    EraseEntry(oldMember, false);
}

void Vyk_RSTree::RemoveMuxAndChildren(uint32_t mux) {
    // Listed before the erase changes the set. A root appears in its own list and is skipped
    // below, as Find no longer knows it.
    auto children = m_children.find(mux);
    std::vector<uint32_t> doomed;
    if (children != m_children.end()) doomed.assign(children->second.begin(), children->second.end());
    Erase(mux);
    for (uint32_t child : doomed)
        if (const Member* entry = Find(child))
            if (entry->parent == mux) Erase(child);
}
