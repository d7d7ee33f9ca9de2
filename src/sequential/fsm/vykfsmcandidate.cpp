#include "sequential/fsm/vykfsmcandidate.h"

#include "macro/vykmacroff.h"
#include "netlist/vykedge.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

int Vyk_FsmCandidate::Width() const { return reg ? reg->GetWidth() : 0; }

Vyk_Edge* Vyk_FsmCandidate::StateSignal() const {
    Vyk_Port* q = reg && stateRegister ? stateRegister->GetOutPortByName(reg->GetNameDout()) : nullptr;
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

bool Vyk_FsmCandidate::IsControlInput(const std::string& portName) const {
    for (const ControlInput& entry : controlInputs)
        if (entry.first == portName) return true;
    return false;
}
