// The settings a fixture's header gives its run (tests/README.md), applied
// for the lifetime of the object and then undone:
//   # param: NAME=VALUE    an integer parameter
//   # text: NAME=VALUE     a string parameter
//   # switch: NAME=VALUE   a debug switch
//   # device: KEY=VALUE    a device key (an integer)
// The values the flow reads once and keeps are forgotten on both ends, so
// that the run reads the fixture's and the next run its own.
//
//   const Vyk_FixtureSettings settings(Vyk_FixtureDirectives::Load(path, {"expect"}));
//   Vyk_BasicFlow().Run(graph.get());
#ifndef VYK_TESTS_SUPPORT_VYKFIXTURESETTINGS_H
#define VYK_TESTS_SUPPORT_VYKFIXTURESETTINGS_H

#include "support/vykfixturedirectives.h"

#include <memory>
#include <vector>

class ScopedDebugSwitch;
class ScopedDeviceKey;
class ScopedParam;

class Vyk_FixtureSettings {
public:
    explicit Vyk_FixtureSettings(const Vyk_FixtureDirectives& directives);
    ~Vyk_FixtureSettings();
    Vyk_FixtureSettings(const Vyk_FixtureSettings&) = delete;
    Vyk_FixtureSettings& operator=(const Vyk_FixtureSettings&) = delete;

private:
    static void ForgetKeptValues();

    // Undone last first: a name set twice comes back to what it was before.
    std::vector<std::unique_ptr<ScopedParam>> m_params;
    std::vector<std::unique_ptr<ScopedDebugSwitch>> m_switches;
    std::vector<std::unique_ptr<ScopedDeviceKey>> m_deviceKeys;
};

#endif
