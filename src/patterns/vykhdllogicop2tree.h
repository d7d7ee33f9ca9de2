// Turns the cone of logic operators that drives a signal into a Boolean
// function tree whose variables are the signals where the walk stopped
// (the leaf edges). The base expands OrN, AndN, Not and XorN and takes
// multiplexers and priority encoders as leaves; a derived builder that
// lets them through (IsStopDriver) gets selection trees for them.
//
// The walk counter is never reset: it counts the current nesting depth
// plus every leaf taken over the builder's life, and once it exceeds the
// limit every further edge is a leaf. A builder is meant for one task.
#ifndef VYK_PATTERNS_VYKHDLLOGICOP2TREE_H
#define VYK_PATTERNS_VYKHDLLOGICOP2TREE_H

#include "netlist/vykedge.h"
#include "netlist/vykfcttree.h"
#include "netlist/vykhdloperator.h"

#include <cstdint>
#include <set>
#include <vector>

class Vyk_Node;

class Vyk_HdlLogicOp2Tree {
public:
    typedef std::set<Vyk_Edge_Ptr> EdgeSet;

    explicit Vyk_HdlLogicOp2Tree(int32_t limit);
    virtual ~Vyk_HdlLogicOp2Tree();

    // Hooks of derived builders.
    // Whether the walk stops at a signal driven by a logic operator, a
    // multiplexer or an encoder: the base stops at the last two.
    virtual bool IsStopDriver(Vyk_Edge* edge);
    // Whether ConeContains stops at the node (and asks IsSearchedLeaf).
    virtual bool IsSearchedNode(Vyk_Node* node);
    // A tree the derived builder makes itself for the driver, or null.
    virtual DomFctTree* SpecialNodeTree(Vyk_Node* driver, EdgeSet& leaves);
    // The tree of a multiplexer or encoder selector: its variable (the
    // inverted variable of a Not's input), not expanded.
    virtual DomFctTree* SelectorTree(Vyk_Edge* selector, const EdgeSet& stops, EdgeSet& leaves);
    // What ConeContains looks for at a signal where the walk stops.
    virtual bool IsSearchedLeaf(Vyk_Edge* edge);

    // The tree of the cone driving the edge; every leaf it stopped at is
    // added to leaves. The tree belongs to the caller.
    DomFctTree* BuildTree(Vyk_Edge* edge, const EdgeSet& stops, EdgeSet& leaves);
    // Whether IsSearchedLeaf holds at some signal where the walk stops.
    bool ConeContains(Vyk_Edge* edge, const EdgeSet& stops);
    // The tree of "left operand equals right operand", bit by bit; bits
    // compared with an all-'X' constant are skipped.
    DomFctTree* EqualityTree(Vyk_HdlOperator::Equal* equal, EdgeSet& leaves);

    bool IsLeafEdge(Vyk_Edge* edge);
    // The selection tree of the multiplexer over the trees of its data
    // inputs (taken over), from selector position on; the list holds two to
    // the power of the remaining selectors entries.
    DomFctTree* BuildMuxTree(const EdgeSet& stops, EdgeSet& leaves, Vyk_HdlOperator::MuxCompact* mux,
                             const std::vector<DomFctTree*>& inputs, int position);
    // '+' OrN, '*' AndN, '!' Not, 'x' XorN, -1 for anything else.
    static int LogicOpCode(const Vyk_Node* node);
    static bool IsConstX(const Vyk_Edge* edge) { return IsConstOf(edge, 'X'); }
    static bool IsConst0(const Vyk_Edge* edge) { return IsConstOf(edge, '0'); }
    static bool IsConst1(const Vyk_Edge* edge) { return IsConstOf(edge, '1'); }

    int32_t GetCounter() const { return m_counter; }

private:
    static bool IsConstOf(const Vyk_Edge* edge, char c);
    DomFctTree* TakeLeaf(Vyk_Edge* edge, EdgeSet& leaves);
    DomFctTree* ExpandDriver(Vyk_Node* driver, const EdgeSet& stops, EdgeSet& leaves);
    bool Expandable(Vyk_Node* driver) const;
    bool SearchDriver(Vyk_Node* driver, const EdgeSet& stops);
    DomFctTree* BitTree(Vyk_Edge* bit, EdgeSet& leaves);

    std::set<Vyk_Node*> m_path;
    int32_t m_counter = 0;
    int32_t m_limit;
};

#endif
