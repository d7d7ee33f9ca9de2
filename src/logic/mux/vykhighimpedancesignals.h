// The signals of a block that may carry a 'Z' at run time: those a 'Z'
// constant, a tristate or nobody drives, and those an operator that only
// moves bits (a slice, an aggregate, a multiplexer, a register, a memory,
// an instance) passes one on to. Lowering a multiplexer to AND/OR gates
// would read such a 'Z' as unknown.
#ifndef VYK_LOGIC_MUX_VYKHIGHIMPEDANCESIGNALS_H
#define VYK_LOGIC_MUX_VYKHIGHIMPEDANCESIGNALS_H

#include <unordered_set>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Node;

class Vyk_HighImpedanceSignals {
public:
    // One pass over the block's signals and their readers.
    void Collect(const Vyk_HierBlock* block);
    void Clear() { m_signals.clear(); }
    bool MayCarry(const Vyk_Edge* edge) const { return m_signals.count(edge) != 0; }
    // A constant with a 'Z' among its bits drives the signal.
    static bool IsHighImpedanceConstant(const Vyk_Edge* edge);

private:
    static bool IsSource(const Vyk_Edge* edge);
    static bool PassesBitsOn(const Vyk_Node* node);

    std::unordered_set<const Vyk_Edge*> m_signals;
};

#endif
