/*
 * Keeps a function as one owned condition tree per state, with no entry standing for 0. Both ways
 * of adding a condition end in TakeCond, which merges by OR, and copies duplicate the trees so
 * that two equations never own the same one.
 */
#include "macro/vykfsmequation.h"

Vyk_FsmEquation::Vyk_FsmEquation(const Vyk_FsmEquation& other) { *this = other; }

Vyk_FsmEquation& Vyk_FsmEquation::operator=(const Vyk_FsmEquation& other) {
    if (this == &other) return *this;
    m_conds.clear();
    for (const auto& entry : other.m_conds) m_conds.emplace(entry.first, FctTreeOwnedCopy(entry.second.get()));
    return *this;
}

const DomFctTree* Vyk_FsmEquation::GetCond(int stateId) const {
    const auto found = m_conds.find(stateId);
    return found == m_conds.end() ? nullptr : found->second.get();
}

void Vyk_FsmEquation::AddCond(int stateId, const DomFctTree* cond) {
    if (cond) TakeCond(stateId, FctTreeOwnedCopy(cond));
}

void Vyk_FsmEquation::TakeCond(int stateId, Vyk_FctTreePtr cond) {
    // Returning before the map is indexed keeps a null from creating an empty entry, which
    // GetStateIds and IsEmpty would count as a condition.
    if (!cond) return;
    Vyk_FctTreePtr& slot = m_conds[stateId];
    if (!slot) {
        slot = std::move(cond);
        return;
    }
    // Both trees are released into the new OR node, which takes them over; the slot is empty by
    // the time reset stores the result.
    slot.reset(FctTreeFromBinOpTree(DomFctTree::KIND_OR, slot.release(), cond.release()));
    FctTreeSymplifyConst(slot.get());
}

void Vyk_FsmEquation::RemoveState(int stateId) { m_conds.erase(stateId); }

std::vector<int> Vyk_FsmEquation::GetStateIds() const {
    std::vector<int> ids;
    ids.reserve(m_conds.size());
    for (const auto& entry : m_conds) ids.push_back(entry.first);
    return ids;
}

bool Vyk_FsmEquation::IsConstant(const std::vector<int>& stateIds, int& value) const {
    // -1 means that no state was read yet. With constant 1 in state 4 and no condition in state 5,
    // the list {4, 5} gives 1, then 0, and fails.
    int seen = -1;
    for (int id : stateIds) {
        const DomFctTree* cond = GetCond(id);
        int here = 0;
        if (cond) {
            if (!cond->IsConst()) return false;
            here = cond->GetValue();
        }
        if (seen != -1 && here != seen) return false;
        seen = here;
    }
    if (seen == -1) return false;
    value = seen;
    return true;
}
