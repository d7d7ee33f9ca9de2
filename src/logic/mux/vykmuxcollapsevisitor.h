// Collapses a priority chain of two-input multiplexers, each selected by the
// equality of one unsigned signal with a constant, into one multiplexer
// whose selectors are that signal's low bits and whose inputs are indexed
// by the constants. Values no link names take the chain's default (input 0
// of its first link); a guard multiplexer on the OR of the upper bits gives
// the default for values beyond the selector bits. A latch fed by the chain
// whose enable names every value of the compared signal is always
// transparent and goes; when it stays, the comparisons of its enable become
// entries and the values nothing names are don't-cares. With
// mux_remove_default at 1 an all-'X' default is left out: the multiplexer
// has one input per entry.
#ifndef VYK_LOGIC_MUX_VYKMUXCOLLAPSEVISITOR_H
#define VYK_LOGIC_MUX_VYKMUXCOLLAPSEVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <vector>

class Vyk_MuxCollapseVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_MuxCollapseVisitor();
    ~Vyk_MuxCollapseVisitor() override;

    // APPLIED when the chain was replaced by the collapsed multiplexer, or
    // a lone link lost the latch it feeds.
    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* mux) override;

    // A two-input, one-selector multiplexer selected by an Equal with a
    // constant operand.
    static bool IsChainLink(const Vyk_HdlOperator::MuxCompact* mux);
    // The signal has at most one reader, is driven by a chain link alone,
    // and that link compares one of the operands given.
    static bool ContinuesChain(const Vyk_Edge_Ptr& signal, const std::vector<Vyk_Edge_Ptr>& operands);

    // What the OR tree driving a latch enable says about the compared
    // signal: its comparisons of that signal with a constant (each OR and
    // each comparison entered once), and whether it holds nothing else.
    struct EnableTerms {
        struct Term {
            Vyk_Edge_Ptr signal;
            long long value;
        };
        std::vector<Term> comparisons;
        // Every leaf is one of the comparisons: the enable is 0 whenever
        // the compared signal takes a value none of them names.
        bool onlyComparisons = true;
    };
    static EnableTerms CollectEnableTerms(const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& compared);
    // Whether the comparisons name every value of the compared signal (up
    // to 20 bits wide), which makes the enable 1 whatever the other terms.
    static bool EnableCoversEveryValue(const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& compared);

private:
    struct Chain;

    // Removes the latch that the chain output alone feeds (on its data,
    // without set or reset) when its enable covers every value of the
    // compared signal. chainOutput becomes the latch output when that one
    // is kept.
    static bool RemoveTransparentLatch(Vyk_Edge_Ptr& chainOutput, const Vyk_Edge_Ptr& compared);
    // True for the first link of a chain, false for anything else.
    bool IsChainRoot(Vyk_HdlOperator::MuxCompact* mux);

    // The links from the root outwards. False when the chain goes on
    // through a data input 1 (no priority chain) or a link has no data or
    // output.
    static bool WalkChain(Vyk_HdlOperator::MuxCompact* root, Chain& chain);
    // The values the selectors name and the selector width they need.
    // False when a value cannot be read or the entries cannot fill the
    // width.
    static bool ReadSelectorWidth(Chain& chain);
    // The comparisons of the enable of the latch the chain feeds become
    // entries that keep the chain's default; when the enable holds nothing
    // else and the latch stays, the values no entry names only ever reach
    // a closed latch and the default becomes all 'X'. False when the
    // longer list cannot fill its selector width.
    static bool TakeLatchEnableTerms(Chain& chain, Vyk_HdlOperator::MuxCompact* root);
    // The data inputs of the collapsed multiplexer.
    static size_t CollapsedInputCount(const Chain& chain);
    // Whether every value the links and the latch enable name has an input
    // below entries.
    static bool ValuesFit(const Chain& chain, size_t entries);
    // The collapsed multiplexer (behind its guard) in place of the chain.
    static Vyk_RuleResult ReplaceChain(Vyk_HdlOperator::MuxCompact* root, Chain& chain, size_t entries);
    // The chain rebuilt with one link per entry, when some selector was
    // repeated.
    static void RebuildWithoutRepeats(Chain& chain);

    // The largest number of data inputs of a collapsed multiplexer: 2048,
    // or max_mux_inputs_collapse when a construction read it above 0.
    static Vyk_RunParam s_limit;
};

#endif
