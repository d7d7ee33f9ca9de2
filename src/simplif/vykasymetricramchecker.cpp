#include "simplif/vykasymetricramchecker.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "port/vykstring.h"

#include <algorithm>

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykasymetricramchecker";
const int kActiveHigh = 11;
const unsigned kNoInstanceReadsFlag = 1u << 27;

void Status(const std::string& text) { Port::Message("Vyk", kSource, __LINE__, "").StatusText(text); }

bool IsPowerOfTwo(long n) { return n > 0 && (n & (n - 1)) == 0; }

int Log2(long n) {
    int bits = 0;
    while ((1L << bits) < n) ++bits;
    return bits;
}

bool SameText(const std::string& a, const char* b) { return Port::stricmp(a.c_str(), b) == 0; }

std::string StringProperty(const Vyk_Edge* edge, const char* name, int inheritance) {
    const Vyk_Property* property = edge->GetProperty(name, inheritance);
    return property && property->GetValueType() == Vyk_Property::STRING ? property->GetPropertyString() : "";
}

int IntProperty(const Vyk_Edge* edge, const char* name, int otherwise) {
    const Vyk_Property* property = edge->GetProperty(name, 1);
    return property ? property->GetPropertyInt32() : otherwise;
}

// The memory's initial contents, words from its left bound; empty without.
std::string InitialText(const Vyk_Edge* memory) {
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (info && info->HasDefaultValue()) return Vyk_RAMUtil::ConstToString(info->GetDefaultValue());
    return StringProperty(memory, "init", Vyk_PropertyHelper::INHERIT_ENCLOSING);
}

char KnownBit(char c) { return c == '1' ? '1' : '0'; }

Vyk_Edge_Ptr Join(const std::vector<Vyk_Edge_Ptr>& parts, const Vyk_SourceInfo::Pointer& src) {
    if (parts.size() == 1) return parts.front();
    long width = 0;
    for (const Vyk_Edge_Ptr& part : parts) width += Base::WidthOf(part);
    return Aggregate::Create(parts, Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, width - 1), src, true);
}

void ConnectPin(Vyk_Inst* instance, const std::string& name, const Vyk_Edge_Ptr& signal) {
    if (!signal) return;
    if (Vyk_Port* pin = instance->GetInPortByName(name)) signal->ConnectToPort(pin);
}
}  // namespace

Vyk_AsymetricRamChecker::Vyk_AsymetricRamChecker() = default;

void Vyk_AsymetricRamChecker::CollectGroups(Vyk_Edge* memory, Vyk_HierBlock* block) {
    m_writeCollector.Clear();
    m_readCollector.Clear();
    m_writeCollector.SetMemory(memory, block);
    m_readCollector.SetMemory(memory, block);
    m_writeCollector.CollectPorts(memory->GetSrcPorts());
    m_readCollector.CollectPorts(memory->GetDstPorts());
}

// Deleting the memory signal removes whatever touches it: every writer and
// reader must be a clocked write or a read that some group holds, once.
bool Vyk_AsymetricRamChecker::EveryElementFiled(const Vyk_Edge* memory) const {
    size_t filed = 0;
    for (const Vyk_CompactWriteBySlice* collector : {&m_writeCollector, &m_readCollector}) {
        for (const auto& entry : collector->GetPorts()) {
            if (collector->HasDuplicateRank(entry.first)) return false;
            filed += entry.second.size();
        }
    }
    for (const Vyk_Port* port : memory->GetSrcPorts())
        if (!dynamic_cast<const ClockedMemoryWrite*>(port->GetNode())) return false;
    for (const Vyk_Port* port : memory->GetDstPorts())
        if (!dynamic_cast<const MemoryRead*>(port->GetNode())) return false;
    return filed == static_cast<size_t>(memory->GetNbSrcPorts() + memory->GetNbDstPorts());
}

bool Vyk_AsymetricRamChecker::AddReadGroups() {
    for (const auto& entry : m_readCollector.GetPorts()) {
        if (entry.first.dataWidth != DataWidth()) return false;
        Vyk_AsymmetricPortPair& pair = m_pairs[entry.first];
        pair.readGroup = &entry.second;
        if (!Vyk_GetGroupRankRange(entry.second, pair.readRange)) return false;
    }
    return true;
}

