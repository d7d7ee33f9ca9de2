/*
 * Relabels a signed multiplier output as unsigned when its top bit is known to be 0; no logic is
 * changed.
 */
#include "simplif/vykmultsignsimplifier.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "patterns/vykedgehelpers.h"

Vyk_RuleResult Vyk_MultSignSimplifier::SimplifyMult2(Vyk_HdlOperator::Mult2* op, Vyk_RTLVisitor*) {
    Vyk_Port* port = op ? op->GetOutputPort() : nullptr;
    Vyk_HdlInfo* info = port ? port->GetHdlInfo() : nullptr;
    if (!info || info->GetType().GetSign() != Vyk_HdlType::SIGNED) return Vyk_RuleResult::NOT_APPLIED;
    const Vyk_Edge_Ptr output = op->GetOutput();
    if (!output || !Vyk_EdgeMsbIsZero(output)) return Vyk_RuleResult::NOT_APPLIED;
    // With the top bit 0 both readings agree: 0101 is 5 either way. A second call finds the type
    // unsigned and answers NOT_APPLIED.
    info->SetType(info->GetType().WithSign(Vyk_HdlType::UNSIGNED));
    return Vyk_RuleResult::APPLIED;
}
