// Replaces, in the blocks where the user asks for it (the async_to_sync
// parameter, or the block property of that name), every register macro
// instance with asynchronous controls and no synchronous ones by the same
// register whose reset, set and constant load act on the clock edge, with
// the same polarities, signals and constant value.
#ifndef VYK_MEMORY_VYKASYNCTOSYNCVISITOR_H
#define VYK_MEMORY_VYKASYNCTOSYNCVISITOR_H

#include "util/vykrunvalue.h"
#include "utility/graph/vykrtlvisitor.h"

class Vyk_Macroff;

class Vyk_AsyncToSyncVisitor : public Vyk_RTLVisitor {
public:
    Vyk_AsyncToSyncVisitor();
    ~Vyk_AsyncToSyncVisitor() override;

    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    // True when the instance was replaced.
    bool ConvertRegister(Vyk_Inst* inst, const Vyk_Macroff& reg);

    // Raised by a construction while debug equals 1.
    static bool GetDebug() { return s_debug; }

private:
    static void DropReplaced(Vyk_HierBlock* block, Vyk_Inst* replaced);

    int m_messageCount = 0;
    static Vyk_RunValue<bool> s_debug;
};

#endif
