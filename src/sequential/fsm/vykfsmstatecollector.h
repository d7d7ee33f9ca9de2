// The phases of state machine construction that find the states and the
// inputs: the reset and power-up states from the register's controls and
// INIT value, the register controls that become inputs, the constants of
// the next-state tree and of the state comparisons (states), and the
// signals its conditions read (inputs).
//
// The walks are iterative and visit each port once per phase (the caller
// empties the visited ports between phases); they visit in the order a
// depth-first walk from the register's "D" input meets the ports, which
// fixes the order of the state and input lists.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMSTATECOLLECTOR_H
#define VYK_SEQUENTIAL_FSM_VYKFSMSTATECOLLECTOR_H

#include "sequential/fsm/vykfsmcandidate.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class Vyk_MacroFsm;
class Vyk_Port;

namespace Vyk_HdlOperator {
class Aggregate;
}

class Vyk_FsmStateCollector {
public:
    enum Mode { STATES = 0, INPUTS = 1 };

    Vyk_FsmStateCollector(Vyk_FsmCandidate& candidate, Vyk_MacroFsm* fsm) : m_candidate(candidate), m_fsm(fsm) {}

    void AddInitialStates();
    void ClearVisited() { m_visited.clear(); }
    // The states (or inputs) of the tree below a port of the next-state
    // logic.
    void WalkNextStateTree(Vyk_Port* port, Mode mode) { Walk(port, true, mode); }
    // The states (or inputs) of the condition cone below a port.
    void CollectConditionInputs(Vyk_Port* port, Mode mode) { Walk(port, false, mode); }

    // The code pattern of an aggregate leaf: its constants' texts, and for
    // each other input "A" (an even number of inverters, or several
    // drivers) or "B" (odd); the signal behind the last such input.
    static std::string AggregatePattern(const Vyk_HdlOperator::Aggregate* aggregate, Vyk_Edge** variable);
    // The pattern with "A" and "B" read as the given characters.
    static std::string PatternCode(const std::string& pattern, char a, char b);

private:
    typedef std::pair<Vyk_Port*, bool> Item;  // the port, and whether it is in the tree

    void Walk(Vyk_Port* port, bool inTree, Mode mode);
    void VisitTreePort(Vyk_Port* port, Mode mode, std::vector<Item>& pending);
    void VisitConditionPort(Vyk_Port* port, Mode mode, std::vector<Item>& pending);
    void AddTreeAggregateStates(const Vyk_HdlOperator::Aggregate* aggregate, Mode mode, std::vector<Item>& pending);
    void AddStateOf(const std::string& text, bool traced);
    void AddInternalIfShared(Vyk_Port* port, const Vyk_Edge* signal);
    void AddControlInput(bool& used, const std::string& portName, const std::string& target, int n);

    Vyk_FsmCandidate& m_candidate;
    Vyk_MacroFsm* m_fsm;
    std::set<const Vyk_Port*> m_visited;
};

#endif
