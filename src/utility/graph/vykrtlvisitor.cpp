#include "utility/graph/vykrtlvisitor.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <cstdint>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// Each kind reaches its own visit through one table entry, so that the
// dispatch cannot send two kinds to one visit by a slip of a switch.
typedef Vyk_Visitor::Status (*DispatchFn)(Vyk_RTLVisitor*, Op::Base*);

template <class T, Vyk_Visitor::Status (Vyk_RTLVisitor::*Visit)(T*)>
Vyk_Visitor::Status Dispatch(Vyk_RTLVisitor* visitor, Op::Base* op) {
    return (visitor->*Visit)(static_cast<T*>(op));
}

#define VYK_DISPATCH(CLASS, VISIT) &Dispatch<Op::CLASS, &Vyk_RTLVisitor::VISIT>

// Indexed by operator kind; entry 0 is unused.
const DispatchFn kDispatch[Op::KIND_LAST + 1] = {
    nullptr,
    VYK_DISPATCH(Const, VisitConst),
    VYK_DISPATCH(Index, VisitIndex),
    VYK_DISPATCH(Slice, VisitSlice),
    VYK_DISPATCH(Buffer, VisitBuffer),
    VYK_DISPATCH(Conv_Buffer, VisitConv_Buffer),
    VYK_DISPATCH(And1, VisitAnd1),
    VYK_DISPATCH(AndN, VisitAndN),
    VYK_DISPATCH(Or1, VisitOr1),
    VYK_DISPATCH(OrN, VisitOrN),
    VYK_DISPATCH(Xor1, VisitXor1),
    VYK_DISPATCH(XorN, VisitXorN),
    VYK_DISPATCH(Not, VisitNot),
    VYK_DISPATCH(OperatorKind13, VisitOperatorKind13),
    VYK_DISPATCH(Plus2, VisitPlus2),
    VYK_DISPATCH(Minus2, VisitMinus2),
    VYK_DISPATCH(Minus1, VisitMinus1),
    VYK_DISPATCH(Mult2, VisitMult2),
    VYK_DISPATCH(OperatorKind18, VisitOperatorKind18),
    VYK_DISPATCH(Mod, VisitMod),
    VYK_DISPATCH(OperatorKind20, VisitOperatorKind20),
    VYK_DISPATCH(OperatorKind21, VisitOperatorKind21),
    VYK_DISPATCH(OperatorKind22, VisitOperatorKind22),
    VYK_DISPATCH(Equal, VisitEqual),
    VYK_DISPATCH(Sup, VisitSup),
    VYK_DISPATCH(Sll, VisitSll),
    VYK_DISPATCH(Srl, VisitSrl),
    VYK_DISPATCH(Sla, VisitSla),
    VYK_DISPATCH(Sra, VisitSra),
    VYK_DISPATCH(Rol, VisitRol),
    VYK_DISPATCH(Ror, VisitRor),
    VYK_DISPATCH(MuxCompact, VisitMuxCompact),
    VYK_DISPATCH(Encoder, VisitEncoder),
    VYK_DISPATCH(Decoder, VisitDecoder),
    VYK_DISPATCH(Aggregate, VisitAggregate),
    VYK_DISPATCH(Tri, VisitTri),
    VYK_DISPATCH(MemoryRead, VisitMemoryRead),
    VYK_DISPATCH(MemoryWrite, VisitMemoryWrite),
    VYK_DISPATCH(ClockedMemoryWrite, VisitClockedMemoryWrite),
    VYK_DISPATCH(Dffrs, VisitDffrs),
    VYK_DISPATCH(Latchrs, VisitLatchrs),
};

#undef VYK_DISPATCH

}  // namespace

Vyk_RTLVisitor::Vyk_RTLVisitor() : m_name("Unamed") {}

Vyk_RTLVisitor::~Vyk_RTLVisitor() = default;

void Vyk_RTLVisitor::CleanBlock(Vyk_HierBlock* block) {
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    block->Accept(&cleaner);
}

Vyk_Visitor::Status Vyk_RTLVisitor::VisitGraph(Vyk_Graph* graph) {
    if (!graph) return FAILURE;
    Vyk_HierBlock* top = graph->GetTopNode();
    if (top && !top->Accept(this)) return FAILURE;
    for (auto itr = graph->GetDefinitionItr(); itr.More();) {
        Vyk_Node* definition = itr.GetAndIncrement();
        if (definition && !definition->Accept(this)) return FAILURE;
    }
    if (Vyk_Param::BASIC_INF_CPU_DETAILS.IsOn()) TimeDisplayIntermediateCPU(m_name.c_str());
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    graph->Accept(&cleaner);
    return SUCCESS;
}

Vyk_Visitor::Status Vyk_RTLVisitor::VisitNode(Vyk_Node* node) {
    if (auto* op = dynamic_cast<Vyk_HdlOperator::Base*>(node)) return VisitHdlOperator(op);
    return Vyk_Visitor::VisitNode(node);
}

