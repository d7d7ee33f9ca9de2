/*
 * Gives undriven memories a real driver in two passes over one block: the first collects the
 * signals that qualify, the second builds a constant from each one's default value and joins it to
 * the signal. The test reads the driver count, so a memory that already has a driver is left
 * alone.
 */
#include "bustobit/vykmemorycontents.h"

#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"

#include <vector>

namespace {

bool IsArrayOfWords(const Vyk_HdlType& type) {
    if (type.GetType() != Vyk_HdlType::ARRAY) return false;
    const int element = type.GetElementType().GetType();
    return element == Vyk_HdlType::ARRAY || element == Vyk_HdlType::INTEGER;
}

}  // namespace

bool Vyk_MemoryContents::HoldsUndrivenContents(const Vyk_Edge* signal) {
    if (!signal || signal->GetNbSrcPorts() != 0) return false;
    const Vyk_HdlType type = signal->GetHdlType();
    const Vyk_HdlInfo* info = signal->GetHdlInfo();
    if (!IsArrayOfWords(type) || !info || !info->HasDefaultValue()) return false;
    // The text has to fill the type exactly: four words of eight bits need 32 characters, and a
    // shorter or longer text disqualifies the signal.
    return static_cast<long>(info->GetDefaultValue().GetText().size()) == type.GetCardinalityStatic();
}

void Vyk_MemoryContents::PrepareBlock(Vyk_HierBlock* block) {
    std::vector<Vyk_Edge*> memories;
    for (auto it = block->GetEdgeItr(); it.More();) {
        Vyk_Edge* signal = it.GetAndIncrement();
        if (HoldsUndrivenContents(signal)) memories.push_back(signal);
    }
    // Constants are created in the same block, so this starts only after the edge iterator has
    // finished.
    for (Vyk_Edge* memory : memories) {
        const Vyk_HdlConst contents(memory->GetHdlInfo()->GetDefaultValue().GetText(), memory->GetHdlType());
        const Vyk_Edge_Ptr driver = Vyk_HdlOperator::Const::Create(contents, memory->GetSourceInfo(), block);
        Vyk_Edge_Utility::JoinCopy(driver, Vyk_Edge_Ptr(memory), false);
    }
}
