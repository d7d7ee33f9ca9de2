#include "flow/vykworkingmarks.h"

#include "memory/ram/vykramutil.h"
#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"
#include "utility/graph/vykffloopbackutil.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace {

// Property names match whatever their letter case.
std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::vector<std::string> AllNames() {
    std::vector<std::string> names = {"ce_mux_marked",
                                      "boundary_sig",
                                      "boundary_inf",
                                      "boundary_sup",
                                      "hash_fact",
                                      "ram_covered",
                                      Vyk_CeTree::FF_LOOP_BACK,
                                      Vyk_CeTree::MAX_DEPTH,
                                      Vyk_CeTree::NB_LOOP_BACK,
                                      Vyk_CeTree::NB_TREE_INPUTS,
                                      Vyk_CeTree::NB_EXPANDED_TREE_INPUTS,
                                      "fsm_rejected_report_done",
                                      "rs_node"};
    for (const std::string& mark : Vyk_RAMUtil::MessageMarks()) names.push_back(mark);
    return names;
}

const std::unordered_set<std::string>& FoldedNames() {
    static const std::unordered_set<std::string> folded = [] {
        std::unordered_set<std::string> set;
        for (const std::string& name : Vyk_WorkingMarks::Names()) set.insert(Folded(name));
        return set;
    }();
    return folded;
}

void StripHolder(Vyk_PropertyHolder& holder) {
    if (holder.GetNbProperties() == 0) return;
    std::vector<std::string> marks;
    for (size_t i = 0; i < holder.GetNbProperties(); ++i) {
        const std::string& name = holder.GetPropertyAt(i)->GetName();
        if (FoldedNames().count(Folded(name))) marks.push_back(name);
    }
    for (const std::string& mark : marks) holder.RemoveProperty(mark);
}

}  // namespace

const std::vector<std::string>& Vyk_WorkingMarks::Names() {
    static const std::vector<std::string> names = AllNames();
    return names;
}

void Vyk_WorkingMarks::Strip(Vyk_HierBlock* block) {
    if (!block) return;
    StripHolder(*block);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();)
        if (Vyk_Node* node = it.GetAndIncrement()) StripHolder(*node);
    for (Vyk_HierBlock::EdgeItr it = block->GetEdgeItr(); it.More();)
        if (Vyk_Edge* edge = it.GetAndIncrement()) StripHolder(*edge);
}
