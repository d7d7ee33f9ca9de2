#include "memory/vykbustriexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macromsg/vykbustriprintobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <cassert>
#include <cstdio>
#include <unordered_map>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/vykbustriexpander";
const char* const kRevision = "$Revision: 1.1 $";

Port::Message TrstMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

const long kMaxShared = 511;

// The bus tristate macro blocks of one graph, by shape, and the number the
// next one takes. It hangs on the graph's top block, so it goes with the
// graph: a graph made later (even at the same address) never receives a
// block macro of a graph gone before, and a design run again names its
// block macros as it did the first time.
class BusTriMacroCache : public Vyk_UserObj {
public:
    static const char* const OBJ_ID;
    Vyk_UserObj* Clone() const override { return new BusTriMacroCache; }
    std::unordered_map<long, Vyk_Macro*> macros;
    int nextNumber = 1;
};
const char* const BusTriMacroCache::OBJ_ID = "VykBusTriMacroCache";

// Null for a graph without a top block: its tristates share nothing.
BusTriMacroCache* CacheOf(Vyk_Graph* graph) {
    Vyk_HierBlock* top = graph ? graph->GetTopNode() : nullptr;
    if (!top) return nullptr;
    if (auto* cache = top->GetObjAs<BusTriMacroCache>(BusTriMacroCache::OBJ_ID)) return cache;
    auto* cache = new BusTriMacroCache;
    top->AttachObj(cache, BusTriMacroCache::OBJ_ID, true);
    return cache;
}

}  // namespace

Vyk_TrstExpander::Vyk_TrstExpander()
    : Vyk_PatternRootExpander("UndefinedName"),
      m_tri(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Tri>>(false, "TRST"))),
      m_debug(false) {
    SetName("TRSTInference");
    m_debug = Vyk_Param::DEBUG_TRST.IsOn();
}

// The cached block macros belong to their graph and stay there.
Vyk_TrstExpander::~Vyk_TrstExpander() = default;

std::string Vyk_TrstExpander::NextBusTriName(Vyk_Graph* graph) {
    BusTriMacroCache* cache = CacheOf(graph);
    return "LPM_BUSTRI" + std::to_string(cache ? cache->nextNumber++ : 1);
}

long Vyk_TrstExpander::CacheKey(long width, long left, long right, Vyk_Polarity polarity) {
    const auto outside = [](long value) { return value < 0 || value > kMaxShared; };
    if (outside(width) || outside(left) || outside(right)) return -1;
    return ((width << 18) + (left << 9) + right) * 2 + (polarity == Vyk_MacroBas::POL_HIGH ? 1 : 0);
}

Vyk_PatternErrorCode Vyk_TrstExpander::IsOk() {
    auto* tri = dynamic_cast<Op::Tri*>(m_tri->GetNode());
    if (!tri) return Vyk_PatternErrorCode(false, "");
    const Vyk_Edge_Ptr output = tri->GetOutput();
    if (!output) return Vyk_PatternErrorCode(false, "");
    Vyk_HierBlock* block = tri->GetBlock();
    if (m_debug) {
        TrstMessage(__LINE__).Status("Entering OK for TRST %s, parent %s\n", tri->GetName().c_str(),
                                     block ? block->GetName().c_str() : "");
        if (block) block->PrintDbg("Trst_ok.g", 0, "");
    }
    m_width = Vyk_HdlType::WidthOf(output);
    m_left = -1;
    m_right = -1;
    // An input port without HDL information has no range to share by: the
    // tristate gets a block macro of its own.
    Vyk_Port* input = tri->GetInputPortOfData();
    const auto* info = input ? dynamic_cast<const Vyk_HdlInfo*>(input->GetObj(Vyk_HdlInfo::OBJ_ID)) : nullptr;
    if (info && info->GetType().GetType() == Vyk_HdlType::ARRAY) {
        m_left = info->GetType().GetArrayLeftStatic();
        m_right = info->GetType().GetArrayRightStatic();
    }
    return Vyk_PatternErrorCode(true, "");
}

