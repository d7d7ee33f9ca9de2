#ifndef VYK_CHECKERS_SLICEBOUNDSCHECKER_H
#define VYK_CHECKERS_SLICEBOUNDSCHECKER_H

#include "checkers/vykgraphchecker.h"

// A slice takes elements of an array, within the array's bounds and in its
// direction.
class Vyk_SliceBoundsChecker : public Vyk_GraphChecker {
public:
    Vyk_SliceBoundsChecker();
    ~Vyk_SliceBoundsChecker() override;

    Vyk_CheckResult VisitSlice(Vyk_HdlOperator::Slice* op) override;
};

#endif
