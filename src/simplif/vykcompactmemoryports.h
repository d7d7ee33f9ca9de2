// What the memory port rules share: the memory they work on, and one pass
// of a rule (collect the memory's ports, rewrite them, forget them).
#ifndef VYK_SIMPLIF_VYKCOMPACTMEMORYPORTS_H
#define VYK_SIMPLIF_VYKCOMPACTMEMORYPORTS_H

#include "netlist/vykhdloperator.h"
#include "utility/memory/vykmemorywriteorder.h"

#include <memory>

#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;

class Vyk_CompactMemoryPorts {
public:
    Vyk_CompactMemoryPorts() = default;
    virtual ~Vyk_CompactMemoryPorts() = default;
    Vyk_CompactMemoryPorts(const Vyk_CompactMemoryPorts&) = delete;
    Vyk_CompactMemoryPorts& operator=(const Vyk_CompactMemoryPorts&) = delete;

    virtual void Collect() = 0;
    virtual void Report() = 0;
    virtual void Compact() = 0;
    virtual void Clear() = 0;

    // Also marks where the pass starts: nodes made from now on are the
    // rule's own.
    void SetMemory(Vyk_Edge* memory, Vyk_HierBlock* block);
    Vyk_Edge* GetMemory() const { return m_memory; }
    Vyk_HierBlock* GetBlock() const { return m_block; }
    int GetDebugLevel() const { return m_debugLevel; }

    // Collect, Compact and Clear on the memory, again while Compact
    // reports a change.
    void RunPasses(Vyk_Edge* memory, Vyk_HierBlock* block);

protected:
    void SetChanged() { m_changed = true; }

    // A rewrite that replaces writes by a new one puts the new write last
    // in the memory's write order (Vyk_MemoryWriteOrder); the writes made
    // in this pass, which stand last already, are not in it.
    bool MayMoveWritesLast(const std::vector<Vyk_HdlOperator::ClockedMemoryWrite*>& group) const;
    // A write a rule made in this pass stands last in the memory's order,
    // after every group still to merge: true when none can land on the
    // group's bits.
    bool NoMadeWriteMeets(const std::vector<Vyk_HdlOperator::ClockedMemoryWrite*>& group) const;
    // No older write of the memory outside the group can land on the
    // group's bits, wherever it stands in the write order.
    bool GroupOwnsItsBits(const std::vector<Vyk_HdlOperator::ClockedMemoryWrite*>& group) const;
    // The memory's writes, first to take effect first; the writes a rule
    // made in this pass are not among them.
    const Vyk_MemoryWriteOrder& WriteOrder() const;

    // Creation numbers below this mark are the nodes that existed when the
    // pass started; SetMemory sets it.
    uint64_t m_firstNewNode = 0;

private:
    // Taken on first use in a pass, before the pass rewrites anything.
    mutable std::unique_ptr<Vyk_MemoryWriteOrder> m_order;
    int m_debugLevel = 0;
    Vyk_Edge* m_memory = nullptr;
    Vyk_HierBlock* m_block = nullptr;
    bool m_changed = false;
};

#endif
