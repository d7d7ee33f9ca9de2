// The initial value of the signals the graph merge makes one net: a signal
// inside a flattened definition that sits on its ports, and the signals on
// those ports' pins at the instance. One of them survives the merge (the
// pin's signal); it must start what each of them started.
//
// A signal's initial value is its default value (Vyk_HdlInfo) and its INIT
// property, taken as one. It counts only where something in the signal's own
// block starts from it (StartsFrom): a register, latch or memory write that
// drives it, or, when nothing in the block drives it, the signal itself (a
// memory's contents). The survivor takes the initial value of the signals
// that count, the bits one of them leaves unknown taken from another ('X'
// refined, as any power-up value may be); none at all when none of those
// has one. When none counts it keeps its own, or takes the first one added
// that has one. Two signals that count and give a bit two known values, or
// different INIT texts, cannot be one net: Conflicts() says so, and the merge
// leaves that instance as it is.
#ifndef VYK_CORE_MERGEDINITIALVALUE_H
#define VYK_CORE_MERGEDINITIALVALUE_H

#include "netlist/vykhdlconst.h"
#include "netlist/vykproperty.h"

#include <memory>

class Vyk_Edge;

class Vyk_MergedInitialValue {
public:
    // Whether something in the signal's block starts from its initial value
    // (see the header comment). Asked before the merge changes the drivers.
    static bool StartsFrom(const Vyk_Edge* signal);
    // Whether the signal carries a default value or an INIT.
    static bool HasInitialValue(const Vyk_Edge* signal);

    // One more signal of the net; `counts` as StartsFrom answered in the
    // signal's own block.
    void Add(const Vyk_Edge* signal, bool counts);
    bool Conflicts() const { return m_conflict; }
    // Gives the survivor the net's initial value (nothing when Conflicts()).
    void GiveTo(Vyk_Edge* survivor) const;

private:
    struct Start {
        std::shared_ptr<const Vyk_HdlConst> value;
        std::shared_ptr<const Vyk_Property> init;
        bool IsEmpty() const { return !value && !init; }
    };

    static Start StartOf(const Vyk_Edge* signal);
    static bool IsSame(const Start& a, const Start& b);
    static void Assign(Vyk_Edge* survivor, const Start& start);
    void Combine(const Start& start);
    bool CombineValue(const Vyk_HdlConst& value);

    bool m_counted = false;
    Start m_combined;
    Start m_fallback;
    bool m_conflict = false;
};

#endif
