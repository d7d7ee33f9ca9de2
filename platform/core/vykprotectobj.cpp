/*
 * Marks nodes by attaching a user object under one fixed id; a node counts as protected when an
 * object is found there, and marking it again changes nothing.
 */
#include "core/vykprotectobj.h"

#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"

void Vyk_ProtectObj::MarkInstanciatedNodes(Vyk_HierBlock* block) {
    if (!block) return;
    for (auto it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        if (node->GetNodeType() == Vyk_Node::TYPE_INST) Protect(node);
    }
}

void Vyk_ProtectObj::Protect(Vyk_Node* node) {
    if (node && !IsProtected(node)) node->AttachObj(new Vyk_ProtectObj, OBJ_ID, true);
}

bool Vyk_ProtectObj::IsProtected(const Vyk_Node* node) { return node && node->PeekObj(OBJ_ID) != nullptr; }
