/*
 * Answers which port or node alone drives a signal; every form here ends in the raw-pointer port
 * query, the one place that tests for null and counts drivers.
 */
#include "netlist/vyksoledriver.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

Vyk_Port* Vyk_SoleDriverPort(const Vyk_Edge* signal) {
    return signal && signal->GetNbSrcPorts() == 1 ? signal->GetSrcPort(0) : nullptr;
}

Vyk_Port* Vyk_SoleDriverPort(const Vyk_Edge_Ptr& signal) { return Vyk_SoleDriverPort(signal.get()); }

Vyk_Node* Vyk_SoleDriver(const Vyk_Edge* signal) {
    const Vyk_Port* port = Vyk_SoleDriverPort(signal);
    return port ? port->GetNode() : nullptr;
}

Vyk_Node* Vyk_SoleDriver(const Vyk_Edge_Ptr& signal) { return Vyk_SoleDriver(signal.get()); }
