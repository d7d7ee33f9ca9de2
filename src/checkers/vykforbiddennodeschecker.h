#ifndef VYK_CHECKERS_FORBIDDENNODESCHECKER_H
#define VYK_CHECKERS_FORBIDDENNODESCHECKER_H

#include "checkers/vykgraphchecker.h"

// Operator kinds that the analysis never hands over: kind 13 and the
// asynchronous memory write.
class Vyk_ForbiddenNodesChecker : public Vyk_GraphChecker {
public:
    Vyk_ForbiddenNodesChecker();
    ~Vyk_ForbiddenNodesChecker() override;

    Vyk_CheckResult VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13* op) override;
    Vyk_CheckResult VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) override;
};

#endif
