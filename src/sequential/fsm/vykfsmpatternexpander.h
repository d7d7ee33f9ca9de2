// State machine extraction: a register whose next value is chosen by a
// tree of multiplexers among constants and its own value, under
// conditions that compare it with constants, becomes a state machine
// macro instance.
//
// The pattern is one register macro instance ("MacroFF"). IsOk checks the
// register's properties and controls and walks its next-state tree (see
// Vyk_FsmMuxPathCounter); Generate builds the state machine macro (states,
// inputs, attributes, transitions, outputs), refuses it without a reset or
// power-up state, and otherwise puts an instance of it in the register's
// place.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMPATTERNEXPANDER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMPATTERNEXPANDER_H

#include "patterns/vykpatternrootexpander.h"
#include "sequential/fsm/vykfsmcandidate.h"

#include <cstdint>

class Vyk_Macroff;
template <class M>
class Vyk_ModularMacro;
class Vyk_Macro;
class Vyk_MacroFsm;

class Vyk_FsmPatternExpander : public Vyk_PatternRootExpander {
public:
    // Where the pattern starts; no other root is built.
    enum Kind : int { KIND_FROM_REGISTER = 2 };

    explicit Vyk_FsmPatternExpander(Kind kind);
    ~Vyk_FsmPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    Kind GetKind() const { return m_kind; }
    bool GetMessageFlag() const { return m_messages; }
    int GetMaxInputs() const { return m_maxInputs; }
    int GetMaxProductTerms() const { return m_maxProductTerms; }
    // fsm_max_paths, read by the first expander a flow builds (negative
    // gives 8192, 0 stays 0).
    static int GetMaxPaths();
    // Whether a tree of this many paths is too costly for a register of
    // this width under the budget: wide registers get a quarter of it,
    // others half of it.
    static bool ExceedsPathLimit(int64_t paths, int width, int64_t budget);

private:
    Vyk_PatternErrorCode CheckProperties(const Vyk_Node* reg) const;
    Vyk_PatternErrorCode CheckRegister() const;
    Vyk_PatternErrorCode CheckNextStateTree();

    void BuildStatesAndInputs(Vyk_MacroFsm* fsm);
    bool Refuse(Vyk_Macro* macroBlock);
    void Trace(int line, const char* phase, const Vyk_MacroFsm* fsm) const;

    Kind m_kind;
    bool m_messages;
    int m_maxInputs;
    int m_maxProductTerms;
    // The root, owned by the base; this view reads its bindings.
    Vyk_ModularMacro<Vyk_Macroff>* m_root = nullptr;
    Vyk_FsmCandidate m_candidate;
};

#endif
