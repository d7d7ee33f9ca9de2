/*
 * Names the memory visitor and the ROM expander, and answers the clocked write rule with the
 * pending nothing-done result.
 */
#include "pending/vykpendingmemory.h"

#include "util/vykparam.h"

Vyk_SimplifMemory::Vyk_SimplifMemory() { SetName("Simplif memory"); }

Vyk_SimplifMemory::~Vyk_SimplifMemory() = default;

Vyk_Visitor::Status Vyk_RamSimplif::SimplifyClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite*, Vyk_RTLVisitor*) {
    return Vyk_PendingNothingDone("Vyk_RamSimplif::SimplifyClockedMemoryWrite", this);
}

// debug_ram is read once here, so changing it later does not affect this expander.
Vyk_ROMExpander::Vyk_ROMExpander(int reduceOnly)
    : Vyk_PendingExpander("ROMInference"), m_reduceOnly(reduceOnly), m_debug(ParamDefGetInt("debug_ram") > 0) {}

Vyk_ROMExpander::~Vyk_ROMExpander() = default;
