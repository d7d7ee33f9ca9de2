// Shift and rotate operators become shifter macro instances. The amount is
// first narrowed to the bits that count the data's positions; for shifts
// the dropped high bits select the fill through a multiplexer behind the
// macro.
#ifndef VYK_INFERENCE_VYKSHIFTEREXPANDER_H
#define VYK_INFERENCE_VYKSHIFTEREXPANDER_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

// What each shift kind gives the macro and how it narrows its amount.
template <class Op>
struct Vyk_ShifterTraits;

template <class Op>
class Vyk_ShifterExpander : public Vyk_PatternRootExpander {
public:
    Vyk_ShifterExpander();
    ~Vyk_ShifterExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // Shift narrowing: keeps the amount bits that count W positions and
    // puts a multiplexer behind the shift that gives the fill when a
    // dropped bit is set. amount and amountWidth are updated; true when
    // the graph changed.
    static bool ReduceShiftAmountWidth(long width, const Vyk_Edge_Ptr& data, long& amountWidth, Vyk_Edge_Ptr& amount,
                                       const Vyk_Edge_Ptr& output);

private:
    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Op>* m_root;
};

extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Srl>;
extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Sll>;
extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Sra>;
extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Sla>;
extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Ror>;
extern template class Vyk_ShifterExpander<Vyk_HdlOperator::Rol>;

#endif
