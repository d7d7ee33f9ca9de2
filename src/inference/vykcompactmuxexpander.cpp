/*
 * Turns compact multiplexers into instances of multiplexer macro blocks. CheckMux decides, first
 * by constraints and then by size limits, and ExpandMux does the work. It folds repeated inputs
 * into a map from position to representative, drops leading selectors that make no difference,
 * writes the choice as a tree over the macro's ports, and looks for an equal block in a cache kept
 * on the graph's top block. Then the signals move from the operator to the instance. Throughout,
 * selectors run from most to least significant, and positions are indexes into the operator's
 * input list.
 */
#include "inference/vykcompactmuxexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacromux.h"
#include "macromsg/vykmuxprintobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykstring.h"
#include "util/vykcstrmgr.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <cassert>
#include <cstdlib>
#include <set>
#include <unordered_map>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kRefusedByMuxExtract = "Multiplexer is refused since it has an attribute mux_extract=no";

// Kept by CheckMux from its first call in a run.
Vyk_RunParam g_sizeMin(Vyk_RunMoment::FLOW_RUN, Vyk_Param::SIZE_MIN_TO_INFER_MUX);
Vyk_RunParam g_smallWidthMax(Vyk_RunMoment::FLOW_RUN, Vyk_Param::WIDTH_BUS_MAX_TO_INFERE_SMALL_MUXES);
// Numbers the multiplexer macro blocks of a run.
Vyk_RunValue<int> g_macroCounter(Vyk_RunMoment::FLOW_RUN, 0);

// Both limits are read on every check, even one that is decided before it needs them.
void ReadParameters() {
    g_sizeMin.Value();
    g_smallWidthMax.Value();
}

Vyk_PatternErrorCode Accept() { return Vyk_PatternErrorCode(true, ""); }
Vyk_PatternErrorCode Refuse(const char* text = "") { return Vyk_PatternErrorCode(false, text); }

// The output's own settings decide, not its block's.
bool IsTrue(const Vyk_Edge* signal, const Vyk_PropertyDecl& declared) {
    return declared.IsOn(signal, Vyk_PropertyHelper::INHERIT_NONE);
}

// Whether the signal's own value of the property is the text (any case).
bool TextIs(const Vyk_Edge* signal, const Vyk_PropertyDecl& declared, const char* text) {
    std::string value;
    return declared.TextValue(signal, Vyk_PropertyHelper::INHERIT_NONE, &value) && StrEqualNoCase(value, text);
}

// mux_min_size: an integer, or the integer a text starts with.
int MinimumSize(const Op::MuxCompact* mux) {
    // Text such as "8 inputs" counts as 8. Text that starts with no number counts as 0, which
    // refuses nothing.
    int size = 0;
    if (Vyk_Prop::MUX_MIN_SIZE.NumberValue(mux, &size)) return size;
    std::string text;
    return Vyk_Prop::MUX_MIN_SIZE.TextValue(mux, &text) ? std::atoi(text.c_str()) : 0;
}

// Signals are compared by identity and constants are left out: a, b, a and a constant count as 2.
int DistinctNonConstant(const std::vector<Vyk_Edge_Ptr>& inputs) {
    std::set<const Vyk_Edge*> seen;
    for (const Vyk_Edge_Ptr& input : inputs)
        if (!Vyk_SoleDriver<Op::Const>(input.get())) seen.insert(input.get());
    return static_cast<int>(seen.size());
}

// Unlike the data inputs, a selector used twice counts twice.
int NonConstantSelectors(const std::vector<Vyk_Edge_Ptr>& selectors) {
    int count = 0;
    for (const Vyk_Edge_Ptr& selector : selectors)
        if (!Vyk_SoleDriver<Op::Const>(selector.get())) ++count;
    return count;
}

// The multiplexer macro blocks of one graph, by shape. It hangs on the
// graph's top block, so it goes with the graph and never hands a macro
// block to another graph; a copied block starts without one.
class MuxMacroCache : public Vyk_UserObj {
public:
    static const char* const OBJ_ID;
    Vyk_UserObj* Clone() const override { return new MuxMacroCache; }
    // These are plain pointers: the cache frees no block when it goes.
    std::unordered_map<int64_t, Vyk_Macro*> macros;
};
const char* const MuxMacroCache::OBJ_ID = "VykMuxMacroCache";

// Makes the cache on first use. Without a graph or top block it gives null, and SharedMacro then
// works uncached.
MuxMacroCache* CacheOf(Vyk_Graph* graph) {
    Vyk_HierBlock* top = graph ? graph->GetTopNode() : nullptr;
    if (!top) return nullptr;
    if (auto* cache = top->GetObjAs<MuxMacroCache>(MuxMacroCache::OBJ_ID)) return cache;
    auto* cache = new MuxMacroCache;
    top->AttachObj(cache, MuxMacroCache::OBJ_ID, true);
    return cache;
}

