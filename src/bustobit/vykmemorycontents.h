// Before bus-to-bit conversion: a memory that nothing drives holds its
// initial contents (docs/operators.md, Memories), a meaning its bits would
// not keep, as a bit signal nothing drives is undriven. A constant of the
// contents becomes the memory's driver, and its bits the supplies.
#ifndef VYK_BUSTOBIT_VYKMEMORYCONTENTS_H
#define VYK_BUSTOBIT_VYKMEMORYCONTENTS_H

class Vyk_Edge;
class Vyk_HierBlock;

class Vyk_MemoryContents {
public:
    // Drives every such memory of the block by a constant of its contents.
    static void PrepareBlock(Vyk_HierBlock* block);
    // An array of words (of vectors or of integers) without a driver, with
    // initial contents as wide as its type.
    static bool HoldsUndrivenContents(const Vyk_Edge* signal);
};

#endif
