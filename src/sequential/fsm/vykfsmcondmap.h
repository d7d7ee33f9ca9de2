// Conditions per state id, owned: the maps that the state machine output
// rules hand to ListCondForState and get back from it.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMCONDMAP_H
#define VYK_SEQUENTIAL_FSM_VYKFSMCONDMAP_H

#include "netlist/vykfcttree.h"

#include <map>

class Vyk_MacroFsm;

class Vyk_FsmCondMap {
public:
    Vyk_FsmCondMap() = default;
    Vyk_FsmCondMap(const Vyk_FsmCondMap&) = delete;
    Vyk_FsmCondMap& operator=(const Vyk_FsmCondMap&) = delete;
    Vyk_FsmCondMap(Vyk_FsmCondMap&& other) noexcept { m_conds.swap(other.m_conds); }
    ~Vyk_FsmCondMap() { Clear(); }

    // The constant 1 in every state of the machine.
    static Vyk_FsmCondMap AlwaysInEveryState(const Vyk_MacroFsm& fsm);

    std::map<int, DomFctTree*>& Raw() { return m_conds; }
    const std::map<int, DomFctTree*>& Raw() const { return m_conds; }
    void Clear();
    // Adds every condition that is not the constant 0 to the output.
    void ActivateOutput(Vyk_MacroFsm& fsm, const std::string& output) const;

private:
    std::map<int, DomFctTree*> m_conds;
};

#endif
