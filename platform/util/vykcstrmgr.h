// The constraint manager's switches.
//
// Debug switches are named texts; command-line switches are texts numbered
// by (switch number, origin number). Like parameters, an unset debug switch
// reads as -1 (integer) or "" (text), an unset command-line switch as "".
// The driver sets them (it can name the command-line switches it knows,
// see SetCmdLineSwitchByName); tests use the scoped setters. Not
// thread-safe.
#ifndef VYK_UTIL_VYKCSTRMGR_H
#define VYK_UTIL_VYKCSTRMGR_H

#include <string>

class CstrMgr {
public:
    // -1 when unset or when the text is not an integer.
    static int GetDebugSwitchInt(const char* name);
    // "" when unset; valid until the switch changes.
    static const char* GetDebugSwitchStr(const char* name);
    static bool IsDebugSwitchSet(const char* name);
    static void SetDebugSwitch(const char* name, const char* text);
    static void UnsetDebugSwitch(const char* name);

    // "" when unset; valid until the switch changes.
    static const char* GetCmdLineSwitch(int number, int origin);
    static bool IsCmdLineSwitchSet(int number, int origin);
    static void SetCmdLineSwitch(int number, int origin, const char* text);
    static void UnsetCmdLineSwitch(int number, int origin);

    // Command-line switches known by name: "bus_delimiter" is (8, 5).
    // False for a name not in the table.
    static bool LookupCmdLineSwitch(const char* name, int* number, int* origin);
    static bool SetCmdLineSwitchByName(const char* name, const char* text);

    // Forgets every debug and command-line switch.
    static void ClearAll();
};

// Sets a debug switch for the lifetime of the object, then restores it.
class ScopedDebugSwitch {
public:
    ScopedDebugSwitch(const char* name, const char* text);
    ScopedDebugSwitch(const char* name, int value);
    ~ScopedDebugSwitch();
    ScopedDebugSwitch(const ScopedDebugSwitch&) = delete;
    ScopedDebugSwitch& operator=(const ScopedDebugSwitch&) = delete;

private:
    std::string name_;
    bool wasSet_;
    std::string previous_;
};

// Sets a command-line switch for the lifetime of the object, then restores it.
class ScopedCmdLineSwitch {
public:
    ScopedCmdLineSwitch(int number, int origin, const char* text);
    ~ScopedCmdLineSwitch();
    ScopedCmdLineSwitch(const ScopedCmdLineSwitch&) = delete;
    ScopedCmdLineSwitch& operator=(const ScopedCmdLineSwitch&) = delete;

private:
    int number_;
    int origin_;
    bool wasSet_;
    std::string previous_;
};

#endif  // VYK_UTIL_VYKCSTRMGR_H
