// The properties the inference puts on a block, its operators and its
// signals to remember what it did while it works on the block: they mean
// nothing to the tool that reads the result, so the flow takes them off
// when the block is done, and no written netlist carries them.
//
// A design may carry properties of its own under the same names, in any
// letter case ("MSG2", "Hash_Fact"): those are the user's. While a block
// runs they are set aside, so that the run neither takes one for its own
// mark (a message it never issued, a frozen hash) nor writes over it, and
// they come back, where they stood among the holder's properties, once the
// run's own marks are off.
#ifndef VYK_FLOW_VYKWORKINGMARKS_H
#define VYK_FLOW_VYKWORKINGMARKS_H

#include "netlist/vykproperty.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Vyk_Edge;
class Vyk_HierBlock;

class Vyk_WorkingMarks {
public:
    // The mark names: every Vyk_WorkingMark declared where its mark is set
    // (the clock-enable marking of a block, the selector bounds, the frozen
    // factorization hash, the covered memory elements and the once-only RAM
    // messages, the clock-enable tree counts, the refused state machines
    // already reported, the resource-sharing records).
    static const std::vector<std::string>& Names();
    // Whether a property name is a mark's, whatever its letter case.
    static bool IsMarkName(const std::string& name);

    // Removes every mark from the block itself, its nodes and its signals,
    // whatever the letter case of the name; in one pass over them.
    static void Strip(Vyk_HierBlock* block);
};

// One block's run, as far as marks go: built before the run, it takes the
// input's properties named like marks off the block, its nodes and its
// signals; Close (or the destructor, when a run ends early) strips the
// run's marks and gives those properties back to the holders that are
// still there, each at its place among their properties.
class Vyk_WorkingMarksScope {
public:
    explicit Vyk_WorkingMarksScope(Vyk_HierBlock* block);
    ~Vyk_WorkingMarksScope();
    Vyk_WorkingMarksScope(const Vyk_WorkingMarksScope&) = delete;
    Vyk_WorkingMarksScope& operator=(const Vyk_WorkingMarksScope&) = delete;

    void Close();

private:
    enum class HolderKind { BLOCK, NODE, SIGNAL };
    // A property set aside: its holder by creation number (the block
    // itself has none) and, for a signal, by name, and its place among the
    // holder's properties.
    struct Held {
        HolderKind kind;
        uint64_t id;
        std::string name;
        size_t position;
        Vyk_Property property;
    };

    void SetAside(HolderKind kind, uint64_t id, const std::string& name, Vyk_PropertyHolder& holder);
    void GiveBack();
    static bool SameHolder(const Held& a, const Held& b);
    Vyk_PropertyHolder* HolderOf(const Held& held, const std::unordered_map<uint64_t, Vyk_Edge*>& signals) const;

    Vyk_HierBlock* m_block;
    std::vector<Held> m_held;
    bool m_closed = false;
};

#endif
