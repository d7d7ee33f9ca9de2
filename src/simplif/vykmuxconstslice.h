// One bit (Index) or one bit range (Slice) of a tree of multiplexers whose
// leaves are constants is the same tree over that bit or range of the
// constants. Front ends compute such a tree at the width of an integer
// expression (`state <= c ? 8 : 9`, a memory write enable computed for
// every data bit) and hand on a few of its bits; the narrowed tree is what
// the memory enable rules and the state machine walk read.
//
// The tree is taken from the selection's base through buffers and
// conversions that keep the width (bits move unchanged through them). Its
// inner multiplexers are read by the tree alone, so that no part of it is
// copied for a reader outside; its root may have other readers, which keep
// the wide tree. A root read by more readers than it has bits, or whose bit
// and range readers take more bits together than it has, is left alone: no
// tree is copied per reader without bound. A leaf is a constant, or a
// buffer or conversion of one; its unknown bits ('X', 'Z', '-') move into
// the narrowed constants as they are, as a multiplexer moves them.
#ifndef VYK_SIMPLIF_VYKMUXCONSTSLICE_H
#define VYK_SIMPLIF_VYKMUXCONSTSLICE_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_MuxConstSliceSimplif {
public:
    // APPLIED when the selection's output now comes from a narrowed tree;
    // the selection is left without output for the cleaning, the wide tree
    // without the selection among its readers.
    Vyk_RuleResult SimplifyIndex(Vyk_HdlOperator::Index* op, Vyk_RTLVisitor* visitor);
    Vyk_RuleResult SimplifySlice(Vyk_HdlOperator::Slice* op, Vyk_RTLVisitor* visitor);

    // The rewrite itself, for an Index or a Slice.
    static bool Narrow(Vyk_HdlOperator::Base* selection);

    // Trees of more multiplexers than this are left alone: a selection of
    // a larger one costs a walk and a copy of that size per reader.
    static constexpr size_t kMaxTreeNodes = 4096;
};

#endif
