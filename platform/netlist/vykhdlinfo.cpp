#include "netlist/vykhdlinfo.h"

const char* const Vyk_HdlInfo::OBJ_ID = "hdl";
