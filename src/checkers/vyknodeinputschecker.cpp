/*
 * Applies one rule to many operator kinds: the visits generated by the macro all forward to
 * CheckInputs. That method first demands a driver for each input port, excusing only a
 * concatenation that feeds an output of the top block, and then compares the type of each
 * connected port with that of its signal. The first violation ends the check.
 */
#include "checkers/vyknodeinputschecker.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

Vyk_NodeInputsChecker::Vyk_NodeInputsChecker() {
    m_message =
        "A node has a badly connected input (No edge or no source port for the connected edge or tpye between edge "
        "and port is not compatible)";
}

Vyk_NodeInputsChecker::~Vyk_NodeInputsChecker() = default;

// Each line of the list below needs a matching override in the class; a declared visit without its
// line here would have no definition.
#define VYK_CHECK_INPUTS_VISIT(CLASS) \
    Vyk_CheckResult Vyk_NodeInputsChecker::Visit##CLASS(Vyk_HdlOperator::CLASS* op) { return CheckInputs(op); }

VYK_CHECK_INPUTS_VISIT(Latchrs)
VYK_CHECK_INPUTS_VISIT(Dffrs)
VYK_CHECK_INPUTS_VISIT(XorN)
VYK_CHECK_INPUTS_VISIT(OrN)
VYK_CHECK_INPUTS_VISIT(AndN)
VYK_CHECK_INPUTS_VISIT(Decoder)
VYK_CHECK_INPUTS_VISIT(Encoder)
VYK_CHECK_INPUTS_VISIT(Equal)
VYK_CHECK_INPUTS_VISIT(Mult2)
VYK_CHECK_INPUTS_VISIT(Plus2)
VYK_CHECK_INPUTS_VISIT(OperatorKind13)
VYK_CHECK_INPUTS_VISIT(Ror)
VYK_CHECK_INPUTS_VISIT(Rol)
VYK_CHECK_INPUTS_VISIT(Sra)
VYK_CHECK_INPUTS_VISIT(Sla)
VYK_CHECK_INPUTS_VISIT(Srl)
VYK_CHECK_INPUTS_VISIT(Sll)
VYK_CHECK_INPUTS_VISIT(Sup)
VYK_CHECK_INPUTS_VISIT(OperatorKind21)
VYK_CHECK_INPUTS_VISIT(OperatorKind20)
VYK_CHECK_INPUTS_VISIT(Mod)
VYK_CHECK_INPUTS_VISIT(OperatorKind18)
VYK_CHECK_INPUTS_VISIT(Minus2)
VYK_CHECK_INPUTS_VISIT(OperatorKind22)
VYK_CHECK_INPUTS_VISIT(Xor1)
VYK_CHECK_INPUTS_VISIT(Or1)
VYK_CHECK_INPUTS_VISIT(And1)
VYK_CHECK_INPUTS_VISIT(Minus1)
VYK_CHECK_INPUTS_VISIT(Not)
VYK_CHECK_INPUTS_VISIT(Conv_Buffer)
VYK_CHECK_INPUTS_VISIT(Buffer)
VYK_CHECK_INPUTS_VISIT(Slice)
VYK_CHECK_INPUTS_VISIT(Index)
VYK_CHECK_INPUTS_VISIT(Const)
VYK_CHECK_INPUTS_VISIT(MuxCompact)
VYK_CHECK_INPUTS_VISIT(Aggregate)

#undef VYK_CHECK_INPUTS_VISIT

Vyk_CheckResult Vyk_NodeInputsChecker::CheckInputs(Vyk_Node* node) {
    if (!node) return Vyk_CheckResult::INVALID;
    // A node without input ports passes, because neither loop finds anything to reject.
    const Vyk_SnapshotItr<Vyk_Port*> inputs = node->GetInPortItr();
    for (const Vyk_Port* port : inputs.Items()) {
        if (IsDriven(port)) continue;
        if (!FeedsTopBlockOutput(node)) return Vyk_CheckResult::INVALID;
    }
    // Excused open inputs come this far too. Those with no signal are skipped, which
    // TypeFitsSignal relies on, but one joined to an undriven signal must still fit by type.
    for (const Vyk_Port* port : inputs.Items())
        if (port->GetSrcEdge() && !TypeFitsSignal(port)) return Vyk_CheckResult::INVALID;
    return Vyk_CheckResult::VALID;
}

bool Vyk_NodeInputsChecker::IsDriven(const Vyk_Port* port) {
    const Vyk_Edge* signal = port->GetSrcEdge();
    return signal && signal->GetNbSrcPorts() >= 1;
}

// The analysis leaves the undriven bits of the top block's outputs as open
// inputs of the concatenation that feeds them.
bool Vyk_NodeInputsChecker::FeedsTopBlockOutput(const Vyk_Node* node) {
    const auto* aggregate = dynamic_cast<const Vyk_HdlOperator::Aggregate*>(node);
    if (!aggregate) return false;
    const Vyk_Edge_Ptr output = aggregate->GetOutput();
    // Only the first reader is examined. It must be an output port of the top block itself, so a
    // concatenation read first by another operator gets no excuse.
    const Vyk_Port* reader = output ? output->GetDstPort(0) : nullptr;
    if (!reader || reader->GetDir() != Vyk_Port::DIR_OUT) return false;
    const auto* block = dynamic_cast<const Vyk_HierBlock*>(reader->GetNode());
    return block && block->IsNodeTopNode();
}

// A port or signal without a type cannot be shown to fit: it is reported.
bool Vyk_NodeInputsChecker::TypeFitsSignal(const Vyk_Port* port) {
    const Vyk_HdlInfo* portInfo = port->GetHdlInfo();
    const Vyk_HdlInfo* signalInfo = port->GetSrcEdge()->GetHdlInfo();
    return portInfo && signalInfo && portInfo->GetType().IsCompatibleWith(signalInfo->GetType(), false, true);
}
