// A latch loaded from a multiplexer D with don't-care ('X') data inputs:
// a multiplexer on the same selectors that reads the latch output and
// agrees with D wherever D is not don't-care computes the latch output
// itself, so its readers read the latch output instead. That holds only
// where the latch follows D: on every selector value that picks a data
// input of D other than 'X', the enable must be 1 and set and reset 0, and
// on every value that picks an 'X' input the multiplexer must read the
// latch output (or 'X') itself. Controls are judged from the selectors
// through a small cone of constants and bitwise gates; anything else
// refuses.
#ifndef VYK_LOGIC_MUX_VYKEQUIVCOMPACTMUX_H
#define VYK_LOGIC_MUX_VYKEQUIVCOMPACTMUX_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitor.h"

#include <unordered_map>

class Vyk_EquivCompactMux {
public:
    virtual ~Vyk_EquivCompactMux();

    // APPLIED when at least one multiplexer was redirected to the latch
    // output, NOT_APPLIED otherwise.
    Vyk_RuleResult ShareEquivalentMux(Vyk_HdlOperator::Latchrs* latch, Vyk_RTLVisitor* visitor);

    // Driven by a constant of 'X' bits only.
    static bool IsDontCare(const Vyk_Edge_Ptr& signal);
    static bool SameSelectors(const Vyk_HdlOperator::MuxCompact* a, const Vyk_HdlOperator::MuxCompact* b);

private:
    // Each selector signal of D with its bit in the data index being spelt.
    using SelectorBits = std::unordered_map<const Vyk_Edge*, char>;

    static bool Agrees(const Vyk_HdlOperator::MuxCompact* reference, const Vyk_HdlOperator::MuxCompact* candidate,
                       const Vyk_Edge_Ptr& latchOutput);
    static bool FollowsDataWhereKnown(const Vyk_HdlOperator::Latchrs* latch, const Vyk_HdlOperator::MuxCompact* data);
    static void SpellIndex(const Vyk_HdlOperator::MuxCompact* data, int index, SelectorBits& bits);
    static bool Inactive(const Vyk_Edge_Ptr& control, const SelectorBits& bits);
    // '0' or '1' when the one-bit signal is known from the selector bits,
    // '?' otherwise.
    static char LevelOf(const Vyk_Edge* signal, const SelectorBits& bits, int depth, int& budget);
};

#endif
