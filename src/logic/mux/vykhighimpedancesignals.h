// The signals that may carry a 'Z' at run time: those a 'Z' constant, a
// tristate (the operator or a bus tristate macro), an unknown cell (a
// macro block without a description, an operator without semantics) or
// nobody drives, and those an operator that only moves bits (a slice, an
// aggregate, a multiplexer, a register, a memory, a macro instance) passes
// one on to. A 'Z' crosses block boundaries: a block's port may carry one
// when an instance of the block is fed one or when the block itself drives
// one out. Lowering a multiplexer to AND/OR gates would read such a 'Z' as
// unknown.
#ifndef VYK_LOGIC_MUX_VYKHIGHIMPEDANCESIGNALS_H
#define VYK_LOGIC_MUX_VYKHIGHIMPEDANCESIGNALS_H

#include <unordered_set>
#include <vector>

class Vyk_Edge;
class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Node;
class Vyk_Port;

class Vyk_HighImpedanceSignals {
public:
    using PortSet = std::unordered_set<const Vyk_Port*>;

    // One pass over every block of the graph, across instances in both
    // directions: afterwards Ports() holds the blocks' own ports that may
    // carry a 'Z'. A block's ports count once for all its instances.
    void CollectGraph(const Vyk_Graph* graph);
    // One pass over the block's signals and their readers, from the block's
    // own sources and from its ports and instance pins that 'ports' (what
    // CollectGraph found) says may carry a 'Z'.
    void Collect(const Vyk_HierBlock* block, const PortSet& ports);
    void Clear();
    bool MayCarry(const Vyk_Edge* edge) const { return m_signals.count(edge) != 0; }
    const PortSet& Ports() const { return m_ports; }
    // A constant with a 'Z' among its bits drives the signal.
    static bool IsHighImpedanceConstant(const Vyk_Edge* edge);

private:
    void Mark(const Vyk_Edge* edge, std::vector<const Vyk_Edge*>& pending);
    void MarkSources(const Vyk_HierBlock* block, std::vector<const Vyk_Edge*>& pending);
    void MarkPorts(const Vyk_HierBlock* block, const PortSet& ports, std::vector<const Vyk_Edge*>& pending);
    // Walks from the pending signals to every signal they pass a 'Z' to,
    // within their blocks, or across instances and block ports too.
    void Spread(std::vector<const Vyk_Edge*>& pending, bool acrossBlocks);
    void LeaveBlock(const Vyk_Port* own, std::vector<const Vyk_Edge*>& pending);
    void EnterDefinition(const Vyk_Port* pin, std::vector<const Vyk_Edge*>& pending);
    void MarkOutputs(const Vyk_Node* node, std::vector<const Vyk_Edge*>& pending);

    static bool IsSource(const Vyk_Edge* edge);
    static bool ReleasesItsOutputs(const Vyk_Node* node);
    static bool PassesBitsOn(const Vyk_Node* node);
    static const Vyk_HierBlock* UserDefinitionOf(const Vyk_Node* node);

    std::unordered_set<const Vyk_Edge*> m_signals;
    PortSet m_ports;
};

#endif
