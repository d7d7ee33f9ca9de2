/*
 * Accepts an instance by what it instantiates: the definition's class is tested first, and its
 * cell name counts only when that class does not settle the answer.
 */
#include "checkers/vykcenameschecker.h"

#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

Vyk_CeNamesChecker::Vyk_CeNamesChecker() { m_message = "UGates must have a valid CeName to be synthesized correctly."; }

Vyk_CeNamesChecker::~Vyk_CeNamesChecker() = default;

Vyk_CheckResult Vyk_CeNamesChecker::VisitRTLInst(Vyk_Inst* inst) {
    const Vyk_Node* definition = inst ? inst->GetInstantiatedNode() : nullptr;
    // An instance that lost its definition cannot be synthesized either.
    if (!definition) return Vyk_CheckResult::INVALID;
    // These casts also match derived classes, so such definitions pass before HasCeName is asked.
    if (dynamic_cast<const Vyk_HierBlock*>(definition) || dynamic_cast<const Vyk_Macro*>(definition))
        return Vyk_CheckResult::VALID;
    return definition->HasCeName() ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
}
