#include "simplif/vyksimplifmemory.h"

#include "memory/ram/vykmemoryportmerging.h"
#include "memory/vykmemoryvariablelogicbuilder.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "simplif/vykasymetricramchecker.h"
#include "simplif/vykcompactmemreadmuxoutput.h"
#include "simplif/vykcompactmemwritesaddr.h"
#include "simplif/vykcompactmemwritesslice.h"
#include "simplif/vykcompactmultiplexedreadaddress.h"
#include "simplif/vykmovebytewriteenabletodata.h"
#include "simplif/vykreduceaddresswidth.h"

namespace {

// The rule objects of one block visit, shared by its memories; every pass
// empties their maps.
struct MemoryRules {
    Vyk_CompactWriteBySlice writeBySlice{0x104F};
    Vyk_CompactWriteToSameAddress sameAddress;
    Vyk_MoveByteWriteEnableToData byteWriteEnable{0x1A};
    Vyk_ReduceAddressWidth reduceAddress{0x2100};
    Vyk_AsymetricRamChecker asymmetricRam;
    Vyk_CompactMultiplexedReadAddress multiplexedReadAddress{0x2C08};
};

bool IsWritten(const Vyk_Edge* memory) { return memory->GetNbSrcPorts() > 0; }

// The port rules end the session on a level write, which no RAM port takes;
// such a memory is still a design the rest of the flow builds (as logic or
// flip-flops), so the rules leave it to the RAM inference and its messages.
bool HasLevelWrite(const Vyk_Edge* memory) {
    for (const Vyk_Port* source : memory->GetSrcPorts())
        if (dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(source->GetNode())) return true;
    return false;
}

// The address is narrowed first so that every later key sees the short
// address; the writes are merged before the reads are looked at, so that a
// read multiplexer meets the final write shape; duplicates the rules made
// are merged last.
void SimplifyMemory(MemoryRules& rules, Vyk_Edge* memory, Vyk_HierBlock* block) {
    Vyk_MemoryVariableLogicBuilder variables(memory);
    variables.Run();
    if (HasLevelWrite(memory)) return;
    rules.reduceAddress.RunPasses(memory, block);
    rules.writeBySlice.RunPasses(memory, block);
    rules.sameAddress.RunPasses(memory, block);
    CompactMemoryReadMuxOutput(memory, block);
    rules.byteWriteEnable.RunPasses(memory, block);
    rules.multiplexedReadAddress.RunPasses(memory, block);
    MergeEquivalentMemoryPorts(memory);
    rules.asymmetricRam.Check(memory, block);
}

}  // namespace

Vyk_SimplifMemory::Vyk_SimplifMemory() { SetName("Simplif memory"); }

Vyk_SimplifMemory::~Vyk_SimplifMemory() = default;

std::vector<Vyk_Edge*> Vyk_SimplifMemory::CollectMemories(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (edge->GetProperty("FULL_RANGE", 1)) memories.push_back(edge);
    }
    return memories;
}

std::vector<Vyk_Edge*> Vyk_SimplifMemory::CollectShapelessVariables(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (edge->GetProperty("FULL_RANGE", 1) || !edge->GetProperty("IS_VARIABLE", 1)) continue;
        for (const Vyk_Port* source : edge->GetSrcPorts()) {
            if (dynamic_cast<const Vyk_HdlOperator::MemoryElement*>(source->GetNode())) {
                memories.push_back(edge);
                break;
            }
        }
    }
    return memories;
}

Vyk_Visitor::Status Vyk_SimplifMemory::VisitHierBlock(Vyk_HierBlock* block) {
    MemoryRules rules;
    const std::vector<Vyk_Edge*> shapeless = CollectShapelessVariables(block);
    for (Vyk_Edge* memory : CollectMemories(block)) {
        if (IsWritten(memory)) SimplifyMemory(rules, memory, block);
    }
    for (Vyk_Edge* memory : shapeless) {
        Vyk_MemoryVariableLogicBuilder variables(memory);
        variables.Run();
    }
    return SUCCESS;
}
