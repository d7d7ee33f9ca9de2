// Lowers the shifts and rotations that inference left: a shift by a
// variable amount of w bits becomes 2^w copies of the operator, each by a
// constant amount, under a MuxCompact selected by the amount's bits (data
// input i is the copy shifted by i).
#ifndef VYK_LOGIC_MUX_VYKSHIFTERTOMUXVISITOR_H
#define VYK_LOGIC_MUX_VYKSHIFTERTOMUXVISITOR_H

#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

class Vyk_ShifterToMuxVisitor : public Vyk_RTLFilteredVisitor {
public:
    // Amounts wider than this are left alone: every amount bit doubles the
    // number of copies.
    static const int kMaxAmountBits = 10;

    Vyk_ShifterToMuxVisitor();
    ~Vyk_ShifterToMuxVisitor() override;

    Vyk_RuleResult VisitRor(Vyk_HdlOperator::Ror* op) override;
    Vyk_RuleResult VisitRol(Vyk_HdlOperator::Rol* op) override;
    Vyk_RuleResult VisitSra(Vyk_HdlOperator::Sra* op) override;
    Vyk_RuleResult VisitSla(Vyk_HdlOperator::Sla* op) override;
    Vyk_RuleResult VisitSrl(Vyk_HdlOperator::Srl* op) override;
    Vyk_RuleResult VisitSll(Vyk_HdlOperator::Sll* op) override;

    // True for a shift with an output and a variable amount of 1 to
    // kMaxAmountBits bits. A constant amount is already what the lowering
    // makes (and its copies are such shifts, so they are not lowered again).
    static bool IsLowerable(Vyk_HdlOperator::Shift* op);

private:
    template <class ShiftOp>
    Vyk_RuleResult Lower(ShiftOp* op);
    template <class ShiftOp>
    static bool ShiftToMux(ShiftOp* op);
};

#endif
