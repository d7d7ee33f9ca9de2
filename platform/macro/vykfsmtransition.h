#ifndef VYK_MACRO_FSMTRANSITION_H
#define VYK_MACRO_FSMTRANSITION_H

#include "netlist/vykfcttreeowner.h"

// One transition of a state machine: from a state to a state (ids) under a
// condition over input ids.
class Vyk_FsmTransition {
public:
    Vyk_FsmTransition(int from, int to, Vyk_FctTreePtr cond);
    Vyk_FsmTransition(const Vyk_FsmTransition& other);
    Vyk_FsmTransition& operator=(const Vyk_FsmTransition& other);
    Vyk_FsmTransition(Vyk_FsmTransition&&) = default;
    Vyk_FsmTransition& operator=(Vyk_FsmTransition&&) = default;

    int GetFrom() const { return m_from; }
    int GetTo() const { return m_to; }
    const DomFctTree* GetCond() const { return m_cond.get(); }
    void SetCond(Vyk_FctTreePtr cond) { m_cond = std::move(cond); }
    Vyk_FctTreePtr TakeCond() { return std::move(m_cond); }
    // The condition is the constant 0: the transition is never taken.
    bool IsNever() const;

private:
    int m_from;
    int m_to;
    Vyk_FctTreePtr m_cond;
};

#endif
