// Lowers the multiplexers that inference left to AND/OR logic: a tree of
// two-way choices, one level per selector, each keeping the bits its sides
// agree on whatever its selector reads. A multiplexer that may pass a 'Z'
// becomes a multiplexer macro instead: gates would read the 'Z' as unknown.
#ifndef VYK_LOGIC_MUX_VYKMUXTOLOGICVISITOR_H
#define VYK_LOGIC_MUX_VYKMUXTOLOGICVISITOR_H

#include "logic/mux/vykhighimpedancesignals.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <vector>

class Vyk_MuxToLogicVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_MuxToLogicVisitor();
    ~Vyk_MuxToLogicVisitor() override;

    // Lowers the multiplexer; NOT_APPLIED (nothing changed) for one without
    // output or with an open input.
    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* mux) override;
    // Finds the block's signals that may carry a 'Z' before its walk. The
    // ports of every block that may carry one are found over the whole
    // graph when its top block is walked, first in every run of the flow,
    // and kept on the top block for the blocks that follow.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

private:
    bool MayPassHighImpedance(const std::vector<Vyk_Edge_Ptr>& data) const;
    const Vyk_HighImpedanceSignals::PortSet& HighImpedancePorts(Vyk_HierBlock* block);
    bool AcceptMux(Vyk_HdlOperator::MuxCompact* mux);
    static std::vector<Vyk_Edge_Ptr> KnownSelectors(const std::vector<Vyk_Edge_Ptr>& selectors, Vyk_HierBlock* block);
    static Vyk_Edge_Ptr ConstantBits(const Vyk_HdlOperator::MuxCompact* mux);
    static Vyk_Edge_Ptr SelectionTree(const std::vector<Vyk_Edge_Ptr>& selectors, const std::vector<Vyk_Edge_Ptr>& data,
                                      const Vyk_Edge_Ptr& output, bool markTerms);
    static Vyk_Edge_Ptr AllUnknown(const Vyk_Edge_Ptr& output, Vyk_HierBlock* block);
    static Vyk_Edge_Ptr Choice(const Vyk_Edge_Ptr& select, const Vyk_Edge_Ptr& low, const Vyk_Edge_Ptr& high,
                               bool markTerms);
    static bool ReplaceOutput(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& logic);

    Vyk_HighImpedanceSignals m_highImpedance;
    // For a block outside any graph.
    const Vyk_HighImpedanceSignals::PortSet m_noPorts;
};

#endif
