/*
 * Rejects a block at its first output port without a signal; a block with no output ports passes.
 */
#include "checkers/vykblockoutportschecker.h"

#include "netlist/vyknode.h"

Vyk_BlockOutPortsChecker::Vyk_BlockOutPortsChecker() { m_message = "Out ports of blocks must have source edge."; }

Vyk_BlockOutPortsChecker::~Vyk_BlockOutPortsChecker() = default;

Vyk_CheckResult Vyk_BlockOutPortsChecker::VisitBlock(Vyk_Node* node) {
    // A missing node is a rejection, not an empty block.
    if (!node) return Vyk_CheckResult::INVALID;
    for (Vyk_SnapshotItr<Vyk_Port*> ports = node->GetOutPortItr(); ports.More();)
        if (!ports.GetAndIncrement()->GetSignal()) return Vyk_CheckResult::INVALID;
    return Vyk_CheckResult::VALID;
}
