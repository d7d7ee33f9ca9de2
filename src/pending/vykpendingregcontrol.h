// Placeholders of subsystem 7 (register control and logic-network bridge),
// replaced by the issue that builds that subsystem. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGREGCONTROL_H
#define VYK_PENDING_VYKPENDINGREGCONTROL_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// Built as "UndefinedName", then named after its argument ("AsyncFFSignal").
class Vyk_ASyncSignalExpander : public Vyk_PendingExpander {
public:
    explicit Vyk_ASyncSignalExpander(const Port::StringBase<char>& name);
    ~Vyk_ASyncSignalExpander() override;
};

// The shared base of the synchronous control expanders.
class Vyk_SyncSignalExpander : public Vyk_PendingExpander {
public:
    ~Vyk_SyncSignalExpander() override;

protected:
    explicit Vyk_SyncSignalExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
};

class Vyk_SyncRstExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncRstExpander();
    ~Vyk_SyncRstExpander() override;
};

class Vyk_SyncSetExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncSetExpander();
    ~Vyk_SyncSetExpander() override;
};

class Vyk_SyncCstExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncCstExpander();
    ~Vyk_SyncCstExpander() override;
};

class Vyk_SyncCeExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncCeExpander();
    ~Vyk_SyncCeExpander() override;
};

// Named "PolarityExpander" followed by its argument.
class Vyk_PolarityExpander : public Vyk_PendingExpander {
public:
    explicit Vyk_PolarityExpander(const Port::StringBase<char>& name);
    ~Vyk_PolarityExpander() override;
};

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
