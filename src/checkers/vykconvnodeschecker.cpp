/*
 * Compares the static cardinality of a conversion buffer's input type with that of its output
 * type; missing type information on either side is a rejection.
 */
#include "checkers/vykconvnodeschecker.h"

#include "netlist/vykhdlinfo.h"

Vyk_ConvNodesChecker::Vyk_ConvNodesChecker() {
    m_message = "Conv Buffer nodes must have same input and output size to be valid at RTL level.";
}

Vyk_ConvNodesChecker::~Vyk_ConvNodesChecker() = default;

Vyk_CheckResult Vyk_ConvNodesChecker::VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) {
    // Checked first because input edge 0 is read next.
    if (op->GetNbInPorts() != 1) return Vyk_CheckResult::INVALID;
    const Vyk_HdlInfo* in = op->GetInputEdge(0).GetHdlInfo();
    const Vyk_HdlInfo* out = op->GetOutput().GetHdlInfo();
    if (!in || !out) return Vyk_CheckResult::INVALID;
    // Only the cardinalities have to match: 8 against 8 is VALID, 8 against 16 is INVALID.
    return in->GetType().GetCardinalityStatic() == out->GetType().GetCardinalityStatic() ? Vyk_CheckResult::VALID
                                                                                         : Vyk_CheckResult::INVALID;
}
