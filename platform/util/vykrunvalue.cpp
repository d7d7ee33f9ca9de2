#include "util/vykrunvalue.h"

namespace {

// The last run value registered; each links to the one before. A plain
// pointer, constant-initialised, so that it is there before any run value
// of any file registers.
Vyk_RunValues* g_last = nullptr;

}  // namespace

Vyk_RunValues::Vyk_RunValues(Vyk_RunMoment moment) : m_moment(moment), m_next(g_last) { g_last = this; }

void Vyk_RunValues::Forget(Vyk_RunMoment moment) {
    for (Vyk_RunValues* value = g_last; value; value = value->m_next)
        if (value->m_moment == moment) value->Restart();
}

void Vyk_RunValues::ForgetAll() {
    for (Vyk_RunValues* value = g_last; value; value = value->m_next) value->Restart();
}

std::vector<Vyk_RunValues::Entry> Vyk_RunValues::Registered() {
    std::vector<Entry> entries;
    for (const Vyk_RunValues* value = g_last; value; value = value->m_next) entries.push_back({value, value->m_moment});
    return entries;
}
