/*
 * Detaches one permanently disabled driver per call from a net with several drivers, and tells the
 * caller through the result whether the netlist changed.
 */
#include "simplif/vyktristates.h"

#include "netlist/vykedge.h"
#include "patterns/vykedgehelpers.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "port/vykstring.h"

Vyk_TriStates::~Vyk_TriStates() = default;

Vyk_RuleResult Vyk_TriStates::SimplifyTri(Vyk_HdlOperator::Tri* op, Vyk_RTLVisitor*) {
    if (!op) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr output = op->GetOutput();
    // With at least two drivers required, cutting this one still leaves the bus another; a net
    // without readers is left as it is.
    if (!output || output->GetNbSrcPorts() < 2 || output->GetNbDstPorts() < 1) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr control = op->GetControl();
    std::string text;
    if (!Vyk_EdgeConstantText(control, text) || text != "1") return Vyk_RuleResult::NOT_APPLIED;
    // Only the output link is cut: the operator keeps its input and control, which the message
    // below still names.
    output->DisconnectFromPort(op->GetOutputPort());
    const Vyk_Edge_Ptr input = op->GetInput();
    Port_MsgManData::debugStub(Port::FormatShown("..... disconnected %s input %s tri %s\n", op->GetName().c_str(),
                                                 input ? input->GetName().c_str() : "", control->GetName().c_str())
                                   .c_str());
    return Vyk_RuleResult::APPLIED;
}
