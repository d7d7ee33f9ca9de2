/*
 * Gives a transition value semantics: copying duplicates the condition tree, so each transition
 * owns and frees its own.
 */
#include "macro/vykfsmtransition.h"

Vyk_FsmTransition::Vyk_FsmTransition(int from, int to, Vyk_FctTreePtr cond)
    : m_from(from), m_to(to), m_cond(std::move(cond)) {}

Vyk_FsmTransition::Vyk_FsmTransition(const Vyk_FsmTransition& other)
    : m_from(other.m_from), m_to(other.m_to), m_cond(FctTreeOwnedCopy(other.m_cond.get())) {}

Vyk_FsmTransition& Vyk_FsmTransition::operator=(const Vyk_FsmTransition& other) {
    if (this == &other) return *this;
    m_from = other.m_from;
    m_to = other.m_to;
    m_cond = FctTreeOwnedCopy(other.m_cond.get());
    return *this;
}

// A transition without a condition tree does not count as never taken; only a constant 0 does.
bool Vyk_FsmTransition::IsNever() const { return m_cond && m_cond->IsConst(0); }
