// The pass-through gates of the bit-level blocks under conversion.
#ifndef VYK_BUSTOBIT_VYKBITHANDLER_H
#define VYK_BUSTOBIT_VYKBITHANDLER_H

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Node;
class Vyk_Port;
class Vyk_ReleasedBitCopies;

// A bit that goes straight through an operator (a buffer, a selection, a
// concatenation) gets a pass-through pair of ports "I<k>" -> "O<k>" on an
// untyped gate of its block; the block converter joins the two sides of
// every pair once the block is done and deletes the gates.
//
// The handler knows its gates by pointer: a gate of the design may bear
// any name. The pairs are spread over gates of a few pairs each, so that
// their ports repeat the same few names, which the graph's ports share,
// and no gate grows an index of its ports; each pair's ports go as soon as
// it is joined.
class Vyk_BitHandler {
public:
    typedef std::pair<Vyk_Port*, Vyk_Port*> Pair;

    // The names of the gates begin with this, or with a letter and this
    // when a name of the source block comes near it (GateStemFor). Short:
    // with a number added it stays within a string's own storage.
    static constexpr const char* GATE_STEM = "_VYKPASS";
    static constexpr int PAIRS_PER_GATE = 8;

    // The gates go into block, the converted form of source (null: no name
    // of the source to keep clear of).
    Vyk_BitHandler(Vyk_HierBlock* block, const Vyk_HierBlock* source);
    Vyk_BitHandler(const Vyk_BitHandler&) = delete;
    Vyk_BitHandler& operator=(const Vyk_BitHandler&) = delete;

    // A new pair: (input port, output port).
    Pair NewPair();
    // A scan of the gates, for checks.
    bool IsGate(const Vyk_Node* node) const;
    size_t GetNbGates() const { return m_gates.size(); }
    // Joins the signal before each pair with the one after it and deletes
    // the gates. A pair whose signal before comes out of other pairs goes
    // after them, so that it sees what really drives it.
    void JoinPairs(Vyk_ReleasedBitCopies* copies);

    // A stem no name the conversion gives a node of the block can begin
    // with: every such name is a name of the source block, the part of one
    // before its range ("<7:0>"), either with a bit suffix or a number
    // added. A stem that neither begins with one of those nor is the start
    // of a source name cannot meet them.
    static std::string GateStemFor(const Vyk_HierBlock* source);

private:
    Vyk_Node* OpenGate();
    // Every pair, numbered in creation order across the gates, in the order
    // they settle when none feeds another: by the text of the number, as
    // the names of the pairs of one gate holding them all would sort. Which
    // signal survives a join and where an own driver goes follow that order
    // into the written netlist.
    std::vector<Pair> PairsInNameOrder() const;
    // The pairs whose outputs drive each pair's signal before.
    static std::vector<std::vector<size_t>> FeedersOf(const std::vector<Pair>& pairs);
    // A port of a settled pair that has left its signal goes at once, so
    // that the block's ports shrink while the joins make their signals.
    static void ReleaseSettled(const Pair& pair);
    void Settle(const Pair& pair, Vyk_ReleasedBitCopies* copies);
    // A supply bit that passes onto a signal with drivers of its own (one
    // that leaves the block or reaches inside an instance counts, as in
    // Vyk_Edge_Utility::JoinKeepsReads), or a kept one, drives it through a
    // constant of its own (Vyk_BitConstants) instead of being joined with
    // it. True when it did.
    bool DrivesOwnConstant(const Vyk_Edge* before, Vyk_Edge* after);
    // A bit that passes onto a signal with drivers of its own, when its own
    // signal has other readers, is a port of a block other than the top or
    // comes out of an instance of a block (whose inside reads it): joined,
    // they would read the other drivers too (Vyk_Edge_Utility::
    // JoinKeepsReads). It gets drivers of its own there instead: as its own
    // signal is driven when it may be released (Vyk_ReleasedBitCopies), else
    // a buffer equation. True when it did.
    bool DrivesOnItsOwn(Vyk_Edge* before, Vyk_Edge* after, Vyk_ReleasedBitCopies* copies);

    Vyk_HierBlock* m_block;
    std::string m_stem;
    int m_pairsInOpenGate = 0;
    // In creation order; the last one takes the new pairs.
    std::vector<Vyk_Node*> m_gates;
};

// The handlers of the blocks under conversion, one per converted block: a
// block converted on demand from inside another's walk has its own.
class Vyk_BitHandlers {
public:
    // The handler of the block, made on the first call.
    Vyk_BitHandler& Of(Vyk_HierBlock* block, const Vyk_HierBlock* source);
    // Joins the block's pairs and forgets its handler; nothing when it has
    // none.
    void JoinPairs(const Vyk_HierBlock* block, Vyk_ReleasedBitCopies* copies);
    // Forgets the handler without joining (a conversion cut short).
    void Forget(const Vyk_HierBlock* block) { m_handlers.erase(block); }

private:
    std::unordered_map<const Vyk_HierBlock*, std::unique_ptr<Vyk_BitHandler>> m_handlers;
};

#endif
