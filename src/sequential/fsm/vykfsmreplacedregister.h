// The register a state machine replaced keeps its next-state logic, and
// that logic reads the register: a loop that no cleaning pass removes,
// since every node of it has a reader. Once nothing outside the loop reads
// the register or its logic, the register is disconnected, and the
// cleaning passes take the logic away.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMREPLACEDREGISTER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMREPLACEDREGISTER_H

#include <string>

class Vyk_Node;

class Vyk_FsmReplacedRegister {
public:
    // Disconnects the register when only its own next-state cone reads it;
    // true when it did.
    static bool ReleaseWhenUnread(Vyk_Node* reg);
    // A kept register whose initial value is partly unknown powers up where
    // the machine does (code: the machine's power-up state), so that the
    // two never start apart; the rewrite is then one resolution of the
    // original. A register with a known, or wholly unknown, initial value,
    // or whose macro block other registers share, is left as it is.
    static void PowerUpAsTheMachine(Vyk_Node* reg, const std::string& code);
};

#endif
