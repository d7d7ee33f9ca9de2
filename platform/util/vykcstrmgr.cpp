/*
 * Keeps two process-wide tables of switch texts, one keyed by name and one by a (number, origin)
 * pair, and reads and changes them through static calls. Setters store text, and conversion to an
 * integer happens at read time. A small fixed list maps names to pairs, so a switch set by name
 * lands in the same table as one set by number. The scoped setters save an entry's earlier state,
 * overwrite it and put it back on destruction.
 */
#include "util/vykcstrmgr.h"

#include <cstring>
#include <map>
#include <utility>

#include "util/vykparam.h"

namespace {

using CmdLineKey = std::pair<int, int>;

// Built on first call, so static initialisers elsewhere can use the table whatever the order in
// which files are initialised.
std::map<std::string, std::string>& DebugSwitches() {
    static std::map<std::string, std::string> table;
    return table;
}

std::map<CmdLineKey, std::string>& CmdLineSwitches() {
    static std::map<CmdLineKey, std::string> table;
    return table;
}

const std::string* FindDebug(const char* name) {
    if (!name) return nullptr;
    const auto it = DebugSwitches().find(name);
    return it == DebugSwitches().end() ? nullptr : &it->second;
}

const std::string* FindCmdLine(int number, int origin) {
    const auto it = CmdLineSwitches().find({number, origin});
    return it == CmdLineSwitches().end() ? nullptr : &it->second;
}

struct NamedCmdLineSwitch {
    const char* name;
    int number;
    int origin;
};

// The command-line switches the driver may set by name.
constexpr NamedCmdLineSwitch kNamedSwitches[] = {
    {"bus_delimiter", 8, 5},
};

}  // namespace

int CstrMgr::GetDebugSwitchInt(const char* name) {
    const std::string* text = FindDebug(name);
    int value = -1;
    if (!text || !ParamTextToInt(*text, &value)) return -1;
    return value;
}

const char* CstrMgr::GetDebugSwitchStr(const char* name) {
    const std::string* text = FindDebug(name);
    return text ? text->c_str() : "";
}

bool CstrMgr::IsDebugSwitchSet(const char* name) { return FindDebug(name) != nullptr; }

void CstrMgr::SetDebugSwitch(const char* name, const char* text) {
    // Null text is stored as "", which leaves the switch set although its text reads like that of
    // an unset one.
    if (name) DebugSwitches()[name] = text ? text : "";
}

void CstrMgr::UnsetDebugSwitch(const char* name) {
    if (name) DebugSwitches().erase(name);
}

const char* CstrMgr::GetCmdLineSwitch(int number, int origin) {
    const std::string* text = FindCmdLine(number, origin);
    return text ? text->c_str() : "";
}

bool CstrMgr::IsCmdLineSwitchSet(int number, int origin) { return FindCmdLine(number, origin) != nullptr; }

void CstrMgr::SetCmdLineSwitch(int number, int origin, const char* text) {
    CmdLineSwitches()[{number, origin}] = text ? text : "";
}

void CstrMgr::UnsetCmdLineSwitch(int number, int origin) { CmdLineSwitches().erase({number, origin}); }

// Both outputs are optional, and neither is written when the name is null or not listed.
bool CstrMgr::LookupCmdLineSwitch(const char* name, int* number, int* origin) {
    if (!name) return false;
    for (const NamedCmdLineSwitch& s : kNamedSwitches) {
        if (std::strcmp(s.name, name) != 0) continue;
        if (number) *number = s.number;
        if (origin) *origin = s.origin;
        return true;
    }
    return false;
}

bool CstrMgr::SetCmdLineSwitchByName(const char* name, const char* text) {
    int number = 0;
    int origin = 0;
    if (!LookupCmdLineSwitch(name, &number, &origin)) return false;
    SetCmdLineSwitch(number, origin, text);
    return true;
}

void CstrMgr::ClearAll() {
    DebugSwitches().clear();
    CmdLineSwitches().clear();
}

// The initialisers rely on name_ being declared before wasSet_, because members are initialised in
// declaration order and wasSet_ is computed from name_. A null name becomes the key "".
ScopedDebugSwitch::ScopedDebugSwitch(const char* name, const char* text)
    : name_(name ? name : ""), wasSet_(CstrMgr::IsDebugSwitchSet(name_.c_str())) {
    if (wasSet_) previous_ = CstrMgr::GetDebugSwitchStr(name_.c_str());
    CstrMgr::SetDebugSwitch(name_.c_str(), text);
}

// The temporary text lives until the delegated constructor returns, by which time the table holds
// its own copy.
ScopedDebugSwitch::ScopedDebugSwitch(const char* name, int value)
    : ScopedDebugSwitch(name, std::to_string(value).c_str()) {}

ScopedDebugSwitch::~ScopedDebugSwitch() {
    if (wasSet_) {
        CstrMgr::SetDebugSwitch(name_.c_str(), previous_.c_str());
    } else {
        CstrMgr::UnsetDebugSwitch(name_.c_str());
    }
}

ScopedCmdLineSwitch::ScopedCmdLineSwitch(int number, int origin, const char* text)
    : number_(number), origin_(origin), wasSet_(CstrMgr::IsCmdLineSwitchSet(number, origin)) {
    if (wasSet_) previous_ = CstrMgr::GetCmdLineSwitch(number, origin);
    CstrMgr::SetCmdLineSwitch(number, origin, text);
}

ScopedCmdLineSwitch::~ScopedCmdLineSwitch() {
    // The flag decides, not an empty previous_, since a switch that was set to "" must come back
    // as set.
    if (wasSet_) {
        CstrMgr::SetCmdLineSwitch(number_, origin_, previous_.c_str());
    } else {
        CstrMgr::UnsetCmdLineSwitch(number_, origin_);
    }
}
