#include "pending/vykpendingresourcesharing.h"

#include "util/vykcstrmgr.h"

// An unset switch also reads -1: only a switch set to -1 turns sharing off.
Vyk_ResourceSharing::Vyk_ResourceSharing()
    : m_active(!CstrMgr::IsDebugSwitchSet("activate_rs") || CstrMgr::GetDebugSwitchInt("activate_rs") != -1) {
    if (CstrMgr::GetDebugSwitchInt("dbg_rs") == 1) m_debugFile.open("resourcesharing.dbg", Port::File::Write, true);
}

Vyk_ResourceSharing::~Vyk_ResourceSharing() = default;
