// Arithmetic rewrites of the simplification step set.
#ifndef VYK_SIMPLIF_VYKADDSUB_H
#define VYK_SIMPLIF_VYKADDSUB_H

#include "utility/graph/vykrtlvisitor.h"

// A negation whose only reader keeps the low end of the result is narrowed:
// the slice moves in front of the negation. The low bits of a two's
// complement negation depend only on the low bits of its input.
class Vyk_UnaryToSliceSimplif {
public:
    // SUCCESS when the negation was narrowed; the old slice and negation are
    // left without output or reader for the cleaning.
    Vyk_Visitor::Status SimplifyMinus1(Vyk_HdlOperator::Minus1* op, Vyk_RTLVisitor* visitor);
};

#endif