Vyk_MacroMuxTreeBus* NewNode(Vyk_MacroMuxTreeBus::Type type, Vyk_MacroPort* id) {
    auto* node = new Vyk_MacroMuxTreeBus;
    node->SetType(type);
    node->SetId(id);
    return node;
}

// Positions counted by 'remaining' selectors; saturates where a shift
// would overflow, far past any list.
int64_t Span(size_t remaining) { return remaining >= 62 ? (int64_t(1) << 62) : (int64_t(1) << remaining); }

// Entry of the map at a position, -1 past its end (a don't-care input).
int At(const std::vector<int>& map, int64_t position) {
    return position < static_cast<int64_t>(map.size()) ? map[static_cast<size_t>(position)] : -1;
}

// Compares map entries, not signals. Two positions past the end count as equal, and one past the
// end differs from a kept one.
bool SameRange(const std::vector<int>& map, int64_t a, int64_t b, int64_t length) {
    for (int64_t j = 0; j < length; ++j)
        if (At(map, a + j) != At(map, b + j)) return false;
    return true;
}

}  // namespace

Vyk_CompactMuxExpander::Vyk_CompactMuxExpander() : Vyk_PatternRootExpander("UndefinedName"), m_display(false) {
    SetName("CompactMuxInference");
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::MuxCompact>>(false, "Mux"));
    m_display = Vyk_Param::MUXTREE_DISPLAY.IsOn();
}

Vyk_CompactMuxExpander::~Vyk_CompactMuxExpander() = default;

Vyk_PatternErrorCode Vyk_CompactMuxExpander::IsOk() {
    auto* mux = dynamic_cast<Op::MuxCompact*>(m_root->GetNode());
    if (!mux) return Refuse();
    return CheckMux(mux);
}

// The order of the tests is the rule. mux_min_size refuses even a multiplexer marked
// mux_extract=force, while force on mux_extract skips all the tests after it, the size limits
// included.
Vyk_PatternErrorCode Vyk_CompactMuxExpander::CheckMux(Op::MuxCompact* mux) {
    ReadParameters();
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!output) return Refuse();
    const int n = mux->GetNbInputs();
    if (Vyk_Prop::MUX_MIN_SIZE.IsSet(mux) && n < MinimumSize(mux)) return Refuse();

    if (TextIs(output.get(), Vyk_Prop::MUX_EXTRACT, "no")) return Refuse(kRefusedByMuxExtract);
    if (TextIs(output.get(), Vyk_Prop::MUX_EXTRACT, "force")) return Accept();
    if (IsTrue(output.get(), Vyk_Prop::NOREDUCE) || IsTrue(output.get(), Vyk_Prop::LUT_MAP)) return Refuse();
    if (IsTrue(output.get(), Vyk_Prop::DO_NOT_INFER)) return Refuse();
    if (TextIs(output.get(), Vyk_Prop::DO_NOT_INFER, "force")) return Accept();

    if (n <= 4 && Vyk_HdlType::WidthOf(output) > g_smallWidthMax.Value()) return Refuse();
    const int distinct = DistinctNonConstant(mux->GetMuxInputs());
    const int selectors = NonConstantSelectors(mux->GetSelectors());
    // The second test asks for at least the minimum of distinct signals; the first adds the case
    // of exactly the minimum with no selector that varies. With a limit of 4, four signals and two
    // live selectors pass, and three signals fail.
    if (distinct + selectors <= g_sizeMin.Value() || distinct < g_sizeMin.Value()) return Refuse();
    // At least half of the inputs must be distinct signals: of 16 inputs, 8 are enough and 7 are
    // not.
    return distinct >= n / 2 ? Accept() : Refuse();
}

Vyk_MacroStyle Vyk_CompactMuxExpander::GetMultiplexerStyle(const Vyk_Edge_Ptr& output) {
    if (TextIs(output.get(), Vyk_Prop::MUX_STYLE, "chainmux")) return Vyk_MacroStyle::STYLE_CHAIN;
    if (TextIs(output.get(), Vyk_Prop::MUX_STYLE, "widemux")) return Vyk_MacroStyle::STYLE_WIDE;
    return Vyk_MacroStyle::STYLE_AUTO;
}

