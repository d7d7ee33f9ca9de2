/*
 * Defines the key that selects a container's own source slot.
 */
#include "netlist/vyksourceinfo.h"

const char* const Vyk_SourceInfo::OBJ_ID = "src";
