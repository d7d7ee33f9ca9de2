#include "macro/vykfsmcondforstate.h"

#include "macro/vykfsmequation.h"

void ListCondForState::AddSelector(const Vyk_FsmEquation* equation) { m_selectors.push_back(equation); }

bool ListCondForState::GetCondForStateId(const Vyk_BitVector&, std::map<int, DomFctTree*>&,
                                         const std::map<int, DomFctTree*>&) const {
    return false;
}
