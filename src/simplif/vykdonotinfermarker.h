// The first step of the simplification: signals that carry BELTYPE or a true
// NOREDUCE are kept as they are (NOREDUCE, KEEP "SOFT"), and the whole logic
// that drives them is marked do_not_infer, back to the nearest user-named
// signals, which are kept themselves (KEEP "SOFT").
#ifndef VYK_SIMPLIF_VYKDONOTINFERMARKER_H
#define VYK_SIMPLIF_VYKDONOTINFERMARKER_H

#include "utility/graph/vykrtlvisitor.h"

class Vyk_Edge;

class Vyk_DoNotInferMarker : public Vyk_RTLVisitor {
public:
    Vyk_DoNotInferMarker();
    ~Vyk_DoNotInferMarker() override;

    // Marks every kept signal of the block and its fan-in. Always GO_ON.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

    // Marks the signal and the logic that drives it with do_not_infer; the
    // walk stops at signals with the stop bit, which get KEEP "SOFT" when
    // markStopEdges is true. Each signal is walked once, so the walk ends on
    // register loops and stays linear on reconvergent fan-in.
    static void MarkFanIn(Vyk_Edge* edge, bool markStopEdges);

    // The stop bit: the bit of value 2 of the signal kind of the signal's
    // HDL information (a signal the user named).
    static bool HasStopBit(const Vyk_Edge* edge);
};

#endif
