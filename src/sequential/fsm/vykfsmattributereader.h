// The user's constraints on a state register, read into its state machine
// macro: optimisation level, flip-flop type, style, encoding, the pipe
// register with the reset state it loads, the power-up state, state names
// and codes (encoding_states, enum_encoding), and safe implementation.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMATTRIBUTEREADER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMATTRIBUTEREADER_H

#include "sequential/fsm/vykfsmcandidate.h"

#include <string>
#include <vector>

class Vyk_MacroFsm;
class Vyk_Property;
class Vyk_PropertyDecl;

class Vyk_FsmAttributeReader {
public:
    Vyk_FsmAttributeReader(const Vyk_FsmCandidate& candidate, Vyk_MacroFsm* fsm) : m_candidate(candidate), m_fsm(fsm) {}

    void ReadFsmAttributes();

    // The code of an enumeration literal named in the signal's
    // encoding_states (its enum_encoding token, else its position in
    // binary); empty when the signal names no such literal.
    static std::string TranslateStateName(const Vyk_Edge* state, const std::string& literal);

private:
    void ReadFsmFFType();
    void ReadFsmStyle();
    void ReadPipeRegAndReset();
    void CollectStateCodes();
    void ReadSafeImplementation();
    bool HasStringValue(const Vyk_PropertyDecl& declared, const char* value) const;

    const Vyk_FsmCandidate& m_candidate;
    Vyk_MacroFsm* m_fsm;
};

#endif
