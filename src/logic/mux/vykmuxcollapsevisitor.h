// Collapses a priority chain of two-input multiplexers, each selected by the
// equality of one unsigned signal with a constant, into one multiplexer
// whose selectors are that signal's low bits and whose inputs are indexed
// by the constants. Values no link names take the chain's default (input 0
// of its first link); a guard multiplexer on the OR of the upper bits gives
// the default for values beyond the selector bits. A latch fed by the chain
// whose enable names every value of the compared signal is always
// transparent and goes.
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

    // SUCCESS when the chain was replaced by the collapsed multiplexer, or
    // a lone link lost the latch it feeds.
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

    // The values v for which the OR tree driving enable holds a term
    // "compared = v" (a constant of the compared signal's width), in no
    // particular order; each OR is entered once.
    static void CollectEnableTerms(const Vyk_Edge_Ptr& enable, std::vector<long long>& values,
                                   const Vyk_Edge_Ptr& compared);
    // Whether those terms name every value of the compared signal (up to
    // 20 bits wide), which makes the enable 1 whatever the other terms.
    static bool EnableCoversEveryValue(const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& compared);

private:
    // Removes the latch that the chain output alone feeds (on its data,
    // without set or reset) when its enable covers every value of the
    // compared signal. chainOutput becomes the latch output when that one
    // is kept.
    static bool RemoveTransparentLatch(Vyk_Edge_Ptr& chainOutput, const Vyk_Edge_Ptr& compared);
    // 0 (SUCCESS) for the first link of a chain, 1 for anything else.
    Status IsChainRoot(Vyk_HdlOperator::MuxCompact* mux);

    static int s_limit;
};

#endif
