// The enable of a clocked memory write, folded before the memory rules
// merge its writes or count its ports. A front end leaves the enable of a
// write inside an "if" as a tree of one-bit multiplexers that still holds
// what elaboration could not decide: a selector that is constant (a
// condition ANDed with a parameter that is 0), a selector tested again
// inside its own branch ("a ? (a ? e : 'X') : '0'"), an 'X' leaf on a
// branch nothing takes. Left so, a write that never writes counts as a
// port, and a write whose enable is "sel ? we : '0'" underneath is not
// seen as one.
//
// The fold walks the multiplexers from the enable down, with what the
// selectors above have chosen: a signal whose value that path decides
// becomes that constant, a multiplexer whose selector it decides becomes
// the input chosen. An 'X' is any value, and a write enable takes '0' for
// it, as the write combination rules do: the write then writes only where
// a known condition says so. What is rebuilt is new logic on the write's
// enable pin; the old tree stays for its other readers.
#ifndef VYK_MEMORY_VYKWRITEENABLEFOLD_H
#define VYK_MEMORY_VYKWRITEENABLEFOLD_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/mux/vykselectorlogic.h"

#include <utility>
#include <vector>

class Vyk_WriteEnableFold {
public:
    Vyk_WriteEnableFold();
    Vyk_WriteEnableFold(const Vyk_WriteEnableFold&) = delete;
    Vyk_WriteEnableFold& operator=(const Vyk_WriteEnableFold&) = delete;

    // Folds the enable of every clocked write of the memory; true when one
    // changed.
    bool FoldWritesOf(Vyk_Edge* memory);
    // Folds the write's enable; true when the write reads another enable.
    bool FoldWrite(Vyk_HdlOperator::ClockedMemoryWrite* write);

    // The walk of one enable stops (and changes nothing) past this many
    // signals, or this many multiplexers deep: it stays linear in the
    // writes.
    static constexpr int kMaxVisits = 1024;
    static constexpr int kMaxNesting = 64;

private:
    // One signal of the folded enable: the signal as it is, a constant, or
    // a new two-input multiplexer on `signal` of two other pieces.
    struct Piece {
        Vyk_Edge_Ptr signal;
        Vyk_Edge_Ptr origin;  // what a new multiplexer replaces
        int value = -1;
        int low = -1;
        int high = -1;
    };

    int Plan(const Vyk_Edge_Ptr& signal, int nesting);
    int PlanMultiplexer(const Vyk_Edge_Ptr& signal, const Vyk_HdlOperator::MuxCompact& mux, int nesting);
    int Keep(const Vyk_Edge_Ptr& signal);
    int Constant(const Vyk_Edge_Ptr& signal, int value);
    bool IsKept(int piece, const Vyk_Edge_Ptr& signal) const;
    Vyk_Edge_Ptr Build(int piece, Vyk_HierBlock* block);

    Vyk_SelectorLogic m_logic;
    std::vector<Piece> m_pieces;
    std::vector<std::pair<Vyk_Edge_Ptr, bool>> m_path;  // the selectors above and the value each took
    int m_visits = 0;
    bool m_gaveUp = false;
};

#endif
