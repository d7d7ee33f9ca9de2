// The declarations of every property the library reads (the table is
// netlist/vykpropertytable.inc): Vyk_Prop::KEEP.IsOn(signal).
#ifndef VYK_NETLIST_PROPERTIES_H
#define VYK_NETLIST_PROPERTIES_H

#include "netlist/vykpropertydecl.h"

namespace Vyk_Prop {
#define VYK_PROPERTY(ID, ...) extern const Vyk_PropertyDecl ID;
#define VYK_PROPERTY_SPELT(ID, ...) extern const Vyk_PropertyDecl ID;
#include "netlist/vykpropertytable.inc"
#undef VYK_PROPERTY
#undef VYK_PROPERTY_SPELT

}  // namespace Vyk_Prop

#endif
