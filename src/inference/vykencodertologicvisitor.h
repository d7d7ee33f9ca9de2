// Turns every Encoder left in a block into logic: a priority encoder into
// a chain of two-input multiplexers, any other encoder into the OR of its
// inputs each ANDed with the selectors that choose it. No message.
#ifndef VYK_INFERENCE_VYKENCODERTOLOGICVISITOR_H
#define VYK_INFERENCE_VYKENCODERTOLOGICVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitor.h"
#include "utility/graph/vykrtlvisitorchecker.h"

class Vyk_EncoderToLogicVisitor : public Vyk_RTLVisitor {
public:
    Vyk_EncoderToLogicVisitor();
    ~Vyk_EncoderToLogicVisitor() override;

    // NOT_APPLIED (nothing done) when the output or an input carries no signal.
    Vyk_RuleResult VisitEncoder(Vyk_HdlOperator::Encoder* encoder) override;
    // Selects the encoders of the block.
    Vyk_RTLNodeFilter* GetNodeFilter(Vyk_HierBlock* block) override;

    // Selector k passes input k, selector 0 outermost; input n-1 when no
    // selector 0..n-2 is 1.
    static Vyk_Edge_Ptr PriorityEncoderToMuxChain(Vyk_HdlOperator::Encoder* encoder);
    // w copies of the one-bit signal, as a "w-1 downto 0" bit array.
    static Vyk_Edge_Ptr ReplicateBit(const Vyk_Edge_Ptr& bit, long width);

private:
    bool IsEncoder(Vyk_HdlOperator::Encoder* encoder);
    static Vyk_Edge_Ptr SelectedOr(Vyk_HdlOperator::Encoder* encoder);

    Vyk_RTLVisitorChecker m_checker;
};

#endif
