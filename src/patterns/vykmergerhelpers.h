// The element helpers of the input register merger: register macro
// instances, tristate buffers and latches.
#ifndef VYK_PATTERNS_VYKMERGERHELPERS_H
#define VYK_PATTERNS_VYKMERGERHELPERS_H

#include "macro/vykmacrobas.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksourceinfo.h"

#include <string>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;
class Vyk_PatternTree;

// The control slots register elements share while one concatenation is
// matched: clock, clock enable, synchronous clear, set and constant, each
// a signal and a code (0 when the control is absent). recorded tells that
// the slots hold the first element's controls, even when it has none.
struct Vyk_RegMergerSlots {
    enum { NB_SLOTS = 5 };
    Vyk_Edge* signals[NB_SLOTS] = {};
    Vyk_Polarity codes[NB_SLOTS] = {};
    bool recorded = false;
    void Clear();
};

// Register macro instances with synchronous controls only; the merged run
// must cover the whole concatenation.
class Vyk_RegMergerHelper {
public:
    static const bool kMustCoverConcat = true;
    static const char* InputName() { return "D"; }

    void ResetShared() { Slots().Clear(); }
    Vyk_PatternTree* CreateElement(const std::string& name);
    bool Accept(const std::vector<Vyk_PatternTree*>&) { return true; }
    bool RunFits(const std::vector<Vyk_Node*>& run) const;
    Vyk_Edge_Ptr CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, const Vyk_Edge_Ptr& data,
                              long width);
    void AfterMerge() { Slots().Clear(); }

    // One set of slots for the whole program: the flow is single-threaded
    // and one register merger matches at a time.
    static Vyk_RegMergerSlots& Slots() {
        static Vyk_RegMergerSlots slots;
        return slots;
    }
};

// The register helper's work.
namespace VykRegMerger {
Vyk_PatternTree* CreateElement(Vyk_RegMergerSlots& slots, const std::string& name);
bool RunFits(const std::vector<Vyk_Node*>& run);
Vyk_Edge_Ptr CreateMerged(Vyk_RegMergerSlots& slots, Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                          const Vyk_Edge_Ptr& data, long width);
}  // namespace VykRegMerger

inline Vyk_PatternTree* Vyk_RegMergerHelper::CreateElement(const std::string& name) {
    return VykRegMerger::CreateElement(Slots(), name);
}

inline bool Vyk_RegMergerHelper::RunFits(const std::vector<Vyk_Node*>& run) const { return VykRegMerger::RunFits(run); }

inline Vyk_Edge_Ptr Vyk_RegMergerHelper::CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run,
                                                      const Vyk_Edge_Ptr& data, long width) {
    return VykRegMerger::CreateMerged(Slots(), block, run, data, width);
}

// Tristate buffers sharing one control signal; the merged run must cover
// the whole concatenation.
class Vyk_TriMergerHelper {
public:
    static const bool kMustCoverConcat = true;
    static const char* InputName() { return "input"; }

    void ResetShared() {}
    Vyk_PatternTree* CreateElement(const std::string& name);
    bool Accept(const std::vector<Vyk_PatternTree*>& elements);
    bool RunFits(const std::vector<Vyk_Node*>& run) const { return !run.empty(); }
    Vyk_Edge_Ptr CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, const Vyk_Edge_Ptr& data,
                              long width);
    void AfterMerge() {}
};

// Latches sharing their set, reset and enable signals; a run narrower than
// the concatenation is merged too.
class Vyk_LatchMergerHelper {
public:
    static const bool kMustCoverConcat = false;
    static const char* InputName() { return "D"; }

    void ResetShared() {}
    Vyk_PatternTree* CreateElement(const std::string& name);
    bool Accept(const std::vector<Vyk_PatternTree*>& elements);
    bool RunFits(const std::vector<Vyk_Node*>& run) const;
    Vyk_Edge_Ptr CreateMerged(Vyk_HierBlock* block, const std::vector<Vyk_Node*>& run, const Vyk_Edge_Ptr& data,
                              long width);
    void AfterMerge() {}

    // The merged INIT: the run's INIT properties in run order, "" when none
    // has one, "ERROR" when some have one and others not. On success the
    // elements lose theirs.
    static std::string ConcatInit(const std::vector<Vyk_Node*>& run);
    // A concatenation of the control signal, one copy per element bit when
    // the control is one bit wide, one copy per element when it is as wide
    // as the element, so that it is as wide as the merged latch. Null when
    // an element fits neither.
    static Vyk_Edge_Ptr ReplicateEdge(const Vyk_Edge_Ptr& signal, const Vyk_HdlType& type,
                                      const std::vector<Vyk_Node*>& run, const Vyk_SourceInfo::Pointer& src);
};

#endif
