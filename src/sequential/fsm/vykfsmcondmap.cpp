/*
 * Makes, frees and applies the condition trees a map holds per state id.
 */
#include "sequential/fsm/vykfsmcondmap.h"

#include "macro/vykmacrofsm.h"

Vyk_FsmCondMap Vyk_FsmCondMap::AlwaysInEveryState(const Vyk_MacroFsm& fsm) {
    Vyk_FsmCondMap map;
    // Records with a negative id get no entry.
    for (const auto& state : fsm.GetStates().GetRecords())
        if (state->GetId() >= 0) map.m_conds[state->GetId()] = FctTreeFromConst(1);
    return map;
}

void Vyk_FsmCondMap::Clear() {
    // The map holds raw pointers, so clearing it alone would leak the trees.
    for (auto& entry : m_conds) FctTreeFullFree(entry.second);
    m_conds.clear();
}

void Vyk_FsmCondMap::ActivateOutput(Vyk_MacroFsm& fsm, const std::string& output) const {
    for (const auto& entry : m_conds) {
        const DomFctTree* cond = entry.second;
        if (!cond || (cond->IsConst() && cond->GetValue() != 1)) continue;
        fsm.AddOutputActivateCond(entry.first, output, cond);
    }
}