Vyk_Visitor::Status Vyk_RTLVisitor::VisitHdlOperator(Vyk_HdlOperator::Base* op) {
    const Op::Kind kind = op->GetOperatorKind();
    if (kind < Op::KIND_FIRST || kind > Op::KIND_LAST) return FAILURE;
    return kDispatch[kind](this, op);
}

Vyk_Visitor::Status Vyk_RTLVisitor::VisitInst(Vyk_Inst* inst) { return VisitRTLInst(inst); }

Vyk_Visitor::Status Vyk_RTLVisitor::VisitBlock(Vyk_Node* node) { return Vyk_Visitor::VisitNode(node); }

Vyk_Visitor::Status Vyk_RTLVisitor::VisitRTLInst(Vyk_Inst* inst) { return Vyk_Visitor::VisitNode(inst); }

Vyk_RTLVisitor* Vyk_RTLVisitor::GetNodeFilter(Vyk_HierBlock*) { return nullptr; }

Vyk_Visitor::Status Vyk_RTLVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return FAILURE;
    Vyk_RTLVisitor* filter = GetNodeFilter(block);
    return filter ? WalkFilteredNodes(block, filter) : WalkAllNodes(block);
}

// A node visit answers whether it applied; a node it leaves as it is does
// not make the walk fail.
Vyk_Visitor::Status Vyk_RTLVisitor::WalkAllNodes(Vyk_HierBlock* block) {
    ClearChanged();
    Vyk_HierBlock::NodeItr itr = block->GetNodeItr();
    while (itr.More()) {
        Vyk_Node* node = itr.GetAndIncrement();
        if (node) node->Accept(this);
        if (!m_changed) continue;
        CleanBlock(block);
        ClearChanged();
        itr = block->GetNodeItr();
    }
    return SUCCESS;
}

Vyk_Visitor::Status Vyk_RTLVisitor::WalkFilteredNodes(Vyk_HierBlock* block, Vyk_RTLVisitor* filter) {
    do {
        ClearChanged();
        // Nodes are kept by creation number: a visit may delete a node
        // collected after it, which then is no longer there to visit.
        std::vector<uint64_t> selected;
        for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
            Vyk_Node* node = itr.GetAndIncrement();
            if (node && node->Accept(filter)) selected.push_back(node->GetId());
        }
        for (uint64_t id : selected) {
            Vyk_Node* node = block->GetNodeById(id);
            if (node) node->Accept(this);
        }
        if (m_changed) CleanBlock(block);
    } while (m_changed);
    return SUCCESS;
}

#define VYK_DEFAULT_VISIT(CLASS) \
    Vyk_Visitor::Status Vyk_RTLVisitor::Visit##CLASS(Vyk_HdlOperator::CLASS* op) { return Vyk_Visitor::VisitNode(op); }

VYK_DEFAULT_VISIT(ClockedMemoryWrite)
VYK_DEFAULT_VISIT(MemoryWrite)
VYK_DEFAULT_VISIT(MemoryRead)
VYK_DEFAULT_VISIT(Latchrs)
VYK_DEFAULT_VISIT(Dffrs)
VYK_DEFAULT_VISIT(XorN)
VYK_DEFAULT_VISIT(OrN)
VYK_DEFAULT_VISIT(AndN)
VYK_DEFAULT_VISIT(Decoder)
VYK_DEFAULT_VISIT(Encoder)
VYK_DEFAULT_VISIT(Equal)
VYK_DEFAULT_VISIT(Mult2)
VYK_DEFAULT_VISIT(Plus2)
VYK_DEFAULT_VISIT(OperatorKind13)
VYK_DEFAULT_VISIT(Ror)
VYK_DEFAULT_VISIT(Rol)
VYK_DEFAULT_VISIT(Sra)
VYK_DEFAULT_VISIT(Sla)
VYK_DEFAULT_VISIT(Srl)
VYK_DEFAULT_VISIT(Sll)
VYK_DEFAULT_VISIT(Sup)
VYK_DEFAULT_VISIT(OperatorKind21)
VYK_DEFAULT_VISIT(OperatorKind20)
VYK_DEFAULT_VISIT(Mod)
VYK_DEFAULT_VISIT(OperatorKind18)
VYK_DEFAULT_VISIT(Minus2)
VYK_DEFAULT_VISIT(OperatorKind22)
VYK_DEFAULT_VISIT(Xor1)
VYK_DEFAULT_VISIT(Or1)
VYK_DEFAULT_VISIT(And1)
VYK_DEFAULT_VISIT(Minus1)
VYK_DEFAULT_VISIT(Not)
VYK_DEFAULT_VISIT(Conv_Buffer)
VYK_DEFAULT_VISIT(Buffer)
VYK_DEFAULT_VISIT(Slice)
VYK_DEFAULT_VISIT(Index)
VYK_DEFAULT_VISIT(Const)
VYK_DEFAULT_VISIT(MuxCompact)
VYK_DEFAULT_VISIT(Tri)
VYK_DEFAULT_VISIT(Aggregate)

#undef VYK_DEFAULT_VISIT
