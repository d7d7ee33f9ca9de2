#include "checkers/vyksliceboundschecker.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"

Vyk_SliceBoundsChecker::Vyk_SliceBoundsChecker() {
    m_message = "The bounds of the slice are not compatible with the base signal type.";
}

Vyk_SliceBoundsChecker::~Vyk_SliceBoundsChecker() = default;

Vyk_Visitor::Status Vyk_SliceBoundsChecker::VisitSlice(Vyk_HdlOperator::Slice* op) {
    const Vyk_Port* basePort = op->GetBasePort();
    const Vyk_HdlInfo* info = basePort ? basePort->GetHdlInfo() : nullptr;
    // A base without a type cannot be an array.
    if (!info) return FAILURE;
    const Vyk_HdlType& type = info->GetType();
    if (type.GetType() != Vyk_HdlType::ARRAY) return FAILURE;
    const long left = type.GetArrayLeftStatic();
    const long right = type.GetArrayRightStatic();
    const long sliceLeft = op->GetLeft();
    const long sliceRight = op->GetRight();
    switch (type.GetArrayRangeType()) {
    case Vyk_HdlType::ASCENDING: return sliceLeft >= left && sliceRight <= right ? SUCCESS : FAILURE;
    case Vyk_HdlType::DESCENDING: return sliceLeft <= left && sliceRight >= right ? SUCCESS : FAILURE;
    default: return SUCCESS;
    }
}
