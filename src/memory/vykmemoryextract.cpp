/*
 * Turns a memory's extraction properties into one verdict.
 */
#include "memory/vykmemoryextract.h"

#include "netlist/vykproperties.h"

bool Vyk_MemoryExtract::IsOff(const Vyk_PropertyHolder* memory, bool readOnly) {
    // Once set, ROM_EXTRACT decides alone, even against RAM_EXTRACT off.
    if (readOnly && Vyk_Prop::ROM_EXTRACT.IsSet(memory)) return Vyk_Prop::ROM_EXTRACT.IsOff(memory);
    return Vyk_Prop::RAM_EXTRACT.IsOff(memory);
}
