// "FsmUnconnectedOutputs": every state machine instance loses its
// unreachable states; one with an output that drives nothing, or whose
// value is one constant in every state, is rebuilt without those outputs,
// the readers of a constant output driven by that constant instead.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMUNCONNECTEDOUTPUTSPATTERNEXPANDER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMUNCONNECTEDOUTPUTSPATTERNEXPANDER_H

#include "patterns/vykpatternrootexpander.h"

class Vyk_Inst;
class Vyk_MacroFsm;
class Vyk_Port;
template <class M>
class Vyk_ModularMacro;

class Vyk_FsmUnconnectedOutputsPatternExpander : public Vyk_PatternRootExpander {
public:
    Vyk_FsmUnconnectedOutputsPatternExpander();
    ~Vyk_FsmUnconnectedOutputsPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern();
    static bool DrivesNothing(const Vyk_Port* port);
    static bool IsDropped(const Vyk_Port* port, const Vyk_MacroFsm* fsm);
    // Drops one output of the copy from the old instance; a constant
    // output's readers get the constant.
    static void DropOutput(Vyk_Port* port, Vyk_Inst* inst, Vyk_MacroFsm* copy);
    // A machine none of whose outputs stays computes nothing anyone reads.
    static void RemoveMachine(Vyk_Inst* inst, const Vyk_MacroFsm* fsm);
    static void TieToConstant(Vyk_Port* port, const Vyk_MacroFsm* fsm);

    // The root, owned by the base; this view reads its bindings.
    Vyk_ModularMacro<Vyk_MacroFsm>* m_root = nullptr;
};

#endif
