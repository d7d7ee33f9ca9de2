// The graph merge of the synthesis core library: flattens the block
// definitions that carry the merge mark (Vyk_HierBlock::SetMergeMark) into
// the blocks that instantiate them.
//
// Flattening an instance copies the definition's signals and nodes into the
// instance's block (names prefixed with the instance name and "_"; past 1024
// characters only the innermost part of such a path is kept), connects the
// copies through the instance's port signals in place of the inner port
// signals, and deletes the instance; each pin's signal takes the initial
// value the registers, latches and memories on either side of the port start
// from (core/vykportnets.h). A marked definition that was flattened
// and has no instance left is removed from the graph. Instances that a copy
// brings into a block are flattened in turn when their definition is marked.
//
// A definition is left as it is (its instances stay) when it instantiates
// itself through the hierarchy, or when it holds a node the merge cannot
// copy: a node that is neither an HDL operator nor an instance, or an
// operator with an input or output port without signal. An instance stays
// when the two sides of one of its ports start storage from different known
// initial values. A copy that fails anyway is undone whole, so a block is
// never left half merged.
//
// Deterministic: blocks are taken top first, then in definition order;
// nodes and signals in their block order.
#ifndef VYK_CORE_GRAPHMERGE_H
#define VYK_CORE_GRAPHMERGE_H

#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_Node;

class Vyk_GraphMerge {
public:
    explicit Vyk_GraphMerge(Vyk_Graph* graph) : m_graph(graph) {}
    Vyk_GraphMerge(const Vyk_GraphMerge&) = delete;
    Vyk_GraphMerge& operator=(const Vyk_GraphMerge&) = delete;

    // Flattens every instance of a marked definition and removes the
    // flattened definitions left without instances. The number of instances
    // flattened; 0 for a null graph.
    int Execute();

    // Whether the merge can flatten instances of this definition (marked or
    // not): see the header comment.
    static bool CanFlatten(const Vyk_HierBlock* definition);

private:
    int FlattenBlock(Vyk_HierBlock* block);
    bool IsGoing(const Vyk_Node* block);
    bool FlattenInstance(Vyk_Inst* inst, Vyk_HierBlock* definition);
    void RemoveFlattenedDefinitions();

    static bool InstantiatesItself(const Vyk_HierBlock* definition);
    static bool HasOnlyCopyableNodes(const Vyk_HierBlock* definition);
    static bool IsCopyable(const Vyk_Node* node);
    static std::unordered_set<const Vyk_HierBlock*> FindBlocksOnCycles(const std::vector<Vyk_HierBlock*>& blocks);

    Vyk_Graph* m_graph;
    std::set<const Vyk_Node*> m_flattened;
    // The blocks that instantiate themselves through the hierarchy.
    std::unordered_set<const Vyk_HierBlock*> m_onCycle;
    // Flattened definitions whose every instance sits in a block that goes
    // too: they go at the end, so they need no flattening of their own.
    std::unordered_map<const Vyk_Node*, bool> m_going;
};

#endif
