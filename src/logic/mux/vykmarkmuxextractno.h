// Forbids the inference of a tree of multiplexers as multiplexer macros
// (do_not_infer "yes" on their outputs) when the tree is a poor fit for a
// multiplexer macro: one of its data inputs is also one of its selectors,
// it has many more selectors than data inputs, or its data inputs are
// mostly constants. Each rule has its own parameter.
#ifndef VYK_LOGIC_MUX_VYKMARKMUXEXTRACTNO_H
#define VYK_LOGIC_MUX_VYKMARKMUXEXTRACTNO_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <map>
#include <set>

class Vyk_MarkMuxExtractNo : public Vyk_RTLFilteredVisitor {
public:
    Vyk_MarkMuxExtractNo();
    ~Vyk_MarkMuxExtractNo() override;

    // True for the root of a tree: a multiplexer with an output, at most
    // two data inputs, no multiplexer reading it and no selector coming
    // from a state machine macro.
    bool IsTreeRoot(Vyk_HdlOperator::MuxCompact* mux);
    // Applies the rules to the tree below the root; APPLIED when one marked
    // the tree.
    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* root) override;

    // The multiplexers below a root in creation order, its selector signals
    // and its data signals not driven by a multiplexer.
    struct Tree {
        std::map<uint64_t, Vyk_HdlOperator::MuxCompact*> muxes;
        std::set<Vyk_Edge_Ptr> selectors;
        std::set<Vyk_Edge_Ptr> leaves;
    };
    static void CollectTree(Vyk_HdlOperator::MuxCompact* mux, Tree& tree);

private:
    static void Veto(const Tree& tree);
};

#endif
