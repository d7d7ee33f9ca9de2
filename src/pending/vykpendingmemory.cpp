#include "pending/vykpendingmemory.h"

#include "util/vykparam.h"

Vyk_SimplifMemory::Vyk_SimplifMemory() { SetName("Simplif memory"); }

Vyk_SimplifMemory::~Vyk_SimplifMemory() = default;

Vyk_RAMRegExpander::Vyk_RAMRegExpander()
    : Vyk_PendingExpander("RAMInference"), m_debug(ParamDefGetInt("debug_ram") == 1) {}

Vyk_RAMRegExpander::~Vyk_RAMRegExpander() = default;

int Vyk_RAMExpander::s_counter = 0;

Vyk_RAMExpander::Vyk_RAMExpander() : Vyk_PendingExpander("RAMInference"), m_debug(ParamDefGetInt("debug_ram") == 1) {
    s_counter = 0;
}

Vyk_RAMExpander::~Vyk_RAMExpander() = default;
