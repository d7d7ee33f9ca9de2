// Placeholders of state machine extraction, replaced by the issue that builds
// it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGFSM_H
#define VYK_PENDING_VYKPENDINGFSM_H

#include "pending/vykpendingbase.h"

// "FSM Output Mux Aborber".
class Vyk_FsmMuxOutputsAbsorberVisitor : public Vyk_RTLVisitor {
public:
    Vyk_FsmMuxOutputsAbsorberVisitor();
    ~Vyk_FsmMuxOutputsAbsorberVisitor() override;
};

// The shared base of the state machine output expanders.
class Vyk_FsmOutputsPatternExpander : public Vyk_PendingExpander {
public:
    ~Vyk_FsmOutputsPatternExpander() override;

protected:
    explicit Vyk_FsmOutputsPatternExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
};

// "FsmCmpOutputs".
class Vyk_FsmCmpOutputsPatternExpander : public Vyk_FsmOutputsPatternExpander {
public:
    explicit Vyk_FsmCmpOutputsPatternExpander(bool stateOnLeft);
    ~Vyk_FsmCmpOutputsPatternExpander() override;
    bool GetStateOnLeft() const { return m_stateOnLeft; }

private:
    bool m_stateOnLeft;
};

// "FsmLogicOutputs".
class Vyk_FsmLogicOutputsPatternExpander : public Vyk_FsmOutputsPatternExpander {
public:
    Vyk_FsmLogicOutputsPatternExpander();
    ~Vyk_FsmLogicOutputsPatternExpander() override;
};

// "FsmUnconnectedOutputs".
class Vyk_FsmUnconnectedOutputsPatternExpander : public Vyk_PendingExpander {
public:
    Vyk_FsmUnconnectedOutputsPatternExpander();
    ~Vyk_FsmUnconnectedOutputsPatternExpander() override;
};

// "FSM reporting": reports every state machine of the block.
class Vyk_FsmReportVisitor : public Vyk_RTLVisitor {
public:
    Vyk_FsmReportVisitor();
    ~Vyk_FsmReportVisitor() override;
};

#endif
