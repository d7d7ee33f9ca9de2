#include "patterns/vykoutputregmerger.h"

#include "macro/vykffpattern.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

namespace Op = Vyk_HdlOperator;

const char* const kRootNotMatched = "Matching the root sliced register has failed";
const char* const kNodeNotMatched = "The specified node type was not matched";
const char* const kNoInfos = "Cannot retrieve pattern matching infos on specified node";
const char* const kNoOutPort = "Cannot retrieve out port of specified node to to which the slice is connected";
const char* const kNoHdlInfo = "Cannot retrieve HDL information from specified node output";
const char* const kNotArray = "Output of specified node is not an array, no merge seems obvious";
const char* const kCoverError = "An error as occured when computing covered indexes";
const char* const kNotCovered =
    "The slices taken on the output of the specified node do not cover the full bus, merge doesn't seem to be obvious";

const char* const kMergedType = "BASIC_INF_MERGED_REG";
// Vyk_Macroff::GetNameDin(), needed before any register object exists.
const char* const kRegisterDataInput = "D";

Vyk_Macroff* RegisterOf(const Vyk_Node* node) {
    return dynamic_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(node));
}

Vyk_Edge* OutputOf(const Vyk_Node* node) {
    Vyk_Port* port = node ? node->GetOutPort(0) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

Vyk_Edge* RegisterOutput(Vyk_Inst* reg, const Vyk_Macroff& ff) {
    Vyk_Port* q = reg->GetOutPortByName(ff.GetNameDout());
    return q ? q->GetEdge() : nullptr;
}

// The two bounds a piece holds, in the order it holds them.
bool PieceBounds(const Vyk_Node* node, long& first, long& second) {
    if (const auto* index = dynamic_cast<const Op::Index*>(node)) {
        first = second = index->GetIndex();
        return true;
    }
    if (const auto* slice = dynamic_cast<const Op::Slice*>(node)) {
        first = slice->GetLeft();
        second = slice->GetRight();
        return true;
    }
    return false;
}

std::string Format(const char* format, const std::string& text, long value) {
    char number[32];
    std::snprintf(number, sizeof number, "%ld", value);
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += text;
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            out += number;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string BitNameEnding(long index) {
    char text[40];
    std::snprintf(text, sizeof text, "<%ld>", index);
    return text;
}

}  // namespace

Vyk_PatternErrorCode Vyk_OutputRegisterMergerBase::SliceOrIndexPattern::Verif(Vyk_Node* node) {
    if (dynamic_cast<Op::Index*>(node) || dynamic_cast<Op::Slice*>(node)) return Vyk_PatternErrorCode(true, "");
    return Vyk_PatternErrorCode(false, "");
}

Vyk_OutputRegisterMergerBase::Vyk_OutputRegisterMergerBase() : Vyk_PatternRootExpander("OutputRegisterMerger") {}

Vyk_OutputRegisterMergerBase::~Vyk_OutputRegisterMergerBase() = default;

void Vyk_OutputRegisterMergerBase::BuildPattern() {
    if (GetPatternRoot()) return;
    for (int i = 0; i < NB_SLOTS; ++i) {
        m_signals[i] = nullptr;
        m_codes[i] = Vyk_MacroBas::POL_NONE;
    }
    m_recorded = false;
    auto root = std::make_unique<Vyk_FullSyncFFPattern>(
        false, &m_signals[SLOT_CLK], &m_codes[SLOT_CLK], &m_signals[SLOT_CE], &m_codes[SLOT_CE], &m_signals[SLOT_SCLR],
        &m_codes[SLOT_SCLR], &m_signals[SLOT_SSET], &m_codes[SLOT_SSET], &m_signals[SLOT_SCONST], &m_codes[SLOT_SCONST],
        "FF_out", false);
    // The register check of MatchSliceRegister, verified outside the match
    // against the same slots.
    auto* sliceCheck =
        new Vyk_FullSyncFFPattern(false, &m_signals[SLOT_CLK], &m_codes[SLOT_CLK], &m_signals[SLOT_CE],
                                  &m_codes[SLOT_CE], &m_signals[SLOT_SCLR], &m_codes[SLOT_SCLR], &m_signals[SLOT_SSET],
                                  &m_codes[SLOT_SSET], &m_signals[SLOT_SCONST], &m_codes[SLOT_SCONST], "FF_out", false);
    m_sliceCheck.reset(sliceCheck);
    // The root records, even a register without controls; the check then
    // compares against it.
    root->SetRecordedFlag(&m_recorded);
    sliceCheck->SetRecordedFlag(&m_recorded);
    m_sliceOrIndex = new SliceOrIndexPattern(false, "SliceOrIndex");
    m_node = CreateNodePattern();
    Vyk_FFPatternList list(false, "FFlist", false);
    list.AddFFs(0, 1, false);
    const std::string din = kRegisterDataInput;
    root->AddChild(Vyk_PatternBus(din, false), m_sliceOrIndex);
    m_sliceOrIndex->AddChild(Vyk_PatternBus("base", false), list[0]);
    list[0]->AddChild(Vyk_PatternBus(din, false), m_node);
    root->SetExpander(this);
    SetPatternRoot(std::move(root));
}

// The signal on the port that feeds the piece's "base" input in the match.
Vyk_Edge* Vyk_OutputRegisterMergerBase::BusOfMatch() const {
    Vyk_PatternInstInfo* infos = m_sliceOrIndex ? m_sliceOrIndex->GetInstInfos() : nullptr;
    Vyk_Node* piece = m_sliceOrIndex ? m_sliceOrIndex->GetNode() : nullptr;
    if (!infos || !piece) return nullptr;
    Vyk_Port* port = infos->GetConnectedToPortFromInst(piece->GetInPortByName("base"));
    return port ? port->GetEdge() : nullptr;
}

// The first register that reads the signal on its data input and whose
// controls agree with the slots.
Vyk_Inst* Vyk_OutputRegisterMergerBase::MatchSliceRegister(Vyk_Edge* signal) {
    if (!signal || !m_sliceCheck) return nullptr;
    for (Vyk_Port* reader : signal->GetDstPorts()) {
        auto* inst = dynamic_cast<Vyk_Inst*>(reader->GetNode());
        Vyk_Macroff* ff = inst ? RegisterOf(inst) : nullptr;
        // A register that reads the piece on a control pin is no register
        // of the piece.
        if (!ff || reader->GetName() != ff->GetNameDin()) continue;
        if (m_sliceCheck->Verif(inst).IsOk()) return inst;
    }
    return nullptr;
}

// A reader of the bus that is a piece with a matching register on its
// output, with its bounds converted into the bus's index space.
bool Vyk_OutputRegisterMergerBase::PieceOnBus(Vyk_Port* reader, const Vyk_HdlType& busType, SliceRegister& entry) {
    Vyk_Node* node = reader->GetNode();
    if (!PieceBounds(node, entry.first, entry.second)) return false;
    Vyk_Edge* output = OutputOf(node);
    if (!output) return false;
    Vyk_Port* base = node->GetInPortByName("base");
    if (!base || base->GetEdge() != reader->GetEdge()) return false;
    const Vyk_HdlType baseType = base->GetHdlType().IsNull() ? busType : base->GetHdlType();
    // A bus may count down past 0: the conversion tells a bit at -1 from
    // none.
    if (!Vyk_HdlType_Utility::ConvertIndexWithType(entry.first, baseType, busType, entry.busFirst) ||
        !Vyk_HdlType_Utility::ConvertIndexWithType(entry.second, baseType, busType, entry.busSecond))
        return false;
    if (!busType.ContainsIndex(entry.busFirst) || !busType.ContainsIndex(entry.busSecond)) return false;
    entry.reg = MatchSliceRegister(output);
    entry.piece = dynamic_cast<Op::Base*>(node);
    return entry.reg != nullptr && entry.piece != nullptr;
}

void Vyk_OutputRegisterMergerBase::AddCoveredRange(std::set<int64_t>& covered, const Vyk_HdlRange& range) {
    for (int64_t i = range.GetLow(); i <= range.GetHigh(); ++i) covered.insert(i);
}

int64_t Vyk_OutputRegisterMergerBase::ComputeCoveredIndexes(Vyk_Edge* bus, int64_t low) {
    const Vyk_HdlType busType = bus->GetHdlType();
    std::set<int64_t> covered;
    for (Vyk_Port* reader : bus->GetDstPorts()) {
        SliceRegister entry;
        if (PieceOnBus(reader, busType, entry)) AddCoveredRange(covered, entry.BusRange());
    }
    if (!covered.count(low)) return low - 1;
    int64_t last = low;
    while (covered.count(last + 1)) ++last;
    return last;
}

bool Vyk_OutputRegisterMergerBase::CoverKey::operator<(const CoverKey& other) const {
    return std::tie(bus, busId, readers, controls) < std::tie(other.bus, other.busId, other.readers, other.controls);
}

Vyk_OutputRegisterMergerBase::CoverKey Vyk_OutputRegisterMergerBase::KeyOf(const Vyk_Edge* bus) const {
    CoverKey key{bus, bus->GetId(), bus->GetNbDstPorts(), {}};
    for (int i = 0; i < NB_SLOTS; ++i) key.controls.emplace_back(m_signals[i], m_codes[i]);
    return key;
}

int64_t Vyk_OutputRegisterMergerBase::CoveredIndexes(Vyk_Edge* bus, int64_t low) {
    const size_t kMaxKept = 4096;
    if (bus->GetBlock() != m_coveredBlock || m_covered.size() >= kMaxKept) {
        m_covered.clear();
        m_coveredBlock = bus->GetBlock();
    }
    const CoverKey key = KeyOf(bus);
    auto found = m_covered.find(key);
    if (found != m_covered.end()) return found->second;
    const int64_t covered = ComputeCoveredIndexes(bus, low);
    m_covered.emplace(key, covered);
    return covered;
}

bool Vyk_OutputRegisterMergerBase::HandlesOpenControlPin(const Vyk_HdlOperator::Base&, const std::string&) const {
    return true;
}

Vyk_PatternErrorCode Vyk_OutputRegisterMergerBase::IsOk() {
    auto* root = dynamic_cast<Vyk_PatternTree*>(GetPatternRoot());
    if (!root || !root->GetNode() || !m_sliceOrIndex->GetNode()) return Vyk_PatternErrorCode(false, kRootNotMatched);
    if (!m_node->GetNode()) return Vyk_PatternErrorCode(false, kNodeNotMatched);
    Vyk_PatternInstInfo* infos = m_sliceOrIndex->GetInstInfos();
    if (!infos) return Vyk_PatternErrorCode(false, kNoInfos);
    Vyk_Edge* bus = BusOfMatch();
    if (!bus) return Vyk_PatternErrorCode(false, kNoOutPort);
    Vyk_HdlInfo* info = bus->GetHdlInfo();
    if (!info) return Vyk_PatternErrorCode(false, kNoHdlInfo);
    const Vyk_HdlType& type = info->GetType();
    if (type.GetType() != Vyk_HdlType::ARRAY) return Vyk_PatternErrorCode(false, kNotArray);
    const int64_t low = type.GetArrayLowStatic();
    const int64_t up = type.GetArrayUpStatic();
    const int64_t covered = CoveredIndexes(bus, low);
    if (covered < low) return Vyk_PatternErrorCode(false, kCoverError);
    if (covered < up) return Vyk_PatternErrorCode(false, kNotCovered);
    return Vyk_PatternErrorCode(true, "");
}

void Vyk_OutputRegisterMergerBase::CollectSliceRegisters(SliceRegisterMap& map, Vyk_Edge* bus, int64_t low,
                                                         std::vector<std::string>& names) {
    const Vyk_HdlType busType = bus->GetHdlType();
    for (Vyk_Port* reader : bus->GetDstPorts()) {
        SliceRegister entry;
        if (PieceOnBus(reader, busType, entry)) AddSliceRegisters(map, entry, names, low);
    }
}

// Records the register for every index of its piece that has none yet, and
// names the bits (a later register's names replace earlier ones); names are
// kept per bus index from the bus's low bound.
void Vyk_OutputRegisterMergerBase::AddSliceRegisters(SliceRegisterMap& map, const SliceRegister& entry,
                                                     std::vector<std::string>& names, int64_t low) {
    const Vyk_HdlRange piece = entry.BusRange();
    const Vyk_Macroff* ff = RegisterOf(entry.reg);
    const Vyk_HdlRange bits = ff ? ff->GetBounds() : Vyk_HdlRange::Between(0, 0);
    // The names take the register's bits from its left bound while the bus
    // indexes rise, so a piece wired from its high index names its bits in
    // reverse of their wiring. Intended: merged bit names have always read so.
    long position = 0;
    for (int64_t i = piece.GetLow(); i <= piece.GetHigh(); ++i, ++position) {
        map.insert(std::make_pair(i, entry));
        const int64_t slot = i - low;
        if (slot < 0 || slot >= static_cast<int64_t>(names.size())) continue;
        names[slot] = piece.GetLength() == 1 ? entry.reg->GetName()
                                             : Format("%s_%d", entry.reg->GetName(), bits.IndexAt(position));
    }
}

// The registers of the map in ascending index order, each once.
std::vector<Vyk_OutputRegisterMergerBase::SliceRegister> Vyk_OutputRegisterMergerBase::DistinctRegisters(
    const SliceRegisterMap& map) {
    std::vector<SliceRegister> registers;
    std::set<const Vyk_Inst*> seen;
    for (const auto& item : map) {
        if (seen.insert(item.second.reg).second) registers.push_back(item.second);
    }
    return registers;
}

// Every register has an output, and is as wide as its piece and its
// output signal: otherwise a piece of the merged output cannot replace it.
bool Vyk_OutputRegisterMergerBase::RegistersFitTheirPieces(const std::vector<SliceRegister>& registers) {
    for (const SliceRegister& entry : registers) {
        const Vyk_Macroff* ff = RegisterOf(entry.reg);
        Vyk_Edge* q = ff ? RegisterOutput(entry.reg, *ff) : nullptr;
        const long width = entry.BusRange().GetLength();
        if (!q || ff->GetWidth() != width || q->GetHdlType().GetCardinalityStatic() != width) return false;
    }
    return true;
}

// The INIT (or synchronous constant) text of the merged register, one
// character per position of the bus from its left bound, each taken from
// the register whose piece covers that index: a register's text starts at
// its own output's left bound, which is the piece's first bound. A
// register without a value gives '0' there, a don't-care it never had
// defined. Empty when no register has a value; false when a text is not
// as long as its register or when two registers on one index disagree.
bool Vyk_OutputRegisterMergerBase::ComposeValue(const SliceRegisterMap& map,
                                                const std::vector<SliceRegister>& registers, const Vyk_HdlType& busType,
                                                bool initValue, std::string& value) {
    auto textOf = [initValue](const Vyk_Inst* reg) -> std::string {
        const Vyk_Macroff* ff = RegisterOf(reg);
        const char* text = initValue ? ff->GetInit() : ff->GetValSConst();
        return text ? text : "";
    };
    value.clear();
    bool any = false;
    for (const SliceRegister& entry : registers) {
        const std::string text = textOf(entry.reg);
        if (text.empty()) continue;
        if (static_cast<long>(text.size()) != RegisterOf(entry.reg)->GetWidth()) return false;
        any = true;
    }
    if (!any) return true;
    const long width = busType.GetCardinalityStatic();
    value.assign(static_cast<size_t>(width), '0');
    for (long position = 0; position < width; ++position) {
        const int64_t index = busType.GetIndexAtPosition(position);
        auto found = map.find(index);
        if (found == map.end()) return false;
        const std::string text = textOf(found->second.reg);
        if (!text.empty()) value[position] = text[static_cast<size_t>(found->second.BusRange().PositionOf(index))];
    }
    // A register whose indexes an earlier one took reads the merged value
    // there: it must start from the same value.
    for (const SliceRegister& entry : registers) {
        const std::string text = textOf(entry.reg);
        if (text.empty()) continue;
        // A register's bits run in the bus's direction from its first bound.
        const long first = busType.GetPositionOfIndex(entry.busFirst);
        for (size_t k = 0; k < text.size(); ++k) {
            const size_t position = static_cast<size_t>(first) + k;
            if (first < 0 || position >= value.size() || value[position] != text[k]) return false;
        }
    }
    return true;
}

// Output names "q<0>".."q<3>" on a descending bus give "q<3:0>"; names
// that are no bit names of their own first index are kept whole.
std::string Vyk_OutputRegisterMergerBase::MergedRegisterName(const std::vector<SliceRegister>& registers,
                                                             bool descending) {
    struct Named {
        std::string name;
        std::string base;
        bool bitName;
        long index;
    };
    std::vector<Named> named;
    std::map<std::string, std::set<long>> indexesOfBase;
    for (const SliceRegister& entry : registers) {
        const Vyk_Macroff* ff = RegisterOf(entry.reg);
        Vyk_Edge* q = RegisterOutput(entry.reg, *ff);
        const std::string name = q ? q->GetName() : entry.reg->GetName();
        const long index = entry.BusRange().GetLow();
        const std::string ending = BitNameEnding(index);
        const bool bitName =
            name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
        Named item{name, bitName ? name.substr(0, name.size() - ending.size()) : name, bitName, index};
        if (bitName) indexesOfBase[item.base].insert(index);
        named.push_back(item);
    }
    std::string result, separator, lastBase;
    for (const Named& item : named) {
        const std::set<long>* indexes = item.bitName ? &indexesOfBase[item.base] : nullptr;
        const bool contiguous =
            indexes && static_cast<long>(indexes->size()) == *indexes->rbegin() - *indexes->begin() + 1;
        if (contiguous) {
            if (item.base == lastBase) continue;
            const long smallest = *indexes->begin(), largest = *indexes->rbegin();
            char range[64];
            std::snprintf(range, sizeof range, "<%ld:%ld>", descending ? largest : smallest,
                          descending ? smallest : largest);
            result += separator + item.base + range;
            lastBase = item.base;
        } else {
            result += separator + item.name;
        }
        separator = "_";
    }
    return result;
}

// The former register's output is now a piece of the merged output; the
// register is left without data input and output for the cleaning passes.
void Vyk_OutputRegisterMergerBase::ReconnectRegister(const SliceRegister& entry, const Vyk_Edge_Ptr& out) {
    const Vyk_Macroff* ff = RegisterOf(entry.reg);
    Vyk_Port* qPort = entry.reg->GetOutPortByName(ff->GetNameDout());
    Vyk_Edge* q = qPort->GetEdge();
    const Vyk_SourceInfo::Pointer src = q->GetSourceInfo();
    Vyk_Edge_Ptr piece = entry.busFirst == entry.busSecond
                             ? Op::Index::Create(out, entry.busFirst, src, false, false)
                             : Op::Slice::Create(out, entry.busFirst, entry.busSecond, src, false);
    // RegistersFitTheirPieces took the register only when its output is as
    // wide as its piece of the bus: the join cannot be refused for widths.
    assert(piece && Vyk_HdlType::WidthOf(piece) == q->GetHdlType().GetCardinalityStatic());
    q->DisconnectFromPort(qPort);
    // The former output keeps its name for its readers. The join cannot be
    // refused, or q would be left without its driver: PieceOnBus kept the
    // bounds inside the bus and in its direction, so the piece exists; as
    // a new signal nobody reads, it joins q whatever else drives or keeps
    // q, and the width, the one thing a join checks, RegistersFitTheirPieces
    // made equal.
    [[maybe_unused]] const bool joined = Vyk_Edge_Utility::JoinCopy(piece, Vyk_Edge_Ptr(q), false, entry.reg);
    assert(joined);
    Vyk_Port* dPort = entry.reg->GetInPortByName(ff->GetNameDin());
    if (dPort && dPort->GetEdge()) dPort->GetEdge()->DisconnectFromPort(dPort);
}

bool Vyk_OutputRegisterMergerBase::Generate() {
    Vyk_Edge* busEdge = BusOfMatch();
    Vyk_Node* node = m_node->GetNode();
    if (!busEdge || !busEdge->GetHdlInfo() || !node) return false;
    Vyk_Edge_Ptr bus(busEdge);
    const Vyk_HdlInfo busInfo = *bus->GetHdlInfo();
    const Vyk_HdlType& type = busInfo.GetType();
    // One register bit per bus index: a bus of words is not merged.
    if (type.GetNbDimensions() != 1) return false;
    const int64_t low = type.GetArrayLowStatic();
    const int64_t up = type.GetArrayUpStatic();
    const int64_t count = type.GetArrayNbElemStatic();
    std::vector<std::string> names(static_cast<size_t>(count));
    SliceRegisterMap map;
    CollectSliceRegisters(map, bus.get(), low, names);
    if (static_cast<int64_t>(map.size()) != count) return false;
    const std::vector<SliceRegister> registers = DistinctRegisters(map);
    if (registers.size() < 1 || !RegistersFitTheirPieces(registers)) return false;
    std::string init, setValue;
    if (!ComposeValue(map, registers, type, true, init)) return false;
    if (m_codes[SLOT_SCONST] != Vyk_MacroBas::POL_NONE && !ComposeValue(map, registers, type, false, setValue))
        return false;

    Vyk_HierBlock* block = bus->GetBlock();
    if (!block || !block->GetGraph()) return false;
    Vyk_MacroInstanceGen::RegisterSpec spec;
    spec.typeName = kMergedType;
    spec.bounds = Vyk_HdlRange::Between(low, up);
    spec.init = init;
    spec.polClock = m_codes[SLOT_CLK];
    spec.polEnable = m_codes[SLOT_CE];
    spec.polReset = m_codes[SLOT_SCLR];
    spec.polSet = m_codes[SLOT_SSET];
    spec.polConstant = m_codes[SLOT_SCONST];
    spec.constantValue = setValue;
    spec.bitNames = names;
    spec.instanceName = MergedRegisterName(registers, type.IsDescending());
    for (int n = 0; block->GetNodeByName(spec.instanceName); ++n)
        spec.instanceName = Format("%s_%d", spec.instanceName, n);
    spec.data = bus;
    spec.clock = Vyk_Edge_Ptr(m_signals[SLOT_CLK]);
    spec.enable = Vyk_Edge_Ptr(m_signals[SLOT_CE]);
    spec.reset = Vyk_Edge_Ptr(m_signals[SLOT_SCLR]);
    spec.set = Vyk_Edge_Ptr(m_signals[SLOT_SSET]);
    spec.constant = Vyk_Edge_Ptr(m_signals[SLOT_SCONST]);
    Vyk_MacroInstanceGen gen = Vyk_MacroInstanceGen::InBlock(block);
    Vyk_Inst* inst = gen.CreateRegister(spec);
    if (!inst) return false;

    Vyk_Edge_Utility utility(block);
    Vyk_Edge_Ptr out = utility.CreateInternalEdge(inst->GetName(), busInfo, bus->GetSourceInfo());
    gen.ConnectRegisterOutput(out);
    for (const SliceRegister& entry : registers) ReconnectRegister(entry, out);
    m_covered.clear();
    return true;
}
