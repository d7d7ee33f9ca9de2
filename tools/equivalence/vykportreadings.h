#ifndef VYK_TOOLS_EQUIVALENCE_PORTREADINGS_H
#define VYK_TOOLS_EQUIVALENCE_PORTREADINGS_H

#include "equivalence/vykevaluator.h"

#include <cstddef>
#include <string>
#include <vector>

// What one design shows at the ports the equivalence check compares (every
// port the bench does not drive alone: outputs, pads, the inputs of black
// boxes), read once per step and shared by every comparison of the step.
// The ports are another design's list (the original's), found in this one
// by key once; a port it lacks reads empty, as GetPortValue gives it.
//
// Most outputs hold still from one step to the next (a FIFO that is not
// popped, a bus that is not read): each value says whether it moved since
// the step before, so that what a comparison concluded from the same values
// need not be worked out again.
class Vyk_PortReadings {
public:
    Vyk_PortReadings(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, const Vyk_NetlistEvaluator& design);

    // Takes the values of the step that settled.
    void Read();
    // By index in the ports given; empty for an input, or past the ports
    // (no port).
    const std::string& Value(size_t port) const { return port < m_values.size() ? m_values[port] : m_none; }
    // Other than at the read before, or the first read.
    bool Moved(size_t port) const { return port < m_moved.size() && m_moved[port] != 0; }

private:
    const Vyk_NetlistEvaluator& m_design;
    std::vector<size_t> m_read;     // the ports read: indexes in the ports given
    std::vector<size_t> m_indexes;  // per port given: its index in the design
    std::vector<std::string> m_values;
    std::vector<char> m_moved;
    const std::string m_none;
    bool m_first = true;
    // What the design shows now, before it is compared with what it showed.
    std::string m_now;
};

#endif
