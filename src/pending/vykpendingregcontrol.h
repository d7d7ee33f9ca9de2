// Placeholders of register control and the logic-network bridge, replaced by
// the issue that builds it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGREGCONTROL_H
#define VYK_PENDING_VYKPENDINGREGCONTROL_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// "AsyncOptimizer".
class Vyk_OptAsyncFFVisitor : public Vyk_RTLVisitor {
public:
    Vyk_OptAsyncFFVisitor();
    ~Vyk_OptAsyncFFVisitor() override;
    // Raised by a construction while aysnc_optimize_dbg equals 1.
    static bool GetDebug() { return s_debug; }

private:
    static bool s_debug;
};

// Keeps the base name "Unamed".
class Vyk_AsyncToSyncVisitor : public Vyk_RTLVisitor {
public:
    Vyk_AsyncToSyncVisitor();
    ~Vyk_AsyncToSyncVisitor() override;
    // Raised by a construction while debug equals 1.
    static bool GetDebug() { return s_debug; }

private:
    static bool s_debug;
};

#endif
