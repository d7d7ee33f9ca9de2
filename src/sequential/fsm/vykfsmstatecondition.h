// Conditions that depend on the state alone: a comparison of the state
// with a constant, and a bit of the state. Every phase of extraction that
// meets one (state collection, transitions, outputs) asks here, so that
// what counts as a state condition and what it gives in a state agree
// everywhere.
//
// Whether such a condition holds in a state is computed by the operator
// itself on the state's code: a signed comparison, operands of different
// widths or an index on an ascending or offset range then read as the
// operator reads them.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMSTATECONDITION_H
#define VYK_SEQUENTIAL_FSM_VYKFSMSTATECONDITION_H

#include <string>

class Vyk_Edge;
class Vyk_Node;

namespace Vyk_HdlOperator {
class Const;
}

class Vyk_FsmStateCondition {
public:
    // An Equal or a Sup of `state` with a constant that alone drives the
    // other operand: statePort gets the state operand's input number.
    // The state on the left is looked for first.
    static bool IsStateComparison(const Vyk_Node* node, const Vyk_Edge* state, int& statePort,
                                  Vyk_HdlOperator::Const*& constant);
    // An Index whose base is `state`.
    static bool IsStateBit(const Vyk_Node* node, const Vyk_Edge* state);
    // The value ('0' or '1'; 'X' when it cannot be told) of a state
    // comparison or state bit when the state operand holds the code.
    static char ValueInState(const Vyk_Node* node, int statePort, const std::string& code);
};

#endif