// A write key copied without its controls equals the key of reads at the
// same address, so a write group and a read group meet in one port. Two
// write groups meeting there would leave one of them unbuilt: refused.
bool Vyk_AsymetricRamChecker::AddWriteGroups() {
    for (const auto& entry : m_writeCollector.GetPorts()) {
        if (entry.first.dataWidth != DataWidth()) return false;
        Vyk_CompactSliceKey key = entry.first;
        key.clock = Vyk_Edge_Ptr();
        key.ramEnable = Vyk_Edge_Ptr();
        key.writeEnable = Vyk_Edge_Ptr();
        Vyk_AsymmetricPortPair& pair = m_pairs[key];
        if (pair.writeGroup) return false;
        pair.writeGroup = &entry.second;
        if (!Vyk_GetGroupRankRange(entry.second, pair.writeRange)) return false;
        pair.clock = entry.first.clock;
        pair.ramEnable = entry.first.ramEnable;
        pair.writeEnable = entry.first.writeEnable;
    }
    return true;
}

// A RAM port reaches lanes counted from the right end of its word, lane r
// standing for rank r: the ranks must be 0 to n-1 with n a power of two
// spelt by a rank of log2(n) bits, so that {address, rank} counts words as
// the lanes do. A port filed whole is one lane.
bool Vyk_AsymetricRamChecker::HasLaneShape(const Vyk_CompactSliceKey& key, const Vyk_AsymmetricPortPair& pair) const {
    (void)key;
    if (pair.readGroup && pair.writeGroup &&
        (pair.readRange.GetLow() != pair.writeRange.GetLow() || pair.readRange.GetLength() != pair.writeRange.GetLength()))
        return false;
    const Vyk_CompactSliceSet& group = pair.readGroup ? *pair.readGroup : *pair.writeGroup;
    const long n = pair.WordCount();
    if (group.begin()->rank == -1) return n == 1;
    if (group.begin()->rank != 0 || !IsPowerOfTwo(n) || n < 2) return false;
    for (const Vyk_CompactSliceSet* set : {pair.readGroup, pair.writeGroup}) {
        if (!set) continue;
        for (const Vyk_CompactSliceElement& element : *set)
            if (!element.rankConstant || Base::WidthOf(element.rankConstant->GetOutput()) != Log2(n)) return false;
    }
    return true;
}

// Port A is a writing port. Two writing ports are refused: which of two
// writes of one word at one edge wins follows the memory's write order,
// which the RAM's port order does not keep in general.
bool Vyk_AsymetricRamChecker::OrderPorts() {
    m_portKeys.clear();
    long widest = 0, narrowest = 0;
    int writers = 0;
    for (const auto& entry : m_pairs) {
        if (!HasLaneShape(entry.first, entry.second)) return false;
        if (entry.second.writeGroup) {
            ++writers;
            m_portKeys.insert(m_portKeys.begin(), entry.first);
        } else {
            m_portKeys.push_back(entry.first);
        }
        const long n = entry.second.WordCount();
        widest = std::max(widest, n);
        narrowest = narrowest == 0 ? n : std::min(narrowest, n);
    }
    // Ports of one width are the ordinary RAM inference's.
    return writers == 1 && widest > narrowest;
}

bool Vyk_AsymetricRamChecker::FormPairs() {
    m_pairs.clear();
    if (m_writeCollector.GetPorts().size() > 2 || m_readCollector.GetPorts().size() > 2) return false;
    if (!AddReadGroups() || !AddWriteGroups()) return false;
    if (m_pairs.size() != 2) return false;
    return OrderPorts();
}

// The thresholds under which a memory is better left to logic.
bool Vyk_AsymetricRamChecker::WorthARam(Vyk_Edge* memory) const {
    const std::string extract = StringProperty(memory, "ram_extract", 0);
    if (SameText(extract, "no") || SameText(extract, "false")) return false;
    const std::string style = StringProperty(memory, "ram_style", 0);
    const long addressWidth = m_portKeys.empty() ? 0 : m_pairs.begin()->first.addressWidth;
    const int origWidth = IntProperty(memory, "ORIG_WIDTH", 0);
    return addressWidth > 2 || origWidth > 3 || !(style.empty() || SameText(style, "auto"));
}

