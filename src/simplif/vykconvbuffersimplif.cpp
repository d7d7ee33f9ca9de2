#include "simplif/vykconvbuffersimplif.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"

namespace {

bool SameInitValue(const Vyk_Property* a, const Vyk_Property* b) {
    return a->GetValueType() == b->GetValueType() && a->GetValue() == b->GetValue();
}

}  // namespace

Vyk_RuleResult Vyk_ConvBufferSimplif::SimplifyConvBuffer(Vyk_HdlOperator::Conv_Buffer* op, Vyk_RTLVisitor*) {
    return BypassBuffer(op);
}

Vyk_RuleResult Vyk_ConvBufferSimplif::SimplifyBuffer(Vyk_HdlOperator::Buffer* op, Vyk_RTLVisitor*) {
    return BypassBuffer(op);
}

bool Vyk_ConvBufferSimplif::DrivesTopPort(const Vyk_Edge_Ptr& edge) {
    Vyk_HierBlock* block = edge ? edge->GetBlock() : nullptr;
    Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    if (!graph || graph->GetTopNode() != block) return false;
    for (const Vyk_Port* reader : edge->GetDstPorts())
        if (reader->IsOwnPortOfBlock()) return true;
    return false;
}

// The signal that survives the join keeps the initial value of the one it
// absorbs (a register's or a memory's power-up contents): false when both
// have one and they differ.
bool Vyk_ConvBufferSimplif::TakeDefaultValue(const Vyk_Edge_Ptr& survivor, const Vyk_Edge_Ptr& absorbed) {
    const Vyk_HdlInfo* from = absorbed.GetHdlInfo();
    if (!from || !from->HasDefaultValue()) return true;
    Vyk_HdlInfo* to = survivor->GetHdlInfo();
    if (!to) return false;
    if (to->HasDefaultValue())
        return to->GetDefaultValue().GetVectorValue() == from->GetDefaultValue().GetVectorValue() &&
               to->GetDefaultValue().GetBitValue() == from->GetDefaultValue().GetBitValue();
    to->SetDefaultValue(from->GetDefaultValue());
    return true;
}

Vyk_RuleResult Vyk_ConvBufferSimplif::BypassBuffer(Vyk_HdlOperator::Base* buffer) {
    if (!buffer) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr in = buffer->GetInputEdge(0);
    const Vyk_Edge_Ptr out = buffer->GetOutput();
    // A buffer reading its own output has nothing to bypass.
    if (!in || !out || in == out) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_HdlType inType = Vyk_HdlOperator::Base::TypeOf(in);
    const Vyk_HdlType outType = Vyk_HdlOperator::Base::TypeOf(out);
    if (!inType.IsCompatibleWith(outType, false, true)) return Vyk_RuleResult::NOT_APPLIED;
    // A buffer that changes how its readers read the bits (sign, bounds,
    // direction, shape) is the conversion the join would have to rebuild.
    if (!inType.ReadsAlike(outType)) return Vyk_RuleResult::NOT_APPLIED;
    // On a bus with other drivers the buffer keeps the input's other readers
    // off the bus.
    if (!Vyk_Edge_Utility::JoinKeepsReads(in, out, buffer)) return Vyk_RuleResult::NOT_APPLIED;

    const bool keepIn = Vyk_IsKeptSignal(in);
    bool keepOut = Vyk_IsKeptSignal(out);
    if (keepIn && keepOut) return Vyk_RuleResult::NOT_APPLIED;
    if (!keepIn) keepOut = keepOut || DrivesTopPort(out);

    const Vyk_Property* initIn = Vyk_Prop::INIT.WholeProperty(in);
    const Vyk_Property* initOut = Vyk_Prop::INIT.WholeProperty(out);
    if (!initIn && initOut && in->GetNbDstPorts() > 1) return Vyk_RuleResult::NOT_APPLIED;
    if (initIn && initOut && !SameInitValue(initIn, initOut)) return Vyk_RuleResult::NOT_APPLIED;

    const Vyk_HdlInfo* inInfo = in.GetHdlInfo();
    const bool inNamed = inInfo && inInfo->GetKind() == Vyk_HdlInfo::KIND_NAMED;
    const bool inFirst = !keepOut && (keepIn || inNamed);
    if (!inFirst && !TakeDefaultValue(out, in)) return Vyk_RuleResult::NOT_APPLIED;
    Vyk_Port* outputPort = buffer->GetOutputPort();
    out->DisconnectFromPort(outputPort);
    const bool joined = Vyk_Edge_Utility::JoinCopy(in, out, inFirst, buffer);
    if (joined) return Vyk_RuleResult::APPLIED;
    out->ConnectToPort(outputPort);
    return Vyk_RuleResult::NOT_APPLIED;
}
