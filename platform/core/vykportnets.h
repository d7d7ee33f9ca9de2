// The nets that the ports of an instance make when the graph merge flattens
// it: each inner signal on a port of the definition is one net with the
// signal on that port's pin, and so with every other inner signal whose pin
// holds the same outer signal (a union of both kinds, in port order). Once
// the copy is done, one outer signal of each net is left in the block; it
// must start what every signal of the net started
// (core/vykmergedinitialvalue.h).
#ifndef VYK_CORE_PORTNETS_H
#define VYK_CORE_PORTNETS_H

#include "core/vykmergedinitialvalue.h"
#include "netlist/vykedge.h"

#include <unordered_map>
#include <vector>

class Vyk_HierBlock;

class Vyk_PortNets {
public:
    // A port of the definition: its inner signal, and the signal on the
    // instance's pin (null when the pin is open).
    void AddPort(const Vyk_Edge* inner, const Vyk_Edge_Ptr& outer);
    // A signal the merge made in the block for an inner signal (an open
    // pin): it stands for the inner signal and starts as a copy of it.
    void AddMadeSignal(const Vyk_Edge* inner, const Vyk_Edge_Ptr& made);

    // Takes in each net's initial value, before anything is copied (each
    // side's drivers its own); false when a net's signals conflict.
    bool AgreeOnInitialValues();
    // Gives each net's initial value to its signals still in the block.
    void GiveInitialValues(const Vyk_HierBlock* block) const;

private:
    struct Member {
        const Vyk_Edge* signal;
        Vyk_Edge_Ptr outer;  // null for an inner signal
        bool made;
    };
    struct Net {
        Vyk_MergedInitialValue value;
        std::vector<Vyk_Edge_Ptr> outers;
    };

    bool HasInitialValue(const std::vector<size_t>& net) const;
    bool TakeIn(const std::vector<size_t>& members, Net& net) const;
    size_t MemberOf(const Vyk_Edge* signal, const Vyk_Edge_Ptr& outer, bool made);
    size_t Root(size_t member);
    void Unite(size_t a, size_t b);

    std::vector<Member> m_members;
    std::vector<size_t> m_parent;
    std::unordered_map<const Vyk_Edge*, size_t> m_memberOf;
    std::vector<Net> m_nets;
};

#endif
