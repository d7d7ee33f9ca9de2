#ifndef VYK_CHECKERS_COMPARATORSIGNCHECKER_H
#define VYK_CHECKERS_COMPARATORSIGNCHECKER_H

#include "checkers/vykgraphchecker.h"

class Vyk_Port;

// Both input ports of a comparator must say whether they are signed.
class Vyk_ComparatorSignChecker : public Vyk_GraphChecker {
public:
    Vyk_ComparatorSignChecker();
    ~Vyk_ComparatorSignChecker() override;

    Vyk_CheckResult VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Vyk_CheckResult VisitSup(Vyk_HdlOperator::Sup* op) override;

private:
    static Vyk_CheckResult CheckComparator(const Vyk_HdlOperator::Binary* op);
    static bool HasSign(const Vyk_Port* port);
};

#endif
