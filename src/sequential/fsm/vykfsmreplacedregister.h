// The register a state machine replaced keeps its next-state logic, and
// that logic reads the register: a loop that no cleaning pass removes,
// since every node of it has a reader. Once nothing outside the loop reads
// the register or its logic, the register is disconnected, and the
// cleaning passes take the logic away.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMREPLACEDREGISTER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMREPLACEDREGISTER_H

class Vyk_Node;

class Vyk_FsmReplacedRegister {
public:
    // Disconnects the register when only its own next-state cone reads it;
    // true when it did.
    static bool ReleaseWhenUnread(Vyk_Node* reg);
};

#endif
