/*
 * Sorts the operators attached to a memory signal into two hash tables, reads from the ports it
 * feeds and clocked writes from the ports that drive it. PortEqual decides which of them count as
 * twins, and one local Vyk_BasicFactorization merges each table in turn. The tables live only for
 * one call.
 */
#include "factorization/vykmemoryportgrouping.h"

#include "factorization/vykbasicfactorization.h"
#include "factorization/vyknodeequal.h"
#include "factorization/vyknodehash.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"

#include <memory>

namespace {

namespace Op = Vyk_HdlOperator;

bool IsOperatorOfKind(const Vyk_Node* node, Op::Kind kind) {
    // The node type is tested before the cast, which is valid only for operator nodes; a null node
    // answers false.
    return node && node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(node)->GetOperatorKind() == kind;
}

// Files the operators of one kind found on the ports, in the ports' order.
void FilePorts(const std::vector<Vyk_Port*>& ports, Op::Kind kind, Vyk_NodeHashMultiset& table) {
    for (Vyk_Port* port : ports) {
        Vyk_Node* node = port->GetNode();
        if (IsOperatorOfKind(node, kind)) table.Insert(node);
    }
}

}  // namespace

bool Vyk_MemoryPortGrouping::PortEqual(const Vyk_Node* a, const Vyk_Node* b) {
    // The output type test only narrows the equality, keeping apart ports whose inputs match but
    // whose driven signals differ in type.
    return a == b || (Vyk_NodeStructEqual(a, b) && Vyk_SameOutputType(a, b));
}

// The caller owns the returned table.
Vyk_NodeHashMultiset* Vyk_MemoryPortGrouping::CreatePortTable() {
    return new Vyk_NodeHashMultiset(100, Vyk_NodeSignalHash, PortEqual, 1.0f);
}

void Vyk_MemoryPortGrouping::MergeEquivalentPorts(Vyk_Edge* memory) {
    if (!memory) return;
    // The signal must outlive the merge even if a join were to replace it.
    const Vyk_Edge_Ptr hold(memory);
    std::unique_ptr<Vyk_NodeHashMultiset> writes(CreatePortTable());
    std::unique_ptr<Vyk_NodeHashMultiset> reads(CreatePortTable());
    // Both tables are filled before the first merge, since merging detaches ports from the signal
    // whose port lists are walked here.
    FilePorts(memory->GetDstPorts(), Op::KIND_MEMORYREAD, *reads);
    FilePorts(memory->GetSrcPorts(), Op::KIND_CLOCKEDMEMORYWRITE, *writes);
    Vyk_BasicFactorization visitor;
    visitor.MergePortRuns(*writes);
    visitor.MergePortRuns(*reads);
}
