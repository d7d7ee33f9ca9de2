/*
 * Rejects an equality or Sup operator unless both operand ports carry a sign; the two visits share
 * one test.
 */
#include "checkers/vykcomparatorsignchecker.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"

Vyk_ComparatorSignChecker::Vyk_ComparatorSignChecker() {
    m_message = "The comparator input ports does not have sign information.";
}

Vyk_ComparatorSignChecker::~Vyk_ComparatorSignChecker() = default;

Vyk_CheckResult Vyk_ComparatorSignChecker::VisitEqual(Vyk_HdlOperator::Equal* op) { return CheckComparator(op); }

Vyk_CheckResult Vyk_ComparatorSignChecker::VisitSup(Vyk_HdlOperator::Sup* op) { return CheckComparator(op); }

Vyk_CheckResult Vyk_ComparatorSignChecker::CheckComparator(const Vyk_HdlOperator::Binary* op) {
    if (!HasSign(op->GetLeftPort())) return Vyk_CheckResult::INVALID;
    // The sides are judged separately and never compared, so a SIGNED left port with an UNSIGNED
    // right port is VALID.
    return HasSign(op->GetRightPort()) ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
}

bool Vyk_ComparatorSignChecker::HasSign(const Vyk_Port* port) {
    const Vyk_HdlInfo* info = port ? port->GetHdlInfo() : nullptr;
    if (!info) return false;
    const Vyk_HdlType::Sign sign = info->GetType().GetSign();
    // Any other sign value counts as missing, just like a port without HDL information.
    return sign == Vyk_HdlType::SIGNED || sign == Vyk_HdlType::UNSIGNED;
}
