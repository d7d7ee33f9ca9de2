// Equality comparators whose operands hold constant bits: the constants
// decide pairs of bits. A pair of different known bits makes the comparator
// false; equal or don't-care pairs drop out; one remaining pair against a
// constant becomes a wire or an inverter; otherwise a narrower comparator
// over the remaining pairs replaces it.
#ifndef VYK_SIMPLIF_VYKCOMPARATORS_H
#define VYK_SIMPLIF_VYKCOMPARATORS_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_Comparators {
public:
    virtual ~Vyk_Comparators();

    // APPLIED when the comparator's output was replaced. Operands of
    // different widths are compared as numbers, not bit by bit: refused.
    Vyk_RuleResult SimplifyEqual(Vyk_HdlOperator::Equal* op, Vyk_RTLVisitor* visitor);

    // The bit of a one-bit constant driving the edge, directly or behind one
    // Buffer or Conv_Buffer; false when there is none (array constants do
    // not count).
    static bool GetConstantBit(const Vyk_Edge_Ptr& edge, char& bit);
    // Both bits constant, and equal or either of them a don't care.
    static bool BitsCompatible(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b);
};

#endif
