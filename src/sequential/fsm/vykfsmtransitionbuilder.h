// The transitions of a state machine: for each state, the register
// controls that became inputs (highest priority first), then the paths of
// the next-state tree, each under the conjunction of the conditions that
// select it, where every condition that only reads the state is folded to
// a constant for that state. Each multiplexer's selection condition is
// minimised on the way; the macro minimises all transitions at the end.
//
// The walk of the tree is iterative and keeps the order of a depth-first
// walk, which is the order of the transition list.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMTRANSITIONBUILDER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMTRANSITIONBUILDER_H

#include "netlist/vykfcttreeowner.h"
#include "sequential/fsm/vykfsmcandidate.h"

#include <string>
#include <vector>

class FsmState;
class Vyk_MacroFsm;
class Vyk_Node;

class Vyk_FsmTransitionBuilder {
public:
    Vyk_FsmTransitionBuilder(const Vyk_FsmCandidate& candidate, Vyk_MacroFsm* fsm)
        : m_candidate(candidate), m_fsm(fsm) {}

    void BuildTransitions(Vyk_Edge* nextState);
    // The function of a condition signal in one state: state comparisons
    // and state bits are constants there, inverters and conjunctions are
    // looked through, anything else is an input.
    Vyk_FctTreePtr EvaluateCondition(Vyk_Edge* signal, const std::string& code);

private:
    struct Work {
        Vyk_Edge* signal;
        Vyk_FctTreePtr cond;
    };

    void AddControlTransitions(int state, const std::string& code, Vyk_FctTreePtr& remaining);
    bool IsActiveLow(const std::string& portName) const;
    void BuildStateTransitions(int state, const std::string& code, Vyk_Edge* signal, Vyk_FctTreePtr cond);
    void ExpandMux(const Vyk_Node* mux, const std::string& code, Work& work, std::vector<Work>& branches);
    void ExpandEncoder(const Vyk_Node* encoder, const std::string& code, Work& work, std::vector<Work>& branches);
    void AddBranch(Vyk_Edge* signal, const Vyk_FctTreePtr& cond, Vyk_FctTreePtr selection, std::vector<Work>& branches,
                   bool& stop);
    void AddLeafTransition(int state, const std::string& code, Work& work);
    Vyk_FctTreePtr Variable(Vyk_Edge* signal);
    struct CondFrame {
        bool invert;
        std::vector<Vyk_Edge*> inputs;
        size_t next;
        std::vector<Vyk_FctTreePtr> terms;
    };
    static const size_t kMaxConjunctionDepth = 100000;
    Vyk_FctTreePtr LeafCondition(Vyk_Edge* signal, const std::string& code, bool& isAnd, bool& invert,
                                 std::vector<Vyk_Edge*>& terms);
    Vyk_FctTreePtr OpenCondition(Vyk_Edge* signal, const std::string& code, std::vector<CondFrame>& frames);

    const Vyk_FsmCandidate& m_candidate;
    Vyk_MacroFsm* m_fsm;
};

#endif
