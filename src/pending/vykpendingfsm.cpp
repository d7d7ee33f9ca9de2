/*
 * Constructs and destroys the state machine visitors and expanders. The visitors set their name in
 * the constructor body, while the expanders pass theirs down to the pending base. None of them
 * registers a pattern or a callback here.
 */
#include "pending/vykpendingfsm.h"

Vyk_FsmMuxOutputsAbsorberVisitor::Vyk_FsmMuxOutputsAbsorberVisitor() { SetName("FSM Output Mux Aborber"); }

Vyk_FsmMuxOutputsAbsorberVisitor::~Vyk_FsmMuxOutputsAbsorberVisitor() = default;

Vyk_FsmOutputsPatternExpander::~Vyk_FsmOutputsPatternExpander() = default;

// Both values of stateOnLeft give the same name, so two such expanders can be told apart only
// through GetStateOnLeft.
Vyk_FsmCmpOutputsPatternExpander::Vyk_FsmCmpOutputsPatternExpander(bool stateOnLeft)
    : Vyk_FsmOutputsPatternExpander("FsmCmpOutputs"), m_stateOnLeft(stateOnLeft) {}

Vyk_FsmCmpOutputsPatternExpander::~Vyk_FsmCmpOutputsPatternExpander() = default;

Vyk_FsmLogicOutputsPatternExpander::Vyk_FsmLogicOutputsPatternExpander()
    : Vyk_FsmOutputsPatternExpander("FsmLogicOutputs") {}

Vyk_FsmLogicOutputsPatternExpander::~Vyk_FsmLogicOutputsPatternExpander() = default;

Vyk_FsmUnconnectedOutputsPatternExpander::Vyk_FsmUnconnectedOutputsPatternExpander()
    : Vyk_PendingExpander("FsmUnconnectedOutputs") {}

Vyk_FsmUnconnectedOutputsPatternExpander::~Vyk_FsmUnconnectedOutputsPatternExpander() = default;

Vyk_FsmReportVisitor::Vyk_FsmReportVisitor() { SetName("FSM reporting"); }

Vyk_FsmReportVisitor::~Vyk_FsmReportVisitor() = default;
