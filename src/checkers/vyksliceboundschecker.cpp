/*
 * Compares the bounds of a slice with the static bounds of the array type on its base port,
 * rejecting a base that is no array.
 */
#include "checkers/vyksliceboundschecker.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"

Vyk_SliceBoundsChecker::Vyk_SliceBoundsChecker() {
    m_message = "The bounds of the slice are not compatible with the base signal type.";
}

Vyk_SliceBoundsChecker::~Vyk_SliceBoundsChecker() = default;

Vyk_CheckResult Vyk_SliceBoundsChecker::VisitSlice(Vyk_HdlOperator::Slice* op) {
    const Vyk_Port* basePort = op->GetBasePort();
    const Vyk_HdlInfo* info = basePort ? basePort->GetHdlInfo() : nullptr;
    // A base without a type cannot be an array.
    if (!info) return Vyk_CheckResult::INVALID;
    const Vyk_HdlType& type = info->GetType();
    if (type.GetType() != Vyk_HdlType::ARRAY) return Vyk_CheckResult::INVALID;
    const long left = type.GetArrayLeftStatic();
    const long right = type.GetArrayRightStatic();
    const long sliceLeft = op->GetLeft();
    const long sliceRight = op->GetRight();
    // The comparison turns with the direction. For an array 0 to 7, slice 2 to 5 passes as 2 >= 0
    // and 5 <= 7; for 7 downto 0, slice 8 downto 3 fails as 8 > 7.
    switch (type.GetArrayRangeType()) {
    case Vyk_HdlType::ASCENDING:
        return sliceLeft >= left && sliceRight <= right ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
    case Vyk_HdlType::DESCENDING:
        return sliceLeft <= left && sliceRight >= right ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
    // Without either direction there are no bounds to compare, so the slice passes.
    default: return Vyk_CheckResult::VALID;
    }
}
