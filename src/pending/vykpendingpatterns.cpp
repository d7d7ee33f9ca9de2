/*
 * Constructs the counter modulo expander, which stores its variant and renames itself, and answers
 * the constant register rule with the pending nothing-done result.
 */
#include "pending/vykpendingpatterns.h"

Vyk_CounterModuloOptimizer::Vyk_CounterModuloOptimizer(int variant)
    : Vyk_PendingExpander("UndefinedName"), m_variant(variant) {
    SetName("CounterModulo");
}

Vyk_CounterModuloOptimizer::~Vyk_CounterModuloOptimizer() = default;

Vyk_Visitor::Status Vyk_RegSimplifier::SimplifyConstantRegister(Vyk_Inst*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_RegSimplifier::SimplifyConstantRegister", this);
}
