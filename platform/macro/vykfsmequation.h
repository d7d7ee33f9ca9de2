#ifndef VYK_MACRO_FSMEQUATION_H
#define VYK_MACRO_FSMEQUATION_H

#include "netlist/vykfcttreeowner.h"

#include <map>
#include <vector>

// A Boolean function of a state machine's state and inputs, kept as one
// condition over input ids per state: in state s the function is the
// condition of s, and 0 in a state that has none. A state's equation says,
// per current state, when the machine goes there at the next clock edge; a
// Moore output's when it is 1 in the current state, a Mealy output's when it
// is 1 on the way into the state.
class Vyk_FsmEquation {
public:
    Vyk_FsmEquation() = default;
    Vyk_FsmEquation(const Vyk_FsmEquation& other);
    Vyk_FsmEquation& operator=(const Vyk_FsmEquation& other);
    Vyk_FsmEquation(Vyk_FsmEquation&&) = default;
    Vyk_FsmEquation& operator=(Vyk_FsmEquation&&) = default;

    // The condition in a state; null when the function is 0 there.
    const DomFctTree* GetCond(int stateId) const;
    // Ors a copy of cond into the condition of the state (null adds nothing).
    void AddCond(int stateId, const DomFctTree* cond);
    // Takes the tree as (or ors it into) the state's condition.
    void TakeCond(int stateId, Vyk_FctTreePtr cond);
    void RemoveState(int stateId);
    void Clear() { m_conds.clear(); }
    // The states with a condition, in ascending id.
    std::vector<int> GetStateIds() const;
    bool IsEmpty() const { return m_conds.empty(); }

    // Whether the function is the same constant in every state of the list
    // (a state without condition counts as 0); value gets it. False for an
    // empty list.
    bool IsConstant(const std::vector<int>& stateIds, int& value) const;

private:
    std::map<int, Vyk_FctTreePtr> m_conds;
};

#endif
