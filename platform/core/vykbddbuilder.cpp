/*
 * Turns signals and function trees into decision-diagram variables and diagrams through one table,
 * m_vars. A signal is first wrapped in a temporary tree leaf, freed right after the table call, so
 * signals are looked up in the same form as the leaves of a built tree.
 */
#include "core/vykbddbuilder.h"

namespace {
Vyk_BddBuilder* g_instance = nullptr;
}

Vyk_BddBuilder::Vyk_BddBuilder(long stepLimit) : m_stepLimit(stepLimit) { g_instance = this; }

Vyk_BddBuilder::~Vyk_BddBuilder() {
    // Destroying an older builder leaves a newer one registered; destroying the newest leaves
    // none, not the older one.
    if (g_instance == this) g_instance = nullptr;
}

Vyk_BddBuilder* Vyk_BddBuilder::GetInstance() { return g_instance; }

void Vyk_BddBuilder::Reset(long stepLimit, bool keepVariables) {
    m_stepLimit = stepLimit;
    if (!keepVariables) m_vars.Clear();
}

int Vyk_BddBuilder::GetIdAndUpdate(Vyk_Edge* signal) {
    if (!signal) return -1;
    DomFctTree* leaf = FctTreeFromEdge(signal);
    const int id = m_vars.Register(*leaf);
    FctTreeFullFree(leaf);
    return id;
}

int Vyk_BddBuilder::GetId(Vyk_Edge* signal) const {
    if (!signal) return -1;
    DomFctTree* leaf = FctTreeFromEdge(signal);
    const int id = m_vars.Lookup(*leaf);
    FctTreeFullFree(leaf);
    return id;
}

bfun::CuBdd Vyk_BddBuilder::Build(const DomFctTree* tree, bool registerNewLeaves, bfun::BddCache* cache,
                                  long stepLimit) {
    const long limit = stepLimit > 0 ? stepLimit : m_stepLimit;
    return bfun::BddFromTree(tree, m_vars, registerNewLeaves, limit, cache);
}
