// Small owning helpers over the Boolean function trees that state machine
// conditions are made of.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMCONDTREE_H
#define VYK_SEQUENTIAL_FSM_VYKFSMCONDTREE_H

#include "netlist/vykfcttreeowner.h"

#include <vector>

namespace Vyk_FsmCond {

Vyk_FctTreePtr Const(int value);
Vyk_FctTreePtr Var(int id);
Vyk_FctTreePtr Copy(const DomFctTree* tree);
// The conjunction (or disjunction) of the trees, constants folded.
Vyk_FctTreePtr And(std::vector<Vyk_FctTreePtr> terms);
Vyk_FctTreePtr And(Vyk_FctTreePtr a, Vyk_FctTreePtr b);
Vyk_FctTreePtr Or(std::vector<Vyk_FctTreePtr> terms);
// The inverse, constants folded.
Vyk_FctTreePtr Invert(Vyk_FctTreePtr tree);
// The negation of a tree, a NOT dropped rather than doubled.
Vyk_FctTreePtr Negation(const DomFctTree* tree);
Vyk_FctTreePtr Simplify(Vyk_FctTreePtr tree);
bool IsConst(const DomFctTree* tree, int value);
// The minimised tree, or the tree itself when the minimiser refuses.
Vyk_FctTreePtr Minimize(Vyk_FctTreePtr tree, int maxProductTerms, int maxInputs);

}  // namespace Vyk_FsmCond

#endif
