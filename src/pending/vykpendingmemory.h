// Placeholders of memory inference, replaced by the issue that builds it. See
// vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGMEMORY_H
#define VYK_PENDING_VYKPENDINGMEMORY_H

#include "pending/vykpendingbase.h"

// "Simplif memory": simplifies and groups the memory ports of a block.
class Vyk_SimplifMemory : public Vyk_RTLVisitor {
public:
    Vyk_SimplifMemory();
    ~Vyk_SimplifMemory() override;
};

// The clocked memory write rule of the simplification. No data.
class Vyk_RamSimplif {
public:
    Vyk_Visitor::Status SimplifyClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op, Vyk_RTLVisitor* visitor);
};

// "ROMInference". reduceOnly 1: only reduces multiplexers that feed
// registers and refuses every match; 0: builds read-only memories.
class Vyk_ROMExpander : public Vyk_PendingExpander {
public:
    explicit Vyk_ROMExpander(int reduceOnly);
    ~Vyk_ROMExpander() override;
    int GetReduceOnly() const { return m_reduceOnly; }
    bool GetDebug() const { return m_debug; }

private:
    int m_reduceOnly;
    bool m_debug;  // debug_ram > 0
};

#endif
