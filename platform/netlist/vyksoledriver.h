// The driver of a signal, for the rules that read a signal as the output
// of one node. A signal with several drivers (a tristate bus, a black box
// output joined with another driver, an inout pad) carries the resolution
// of all of them, which is no one driver's value: such a rule must not
// take any one of them for it, and does not apply when these answer null.
// The rules that handle buses read every driver (Vyk_Edge::GetSrcPorts).
#ifndef VYK_NETLIST_SOLEDRIVER_H
#define VYK_NETLIST_SOLEDRIVER_H

#include "netlist/vyknode.h"

class Vyk_Edge;
class Vyk_Edge_Ptr;
class Vyk_Port;

// The node that alone drives the signal: null for a null signal, one that
// nothing drives, or one that several ports drive.
Vyk_Node* Vyk_SoleDriver(const Vyk_Edge* signal);
Vyk_Node* Vyk_SoleDriver(const Vyk_Edge_Ptr& signal);

// That node when it is a Kind (Vyk_SoleDriver<Vyk_HdlOperator::Const>), or
// null.
template <class Kind>
Kind* Vyk_SoleDriver(const Vyk_Edge* signal) {
    return dynamic_cast<Kind*>(Vyk_SoleDriver(signal));
}
template <class Kind>
Kind* Vyk_SoleDriver(const Vyk_Edge_Ptr& signal) {
    return dynamic_cast<Kind*>(Vyk_SoleDriver(signal));
}

// The port of that node that drives the signal, or null.
Vyk_Port* Vyk_SoleDriverPort(const Vyk_Edge* signal);
Vyk_Port* Vyk_SoleDriverPort(const Vyk_Edge_Ptr& signal);

#endif
