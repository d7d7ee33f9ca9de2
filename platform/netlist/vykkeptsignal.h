// Whether the user asked to keep a signal: a rewrite must not join it away,
// bypass it or leave it without its driver. The request comes either as the
// KEEP property (on the signal or its enclosing block, read as true) or as
// the keep flag that the bit-level transfer of bus properties sets; every
// question "is this signal kept" goes through here so that both count.
#ifndef VYK_NETLIST_VYKKEPTSIGNAL_H
#define VYK_NETLIST_VYKKEPTSIGNAL_H

#include "netlist/vykedge.h"

bool Vyk_IsKeptSignal(const Vyk_Edge* signal);
inline bool Vyk_IsKeptSignal(const Vyk_Edge_Ptr& signal) { return Vyk_IsKeptSignal(signal.get()); }

#endif
