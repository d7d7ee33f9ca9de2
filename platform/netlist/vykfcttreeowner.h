// An owning handle on a function tree, for the holders that keep trees of
// their own (state machine conditions): frees with FctTreeFullFree.
#ifndef VYK_NETLIST_FCTTREEOWNER_H
#define VYK_NETLIST_FCTTREEOWNER_H

#include "netlist/vykfcttree.h"

#include <memory>

struct Vyk_FctTreeFree {
    void operator()(DomFctTree* tree) const { FctTreeFullFree(tree); }
};
using Vyk_FctTreePtr = std::unique_ptr<DomFctTree, Vyk_FctTreeFree>;

// A deep copy held by a handle; an empty handle for null.
inline Vyk_FctTreePtr FctTreeOwnedCopy(const DomFctTree* tree) { return Vyk_FctTreePtr(FctTreeCopy(tree)); }

#endif
