// Whether a memory may become a RAM or a ROM at all, by its properties: one
// rule for every inference that builds memories.
#ifndef VYK_MEMORY_VYKMEMORYEXTRACT_H
#define VYK_MEMORY_VYKMEMORYEXTRACT_H

class Vyk_PropertyHolder;

struct Vyk_MemoryExtract {
    // A memory nothing writes reads rom_extract, else ram_extract; a
    // written one ram_extract alone. Off when the value says no or false.
    static bool IsOff(const Vyk_PropertyHolder* memory, bool readOnly);
};

#endif
