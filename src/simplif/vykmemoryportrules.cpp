/*
 * Gives the memory port rules one common signature, although some are objects with passes, some
 * are built for a single call and some are plain functions. Rules with lasting objects take them
 * from the set the caller passes in, so the table itself holds no state between memories.
 */
#include "simplif/vykmemoryportrules.h"

#include "memory/ram/vykmemoryportmerging.h"
#include "memory/vykmemoryvariablelogicbuilder.h"
#include "memory/vykwriteenablefold.h"
#include "simplif/vykcompactmemreadmuxoutput.h"

const std::vector<Vyk_MemoryPortRule>& Vyk_MemoryPortRules() {
    using Objects = Vyk_MemoryPortRuleObjects;
    // Built on the first call and kept until the program ends, so references and pointers to its
    // rows stay valid. The lambdas capture nothing, which is what lets them convert to the plain
    // function pointer in each row.
    static const std::vector<Vyk_MemoryPortRule> rules = {
        {"variable", true,
         [](Objects&, Vyk_Edge* memory, Vyk_HierBlock*) {
             Vyk_MemoryVariableLogicBuilder variables(memory);
             variables.Run();
         }},
        {"foldenables", false,
         [](Objects&, Vyk_Edge* memory, Vyk_HierBlock*) { Vyk_WriteEnableFold().FoldWritesOf(memory); }},
        {"reduceaddress", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.reduceAddress.RunPasses(memory, block); }},
        {"slice", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.writeBySlice.RunPasses(memory, block); }},
        {"sameaddress", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.sameAddress.RunPasses(memory, block); }},
        {"readmux", false, [](Objects&, Vyk_Edge* memory, Vyk_HierBlock*) { CompactMemoryReadMuxOutput(memory); }},
        {"bytewrite", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.byteWriteEnable.RunPasses(memory, block); }},
        {"muxaddress", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.multiplexedReadAddress.RunPasses(memory, block); }},
        {"mergeports", false, [](Objects&, Vyk_Edge* memory, Vyk_HierBlock*) { MergeEquivalentMemoryPorts(memory); }},
        {"asymmetric", false,
         [](Objects& o, Vyk_Edge* memory, Vyk_HierBlock* block) { o.asymmetricRam.Check(memory, block); }},
    };
    return rules;
}

// The match is exact and case-sensitive, and the result points into the shared table, so the
// caller must not delete it.
const Vyk_MemoryPortRule* Vyk_FindMemoryPortRule(const std::string& name) {
    for (const Vyk_MemoryPortRule& rule : Vyk_MemoryPortRules())
        if (name == rule.name) return &rule;
    return nullptr;
}
