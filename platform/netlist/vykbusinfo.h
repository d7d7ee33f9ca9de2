#ifndef VYK_NETLIST_BUSINFO_H
#define VYK_NETLIST_BUSINFO_H

#include <string>

// Records that a signal or port belongs to a bus (base name and bounds), and
// holds the bus delimiter of the run (the characters around a bit number in
// bit names, "<>" unless the tool's driver sets another pair).
class Vyk_BusInfo {
public:
    Vyk_BusInfo(const std::string& baseName, long left, long right) : m_name(baseName), m_left(left), m_right(right) {}

    const std::string& GetName() const { return m_name; }
    long GetLeft() const { return m_left; }
    long GetRight() const { return m_right; }

    // Two characters, left then right ("<>", "[]", "()"); other texts leave
    // the delimiter as it was and answer false.
    static bool SetBusDelim(const std::string& delim);
    static char GetLeftDelim();
    static char GetRightDelim();

private:
    std::string m_name;
    long m_left;
    long m_right;
};

#endif
