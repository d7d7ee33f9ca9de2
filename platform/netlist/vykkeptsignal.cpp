/*
 * Decides whether a signal is kept, trying its flag before the KEEP property; null is not kept.
 */
#include "netlist/vykkeptsignal.h"

#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"

bool Vyk_IsKeptSignal(const Vyk_Edge* signal) {
    if (!signal) return false;
    if (signal->TestFlag(Vyk_Edge::FLAG_KEEP)) return true;
    return Vyk_Prop::KEEP.IsOn(signal);
}
