/*
 * Keeps the marks of a run and the user's properties of the same names apart. The scope's
 * constructor moves each property with a mark name into m_held, together with its holder and
 * position; Close strips what the run left and then returns the held ones. That order is
 * essential, because the returned properties carry mark names themselves and a later strip would
 * remove them. Both directions decide by the same case-folded set of names.
 */
#include "flow/vykworkingmarks.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"
#include "utility/vykworkingmark.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

// Property names match whatever their letter case.
std::string Folded(std::string name) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold. "MSG2" becomes "msg2".
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

const std::unordered_set<std::string>& FoldedNames() {
    // Folded once, on the first call; after that a test costs one folding of the name asked for
    // and one hash lookup.
    static const std::unordered_set<std::string> folded = [] {
        std::unordered_set<std::string> set;
        for (const std::string& name : Vyk_WorkingMarks::Names()) set.insert(Folded(name));
        return set;
    }();
    return folded;
}

void StripHolder(Vyk_PropertyHolder& holder) {
    if (holder.GetNbProperties() == 0) return;
    // Names are copied out first and removed afterwards: removing inside the loop would change the
    // count and the positions it runs on, and the reference to the name could die with its
    // property.
    std::vector<std::string> marks;
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const std::string& name = holder.GetPropertyAt(i)->GetName();
        if (Vyk_WorkingMarks::IsMarkName(name)) marks.push_back(name);
    }
    for (const std::string& mark : marks) holder.RemoveProperty(mark);
}

// Puts the properties back at their places: each at the position it had,
// or at the end when the holder has fewer properties now.
void Reinsert(Vyk_PropertyHolder& holder, const std::vector<std::pair<size_t, const Vyk_Property*>>& back) {
    // Relies on entries in ascending position. If A, MSG2, B, Hash_Fact lost the entries at 1 and
    // 3, A and B remain; inserting at 1 gives A, MSG2, B, and inserting at 3 then restores the
    // list. If B is gone too, position 3 is cut to 2, the end.
    std::vector<Vyk_Property> merged;
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) merged.push_back(*holder.GetPropertyAt(i));
    for (const auto& entry : back)
        merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(std::min(entry.first, merged.size())),
                      *entry.second);
    holder.RemoveAllProperties();
    for (const Vyk_Property& property : merged) holder.AddProperty(property);
}

}  // namespace

const std::vector<std::string>& Vyk_WorkingMarks::Names() {
    static const std::vector<std::string> names = Vyk_WorkingMark::All();
    return names;
}

bool Vyk_WorkingMarks::IsMarkName(const std::string& name) { return FoldedNames().count(Folded(name)) != 0; }

void Vyk_WorkingMarks::Strip(Vyk_HierBlock* block) {
    if (!block) return;
    StripHolder(*block);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();)
        if (Vyk_Node* node = it.GetAndIncrement()) StripHolder(*node);
    for (Vyk_HierBlock::EdgeItr it = block->GetEdgeItr(); it.More();)
        if (Vyk_Edge* edge = it.GetAndIncrement()) StripHolder(*edge);
}

// --- Vyk_WorkingMarksScope ----------------------------------------------------

Vyk_WorkingMarksScope::Vyk_WorkingMarksScope(Vyk_HierBlock* block) : m_block(block) {
    if (!block) return;
    // The block's number 0 cannot be confused with a node or signal numbered 0, because SameHolder
    // compares the kind as well.
    SetAside(HolderKind::BLOCK, 0, "", *block);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();)
        if (Vyk_Node* node = it.GetAndIncrement()) SetAside(HolderKind::NODE, node->GetId(), "", *node);
    for (Vyk_HierBlock::EdgeItr it = block->GetEdgeItr(); it.More();)
        if (Vyk_Edge* edge = it.GetAndIncrement()) SetAside(HolderKind::SIGNAL, edge->GetId(), edge->GetName(), *edge);
}

Vyk_WorkingMarksScope::~Vyk_WorkingMarksScope() { Close(); }

void Vyk_WorkingMarksScope::Close() {
    // The flag makes a second call do nothing. Without it the destructor, running after an
    // explicit Close, would strip the user's properties just given back.
    if (m_closed || !m_block) return;
    m_closed = true;
    Vyk_WorkingMarks::Strip(m_block);
    GiveBack();
}

void Vyk_WorkingMarksScope::SetAside(HolderKind kind, uint64_t id, const std::string& name,
                                     Vyk_PropertyHolder& holder) {
    std::vector<std::string> names;
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const Vyk_Property* property = holder.GetPropertyAt(i);
        if (!Vyk_WorkingMarks::IsMarkName(property->GetName())) continue;
        // The position counts the marks before it too, as nothing is removed until the loop is
        // over; Reinsert depends on that.
        m_held.push_back(Held{kind, id, name, i, *property});
        names.push_back(property->GetName());
    }
    for (const std::string& name : names) holder.RemoveProperty(name);
}

// The holders are found again by creation number: one that a rewrite
// deleted took its properties with it, the user's among them, unless it is
// a signal whose name a signal of the run now carries in its place (a join
// through a type conversion leaves the conversion's output under the name).
void Vyk_WorkingMarksScope::GiveBack() {
    // One pass builds the index by number, which saves a search through the block for each signal
    // held.
    std::unordered_map<uint64_t, Vyk_Edge*> signals;
    for (Vyk_HierBlock::EdgeItr it = m_block->GetEdgeItr(); it.More();)
        if (Vyk_Edge* edge = it.GetAndIncrement()) signals[edge->GetId()] = edge;
    // Set aside holder by holder, each holder's in the order of its list.
    for (size_t first = 0; first < m_held.size();) {
        // These pointers lead into m_held, so it must not change until the loop is done.
        std::vector<std::pair<size_t, const Vyk_Property*>> back;
        size_t end = first;
        for (; end < m_held.size() && SameHolder(m_held[end], m_held[first]); ++end)
            back.emplace_back(m_held[end].position, &m_held[end].property);
        if (Vyk_PropertyHolder* holder = HolderOf(m_held[first], signals)) Reinsert(*holder, back);
        first = end;
    }
    m_held.clear();
}

bool Vyk_WorkingMarksScope::SameHolder(const Held& a, const Held& b) { return a.kind == b.kind && a.id == b.id; }

Vyk_PropertyHolder* Vyk_WorkingMarksScope::HolderOf(const Held& held,
                                                    const std::unordered_map<uint64_t, Vyk_Edge*>& signals) const {
    switch (held.kind) {
    case HolderKind::BLOCK: return m_block;
    case HolderKind::NODE: return m_block->GetNodeById(held.id);
    case HolderKind::SIGNAL: {
        // The number is tried before the name, so a signal that was renamed still gets its own
        // properties back.
        const auto found = signals.find(held.id);
        if (found != signals.end()) return found->second;
        return m_block->GetEdgeByName(held.name);
    }
    }
    return nullptr;
}
