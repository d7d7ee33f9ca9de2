/*
 * Spells out the bit names of a bus port from its type, then asks the bit-level evaluator to group
 * the ports of those names under the bus port's name.
 */
#include "support/vykbitportmatch.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykevaluator.h"

std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type) {
    // The dimensions, outermost first: (left, right).
    std::vector<std::pair<long, long>> dims;
    for (Vyk_HdlType t = type; t.GetType() == Vyk_HdlType::ARRAY || t.GetType() == Vyk_HdlType::INTEGER;
         t = t.GetElementType()) {
        dims.emplace_back(t.GetArrayLeftStatic(), t.GetArrayRightStatic());
        // An integer is the innermost dimension, so the walk ends here without asking for its
        // element type.
        if (t.GetType() == Vyk_HdlType::INTEGER) break;
    }
    std::vector<std::string> names{busName};
    for (const auto& dim : dims) {
        std::vector<std::string> next;
        const long step = dim.first <= dim.second ? 1 : -1;
        // Each pass appends one index to every name so far, so the outermost index varies slowest:
        // bounds 1 downto 0, then 0 to 1, give d<1><0>, d<1><1>, d<0><0>, d<0><1>.
        for (const std::string& prefix : names)
            for (long i = dim.first;; i += step) {
                next.push_back(prefix + Vyk_BusInfo::GetLeftDelim() + std::to_string(i) + Vyk_BusInfo::GetRightDelim());
                // Tested after the push, so the right bound is included and equal bounds give one
                // name.
                if (i == dim.second) break;
            }
        names.swap(next);
    }
    return names;
}

int Vyk_MatchBitPorts(const Vyk_Graph& busLevel, Vyk_NetlistEvaluator& bitLevel) {
    const Vyk_HierBlock* top = busLevel.GetTopNode();
    if (!top) return 0;
    int grouped = 0;
    for (int i = 0; i < top->GetNbPorts(); ++i) {
        const Vyk_Port* port = top->GetPort(i);
        if (bitLevel.FindPort(port->GetName())) continue;
        if (bitLevel.GroupBitPorts(port->GetName(), Vyk_BitPortNames(port->GetName(), port->GetHdlType()))) ++grouped;
    }
    return grouped;
}
