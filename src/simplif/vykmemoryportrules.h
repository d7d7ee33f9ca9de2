// The rule table of the memory step of the simplification: the port rules
// it runs on every written memory of a block, in order, each with the name
// tests and traces give it. The write enables are folded before any rule
// reads them (docs/memory-ports.md), so that no rule merges a write that
// never writes; the address is narrowed next so that every later key sees
// the short address; the writes are merged before the reads are looked at,
// so that a read multiplexer meets the final write shape; duplicates the
// rules made are merged last. A test runs the rows it names the way the
// step runs them.
#ifndef VYK_SIMPLIF_VYKMEMORYPORTRULES_H
#define VYK_SIMPLIF_VYKMEMORYPORTRULES_H

#include "simplif/vykasymetricramchecker.h"
#include "simplif/vykcompactmemwritesaddr.h"
#include "simplif/vykcompactmemwritesslice.h"
#include "simplif/vykcompactmultiplexedreadaddress.h"
#include "simplif/vykmovebytewriteenabletodata.h"
#include "simplif/vykreduceaddresswidth.h"

#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;

// The rule objects of one block visit, shared by its memories; every pass
// empties their maps.
struct Vyk_MemoryPortRuleObjects {
    Vyk_CompactWriteBySlice writeBySlice{0x104F};
    Vyk_CompactWriteToSameAddress sameAddress;
    Vyk_MoveByteWriteEnableToData byteWriteEnable{0x1A};
    Vyk_ReduceAddressWidth reduceAddress{0x2100};
    Vyk_AsymetricRamChecker asymmetricRam;
    Vyk_CompactMultiplexedReadAddress multiplexedReadAddress{0x2C08};
};

struct Vyk_MemoryPortRule {
    const char* name;  // "sameaddress"
    // Whether the step runs it on a memory with a level write too: the port
    // rules end the session on a level write, which no RAM port takes.
    bool evenWithLevelWrites;
    void (*run)(Vyk_MemoryPortRuleObjects& objects, Vyk_Edge* memory, Vyk_HierBlock* block);
};

// Every rule, in the order the step runs them on one memory.
const std::vector<Vyk_MemoryPortRule>& Vyk_MemoryPortRules();
// The rule of that name; null when there is none.
const Vyk_MemoryPortRule* Vyk_FindMemoryPortRule(const std::string& name);

#endif
