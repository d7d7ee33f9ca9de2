// Placeholders of memory inference, replaced by the issue that builds it. See
// vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGMEMORY_H
#define VYK_PENDING_VYKPENDINGMEMORY_H

#include "pending/vykpendingbase.h"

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

// "RAMInference": turns small memories into registers.
class Vyk_RAMRegExpander : public Vyk_PendingExpander {
public:
    Vyk_RAMRegExpander();
    ~Vyk_RAMRegExpander() override;
    bool GetDebug() const { return m_debug; }

private:
    bool m_debug;  // debug_ram == 1
};

// "RAMInference": builds memory macros.
class Vyk_RAMExpander : public Vyk_PendingExpander {
public:
    Vyk_RAMExpander();
    ~Vyk_RAMExpander() override;
    bool GetDebug() const { return m_debug; }
    // The process-wide counter of the memories built; every new expander
    // starts it again at 0.
    static int GetCounter() { return s_counter; }

private:
    bool m_debug;  // debug_ram == 1
    static int s_counter;
};

#endif
