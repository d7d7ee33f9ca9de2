// Compact multiplexers become multiplexer macro instances: trailing
// don't-care inputs are dropped, halves of the input list that carry the
// same signals are merged, the selection is described as a tree over the
// macro's ports, and multiplexers of one shape share a macro block.
#ifndef VYK_INFERENCE_VYKCOMPACTMUXEXPANDER_H
#define VYK_INFERENCE_VYKCOMPACTMUXEXPANDER_H

#include "macro/vykmacromux.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <cstdint>
#include <vector>

class Vyk_Graph;
class Vyk_Macro;
class Vyk_MacroMuxTreeBus;
class Vyk_MacroPort;

class Vyk_CompactMuxExpander : public Vyk_PatternRootExpander {
public:
    Vyk_CompactMuxExpander();
    ~Vyk_CompactMuxExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;
    bool GetDisplay() const { return m_display; }

    // Replaces the multiplexer by a multiplexer macro instance, accepted or
    // not; display prints the selection tree. False when it has no block,
    // graph or output, an open data input, or a control pin open
    // (ControlPinsConnected).
    static bool ExpandMux(Vyk_HdlOperator::MuxCompact* mux, bool display);
    // The acceptance test, also used without an expander.
    static Vyk_PatternErrorCode CheckMux(Vyk_HdlOperator::MuxCompact* mux);

    // 43 for mux_style "chainmux", 42 for "widemux", 41 otherwise.
    static Vyk_MacroStyle GetMultiplexerStyle(const Vyk_Edge_Ptr& output);
    // A Const of 'X' bits only.
    static bool IsDontCareInput(const Vyk_Edge_Ptr& signal);
    // Fills the input map (a representative position for each kept input)
    // and the distinct list (the representatives in increasing order);
    // answers their count.
    static int CollectDataInputs(const std::vector<Vyk_Edge_Ptr>& inputs, std::vector<int>& map,
                                 std::vector<int>& distinct);
    // Merges the second half of the range onto the first wherever they
    // carry the same signals; answers the distinct inputs of the range.
    static int MergeInputHalves(const Vyk_Edge_Ptr* range, int size, int start, std::vector<int>& map);
    // The smallest number of trailing selectors that still tells every
    // kept input apart: leading selectors may go only where the upper
    // inputs repeat the lower ones.
    static int NeededSelectors(const std::vector<Vyk_Edge_Ptr>& inputs, int kept, int count, int selectors);
    // The selection tree over the macro's ports; positions at or past the
    // map's end stand for don't-care inputs.
    static Vyk_MacroMuxTreeBus* BuildMuxTree(const std::vector<Vyk_MacroPort*>& data,
                                             const std::vector<Vyk_MacroPort*>& selectors, size_t first, int64_t start,
                                             const std::vector<int>& map, const std::vector<int>& slotOf);
    static bool SameMuxTree(const Vyk_MacroMuxTreeBus* x, const Vyk_MacroMuxTreeBus* y);
    // The key under which macro blocks of this shape are shared; -1 for a
    // shape that is never shared.
    static int64_t CacheKey(int count, int selectors, long width, Vyk_MacroStyle style);

private:
    static Vyk_Macro* SharedMacro(Vyk_Graph* graph, int64_t key, Vyk_Macro* fresh);

    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Vyk_HdlOperator::MuxCompact>* m_root;
    bool m_display;
};

#endif
