/*
 * Attaches a macro description to its macro block and finds it again from the block or from an
 * instance of it.
 */
#include "macro/vykmacrobridge.h"

#include "macro/vykmacrobas.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

void Vyk_MacroBridge::SetExpansion(Vyk_Node* macroBlock, Vyk_MacroBas* macro) {
    if (!macroBlock) {
        delete macro;
        return;
    }
    if (!macro) {
        macroBlock->RemoveObj(OBJ_ID);
        return;
    }
    // Leaves before AttachObj would replace the description with itself.
    if (macroBlock->GetObj(OBJ_ID) == macro) return;
    // A description that already names a block keeps that one.
    if (!macro->GetMacroBlock())
        if (Vyk_Macro* block = dynamic_cast<Vyk_Macro*>(macroBlock)) macro->SetMacroBlock(block);
    macroBlock->AttachObj(macro, OBJ_ID, true);
}

Vyk_MacroBas* Vyk_MacroBridge::GetExpansion(const Vyk_Node* node) {
    if (!node) return nullptr;
    if (const Vyk_Inst* inst = dynamic_cast<const Vyk_Inst*>(node)) node = inst->GetDefinition();
    if (!node) return nullptr;
    return node->GetObjAs<Vyk_MacroBas>(OBJ_ID);
}
