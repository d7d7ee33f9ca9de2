/*
 * Answers questions about a candidate state register: its width, its state and next-state signals,
 * and which pins became machine inputs. The accessors return null or 0 when the register is
 * absent. PinName and PinSignal form a pair around renamedSignals: the first records a replacement
 * name, the second uses it to find the signal again.
 */
#include "sequential/fsm/vykfsmcandidate.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

int Vyk_FsmCandidate::Width() const { return reg ? reg->GetWidth() : 0; }

Vyk_Edge* Vyk_FsmCandidate::StateSignal() const {
    Vyk_Port* q = reg && stateRegister ? stateRegister->GetOutPortByName(reg->GetNameDout()) : nullptr;
    // Falls back to the first output when the macro is absent or its output name finds no port.
    if (!q && stateRegister) q = stateRegister->GetOutPort(0);
    return q ? q->GetEdge() : nullptr;
}

Vyk_Port* Vyk_FsmCandidate::NextStatePort() const { return RegisterInput("D"); }

Vyk_Edge* Vyk_FsmCandidate::NextStateSignal() const {
    Vyk_Port* d = NextStatePort();
    return d ? d->GetEdge() : nullptr;
}

Vyk_Port* Vyk_FsmCandidate::RegisterInput(const std::string& name) const {
    return stateRegister ? stateRegister->GetInPortByName(name) : nullptr;
}

// Compares the port name, the first half of each entry, with exact case.
bool Vyk_FsmCandidate::IsControlInput(const std::string& portName) const {
    for (const ControlInput& entry : controlInputs)
        if (entry.first == portName) return true;
    return false;
}

// A name no signal of the block has and no other pin took.
std::string Vyk_FsmCandidate::PinName(Vyk_Edge* signal) const {
    const std::string name = signal->GetName();
    if (!Vyk_MacroFsm::IsControlPinName(name)) return name;
    // A signal renamed earlier gets the same name again, so repeated calls agree.
    for (const auto& entry : renamedSignals)
        if (entry.second == signal) return entry.first;
    Vyk_HierBlock* block = signal->GetBlock();
    // For a signal named x that clashes, x_fsm_0 is tried first, then x_fsm_1 if that is taken.
    for (int k = 0;; ++k) {
        const std::string candidate = name + "_fsm_" + std::to_string(k);
        if (renamedSignals.count(candidate) || (block && block->GetEdgeByName(candidate))) continue;
        // Recorded even though the method is const, since PinSignal needs the entry to map the
        // name back.
        renamedSignals[candidate] = signal;
        return candidate;
    }
}

// Renamed pins are looked up first because the block has no signal of that name; without a block,
// other names give null.
Vyk_Edge* Vyk_FsmCandidate::PinSignal(const std::string& name, Vyk_HierBlock* block) const {
    const auto renamed = renamedSignals.find(name);
    if (renamed != renamedSignals.end()) return renamed->second;
    return block ? block->GetEdgeByName(name) : nullptr;
}