bool Vyk_CompactMuxExpander::IsDontCareInput(const Vyk_Edge_Ptr& signal) {
    Vyk_HdlConst value;
    if (!signal || !Op::Base::ConstValueOf(signal.get(), value)) return false;
    const std::string& text = value.GetVectorValue();
    // The text must cover every bit of the type, so a short run of X for a wider constant does not
    // count.
    if (static_cast<long>(text.size()) != value.GetType().GetCardinalityStatic()) return false;
    return !text.empty() && text.find_first_not_of('X') == std::string::npos;
}

// Folds the upper half of a range onto the lower when both hold the same signals in the same
// order, innermost ranges first, and returns how many representatives remain. Inputs a, b, a, b
// give the map 0, 1, 0, 1 and the count 2. Inputs a, b, b, a keep all 4, since repeats that do not
// line up are not folded.
int Vyk_CompactMuxExpander::MergeInputHalves(const Vyk_Edge_Ptr* range, int size, int start, std::vector<int>& map) {
    if (size <= 1) return size;
    if (size == 2) {
        if (range[1] != range[0]) return 2;
        map[static_cast<size_t>(start + 1)] = map[static_cast<size_t>(start)];
        return 1;
    }
    const int half = size / 2;
    const int lower = MergeInputHalves(range, half, start, map);
    const int upper = MergeInputHalves(range + half, size - half, start + half, map);
    // An odd size splits into unequal halves, which are not compared with each other, though each
    // may have folded inside: a, b, b gives the map 0, 1, 1 and the count 2.
    if (size - half != half) return lower + upper;
    for (int j = 0; j < half; ++j)
        if (range[half + j] != range[j]) return lower + upper;
    for (int j = 0; j < half; ++j) map[static_cast<size_t>(start + half + j)] = map[static_cast<size_t>(start + j)];
    return lower;
}

int Vyk_CompactMuxExpander::CollectDataInputs(const std::vector<Vyk_Edge_Ptr>& inputs, std::vector<int>& map,
                                              std::vector<int>& distinct) {
    // Only don't-care inputs at the end are cut off. One in the middle stays, because removing it
    // would shift the positions the selectors address.
    size_t kept = inputs.size();
    while (kept > 0 && IsDontCareInput(inputs[kept - 1])) --kept;
    map.resize(kept);
    for (size_t i = 0; i < kept; ++i) map[i] = static_cast<int>(i);
    distinct.clear();
    const int count = MergeInputHalves(inputs.data(), static_cast<int>(kept), 0, map);
    // A representative always maps to itself, so it is the first position
    // holding its value.
    for (size_t i = 0; i < kept; ++i)
        if (map[i] == static_cast<int>(i)) distinct.push_back(static_cast<int>(i));
    return count;
}

// Finds the fewest low selectors that still pick the right input at every kept position. For a, b,
// a, b and one selector the span is 2, and positions 2 and 3 repeat 0 and 1, so the leading
// selector can go.
int Vyk_CompactMuxExpander::NeededSelectors(const std::vector<Vyk_Edge_Ptr>& inputs, int kept, int count,
                                            int selectors) {
    for (int s = IntSupLog2(count); s < selectors; ++s) {
        const int64_t span = Span(static_cast<size_t>(s));
        // The kept inputs all fit within the span, so the leading selectors could only reach
        // don't-care positions.
        if (span >= kept) return s;
        bool folds = true;
        for (int64_t q = span; q < kept && folds; ++q)
            folds = inputs[static_cast<size_t>(q % span)] == inputs[static_cast<size_t>(q)];
        if (folds) return s;
    }
    return selectors;
}

// Each level spends one selector, the most significant left, on choosing between the lower half
// (Else) and the upper half (Then). For a, b, c with selectors s0 and s1 the tree is s0 ? c : (s1
// ? b : a): under s0 = 1 the upper half is absent, so c needs no test of s1.
Vyk_MacroMuxTreeBus* Vyk_CompactMuxExpander::BuildMuxTree(const std::vector<Vyk_MacroPort*>& data,
                                                          const std::vector<Vyk_MacroPort*>& selectors, size_t first,
                                                          int64_t start, const std::vector<int>& map,
                                                          const std::vector<int>& slotOf) {
    // Goes from position to representative to data port. The position must lie inside the map,
    // which holds because the upper half is entered only when it starts there.
    auto leaf = [&](int64_t position) {
        return NewNode(Vyk_MacroMuxTreeBus::TYPE_LEAF,
                       data[static_cast<size_t>(slotOf[static_cast<size_t>(At(map, position))])]);
    };
    if (data.size() == 1 || first >= selectors.size()) return leaf(start);
    const int64_t half = Span(selectors.size() - first) / 2;
    const bool last = first + 1 == selectors.size();
    // An upper half wholly past the kept inputs is don't-care: the lower
    // half may answer for it.
    const bool upperAbsent = start + half >= static_cast<int64_t>(map.size());
    if (upperAbsent || SameRange(map, start, start + half, half)) {
        if (last) return leaf(start);
        return BuildMuxTree(data, selectors, first + 1, start, map, slotOf);
    }
    Vyk_MacroMuxTreeBus* node = NewNode(Vyk_MacroMuxTreeBus::TYPE_SELECT, selectors[first]);
    if (last) {
        node->SetThen(leaf(start + 1));
        node->SetElse(leaf(start));
    } else {
        node->SetElse(BuildMuxTree(data, selectors, first + 1, start, map, slotOf));
        node->SetThen(BuildMuxTree(data, selectors, first + 1, start + half, map, slotOf));
    }
    return node;
}