bool Vyk_AsymetricRamChecker::Check(Vyk_Edge* memory, Vyk_HierBlock* block) {
    m_pairs.clear();
    m_portKeys.clear();
    CollectGroups(memory, block);
    if (ParamDefGetInt("debug_ram") > 1) {
        Status("Asymetric Ram inference. Initial condition:\n");
        m_writeCollector.Report();
        m_readCollector.Report();
    }
    bool built = false;
    if (m_writeCollector.HasModelledShape() && IntProperty(memory, "IS_VARIABLE", 0) != 1 &&
        EveryElementFiled(memory) && FormPairs() && WorthARam(memory)) {
        Vyk_RAMUtilAsymetric ram(*this, memory);
        built = ram.Build();
    }
    m_pairs.clear();
    m_portKeys.clear();
    m_writeCollector.Clear();
    m_readCollector.Clear();
    return built;
}

long Vyk_AsymetricRamChecker::MaxPortWidth() const {
    long widest = 0;
    for (const Vyk_CompactSliceKey& key : m_portKeys) widest = std::max(widest, m_pairs.at(key).WordCount() * DataWidth());
    return widest;
}

// RAM word k holds memory words n*k to n*k+n-1, the first in the rightmost
// lane, while the memory's text lists its words from the left.
std::vector<std::string> Vyk_AsymetricRamChecker::BuildInitialWords() const {
    const long d = DataWidth();
    const long lanes = MaxPortWidth() / d;
    const long words = WordCount();
    const std::string text = InitialText(m_writeCollector.GetMemory());
    const bool hasText = static_cast<long>(text.size()) == words * d;
    std::vector<std::string> result;
    for (long first = 0; first < words; first += lanes) {
        std::string word;
        for (long lane = lanes - 1; lane >= 0; --lane) {
            const long at = first + lane;
            for (long bit = 0; bit < d; ++bit)
                word += hasText && at < words ? KnownBit(text[static_cast<size_t>(at * d + bit)]) : '0';
        }
        result.push_back(word);
    }
    return result;
}

Vyk_Edge_Ptr Vyk_AsymetricRamChecker::PortAddress(const Vyk_CompactSliceKey& key) const {
    return key.BuildAddress(m_writeCollector.GetMemory()->GetSourceInfo(), 0, -1);
}

void Vyk_AsymetricRamChecker::RebuildMacroRam(Vyk_MacroRam& ram) const {
    for (const Vyk_CompactSliceKey& key : m_portKeys) {
        const Vyk_AsymmetricPortPair& pair = m_pairs.at(key);
        const long n = pair.WordCount();
        const bool hasWrite = pair.writeGroup != nullptr;
        const std::vector<unsigned> polarities{hasWrite ? static_cast<unsigned>(kActiveHigh) : 0u, 0, 0, 0};
        const int control = hasWrite ? kActiveHigh : 0;
        ram.AddPort(hasWrite, pair.readGroup != nullptr, Vyk_MacroRamPort::MODE_WRITE_FIRST,
                    static_cast<int>((WordCount() + n - 1) / n), static_cast<int>(n * DataWidth()),
                    static_cast<int>(Base::WidthOf(PortAddress(key))), control, control, polarities, 0, 0, 0, "",
                    "", 0, "", "");
    }
}

// The highest rank stands in the leftmost lane.
Vyk_Edge_Ptr Vyk_AsymetricRamChecker::PortDataIn(const Vyk_AsymmetricPortPair& pair) const {
    std::vector<Vyk_Edge_Ptr> parts;
    for (auto it = pair.writeGroup->rbegin(); it != pair.writeGroup->rend(); ++it)
        parts.push_back(it->write->GetDataInput());
    return Join(parts, m_writeCollector.GetMemory()->GetSourceInfo());
}

