#include "pending/vykpendingregcontrol.h"

#include "util/vykparam.h"


Vyk_ASyncSignalExpander::Vyk_ASyncSignalExpander(const Port::StringBase<char>& name)
    : Vyk_PendingExpander("UndefinedName") {
    SetName(name);
}

Vyk_ASyncSignalExpander::~Vyk_ASyncSignalExpander() = default;

Vyk_SyncSignalExpander::~Vyk_SyncSignalExpander() = default;

Vyk_SyncRstExpander::Vyk_SyncRstExpander() : Vyk_SyncSignalExpander("SyncRstExpander") {}
Vyk_SyncRstExpander::~Vyk_SyncRstExpander() = default;

Vyk_SyncSetExpander::Vyk_SyncSetExpander() : Vyk_SyncSignalExpander("SyncSetExpander") {}
Vyk_SyncSetExpander::~Vyk_SyncSetExpander() = default;

Vyk_SyncCstExpander::Vyk_SyncCstExpander() : Vyk_SyncSignalExpander("SyncCstExpander") {}
Vyk_SyncCstExpander::~Vyk_SyncCstExpander() = default;

Vyk_SyncCeExpander::Vyk_SyncCeExpander() : Vyk_SyncSignalExpander("SyncCeExpander") {}
Vyk_SyncCeExpander::~Vyk_SyncCeExpander() = default;

Vyk_PolarityExpander::Vyk_PolarityExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander("UndefinedName") {
    SetName(Port::StringBase<char>("PolarityExpander" + name.str()));
}

Vyk_PolarityExpander::~Vyk_PolarityExpander() = default;

bool Vyk_OptAsyncFFVisitor::s_debug = false;

Vyk_OptAsyncFFVisitor::Vyk_OptAsyncFFVisitor() {
    SetName("AsyncOptimizer");
    if (ParamDefGetInt("aysnc_optimize_dbg") == 1) s_debug = true;
}

Vyk_OptAsyncFFVisitor::~Vyk_OptAsyncFFVisitor() = default;

bool Vyk_AsyncToSyncVisitor::s_debug = false;

Vyk_AsyncToSyncVisitor::Vyk_AsyncToSyncVisitor() {
    if (ParamDefGetInt("debug") == 1) s_debug = true;
}

Vyk_AsyncToSyncVisitor::~Vyk_AsyncToSyncVisitor() = default;
