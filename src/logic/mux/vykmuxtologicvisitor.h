// Lowers the multiplexers that inference left to AND/OR logic: a tree of
// two-way choices, one level per selector, each keeping the bits its sides
// agree on whatever its selector reads.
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

    // Lowers the multiplexer; FAILURE (nothing changed) for one without
    // output or with an open input.
    Status VisitMuxCompact(Vyk_HdlOperator::MuxCompact* mux) override;
    // Finds the block's signals that may carry a 'Z' before its walk: a
    // multiplexer that may pass one on stays a multiplexer.
    Status VisitHierBlock(Vyk_HierBlock* block) override;

private:
    bool MayPassHighImpedance(const std::vector<Vyk_Edge_Ptr>& data) const;
    Status AcceptMux(Vyk_HdlOperator::MuxCompact* mux);
    static std::vector<Vyk_Edge_Ptr> KnownSelectors(const std::vector<Vyk_Edge_Ptr>& selectors,
                                                    Vyk_HierBlock* block);
    static Vyk_Edge_Ptr ConstantBits(const Vyk_HdlOperator::MuxCompact* mux);
    static Vyk_Edge_Ptr SelectionTree(const std::vector<Vyk_Edge_Ptr>& selectors,
                                      const std::vector<Vyk_Edge_Ptr>& data, const Vyk_Edge_Ptr& output,
                                      bool markTerms);
    static Vyk_Edge_Ptr AllUnknown(const Vyk_Edge_Ptr& output, Vyk_HierBlock* block);
    static Vyk_Edge_Ptr Choice(const Vyk_Edge_Ptr& select, const Vyk_Edge_Ptr& low, const Vyk_Edge_Ptr& high,
                               bool markTerms);
    static bool ReplaceOutput(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& output,
                              const Vyk_Edge_Ptr& logic);

    Vyk_HighImpedanceSignals m_highImpedance;
};

#endif
