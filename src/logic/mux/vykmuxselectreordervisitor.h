// Moves a selector shared by every child of a multiplexer to the top: when
// each data input of M comes from a two-input multiplexer on one signal t
// with one signal c on its input 0, M is mux(t; c, M') with M' the
// multiplexer on M's selectors over the children's inputs 1. The climb goes
// on with the multiplexer that reads the result.
#ifndef VYK_LOGIC_MUX_VYKMUXSELECTREORDERVISITOR_H
#define VYK_LOGIC_MUX_VYKMUXSELECTREORDERVISITOR_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlvisitorchecker.h"

#include <vector>

class Vyk_MuxSelectReorderVisitor : public Vyk_RTLFilteredVisitor {
public:
    Vyk_MuxSelectReorderVisitor();
    ~Vyk_MuxSelectReorderVisitor() override;

    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* mux) override;

private:
    bool AcceptAll(Vyk_HdlOperator::MuxCompact* mux);
    bool Reorder();
    bool CollectChildren();
    bool AnalyseChildren();
    void Rebuild();
    void DumpCandidate() const;
    void ClearStep();

    Vyk_HdlOperator::MuxCompact* m_current = nullptr;
    std::vector<Vyk_HdlOperator::MuxCompact*> m_children;
    Vyk_Edge_Ptr m_childSelector;
    Vyk_Edge_Ptr m_commonInput;
    std::vector<Vyk_Edge_Ptr> m_otherInputs;

    // Starts at 2048; a construction takes max_mux_inputs_reorder when that
    // is greater than 0. Read for the step sets, never used to bound
    // anything: a reordering never grows a tree (docs/logic.md).
    static Vyk_RunParam s_limit;
};

#endif
