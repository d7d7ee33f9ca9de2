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
