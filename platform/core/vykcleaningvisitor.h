#ifndef VYK_CORE_CLEANINGVISITOR_H
#define VYK_CORE_CLEANINGVISITOR_H

#include "netlist/vyknode.h"
#include "netlist/vykvisitor.h"

#include <cstddef>
#include <vector>

class Vyk_Edge;
class Vyk_Graph;
class Vyk_HierBlock;

// Removes what graph rewrites leave behind in a block: operators whose
// output port lost its signal, nodes whose outputs nobody reads, and signals
// that are neither driven nor read. A pass walks the nodes in node order;
// deleting a node re-examines the drivers of the signals it read, so a whole
// unread cone goes in one pass. Passes repeat until one removes nothing (or
// the pass bound is reached).
//
// Never removed: a block's own ports, a signal on a block's own port, a node
// or signal protected by KEEP (a signal's KEEP is looked up with inheritance
// mode 1, so a KEEP on the block protects its signals; a node is protected by
// its own KEEP or by a KEEP on one of its output signals), a node marked
// with Vyk_ProtectObj, instances of user blocks and untyped gates (see
// Options), black boxes (instances of macro blocks without a description,
// operators of a kind without semantics: only what the library knows the
// meaning of goes), nodes that drive nothing at all (sinks) unless they
// are operators.
class Vyk_CleaningVisitor : public Vyk_Visitor {
public:
    // What a cleaning removes and how long it goes on.
    struct Options {
        // Deletes dead nodes (operators without an output signal, nodes
        // whose outputs nobody reads); false deletes no node.
        bool removeDeadNodes = true;
        // Deletes every signal of the block that has neither driver nor
        // reader; false deletes only the signals that this cleaning's own
        // node deletions left floating, so a visitor that made a signal it
        // has not connected yet still finds it in the block.
        bool sweepFloatingSignals = true;
        // Lets unread instances of user blocks (Vyk_HierBlock definitions)
        // go too; false keeps them.
        bool removeUnreadUserInstances = false;
        // Removes what KEEP would protect; false honours KEEP.
        bool ignoreKeep = false;
        // A node type code that is never removed (for a node of that type,
        // or an instance of a definition of that type); 0 protects no type.
        int protectedNodeType = Vyk_Node::TYPE_UGATE;
        // Clears the processed mark (Vyk_Node::MARK_PROCESSED) of every
        // operator at the start of each pass.
        bool clearProcessedMarks = true;
        // The pass bound (a value below 1 counts as 1).
        int maxPasses = 1001;
        // Traces each removal in a status line.
        bool verbose = false;
    };
    // The flow's full cleaning: every default above.
    static Options FullCleaning();
    // The cleaning inside a visitor that keeps working on the block
    // afterwards: floating signals it did not leave itself stay.
    static Options CleaningWhileRewriting();

    explicit Vyk_CleaningVisitor(const Options& options);
    ~Vyk_CleaningVisitor() override;

    // Cleans the block; always GO_ON for a block, STOP for none. A full
    // cleaning (the options of FullCleaning, pass bound and trace aside) of
    // a block that nothing rewrote since the last full cleaning left it
    // clean only clears the processed marks it is asked to clear.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    // The top block, then every definition (macro blocks and untyped gate
    // definitions have nothing to clean).
    Vyk_Walk VisitGraph(Vyk_Graph* graph) override;

    // Totals since construction, for traces and tests.
    size_t GetNbRemovedNodes() const { return m_removedNodes; }
    size_t GetNbRemovedEdges() const { return m_removedEdges; }
    // Passes of the last block visit.
    int GetNbPassesOfLastBlock() const { return m_lastPasses; }

private:
    bool IsFull() const;
    bool RunPass(Vyk_HierBlock* block);
    void ClearProcessedMarks(Vyk_HierBlock* block) const;
    bool RemoveDeadCone(Vyk_HierBlock* block, Vyk_Node* start);
    void DeleteNode(Vyk_HierBlock* block, Vyk_Node* node, std::vector<Vyk_Node*>& pending);
    bool SweepFloatingSignals(Vyk_HierBlock* block);
    bool DeleteIfFloating(Vyk_HierBlock* block, Vyk_Edge* edge);

    bool IsRemovable(const Vyk_Node* node) const;
    bool IsDead(const Vyk_Node* node) const;
    bool IsRemovableKind(const Vyk_Node* node) const;
    bool IsKept(const Vyk_Node* node) const;
    bool IsKept(const Vyk_Edge* edge) const;

    Options m_options;

    size_t m_removedNodes = 0;
    size_t m_removedEdges = 0;
    int m_lastPasses = 0;
};

#endif
