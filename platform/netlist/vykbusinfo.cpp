#include "netlist/vykbusinfo.h"

namespace {
// The delimiter belongs to the run, as the tool's driver sets it once.
char g_leftDelim = '<';
char g_rightDelim = '>';
}  // namespace

bool Vyk_BusInfo::SetBusDelim(const std::string& delim) {
    if (delim.size() != 2) return false;
    g_leftDelim = delim[0];
    g_rightDelim = delim[1];
    return true;
}

char Vyk_BusInfo::GetLeftDelim() { return g_leftDelim; }
char Vyk_BusInfo::GetRightDelim() { return g_rightDelim; }
