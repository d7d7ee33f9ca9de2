// Collapses a priority chain of two-input multiplexers, each selected by the
// equality of one unsigned signal with a constant, into one multiplexer
// whose selectors are that signal's low bits and whose inputs are indexed
// by the constants. Values no link names take the chain's default (input 0
// of its first link); a guard multiplexer on the OR of the upper bits gives
// the default for values beyond the selector bits.
#ifndef VYK_LOGIC_MUX_VYKMUXCOLLAPSEVISITOR_H
#define VYK_LOGIC_MUX_VYKMUXCOLLAPSEVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <vector>

class Vyk_MuxCollapseVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_MuxCollapseVisitor();
    ~Vyk_MuxCollapseVisitor() override;

    // SUCCESS when the chain was replaced by the collapsed multiplexer.
    Status VisitMuxCompact(Vyk_HdlOperator::MuxCompact* mux) override;

    // The largest number of data inputs of a collapsed multiplexer: 2048,
    // or max_mux_inputs_collapse when a construction read it above 0.
    static int GetLimit() { return s_limit; }

    // A two-input, one-selector multiplexer selected by an Equal with a
    // constant operand.
    static bool IsChainLink(const Vyk_HdlOperator::MuxCompact* mux);
    // The signal has at most one reader, is driven by a chain link alone,
    // and that link compares one of the operands given.
    static bool ContinuesChain(const Vyk_Edge_Ptr& signal, const std::vector<Vyk_Edge_Ptr>& operands);

private:
    // 0 (SUCCESS) for the first link of a chain, 1 for anything else.
    Status IsChainRoot(Vyk_HdlOperator::MuxCompact* mux);

    static int s_limit;
};

#endif
