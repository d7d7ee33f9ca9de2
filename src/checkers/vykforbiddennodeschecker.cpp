/*
 * Rejects each kind 13 operator and each unclocked memory write by answering INVALID without
 * looking at the node; other kinds keep the inherited answer.
 */
#include "checkers/vykforbiddennodeschecker.h"

Vyk_ForbiddenNodesChecker::Vyk_ForbiddenNodesChecker() {
    m_message = "This kind of node is not supposed to exist after the analysis.";
}

Vyk_ForbiddenNodesChecker::~Vyk_ForbiddenNodesChecker() = default;

Vyk_CheckResult Vyk_ForbiddenNodesChecker::VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13*) {
    return Vyk_CheckResult::INVALID;
}

Vyk_CheckResult Vyk_ForbiddenNodesChecker::VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite*) {
    return Vyk_CheckResult::INVALID;
}
