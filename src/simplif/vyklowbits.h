// The low bits of a bus compared with a small constant: a rule that knows
// a bus holds a value below 2^k compares its k lowest bits alone.
#ifndef VYK_SIMPLIF_VYKLOWBITS_H
#define VYK_SIMPLIF_VYKLOWBITS_H

#include "netlist/vykedge.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksourceinfo.h"

namespace VykLowBits {

// The type of a k-bit constant compared with the k lowest bits of a bus of
// type busType: unsigned, numbered from 0, in the bus's direction.
Vyk_HdlType ConstantType(const Vyk_HdlType& busType, long k);
// A new Slice of the bus's k lowest bits, its k last positions; null when
// the bus has fewer bits.
Vyk_Edge_Ptr Slice(const Vyk_Edge_Ptr& bus, long k, const Vyk_SourceInfo::Pointer& src);

}  // namespace VykLowBits

#endif
