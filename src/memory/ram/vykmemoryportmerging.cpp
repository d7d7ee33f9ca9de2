/*
 * Thins out the elements on one memory signal in two steps: the grouping merges equivalent ones,
 * then reads left without an output signal are cut from their inputs. Cut reads are disconnected,
 * not deleted, here.
 */
#include "memory/ram/vykmemoryportmerging.h"

#include "factorization/vykmemoryportgrouping.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"

#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Node type is tested before the first static_cast and operator kind before the second, so null or
// another node gives null.
Op::MemoryRead* AsMemoryRead(Vyk_Node* node) {
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_HDLOPERATOR) return nullptr;
    Op::Base* op = static_cast<Op::Base*>(node);
    return op->GetOperatorKind() == Op::KIND_MEMORYREAD ? static_cast<Op::MemoryRead*>(op) : nullptr;
}

// A missing output port counts as well; a signal that nobody reads still counts as driven.
bool DrivesNothing(const Op::MemoryRead* read) {
    const Vyk_Port* out = read->GetOutputPort();
    return !out || !out->GetSignal();
}

void DisconnectInputs(Op::MemoryRead* read) {
    const Vyk_SnapshotItr<Vyk_Port*> inputs = read->GetInPortItr();
    for (Vyk_Port* port : inputs.Items()) {
        if (Vyk_Edge* signal = port->GetSignal()) signal->DisconnectFromPort(port);
    }
}

// The reads are gathered first: cutting one changes the reader list.
void DropReadsThatDriveNothing(Vyk_Edge* memory) {
    std::vector<Op::MemoryRead*> idle;
    for (Vyk_Port* port : memory->GetDstPorts()) {
        Op::MemoryRead* read = AsMemoryRead(port->GetNode());
        if (read && DrivesNothing(read)) idle.push_back(read);
    }
    for (Op::MemoryRead* read : idle) DisconnectInputs(read);
}

}  // namespace

void MergeEquivalentMemoryPorts(Vyk_Edge* memory) {
    if (!memory) return;
    // Keeps the signal alive across the merge, because it is still used afterwards.
    const Vyk_Edge_Ptr hold(memory);
    Vyk_MemoryPortGrouping::MergeEquivalentPorts(memory);
    if (memory->IsInBlock()) DropReadsThatDriveNothing(memory);
}
