// An adder of a constant and a concatenation that starts with constants,
// whose sum goes to a memory port, is folded into the concatenation when the
// constant's low bits under the concatenation's variable part are all zero:
// {C, x} + {K, 0...0} is {C + K, x}.
#ifndef VYK_SIMPLIF_VYKPLUS2SIMPLIF_H
#define VYK_SIMPLIF_VYKPLUS2SIMPLIF_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_Plus2Simplif {
public:
    Vyk_RuleResult SimplifyPlus2(Vyk_HdlOperator::Plus2* op, Vyk_RTLVisitor* visitor);

    // True when the adder (or the concatenation reading it) was replaced.
    static bool FoldConstantOperand(Vyk_HdlOperator::Plus2* adder);
};

#endif
