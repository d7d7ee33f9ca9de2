// A parameter read at its first use after a run moment starts, and kept
// until the moment starts again: the one way a reader holds a setting
// "once per run" (no sentinel values, no paired read flags).
//
//   Vyk_RunParam g_maxPaths(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::FSM_MAX_PATHS);
//   ... g_maxPaths.Value() ...
//
// Declare at namespace or class scope, as every run value (util/vykrunvalue.h).
#ifndef VYK_UTIL_VYKRUNPARAM_H
#define VYK_UTIL_VYKRUNPARAM_H

#include "util/vykparamdecl.h"
#include "util/vykrunvalue.h"

class Vyk_RunParam : public Vyk_RunValues {
public:
    Vyk_RunParam(Vyk_RunMoment moment, const Vyk_ParamDecl& declared) : Vyk_RunValues(moment), m_declared(declared) {}

    // The declaration's Value() (a switch's IsOn()) as it read at the first
    // call since the moment started.
    int Value() {
        if (!m_read) {
            m_value = m_declared.Value();
            m_read = true;
        }
        return m_value;
    }
    bool IsOn() { return Value() != 0; }

private:
    void Restart() override { m_read = false; }

    const Vyk_ParamDecl& m_declared;
    bool m_read = false;
    int m_value = 0;
};

#endif
