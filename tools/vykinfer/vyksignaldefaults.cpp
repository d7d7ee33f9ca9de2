/*
 * Puts default properties on the signals of a netlist and takes them off again. Set collects the
 * values, ApplyTo adds them where the netlist has none and notes where it had one, and RemoveFrom
 * uses those notes to undo only what was added. The notes refer to values by index, so the list
 * must not change between ApplyTo and RemoveFrom.
 */
#include "vyksignaldefaults.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"
#include "netlist/vykpropertydecl.h"
#include "util/vykparam.h"

bool Vyk_SignalDefaults::Set(const std::string& name, const std::string& value, bool integer) {
    // The declaration is kept with the value, as ApplyToBlock asks it whether a signal already has
    // the property.
    const Vyk_PropertyDecl* declared = Vyk_PropertyDecl::Named(name);
    if (!declared) return false;
    for (Value& entry : m_values) {
        if (entry.name != name) continue;
        entry.text = value;
        entry.integer = integer;
        return true;
    }
    m_values.push_back({declared, name, value, integer});
    return true;
}

namespace {

int32_t IntegerOf(const std::string& text) {
    int value = 0;
    ParamTextToInt(text, &value);
    return value;
}

std::shared_ptr<Vyk_Property> PropertyOf(const Vyk_SignalDefaults::Value& value) {
    if (value.integer)
        return std::make_shared<Vyk_Property>(Vyk_Property::MakeInt32(value.name, IntegerOf(value.text)));
    return std::make_shared<Vyk_Property>(value.name, value.text);
}

// Whether the signal still holds the value as it was added.
bool HoldsAsAdded(const Vyk_Property* property, const Vyk_SignalDefaults::Value& value) {
    if (!property) return false;
    if (value.integer)
        return property->GetValueType() == Vyk_Property::INT32 && property->GetPropertyInt32() == IntegerOf(value.text);
    return property->GetValueType() == Vyk_Property::STRING && property->GetPropertyString() == value.text;
}

}  // namespace

template <class Visit>
void Vyk_SignalDefaults::ForEachBlock(Vyk_Graph& graph, Visit visit) {
    // There may be no top block, and definitions that are not hierarchical blocks are passed over.
    if (Vyk_HierBlock* top = graph.GetTopNode()) visit(*top);
    for (auto itr = graph.GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) visit(*block);
}

size_t Vyk_SignalDefaults::ApplyTo(Vyk_Graph& graph) {
    // Taken before anything else happens to the graph, so that RemoveFromBlock can tell later
    // signals by their higher number.
    m_lastSignalId = graph.GetLastId();
    m_given.clear();
    // One value object for all the signals: a default costs a signal one
    // pointer, not a property of its own.
    m_shared.clear();
    // Same order as m_values: index i means the same default in both lists and in m_given.
    for (const Value& value : m_values) m_shared.push_back(PropertyOf(value));
    size_t added = 0;
    if (!m_values.empty()) ForEachBlock(graph, [&](Vyk_HierBlock& block) { added += ApplyToBlock(block); });
    return added;
}

size_t Vyk_SignalDefaults::ApplyToBlock(Vyk_HierBlock& block) {
    size_t added = 0;
    for (Vyk_HierBlock::EdgeItr itr = block.GetEdgeItr(); itr.More();) {
        Vyk_Edge* signal = itr.GetAndIncrement();
        if (!signal) continue;
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (m_values[i].declared->IsSetAround(signal)) {
                m_given.emplace(signal->GetId(), i);
                continue;
            }
            signal->AddSharedProperty(m_shared[i]);
            ++added;
        }
    }
    return added;
}

void Vyk_SignalDefaults::RemoveFrom(Vyk_Graph& graph) const {
    if (!m_values.empty()) ForEachBlock(graph, [this](Vyk_HierBlock& block) { RemoveFromBlock(block); });
}

void Vyk_SignalDefaults::RemoveFromBlock(Vyk_HierBlock& block) const {
    for (Vyk_HierBlock::EdgeItr itr = block.GetEdgeItr(); itr.More();) {
        Vyk_Edge* signal = itr.GetAndIncrement();
        // Signals created after ApplyTo got no default, so a matching value on them came from
        // elsewhere and stays.
        if (!signal || signal->GetId() > m_lastSignalId) continue;
        for (size_t i = 0; i < m_values.size(); ++i) {
            // The netlist may have given the very value of the default, which HoldsAsAdded cannot
            // tell from an added one.
            if (m_given.count({signal->GetId(), i})) continue;
            // A value that was changed in type or content since it was added no longer matches,
            // and is kept.
            if (HoldsAsAdded(signal->GetOwnProperty(m_values[i].name), m_values[i]))
                signal->RemoveProperty(m_values[i].name);
        }
    }
}
