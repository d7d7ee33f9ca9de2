/*
 * Spells out the bit names a bus port has in a bit-level netlist and has that netlist's evaluator
 * gather those bits back under the bus name. Vyk_MatchBitPorts walks the bus-level top ports and
 * passes each expanded name list to GroupBitPorts, so the equivalence check can then find the port
 * by its bus key.
 */
#include "equivalence/vykbitportmatch.h"

#include "equivalence/vykevaluator.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"

std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type,
                                          const std::string& delimiters) {
    // The two-argument overload calls back with exactly two characters, so this fallback recurses
    // only once.
    if (delimiters.size() != 2) return Vyk_BitPortNames(busName, type);
    // The dimensions, outermost first: (left, right).
    std::vector<std::pair<long, long>> dims;
    for (Vyk_HdlType t = type; t.GetType() == Vyk_HdlType::ARRAY || t.GetType() == Vyk_HdlType::INTEGER;
         t = t.GetElementType()) {
        dims.emplace_back(t.GetArrayLeftStatic(), t.GetArrayRightStatic());
        // An integer's bit range is the last dimension, so the walk ends before asking it for an
        // element type.
        if (t.GetType() == Vyk_HdlType::INTEGER) break;
    }
    std::vector<std::string> names{busName};
    // Each pass appends one index to every name so far: d with (1,0) then (0,1) gives d[1], d[0],
    // then d[1][0], d[1][1], d[0][0], d[0][1].
    for (const auto& dim : dims) {
        std::vector<std::string> next;
        const long step = dim.first <= dim.second ? 1 : -1;
        for (const std::string& prefix : names)
            for (long i = dim.first;; i += step) {
                next.push_back(prefix + delimiters[0] + std::to_string(i) + delimiters[1]);
                // Testing after the push includes both bounds and gives one name when they are
                // equal.
                if (i == dim.second) break;
            }
        names.swap(next);
    }
    return names;
}

std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type) {
    return Vyk_BitPortNames(busName, type, std::string{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()});
}

std::string Vyk_BitPortDelimiters(const Vyk_Graph& busLevel, const Vyk_Graph& bitLevel, const std::string& given) {
    if (given.size() == 2) return given;
    for (const Vyk_Graph* graph : {&bitLevel, &busLevel}) {
        const std::string setting = Vyk_Prop::BUS_DELIMITER.Text(graph);
        if (setting.size() == 2) return setting;
    }
    return std::string{Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()};
}

int Vyk_MatchBitPorts(const Vyk_Graph& busLevel, Vyk_NetlistEvaluator& bitLevel, const std::string& delimiters) {
    const Vyk_HierBlock* top = busLevel.GetTopNode();
    if (!top) return 0;
    int grouped = 0;
    for (int i = 0; i < top->GetNbPorts(); ++i) {
        const Vyk_Port* port = top->GetPort(i);
        if (bitLevel.FindPort(port->GetName())) continue;
        // A port neither found nor grouped is later reported missing by PortMismatch.
        if (bitLevel.GroupBitPorts(port->GetName(), Vyk_BitPortNames(port->GetName(), port->GetHdlType(), delimiters)))
            ++grouped;
    }
    return grouped;
}
