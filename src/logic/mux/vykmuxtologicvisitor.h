// Lowers the multiplexers that inference left to decoded AND/OR logic: the
// selectors are compared with each input number, each comparison gates its
// input, and the gated inputs are ORed.
#ifndef VYK_LOGIC_MUX_VYKMUXTOLOGICVISITOR_H
#define VYK_LOGIC_MUX_VYKMUXTOLOGICVISITOR_H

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

private:
    Status AcceptMux(Vyk_HdlOperator::MuxCompact* mux);
    static std::vector<Vyk_Edge_Ptr> KnownSelectors(const std::vector<Vyk_Edge_Ptr>& selectors,
                                                    Vyk_HierBlock* block);
    static Vyk_Edge_Ptr SelectorBus(const std::vector<Vyk_Edge_Ptr>& selectors);
    static Vyk_Edge_Ptr ConstantBits(const Vyk_HdlOperator::MuxCompact* mux);
    static Vyk_Edge_Ptr DecodedTerm(const Vyk_Edge_Ptr& bus, long index, const Vyk_Edge_Ptr& data);
    static Vyk_Edge_Ptr OutOfRangeTerm(const Vyk_Edge_Ptr& bus, long nbInputs, const Vyk_Edge_Ptr& output);
    static bool ReplaceOutput(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& output,
                              const Vyk_Edge_Ptr& logic);
};

#endif
