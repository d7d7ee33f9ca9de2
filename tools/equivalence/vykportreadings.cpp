/*
 * Lists the ports to read once, then at each Read compares their fresh values with the kept ones
 * and stores only what changed.
 */
#include "equivalence/vykportreadings.h"

#include "netlist/vykport.h"

#include <utility>

Vyk_PortReadings::Vyk_PortReadings(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                                   const Vyk_NetlistEvaluator& design)
    : m_design(design), m_indexes(design.PortIndexes(ports)), m_values(ports.size()), m_moved(ports.size(), 0) {
    for (size_t p = 0; p < ports.size(); ++p)
        if (ports[p].dir != Vyk_Port::DIR_IN) m_read.push_back(p);
}

void Vyk_PortReadings::Read() {
    for (size_t p : m_read) {
        m_design.GetPortValueAt(m_indexes[p], m_now);
        // The first read counts as a move even for an empty value, which equals the initial one.
        const bool moved = m_first || m_now != m_values[p];
        m_moved[p] = moved;
        // The two swap their room: no copy, and none made afresh.
        if (moved) std::swap(m_now, m_values[p]);
    }
    m_first = false;
}
