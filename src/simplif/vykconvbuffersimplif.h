// Buffers and conversion buffers between signals of the same width and
// shape are removed: the two signals become one.
#ifndef VYK_SIMPLIF_VYKCONVBUFFERSIMPLIF_H
#define VYK_SIMPLIF_VYKCONVBUFFERSIMPLIF_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_ConvBufferSimplif {
public:
    Vyk_RuleResult SimplifyConvBuffer(Vyk_HdlOperator::Conv_Buffer* op, Vyk_RTLVisitor* visitor);
    Vyk_RuleResult SimplifyBuffer(Vyk_HdlOperator::Buffer* op, Vyk_RTLVisitor* visitor);

    // APPLIED when the buffer's output was joined with its input. The kept
    // side (KEEP, or the signal of a port of the top block, or a signal the
    // user named) survives the join. A buffer onto a signal with other
    // drivers whose input others read stays (Vyk_Edge_Utility::JoinKeepsReads).
    static Vyk_RuleResult BypassBuffer(Vyk_HdlOperator::Base* buffer);
    // The signal lies in the graph's top block and a port of that block
    // reads it.
    static bool DrivesTopPort(const Vyk_Edge_Ptr& edge);
    static bool TakeDefaultValue(const Vyk_Edge_Ptr& survivor, const Vyk_Edge_Ptr& absorbed);
};

#endif
