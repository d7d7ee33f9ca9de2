#include "checkers/vykblockoutportschecker.h"

#include "netlist/vyknode.h"

Vyk_BlockOutPortsChecker::Vyk_BlockOutPortsChecker() { m_message = "Out ports of blocks must have source edge."; }

Vyk_BlockOutPortsChecker::~Vyk_BlockOutPortsChecker() = default;

Vyk_Visitor::Status Vyk_BlockOutPortsChecker::VisitBlock(Vyk_Node* node) {
    if (!node) return FAILURE;
    for (Vyk_SnapshotItr<Vyk_Port*> ports = node->GetOutPortItr(); ports.More();)
        if (!ports.GetAndIncrement()->GetSignal()) return FAILURE;
    return SUCCESS;
}
