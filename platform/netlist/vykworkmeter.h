#ifndef VYK_NETLIST_WORKMETER_H
#define VYK_NETLIST_WORKMETER_H

#include <cstdint>

// The work done on a graph, in steps of the netlist layer: a node or signal
// reached by a block walk, a port, driver or reader handed out, a look-up
// by name or number, a node, signal or port made or removed, a connection
// made or undone, a block passed by an inherited-property look-up.
//
// A walk that grows with the square of the design grows this count with
// it, on any machine and under any load, which a clock does not: the
// count is what the growth checks compare. It is the same on every run of
// one input, so a check can hold a bound tight where a time needs a wide
// margin. Each step is a plain increment on a hot path; the count is kept
// by the graph (Vyk_Graph::GetWork), whose blocks all count into it.
class Vyk_WorkMeter {
public:
    void Count(uint64_t steps = 1) { m_steps += steps; }
    uint64_t Steps() const { return m_steps; }

private:
    uint64_t m_steps = 0;
};

#endif
