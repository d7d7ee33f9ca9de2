// Placeholders of state machine extraction, replaced by the issue that builds
// it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGFSM_H
#define VYK_PENDING_VYKPENDINGFSM_H

#include "pending/vykpendingbase.h"

// "FsmInference". kind 2 starts the pattern from a register macro instance
// ("MacroFF") holding the state.
class Vyk_FsmPatternExpander : public Vyk_PendingExpander {
public:
    explicit Vyk_FsmPatternExpander(int kind);
    ~Vyk_FsmPatternExpander() override;

    int GetKind() const { return m_kind; }
    bool GetMessageFlag() const { return m_messages; }
    int GetMaxInputs() const { return m_maxInputs; }
    int GetMaxProductTerms() const { return m_maxProductTerms; }
    // fsm_max_paths, read once per process (negative gives 8192).
    static int GetMaxPaths();

private:
    int m_kind;
    bool m_messages;        // allow_all_patterns_msg > 0, else allow_<name>_msg > 0
    int m_maxInputs;        // fsm_minimize_max_in, 50 when 0 or less
    int m_maxProductTerms;  // fsm_minimize_max_pterm, 500 when 0 or less
};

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
