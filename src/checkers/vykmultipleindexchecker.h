#ifndef VYK_CHECKERS_MULTIPLEINDEXCHECKER_H
#define VYK_CHECKERS_MULTIPLEINDEXCHECKER_H

#include "checkers/vykgraphchecker.h"

// Two Index operators that take the same element of one signal must not
// drive the same signal: the multi-source signal would be built wrong.
class Vyk_MultipleIndexChecker : public Vyk_GraphChecker {
public:
    Vyk_MultipleIndexChecker();
    ~Vyk_MultipleIndexChecker() override;

    Vyk_CheckResult VisitIndex(Vyk_HdlOperator::Index* op) override;
};

#endif
