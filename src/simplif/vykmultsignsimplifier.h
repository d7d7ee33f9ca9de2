// A signed product whose top bit is known to be 0 is read as unsigned by
// whoever reads it: its value is not negative.
#ifndef VYK_SIMPLIF_VYKMULTSIGNSIMPLIFIER_H
#define VYK_SIMPLIF_VYKMULTSIGNSIMPLIFIER_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_MultSignSimplifier {
public:
    // APPLIED when the type of the multiplier's output port became
    // unsigned.
    Vyk_RuleResult SimplifyMult2(Vyk_HdlOperator::Mult2* op, Vyk_RTLVisitor* visitor);
};

#endif
