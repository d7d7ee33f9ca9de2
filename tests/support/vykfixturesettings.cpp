#include "support/vykfixturesettings.h"

#include "util/vykcstrmgr.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykrunvalue.h"

Vyk_FixtureSettings::Vyk_FixtureSettings(const Vyk_FixtureDirectives& directives) {
    for (const auto& param : directives.IntegerAssignments("param"))
        m_params.emplace_back(new ScopedParam(param.first.c_str(), param.second));
    for (const auto& text : directives.Assignments("text"))
        m_params.emplace_back(new ScopedParam(text.first.c_str(), text.second.c_str()));
    for (const auto& value : directives.Assignments("switch"))
        m_switches.emplace_back(new ScopedDebugSwitch(value.first.c_str(), value.second.c_str()));
    for (const auto& key : directives.IntegerAssignments("device"))
        m_deviceKeys.emplace_back(new ScopedDeviceKey(key.first.c_str(), key.second));
    ForgetKeptValues();
}

Vyk_FixtureSettings::~Vyk_FixtureSettings() {
    while (!m_deviceKeys.empty()) m_deviceKeys.pop_back();
    while (!m_switches.empty()) m_switches.pop_back();
    while (!m_params.empty()) m_params.pop_back();
    ForgetKeptValues();
}

// Rule-level runners call the rules without a flow, so they forget what the
// rules kept themselves, as a flow does when it is built and when it runs.
void Vyk_FixtureSettings::ForgetKeptValues() { Vyk_RunValues::ForgetAll(); }
