// Lowers the XorN operators that inference left to NOT, AND and OR: the
// inputs are reduced pairwise, level by level, each pair (a, b) becoming
// (!a & b) | (!b & a), so n inputs give a tree of depth log2(n).
#ifndef VYK_LOGIC_XOR_VYKXORTOLOGICVISITOR_H
#define VYK_LOGIC_XOR_VYKXORTOLOGICVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// Keeps the base visitor's default name.
class Vyk_XorToLogicVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_XorToLogicVisitor();
    ~Vyk_XorToLogicVisitor() override;

    // NOT_APPLIED (nothing changed) for an XorN without output or with an open
    // input.
    Vyk_RuleResult VisitXorN(Vyk_HdlOperator::XorN* op) override;

private:
    bool AcceptXor(Vyk_HdlOperator::XorN* op);
    static Vyk_Edge_Ptr PairToLogic(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b, const Vyk_Edge_Ptr& output,
                                    bool mark);
};

#endif