// Ports are compared by name, since the two trees belong to different macro blocks and never share
// port objects. Nodes of the constant and other types match by type alone; BuildMuxTree makes
// neither.
bool Vyk_CompactMuxExpander::SameMuxTree(const Vyk_MacroMuxTreeBus* x, const Vyk_MacroMuxTreeBus* y) {
    if (!x || !y) return x == y;
    if (x->GetType() != y->GetType()) return false;
    if (x->GetType() == Vyk_MacroMuxTreeBus::TYPE_CONST || x->GetType() == Vyk_MacroMuxTreeBus::TYPE_OTHER) return true;
    if (!x->Id() || !y->Id()) return x->Id() == y->Id();
    if (x->Id()->GetName() != y->Id()->GetName()) return false;
    if (x->GetType() != Vyk_MacroMuxTreeBus::TYPE_SELECT) return true;
    return SameMuxTree(x->Then(), y->Then()) && SameMuxTree(x->Else(), y->Else());
}

// Packs the shape into separate bit fields. The limit of 255 keeps each number inside its 10 bits:
// 8 inputs, 3 selectors and width 16 give 8388608 + 3072 + 16 = 8391696, plus the style from bit
// 30 up. A shape outside the limits gets -1, which means it is not cached.
int64_t Vyk_CompactMuxExpander::CacheKey(int count, int selectors, long width, Vyk_MacroStyle style) {
    if (count > 255 || selectors > 255 || width > 255 || count < 0 || selectors < 0 || width < 0) return -1;
    return (int64_t(style) << 30) | (int64_t(count) << 20) | (int64_t(selectors) << 10) | width;
}

// The cached block of the key when its tree is the fresh one's (the fresh
// block is then removed), else the fresh block, cached when the key had
// none.
Vyk_Macro* Vyk_CompactMuxExpander::SharedMacro(Vyk_Graph* graph, int64_t key, Vyk_Macro* fresh) {
    MuxMacroCache* cache = key == -1 ? nullptr : CacheOf(graph);
    if (!cache) return fresh;
    auto found = cache->macros.find(key);
    if (found == cache->macros.end() || !found->second) {
        cache->macros[key] = fresh;
        // The cache may hand this block out later, so it has to stay even while no instance uses
        // it.
        fresh->KeepWithoutInstances();
        return fresh;
    }
    const auto* cached = dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(found->second));
    const auto* made = dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(fresh));
    // Equal keys do not mean equal trees: a, b, c and a, a, b, c both take 3 inputs and 2
    // selectors but choose differently. The fresh block is then used uncached and the earlier one
    // keeps its place.
    if (!cached || !made || !SameMuxTree(cached->GetMuxTree(), made->GetMuxTree())) return fresh;
    graph->RemoveMacro(fresh);
    return found->second;
}

bool Vyk_CompactMuxExpander::Generate() {
    return ExpandMux(dynamic_cast<Op::MuxCompact*>(m_root->GetNode()), m_display);
}

