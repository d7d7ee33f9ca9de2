// Clock-enable tree analysis: finds, in the multiplexer tree in front of a
// register's data input, the multiplexers from which a path of multiplexer
// inputs leads back to the register's own output (the shape of a clock
// enable), and records how deep and how wide that tree is as node
// properties:
//
//   ff_loop_back              "yes" on a multiplexer that loops back
//   mux_max_depth_in_ce_tree  selector depth of a looping multiplexer, and
//                             on the register the deepest loop-back
//   nb_loop_back              loop-back inputs under a multiplexer
//   nb_tree_inputs            other inputs under a multiplexer
//   nb_expanded_tree_inputs   the same, counting shared sub-trees once per
//                             path
//
// Counts and depths saturate at the largest 32-bit value.
//
// A count a node does not carry reads as 0.
//
// Every node that gets one of these marks is also listed on its block (a
// user object), so that clearing a block's marks touches the nodes that
// carry them rather than every node of the block: the clock-enable
// extractor clears and analyses once per register, and a block with
// thousands of registers must stay linear. Code elsewhere that copies
// ff_loop_back onto a new multiplexer lists it with RecordCeTreeMark.
#ifndef VYK_UTILITY_GRAPH_VYKFFLOOPBACKUTIL_H
#define VYK_UTILITY_GRAPH_VYKFFLOOPBACKUTIL_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/vykworkingmark.h"

#include <set>

class Vyk_HierBlock;
class Vyk_Node;

namespace Vyk_CeTree {
extern const Vyk_WorkingMark FF_LOOP_BACK;
extern const Vyk_WorkingMark MAX_DEPTH;
extern const Vyk_WorkingMark NB_LOOP_BACK;
extern const Vyk_WorkingMark NB_TREE_INPUTS;
extern const Vyk_WorkingMark NB_EXPANDED_TREE_INPUTS;

// The node flag bit set on a looping child once its counts were added to a
// parent.
const unsigned COUNTED_FLAG = 1;

// The value of an integer count, 0 when the node does not carry it.
int32_t GetCount(const Vyk_Node* node, const Vyk_WorkingMark& count);
// Whether the node carries ff_loop_back that is true or a boolean true.
bool IsLoopBack(const Vyk_Node* node);
// Lists the node among the carriers of its block's marks.
void RecordCeTreeMark(Vyk_Node* node);
}  // namespace Vyk_CeTree

// Nodes ordered by identity, as one register's walk enters them.
struct Vyk_NodeIdLess {
    bool operator()(const Vyk_Node* a, const Vyk_Node* b) const;
};
typedef std::set<Vyk_HdlOperator::MuxCompact*, Vyk_NodeIdLess> Vyk_CeVisitedSet;

// Every register (Dffrs) of the block, after one clearing of the block.
void MarkClockEnableTrees(Vyk_HierBlock* block);
// One Dffrs (none: nothing), optionally clearing its block first.
void MarkDffrsCeTree(Vyk_Node* node, bool clearFirst);
// One register macro instance (none: nothing): clears the block's marks,
// then analyses the tree on its "D" and gives its expanded input count (0
// when the instance has no tree to analyse). The instance itself is left
// without marks.
int32_t AnalyseClockEnableTree(Vyk_Node* inst);
// Removes the five properties and the counted flag from every node of the
// block that carries them.
void ClearLoopBackProperties(Vyk_HierBlock* block);
// The walk from multiplexer mux; true when it loops back to loop (the
// register's output). visited: the multiplexers entered for this register.
bool ComputeCeTreeStats(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& loop, Vyk_CeVisitedSet& visited,
                        int32_t depth);

#endif
