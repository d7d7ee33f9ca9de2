/*
 * Finds macro descriptions, instantiates macro blocks and puts an instance of a given definition
 * where an old node stands. The new instance is created in the old node's block and wired by port
 * name to the old node's signals; only then is the old node cut off, if the caller asks for it.
 * The overload without a name renames the old node first, then hands over to the one that takes a
 * name.
 */
#include "macro/vykpatutils.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

Vyk_MacroBas* Vyk_PatternUtils::GetMacroBase(const Vyk_Node* inst) { return Vyk_MacroBridge::GetExpansion(inst); }

Vyk_Inst* Vyk_PatternUtils::InstantiateMacro(const Vyk_MacroBas* macro, const std::string& name, Vyk_HierBlock* block) {
    if (!macro || !macro->GetMacroBlock() || !block) return nullptr;
    return block->CreateBlockInst(name, macro->GetMacroBlock());
}

namespace {

// Tries names until ChangeName accepts one: for u1 that is u1_replaced, then u1_replaced_1,
// u1_replaced_2 and so on. The stem is built once, before any renaming, so the suffix does not
// pile up.
void FreeName(Vyk_Node* node) {
    const std::string stem = node->GetName() + "_replaced";
    if (node->ChangeName(stem, true)) return;
    for (unsigned i = 1; !node->ChangeName(stem + "_" + std::to_string(i), true); ++i) {
    }
}

void ConnectLikeOld(Vyk_Inst* inst, const Vyk_Node* oldInst) {
    for (int i = 0; i < inst->GetNbPorts(); ++i) {
        Vyk_Port* port = inst->GetPort(i);
        // Matched by name, not by index, so the two nodes may list their ports in different
        // orders.
        const Vyk_Port* oldPort = oldInst->GetPortByName(port->GetName());
        if (oldPort && oldPort->GetSignal()) oldPort->GetSignal()->ConnectToPort(port);
    }
}

}  // namespace

Vyk_Inst* Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(Vyk_Node* definition,
                                                                                      Vyk_Node* oldInst,
                                                                                      const std::string& name,
                                                                                      bool replaceOld) {
    if (!definition || !oldInst || !oldInst->GetBlock()) return nullptr;
    Vyk_Inst* inst = oldInst->GetBlock()->CreateBlockInst(name, definition);
    if (!inst) return nullptr;
    ConnectLikeOld(inst, oldInst);
    // Has to follow the wiring, which reads the signals from the old node's ports.
    if (replaceOld) oldInst->DisconnectNodeWithoutDelete();
    return inst;
}

Vyk_Inst* Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(Vyk_Node* definition,
                                                                                      Vyk_Node* oldInst,
                                                                                      bool replaceOld) {
    if (!definition || !oldInst || !oldInst->GetBlock()) return nullptr;
    // A copy taken before the renaming, so it still holds the name the new instance is to get.
    const std::string name = oldInst->GetName();
    FreeName(oldInst);
    return CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(definition, oldInst, name, replaceOld);
}
