#include "checkers/vykforbiddennodeschecker.h"

Vyk_ForbiddenNodesChecker::Vyk_ForbiddenNodesChecker() {
    m_message = "This kind of node is not supposed to exist after the analysis.";
}

Vyk_ForbiddenNodesChecker::~Vyk_ForbiddenNodesChecker() = default;

Vyk_Visitor::Status Vyk_ForbiddenNodesChecker::VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13*) { return FAILURE; }

Vyk_Visitor::Status Vyk_ForbiddenNodesChecker::VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite*) { return FAILURE; }
