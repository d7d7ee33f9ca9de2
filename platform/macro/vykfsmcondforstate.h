#ifndef VYK_MACRO_FSMCONDFORSTATE_H
#define VYK_MACRO_FSMCONDFORSTATE_H

#include "netlist/vykfcttree.h"
#include "util/vykbitvector.h"

#include <map>
#include <vector>

class Vyk_FsmEquation;

// A list of state machine equations read as the bits of a number: the
// selector at list position j is bit j of the value (the first selector
// added is the least significant).
class ListCondForState {
public:
    ListCondForState() = default;
    // The equation is not copied: it must outlive the list.
    void AddSelector(const Vyk_FsmEquation* equation);
    int GetNbSelectors() const { return static_cast<int>(m_selectors.size()); }

    // For every state of `incoming`, the condition under which the
    // selectors' values, read as a number, equal `value` in that state,
    // anded with the incoming condition: a new tree per state in
    // `outgoing` (the caller frees them; entries already there are
    // replaced only by state ids of `incoming`). False, and nothing added,
    // when the value has a bit set beyond the selectors or a bit that is
    // neither 0 nor 1, or when `incoming` is empty.
    bool GetCondForStateId(const Vyk_BitVector& value, std::map<int, DomFctTree*>& outgoing,
                           const std::map<int, DomFctTree*>& incoming) const;

private:
    std::vector<const Vyk_FsmEquation*> m_selectors;
};

#endif
