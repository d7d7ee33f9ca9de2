/*
 * Picks the low bits by position instead of by index, so the bus's direction and index base need
 * no separate cases.
 */
#include "simplif/vyklowbits.h"

#include "netlist/vykhdloperator.h"

namespace VykLowBits {

Vyk_HdlType ConstantType(const Vyk_HdlType& busType, long k) {
    return Vyk_HdlType::BitVector(k, Vyk_HdlType::NO_SIGN, busType.GetRange().GetDirection());
}

Vyk_Edge_Ptr Slice(const Vyk_Edge_Ptr& bus, long k, const Vyk_SourceInfo::Pointer& src) {
    const Vyk_HdlType type = Vyk_HdlOperator::Base::TypeOf(bus);
    // For an 8-bit bus and k = 3, positions 5 to 7 are taken.
    const long count = type.GetArrayNbElemStatic();
    return Vyk_HdlOperator::Slice::Create(bus, type.GetIndexAtPosition(count - k), type.GetIndexAtPosition(count - 1),
                                          src, false);
}

}  // namespace VykLowBits
