/*
 * Supplies a run with the one block it was given and with that block's nodes in iterator order; a
 * null block adds nothing to either list.
 */
#include "macro/vyknodeprovider.h"

#include "netlist/vykhierblock.h"

Vyk_NodeProvider::~Vyk_NodeProvider() = default;

void Vyk_NodeProvider::GetHierBlocks(Vyk_HierBlock* block, std::vector<Vyk_HierBlock*>& blocks) {
    if (block) blocks.push_back(block);
}

void Vyk_NodeProvider::GetNodes(Vyk_HierBlock* block, std::vector<Vyk_Node*>& nodes) {
    if (!block) return;
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) nodes.push_back(it.GetAndIncrement());
}
