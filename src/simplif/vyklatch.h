// Latches made simpler by their enable: a latch enabled for good is a wire,
// one never enabled holds its initial value, and a latch whose enable is a
// single literal sees that literal at its active value inside its own data
// logic (the data only matters while the latch is transparent).
#ifndef VYK_SIMPLIF_VYKLATCH_H
#define VYK_SIMPLIF_VYKLATCH_H

#include "netlist/vykedge.h"
#include "utility/graph/vykrtlvisitor.h"

#include <set>
#include <string>
#include <vector>

class Vyk_Port;

class Vyk_Latch {
public:
    virtual ~Vyk_Latch();

    // APPLIED when the latch or the data logic of the latches on its
    // enable was rewritten. A latch carrying the processed mark is skipped:
    // the enable of a group of latches is analysed once per pass.
    Vyk_RuleResult SimplifyLatchrs(Vyk_HdlOperator::Latchrs* op, Vyk_RTLVisitor* visitor);

    // Driven by a constant whose text is exactly "0".
    static bool IsConstantZero(const Vyk_Edge_Ptr& edge);
    // No initial value matches any text; otherwise the INIT text (or the
    // default value's text) must equal it exactly.
    static bool InitEquals(const Vyk_Edge_Ptr& edge, const std::string& text);
    // A constant of the edge's width, all '1', or all '0' when negated.
    static Vyk_Edge_Ptr MakeConstant(const Vyk_Edge_Ptr& edge, bool negated);

private:
    bool RewriteLatchesOnEnable(const Vyk_Edge_Ptr& literal, const Vyk_Edge_Ptr& enable, bool negated);
    bool ReplaceLiteralInCone(const Vyk_Edge_Ptr& edge, const Vyk_Edge_Ptr& literal, bool negated,
                              std::set<const Vyk_Node*>& visited);
    bool EnterLiteralCone(const Vyk_Edge_Ptr& edge, const Vyk_Edge_Ptr& literal, bool negated,
                          std::set<const Vyk_Node*>& visited, std::vector<Vyk_Port*>& pending);
};

#endif
