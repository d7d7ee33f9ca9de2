// Puts a state machine instance in the place of its state register: the
// register is renamed out of the way ("fsmfake%d"), the instance takes its
// name, reads its clock, clock enable and reset and the machine's inputs,
// and drives every signal the machine's outputs stand for.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMINSTANTIATOR_H
#define VYK_SEQUENTIAL_FSM_VYKFSMINSTANTIATOR_H

#include "netlist/vykedge.h"
#include "sequential/fsm/vykfsmcandidate.h"

class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Macro;
class Vyk_MacroFsm;
class Vyk_Port;

class Vyk_FsmInstantiator {
public:
    Vyk_FsmInstantiator(const Vyk_FsmCandidate& candidate, Vyk_MacroFsm* fsm) : m_candidate(candidate), m_fsm(fsm) {}

    Vyk_Inst* InstantiateFsm(Vyk_HierBlock* block);
    // The signal of the machine's reset pin: the register's first present
    // reset control, else the input the machine found its reset on.
    Vyk_Edge_Ptr GetResetPortSignal(Vyk_HierBlock* block) const;

private:
    void RenameRegister() const;
    // Pins are found through the machine's ports, never by a name a
    // signal could also have.
    Vyk_Port* InstancePin(const Vyk_Inst* inst, int pinId) const;
    void ConnectPin(Vyk_Inst* inst, int pinId, Vyk_Edge* signal) const;
    void ConnectControls(Vyk_Inst* inst, Vyk_HierBlock* block) const;
    void ConnectInputs(Vyk_Inst* inst, Vyk_HierBlock* block) const;
    void ConnectOutputs(Vyk_Inst* inst, Vyk_HierBlock* block) const;
    Vyk_Edge_Ptr InactiveReset(Vyk_HierBlock* block) const;

    const Vyk_FsmCandidate& m_candidate;
    Vyk_MacroFsm* m_fsm;
};

#endif
