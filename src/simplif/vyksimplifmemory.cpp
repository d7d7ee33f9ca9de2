#include "simplif/vyksimplifmemory.h"

#include "memory/vykmemoryvariablelogicbuilder.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "simplif/vykmemoryportrules.h"

namespace {

bool IsWritten(const Vyk_Edge* memory) { return memory->GetNbSrcPorts() > 0; }

// The port rules end the session on a level write, which no RAM port takes;
// such a memory is still a design the rest of the flow builds (as logic or
// flip-flops), so the rules leave it to the RAM inference and its messages.
bool HasLevelWrite(const Vyk_Edge* memory) {
    for (const Vyk_Port* source : memory->GetSrcPorts())
        if (dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(source->GetNode())) return true;
    return false;
}

// The rules of the table in order; from the first that leaves memories
// with level writes alone, such a memory gets no more.
void SimplifyMemory(Vyk_MemoryPortRuleObjects& rules, Vyk_Edge* memory, Vyk_HierBlock* block) {
    bool levelWritesChecked = false;
    for (const Vyk_MemoryPortRule& rule : Vyk_MemoryPortRules()) {
        if (!rule.evenWithLevelWrites && !levelWritesChecked) {
            if (HasLevelWrite(memory)) return;
            levelWritesChecked = true;
        }
        rule.run(rules, memory, block);
    }
}

}  // namespace

Vyk_SimplifMemory::Vyk_SimplifMemory() { SetName("Simplif memory"); }

Vyk_SimplifMemory::~Vyk_SimplifMemory() = default;

std::vector<Vyk_Edge*> Vyk_SimplifMemory::CollectMemories(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (Vyk_Prop::FULL_RANGE.IsSet(edge)) memories.push_back(edge);
    }
    return memories;
}

std::vector<Vyk_Edge*> Vyk_SimplifMemory::CollectShapelessVariables(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* edge = it.GetAndIncrement();
        if (Vyk_Prop::FULL_RANGE.IsSet(edge) || !Vyk_Prop::IS_VARIABLE.IsSet(edge)) continue;
        for (const Vyk_Port* source : edge->GetSrcPorts()) {
            if (dynamic_cast<const Vyk_HdlOperator::MemoryElement*>(source->GetNode())) {
                memories.push_back(edge);
                break;
            }
        }
    }
    return memories;
}

Vyk_Walk Vyk_SimplifMemory::VisitHierBlock(Vyk_HierBlock* block) {
    Vyk_MemoryPortRuleObjects rules;
    const std::vector<Vyk_Edge*> shapeless = CollectShapelessVariables(block);
    for (Vyk_Edge* memory : CollectMemories(block)) {
        if (IsWritten(memory)) SimplifyMemory(rules, memory, block);
    }
    for (Vyk_Edge* memory : shapeless) {
        Vyk_MemoryVariableLogicBuilder variables(memory);
        variables.Run();
    }
    return Vyk_Walk::GO_ON;
}
