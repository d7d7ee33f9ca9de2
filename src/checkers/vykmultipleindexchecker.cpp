/*
 * Looks, from each Index operator, through the other drivers of its output signal for one that
 * reads the same base at the same index.
 */
#include "checkers/vykmultipleindexchecker.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

namespace {

bool TakesSameElement(const Vyk_HdlOperator::Index* op, const Vyk_HdlOperator::Index* other) {
    // The operator meets itself among the drivers, and a driver of another kind arrives as null;
    // neither is a duplicate.
    if (!other || other == op) return false;
    const Vyk_Edge_Ptr base = op->GetBase();
    return base && base == other->GetBase() && op->GetIndex() == other->GetIndex();
}

}  // namespace

Vyk_MultipleIndexChecker::Vyk_MultipleIndexChecker() {
    m_message = "Multiple indexes with the same index are taken on a signal (Generates a wrong MS).";
}

Vyk_MultipleIndexChecker::~Vyk_MultipleIndexChecker() = default;

Vyk_CheckResult Vyk_MultipleIndexChecker::VisitIndex(Vyk_HdlOperator::Index* op) {
    const Vyk_Edge_Ptr output = op->GetOutput();
    // A single driver can only be this operator, so there is nothing to compare.
    if (!output || output->GetNbSrcPorts() == 1) return Vyk_CheckResult::VALID;
    for (const Vyk_Port* source : output->GetSrcPorts()) {
        const auto* other = dynamic_cast<const Vyk_HdlOperator::Index*>(source->GetNode());
        if (TakesSameElement(op, other)) return Vyk_CheckResult::INVALID;
    }
    return Vyk_CheckResult::VALID;
}
