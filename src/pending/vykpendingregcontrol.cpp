/*
 * Constructs two register control visitors, each with a static debug flag raised from a parameter.
 */
#include "pending/vykpendingregcontrol.h"

#include "util/vykparam.h"

bool Vyk_OptAsyncFFVisitor::s_debug = false;

Vyk_OptAsyncFFVisitor::Vyk_OptAsyncFFVisitor() {
    SetName("AsyncOptimizer");
    // The flag is only ever raised: once one construction sees 1, it stays true for all instances.
    if (ParamDefGetInt("aysnc_optimize_dbg") == 1) s_debug = true;
}

Vyk_OptAsyncFFVisitor::~Vyk_OptAsyncFFVisitor() = default;

bool Vyk_AsyncToSyncVisitor::s_debug = false;

Vyk_AsyncToSyncVisitor::Vyk_AsyncToSyncVisitor() {
    if (ParamDefGetInt("debug") == 1) s_debug = true;
}

Vyk_AsyncToSyncVisitor::~Vyk_AsyncToSyncVisitor() = default;