Vyk_Macro* Vyk_TrstExpander::FindOrCreateMacro(Vyk_HierBlock* block, Vyk_Polarity polarity) {
    Vyk_Graph* graph = block->GetGraph();
    BusTriMacroCache* cache = CacheOf(graph);
    const long key = cache ? CacheKey(m_width, m_left, m_right, polarity) : -1;
    if (key >= 0) {
        auto found = cache->macros.find(key);
        if (found != cache->macros.end()) return found->second;
    }
    Vyk_Macro* macro = graph->CreateBlockMacro(NextBusTriName(graph));
    auto* description =
        new Vyk_MacroBusTri(static_cast<int>(m_width), Vyk_HdlRange::Between(m_left, m_right), polarity, macro);
    Vyk_MacroBridge::SetExpansion(macro, description);
    description->GeneratePorts(Vyk_MacroInstanceGen::kPortStyle);
    if (key >= 0) {
        cache->macros.emplace(key, macro);
        macro->KeepWithoutInstances();
    }
    return macro;
}

bool Vyk_TrstExpander::Generate() {
    auto* tri = dynamic_cast<Op::Tri*>(m_tri->GetNode());
    Vyk_HierBlock* block = tri ? tri->GetBlock() : nullptr;
    if (!block || !block->GetGraph()) return false;
    if (m_debug) {
        TrstMessage(__LINE__).Status("  Entering Generate TRST for %s, parent %s\n", tri->GetName().c_str(),
                                     block->GetName().c_str());
        block->PrintDbg("Trst_gener.g", 0, "");
    }
    const Vyk_Edge_Ptr output = tri->GetOutput();
    Vyk_Edge_Ptr control = tri->GetControl();
    const Vyk_Edge_Ptr data = tri->GetInput();
    if (!data || !output) {
        if (m_debug)
            TrstMessage(__LINE__).Status("  Rejecting : %s %s\n", "DataTri port is not connected for tristate",
                                         tri->GetName().c_str());
        return false;
    }

    // The Tri is active low: taken as it is the control drives while 0; an
    // inverter in front turns that into a control that drives while 1.
    Vyk_Polarity polarity = Vyk_MacroBas::POL_LOW;
    if (auto* inverter = Vyk_SoleDriver<Op::Not>(control)) {
        polarity = Vyk_MacroBas::POL_HIGH;
        if (const Vyk_Edge_Ptr inverted = inverter->GetInput()) {
            control->DisconnectFromPort(tri->GetControlPort());
            inverted->ConnectToPort(tri->GetControlPort());
            control = inverted;
        }
    }

    Vyk_Macro* macro = FindOrCreateMacro(block, polarity);
    auto* description = dynamic_cast<Vyk_MacroBusTri*>(Vyk_MacroBridge::GetExpansion(macro));
    // A shared macro is found by its width among other things, so it always
    // has the output's.
    assert(description && description->GetWidth() == Vyk_HdlType::WidthOf(output));
    Vyk_Inst* inst = block->CreateBlockInst(output->GetName() + "_" + data->GetName(), macro);
    inst->SetCeName(macro->GetName());

    output->DisconnectFromPort(tri->GetOutputPort());
    output->ConnectToPort(inst->GetOutPortByName(description->GetOutPortName()));
    control->DisconnectFromPort(tri->GetControlPort());
    control->ConnectToPort(inst->GetInPortByName(description->GetOEPortName()));
    data->DisconnectFromPort(tri->GetInputPortOfData());
    data->ConnectToPort(inst->GetInPortByName(description->GetDataPortName()));

    const Vyk_SourceInfo::Pointer own = tri->GetSourceInfo();
    const Vyk_SourceInfo::Pointer src = own ? own : output.GetSourceInfo();
    if (src) {
        macro->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
        inst->AttachObj(src.Clone(), Vyk_SourceInfo::OBJ_ID, true);
    }
    Vyk_MacroInstanceGen::Report(std::make_unique<Vyk_TrstPrintObj>(Vyk_MacroPrintObj::TYPE_INFERENCE, block->GetName(),
                                                                    Vyk_MacroInstanceGen::LineOf(src),
                                                                    output->GetName(), static_cast<int>(m_width)));
    if (m_debug) {
        TrstMessage(__LINE__).Status("  Exiting Generate TRST ....\n");
        block->PrintDbg("Trst_gener_ok.g", 0, "");
    }
    return true;
}
