// A tristate driver that is never enabled is cut from a bus that other
// drivers drive.
#ifndef VYK_SIMPLIF_VYKTRISTATES_H
#define VYK_SIMPLIF_VYKTRISTATES_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_TriStates {
public:
    virtual ~Vyk_TriStates();

    // APPLIED when the tristate was disconnected from its bus. The control
    // of a Tri is active low: the constant '1' disables it for good.
    Vyk_RuleResult SimplifyTri(Vyk_HdlOperator::Tri* op, Vyk_RTLVisitor* visitor);
};

#endif
