// The outputs of a state machine: every signal computed from the state
// (or from the next state) that logic outside the next-state tree reads.
// A comparison of the state with a constant or a bit of the state becomes
// one output; any other reader gets the state bus as an aggregate of its
// bits, each bit an output. Outputs read from the state are Moore outputs,
// outputs read from the next state Mealy outputs; each lists the states
// in which it is 1.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMOUTPUTBUILDER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMOUTPUTBUILDER_H

#include "sequential/fsm/vykfsmcandidate.h"

#include <string>

class Vyk_MacroFsm;
class Vyk_Node;
class Vyk_Port;

class Vyk_FsmOutputBuilder {
public:
    Vyk_FsmOutputBuilder(const Vyk_FsmCandidate& candidate, Vyk_MacroFsm* fsm) : m_candidate(candidate), m_fsm(fsm) {}

    void BuildOutputs();

private:
    void AddReaderOutputs(Vyk_Edge* signal, bool isMealy);
    void AddComparatorOutput(Vyk_Node* comparator, bool isMealy);
    void AddStateBitOutput(Vyk_Node* index, bool isMealy);
    void AddStateBusOutputs(Vyk_Port* port, bool isMealy);
    // A new output named after the node's output signal, active in the
    // states whose code makes the node's value 1; false when it exists.
    void AddStateDecodedOutput(Vyk_Node* node, int statePort, bool isMealy);
    bool HasOutsideReader(const Vyk_Node* node) const;

    const Vyk_FsmCandidate& m_candidate;
    Vyk_MacroFsm* m_fsm;
};

#endif
