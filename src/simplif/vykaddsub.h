// Arithmetic rewrites of the simplification step set.
//
// Vyk_AddSub rewrites a whole expression of Plus2, Minus2 and Minus1
// operators at once: the expression becomes a tree of sums and negations
// over leaf signals (function-tree nodes '+', '!' and 'I'), its constants
// are folded, repeated operands become shifted copies, narrow operands are
// added first and negations are gathered; the operators are rebuilt when
// that lowers the operand count or the number of unbalanced operators, or
// when the expression held a unary minus.
//
// Every rebuilt operator computes at the width of the expression's output,
// so sums may be regrouped freely: only operators of that width are taken
// into the tree, narrower sums and negations stay leaves (their own wrap
// would be lost by a regrouping).
#ifndef VYK_SIMPLIF_VYKADDSUB_H
#define VYK_SIMPLIF_VYKADDSUB_H

#include "utility/graph/vykrtlvisitor.h"

#include <string>

// The width record of a tree node: the bits of its value as far as they can
// be traced, and how many of them are not constant.
class ArithTreeInfo_Cardinality {
public:
    ArithTreeInfo_Cardinality(int total = 0, int variable = 0) : m_total(total), m_variable(variable) {}
    virtual ~ArithTreeInfo_Cardinality();
    int GetTotal() const { return m_total; }
    int GetVariable() const { return m_variable; }
    bool operator==(const ArithTreeInfo_Cardinality& other) const {
        return m_total == other.m_total && m_variable == other.m_variable;
    }
    bool operator!=(const ArithTreeInfo_Cardinality& other) const { return !(*this == other); }
    // The variable width, printed with "%d".
    std::string ToString() const;

private:
    int m_total;
    int m_variable;
};

class Vyk_AddSub {
public:
    Vyk_AddSub();
    virtual ~Vyk_AddSub();

    // Connected to the Plus2 and Minus2 signals alike. APPLIED when the
    // expression rooted at the operator was rebuilt; the old operators are
    // left without readers for the cleaning.
    Vyk_RuleResult SimplifyAddSub(Vyk_HdlOperator::Base* op, Vyk_RTLVisitor* visitor);

    // debug_addsub_inf, read by the first holder a flow builds (negative
    // gives 0).
    static int GetDebugLevel();

    // Whether the operator is the root of its expression (not an operand of
    // a larger one).
    static bool IsRoot(const Vyk_HdlOperator::Base* op);

    // The constant and variable bit counts of a signal, through buffers and
    // concatenations.
    static void CountBits(const Vyk_Edge_Ptr& edge, int& constantBits, int& variableBits);
};

// A negation whose only reader keeps the low end of the result is narrowed:
// the slice moves in front of the negation. The low bits of a two's
// complement negation depend only on the low bits of its input.
class Vyk_UnaryToSliceSimplif {
public:
    // APPLIED when the negation was narrowed; the old slice and negation are
    // left without output or reader for the cleaning.
    Vyk_RuleResult SimplifyMinus1(Vyk_HdlOperator::Minus1* op, Vyk_RTLVisitor* visitor);
};

#endif