void Vyk_AsymetricRamChecker::ConnectDataOut(Vyk_Inst* instance, const std::string& pin,
                                             const Vyk_AsymmetricPortPair& pair) const {
    const long width = pair.WordCount() * DataWidth();
    Vyk_Edge* memory = m_writeCollector.GetMemory();
    const Vyk_SourceInfo::Pointer src = memory->GetSourceInfo();
    const Vyk_Edge_Ptr wide = memory->GetBlock()->CreateEdge(memory->GetName() + "_out",
                                                             Vyk_HdlType(Vyk_HdlType::DESCENDING, width - 1, 0), src);
    if (Vyk_Port* port = instance->GetOutPortByName(pin)) wide->ConnectToPort(port);
    long high = width - 1;
    for (auto it = pair.readGroup->rbegin(); it != pair.readGroup->rend(); ++it, high -= DataWidth()) {
        const Vyk_Edge_Ptr data = it->read->GetDataOutput();
        const Vyk_Edge_Ptr lane = Slice::Create(wide, high, high - DataWidth() + 1, src, true);
        it->read->DisconnectNodeWithoutDelete();
        if (data) Vyk_Edge_Utility::ConnectEdgeToEdge(data, lane);
    }
}

void Vyk_AsymetricRamChecker::RebuildNode(Vyk_Inst* instance) const {
    const Vyk_MacroRam* ram = dynamic_cast<const Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(instance));
    if (!ram) return;
    for (size_t i = 0; i < m_portKeys.size(); ++i) {
        const int port = static_cast<int>(i);
        const Vyk_AsymmetricPortPair& pair = m_pairs.at(m_portKeys[i]);
        ConnectPin(instance, ram->GetNameAddr(port), PortAddress(m_portKeys[i]));
        ConnectPin(instance, ram->GetNameClk(port), pair.clock);
        ConnectPin(instance, ram->GetNameWe(port), pair.writeEnable);
        ConnectPin(instance, ram->GetNameEn(port), pair.ramEnable);
        if (pair.writeGroup) ConnectPin(instance, ram->GetNameDin(port), PortDataIn(pair));
        if (pair.readGroup) ConnectDataOut(instance, ram->GetNameDout(port), pair);
    }
}

void Vyk_AsymetricRamChecker::DisconnectOldWrites() const {
    for (const auto& entry : m_writeCollector.GetPorts())
        for (const Vyk_CompactSliceElement& element : entry.second) element.write->DisconnectNodeWithoutDelete();
}

Vyk_RAMUtilAsymetric::Vyk_RAMUtilAsymetric(const Vyk_AsymetricRamChecker& checker, Vyk_Edge* memory)
    : m_checker(checker) {
    SetMemory(memory);
    SetOrigWidth(IntProperty(memory, "ORIG_WIDTH", 0));
    m_initWords = checker.BuildInitialWords();
}

bool Vyk_RAMUtilAsymetric::PairPorts(int* status, PortPairList& pairs, Vyk_MacroRam* macro) {
    (void)status;
    pairs.clear();
    if (macro) m_checker.RebuildMacroRam(*macro);
    return true;
}

void Vyk_RAMUtilAsymetric::ConnectMacroPorts(Vyk_Inst* instance, const PortPairList& pairs) {
    (void)pairs;
    m_checker.RebuildNode(instance);
}

// The writes stay on the memory until the macro is reported, so that it
// is told apart from a ROM; then they and the memory signal go, and the
// cleaning pass removes what is left of the old elements.
bool Vyk_RAMUtilAsymetric::Build() {
    Vyk_Edge* memory = GetMemory();
    if (!GenerateMacroRam(nullptr) || m_builtRams.empty()) return false;
    Vyk_Inst* instance = m_builtRams.back();
    // This RAM has reads, though it keeps no read records.
    instance->ClearFlags(kNoInstanceReadsFlag);
    ReportMacroRam(instance);
    m_builtRams.clear();
    m_checker.DisconnectOldWrites();
    memory->GetBlock()->DeleteEdgeFromBlock(memory);
    SetMemory(nullptr);
    return true;
}
