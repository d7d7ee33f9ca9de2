/*
 * Resolves a declared parameter to its current value by looking its name up in the store it
 * belongs to. Stored finds the raw text, if there is one; the typed readers build on it and look
 * it up afresh at each call, so nothing is cached.
 */
#include "util/vykparamdecl.h"

#include "util/vykcstrmgr.h"
#include "util/vykparam.h"

#include <cassert>

bool Vyk_ParamDecl::Stored(std::string* text) const {
    switch (m_store) {
    case Store::PARAMETER:
        if (!ParamDefIsSet(m_name)) return false;
        *text = ParamDefGetStr(m_name);
        return true;
    case Store::DEBUG_SWITCH:
        if (!CstrMgr::IsDebugSwitchSet(m_name)) return false;
        *text = CstrMgr::GetDebugSwitchStr(m_name);
        return true;
    case Store::COMMAND_LINE_SWITCH: {
        int number = 0;
        int origin = 0;
        if (!CstrMgr::LookupCmdLineSwitch(m_name, &number, &origin) || !CstrMgr::IsCmdLineSwitchSet(number, origin))
            return false;
        *text = CstrMgr::GetCmdLineSwitch(number, origin);
        return true;
    }
    }
    return false;
}

int Vyk_ParamDecl::Value() const {
    assert(m_kind == Kind::SWITCH || m_kind == Kind::INTEGER);
    std::string text;
    int value = 0;
    if (!Stored(&text) || !ParamTextToInt(text, &value)) return m_default;
    // Out of range means the default, not the nearest bound: with bounds 0 to 10 and default 4, a
    // stored 11 gives 4.
    return value >= m_lowest && value <= m_highest ? value : m_default;
}

bool Vyk_ParamDecl::IsOn() const {
    assert(m_kind == Kind::SWITCH);
    return Value() != 0;
}

std::string Vyk_ParamDecl::Text() const {
    assert(m_kind == Kind::TEXT || m_kind == Kind::DELIMITERS);
    std::string text;
    return Stored(&text) ? text : std::string();
}

// Also true for text that Value cannot use, so a set declaration may still answer its default.
bool Vyk_ParamDecl::IsSet() const {
    std::string text;
    return Stored(&text);
}

const Vyk_ParamDecl* Vyk_ParamDecl::Named(const std::string& name) {
    for (const Vyk_ParamDecl* declared : All())
        if (name == declared->Name()) return declared;
    return nullptr;
}
