// Replaces every generic register (Dffrs) still in a block by one one-bit
// register macro per bit, each with its own reset and set bit (none where
// that bit is the constant 0) and its own initial value. The registers that
// reach it are those whose reset or set differ from bit to bit: the others
// became whole register macros before.
#ifndef VYK_MEMORY_VYKSPLITDFFRSVISITOR_H
#define VYK_MEMORY_VYKSPLITDFFRSVISITOR_H

#include "netlist/vykedge.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <string>

class Vyk_SplitDffrsVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_SplitDffrsVisitor();
    ~Vyk_SplitDffrsVisitor() override;

    Vyk_RuleResult VisitDffrs(Vyk_HdlOperator::Dffrs* dffrs) override;

    // The signal's "init" property, else its HDL default value, else "".
    static std::string InitValueText(const Vyk_Edge* signal);
    // None when the bit is the constant 0 (the control is absent there).
    static Vyk_Edge_Ptr ControlBitOrNone(const Vyk_Edge_Ptr& bit);

private:
    bool AcceptDffrs(Vyk_HdlOperator::Dffrs* op);
};

#endif
