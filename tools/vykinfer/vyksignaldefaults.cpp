#include "vyksignaldefaults.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"

void Vyk_SignalDefaults::Set(const std::string& name, const std::string& value) {
    for (auto& entry : m_values) {
        if (entry.first != name) continue;
        entry.second = value;
        return;
    }
    m_values.emplace_back(name, value);
}

template <class Visit>
void Vyk_SignalDefaults::ForEachBlock(Vyk_Graph& graph, Visit visit) {
    if (Vyk_HierBlock* top = graph.GetTopNode()) visit(*top);
    for (auto itr = graph.GetDefinitionItr(); itr.More();)
        if (auto* block = dynamic_cast<Vyk_HierBlock*>(itr.GetAndIncrement())) visit(*block);
}

size_t Vyk_SignalDefaults::ApplyTo(Vyk_Graph& graph) {
    m_lastSignalId = graph.GetLastId();
    m_given.clear();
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
            if (signal->GetProperty(m_values[i].first, Vyk_PropertyHelper::INHERIT_ENCLOSING)) {
                m_given.emplace(signal->GetId(), i);
                continue;
            }
            signal->AddPropertyString(m_values[i].first, m_values[i].second);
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
        if (!signal || signal->GetId() > m_lastSignalId) continue;
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (m_given.count({signal->GetId(), i})) continue;
            const Vyk_Property* added = signal->GetOwnProperty(m_values[i].first);
            if (added && added->GetValueType() == Vyk_Property::STRING &&
                added->GetPropertyString() == m_values[i].second)
                signal->RemoveProperty(m_values[i].first);
        }
    }
}
