// The pass-through gate of a bit-level block under conversion.
#ifndef VYK_BUSTOBIT_VYKBITHANDLER_H
#define VYK_BUSTOBIT_VYKBITHANDLER_H

#include <utility>

class Vyk_Edge;
class Vyk_HierBlock;
class Vyk_Port;
class Vyk_ReleasedBitCopies;

// A bit that goes straight through an operator (a buffer, a selection, a
// concatenation) gets a pass-through pair of ports "I<k>" -> "O<k>" on one
// untyped gate of the block; the block converter joins the two sides of
// every pair once the block is done and deletes the gate.
class Vyk_BitHandler {
public:
    static constexpr const char* GATE_NAME = "_VYK_INTERNAL_BIT_HANDLER_BUSTOBIT_";

    // A new pair: (input port, output port).
    static std::pair<Vyk_Port*, Vyk_Port*> GetBitHandlerPorts(Vyk_HierBlock* block);
    // Joins the signal before each pair with the one after it and deletes
    // the gate; nothing when the block has none. A pair whose signal before
    // comes out of other pairs goes after them, so that it sees what
    // really drives it.
    static void RemoveBitHandler(Vyk_HierBlock* block, Vyk_ReleasedBitCopies* copies);

private:
    typedef std::pair<Vyk_Port*, Vyk_Port*> Pair;
    static void Settle(Vyk_HierBlock* block, const Pair& pair, Vyk_ReleasedBitCopies* copies);
    // A supply bit that passes onto a signal with drivers of its own (one
    // that leaves the block or reaches inside an instance counts, as in
    // Vyk_Edge_Utility::JoinKeepsReads), or a kept one, drives it through a
    // constant of its own (Vyk_BitConstants) instead of being joined with
    // it. True when it did.
    static bool DrivesOwnConstant(Vyk_HierBlock* block, const Vyk_Edge* before, Vyk_Edge* after);
    // A bit that passes onto a signal with drivers of its own, when its own
    // signal has other readers, is a port of a block other than the top or
    // comes out of an instance of a block (whose inside reads it): joined,
    // they would read the other drivers too (Vyk_Edge_Utility::
    // JoinKeepsReads). It gets drivers of its own there instead: as its own
    // signal is driven when it may be released (Vyk_ReleasedBitCopies), else
    // a buffer equation. True when it did.
    static bool DrivesOnItsOwn(Vyk_HierBlock* block, Vyk_Edge* before, Vyk_Edge* after, Vyk_ReleasedBitCopies* copies);
};

#endif
