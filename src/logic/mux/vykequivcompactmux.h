// A latch loaded from a multiplexer D with don't-care ('X') data inputs:
// a multiplexer on the same selectors that reads the latch output and
// agrees with D wherever D is not don't-care computes the latch output
// itself, so its readers read the latch output instead.
#ifndef VYK_LOGIC_MUX_VYKEQUIVCOMPACTMUX_H
#define VYK_LOGIC_MUX_VYKEQUIVCOMPACTMUX_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitor.h"

class Vyk_EquivCompactMux {
public:
    virtual ~Vyk_EquivCompactMux();

    // SUCCESS when at least one multiplexer was redirected to the latch
    // output, FAILURE otherwise.
    Vyk_Visitor::Status ShareEquivalentMux(Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor* visitor);

    // Driven by a constant of 'X' bits only.
    static bool IsDontCare(const Vyk_Edge_Ptr& signal);
    static bool SameSelectors(const Vyk_HdlOperator::MuxCompact* a, const Vyk_HdlOperator::MuxCompact* b);

private:
    static bool Agrees(const Vyk_HdlOperator::MuxCompact* reference, const Vyk_HdlOperator::MuxCompact* candidate);
};

#endif
