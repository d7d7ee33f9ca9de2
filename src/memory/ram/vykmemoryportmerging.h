// Merges the memory elements of one memory signal that do the same work:
// reads with the same inputs, clocked writes with the same inputs (the
// grouping and its write-order rule are the factorization's, see
// factorization/vykmemoryportgrouping.h). Afterwards a read whose data
// output carries no signal stops reading the memory: it is cut from every
// input, so that neither the RAM analysis nor a later merge counts it as a
// port. Used by the memory simplification and at the start of RAM
// generation. No message is issued.
#ifndef VYK_MEMORY_RAM_VYKMEMORYPORTMERGING_H
#define VYK_MEMORY_RAM_VYKMEMORYPORTMERGING_H

class Vyk_Edge;

void MergeEquivalentMemoryPorts(Vyk_Edge* memory);

#endif
