// Memory shapes the random netlists hold beside their memories: words
// written several at once under strobes of their own, contents read at two
// widths, and tables of constants on one selector list. They draw from a
// stream of their own (the host's pickBeside), so that adding them leaves
// every other shape of a seed as it was.
#ifndef VYK_TESTS_SUPPORT_RANDOMMEMORYSHAPES_H
#define VYK_TESTS_SUPPORT_RANDOMMEMORYSHAPES_H

#include "vykrandommemory.h"

void Vyk_AddRandomMemoryShapes(const Vyk_RandomMemoryHost& host);

#endif