bool Vyk_CompactMuxExpander::ExpandMux(Op::MuxCompact* mux, bool display) {
    Vyk_HierBlock* block = mux ? mux->GetBlock() : nullptr;
    Vyk_Graph* graph = block ? block->GetGraph() : nullptr;
    const Vyk_Edge_Ptr output = mux ? mux->GetOutput() : Vyk_Edge_Ptr();
    if (!graph || !output) return false;
    const Vyk_MacroStyle style = GetMultiplexerStyle(output);
    const long width = Vyk_HdlType::WidthOf(output);
    const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    if (!mux->ControlPinsConnected()) return false;
    for (const Vyk_Edge_Ptr& signal : inputs)
        if (!signal) return false;

    std::vector<int> map, distinct;
    const int count = CollectDataInputs(inputs, map, distinct);
    const int total = static_cast<int>(selectors.size());
    // Every input is don't-care, so any value will do: the readers move to the first input and no
    // macro is made. The reader list is copied first because the loop changes it.
    if (count == 0) {
        const std::vector<Vyk_Port*> readers = output->GetDstPorts();
        for (Vyk_Port* reader : readers) {
            output->DisconnectFromPort(reader);
            inputs[0]->ConnectToPort(reader);
        }
        output->DisconnectFromPort(mux->GetOutputPort());
        return true;
    }
    const int kept = static_cast<int>(map.size());
    // When nothing was folded or cut off, all selectors are needed and the search is skipped.
    const int used = count < static_cast<int>(inputs.size()) ? NeededSelectors(inputs, kept, count, total) : total;

    Vyk_MacroInstanceGen gen(mux);
    Vyk_Macro* fresh = gen.CreateMacro(Port::FormatText("MMux_%d", g_macroCounter++));
    auto* made = gen.Bind(std::make_unique<Vyk_MacroMux>(count, used, static_cast<int>(width), style, fresh));
    // The inverse of distinct, from position to data port: for a, a, b, c distinct is 0, 2, 3 and
    // slotOf is 0, -1, 1, 2.
    std::vector<int> slotOf(map.size(), -1);
    for (size_t j = 0; j < distinct.size(); ++j) slotOf[static_cast<size_t>(distinct[j])] = static_cast<int>(j);
    made->SetMuxTree(BuildMuxTree(made->GetInputPorts(), made->GetSelectorPorts(), 0, 0, map, slotOf));

    // This may remove the fresh block in favour of a cached one, so neither fresh nor made may be
    // used from here on. The tree has to be set before, as it is what the comparison reads.
    Vyk_Macro* macroBlock = SharedMacro(graph, CacheKey(count, used, width, style), fresh);
    const auto* macro = dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(macroBlock));
    // The cache key holds the counts and the width: a shared macro has a pin
    // for every input and selector taken here, as wide as the output.
    assert(macro && macro->GetWidth() == width);
    Vyk_Inst* inst = block->CreateBlockInst("Mmux_" + output->GetName(), macroBlock);
    const std::vector<Vyk_MacroPort*> dataPorts = macro->GetInputPorts();
    assert(dataPorts.size() == static_cast<size_t>(count));
    // Only the representatives move to the instance; folded repeats stay on the operator's ports.
    // Data port i takes distinct[i], the same pairing slotOf gave the tree.
    for (int i = 0; i < count; ++i) {
        const int position = distinct[static_cast<size_t>(i)];
        const Vyk_Edge_Ptr& signal = inputs[static_cast<size_t>(position)];
        signal->ConnectToPort(inst->GetInPortByName(dataPorts[static_cast<size_t>(i)]->GetName()));
        signal->DisconnectFromPort(mux->GetMuxInputPort(position));
    }
    const std::vector<Vyk_MacroPort*> selectorPorts = macro->GetSelectorPorts();
    assert(selectorPorts.size() == static_cast<size_t>(used));
    for (int k = 0; k < used; ++k) {
        // The dropped selectors are the leading ones: with 3 in total and 2 used, positions 1 and
        // 2 are taken, in the order the tree expects.
        const int position = total - used + k;
        const Vyk_Edge_Ptr& signal = selectors[static_cast<size_t>(position)];
        signal->DisconnectFromPort(mux->GetSelectorPort(position));
        signal->ConnectToPort(inst->GetInPortByName(selectorPorts[static_cast<size_t>(k)]->GetName()));
    }
    // The output leaves the operator before the instance drives it.
    output->DisconnectFromPort(mux->GetOutputPort());
    output->ConnectToPort(inst->GetOutPortByName(macro->GetOutPorts()->GetName()));

    // The instance may use a cached macro block rather than the one made
    // here: the copies go to the block in use.
    const Vyk_SourceInfo::Pointer source = gen.FindSourceInfo(output);
    if (source) {
        macroBlock->AttachObj(source.Clone(), Vyk_SourceInfo::OBJ_ID, true);
        inst->AttachObj(source.Clone(), Vyk_SourceInfo::OBJ_ID, true);
    }
    if (display && macro->GetMuxTree()) macro->GetMuxTree()->Print(inst);
    // A multiplexer left with one or two data inputs after folding is still built but not
    // reported.
    if (count > 2)
        Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_MuxPrintObj>(
            Vyk_MacroPrintObj::TYPE_INFERENCE, block->GetName(), Vyk_MacroInstanceGen::LineOf(source),
            output->GetName(), static_cast<int>(width), count));
    return true;
}
