#include "simplif/vykasymetricramchecker.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "memory/vykmemoryextract.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <algorithm>
#include <iterator>

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykasymetricramchecker";
const unsigned kNoInstanceReadsFlag = 1u << 27;

const Vyk_StatusWriter Status(kSource, __LINE__, "");

// The memory's initial contents, words from its left bound; empty without.
// A memory that only a constant drives holds that constant.
std::string InitialText(const Vyk_Edge* memory, bool readOnly) {
    if (readOnly) {
        const std::string driven = Vyk_RAMUtil::GetDrivingConstValue(memory);
        if (!driven.empty()) return driven;
    }
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (info && info->HasDefaultValue()) return Vyk_RAMUtil::ConstToString(info->GetDefaultValue());
    std::string text;
    Vyk_Prop::INIT.TextValue(memory, &text);
    return text;
}

char KnownBit(char c) { return c == '1' ? '1' : '0'; }

Vyk_Edge_Ptr Join(const std::vector<Vyk_Edge_Ptr>& parts, const Vyk_SourceInfo::Pointer& src) {
    if (parts.size() == 1) return parts.front();
    long width = 0;
    for (const Vyk_Edge_Ptr& part : parts) width += Vyk_HdlType::WidthOf(part);
    return Aggregate::Create(parts, Vyk_HdlType::BitVector(width, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING), src,
                             true);
}

void ConnectPin(Vyk_Inst* instance, const std::string& name, const Vyk_Edge_Ptr& signal) {
    if (!signal) return;
    if (Vyk_Port* pin = instance->GetInPortByName(name)) signal->ConnectToPort(pin);
}

}  // namespace

bool Vyk_AsymmetricPortPair::HasByteWriteEnables() const {
    for (const auto& entry : writeEnables)
        if (entry.second != writeEnables.begin()->second) return true;
    return false;
}

Vyk_Edge_Ptr Vyk_AsymmetricPortPair::WriteEnablePin(const Vyk_SourceInfo::Pointer& src) const {
    if (writeEnables.empty()) return Vyk_Edge_Ptr();
    if (!HasByteWriteEnables()) return writeEnables.begin()->second;
    std::vector<Vyk_Edge_Ptr> bits;
    for (auto it = writeEnables.rbegin(); it != writeEnables.rend(); ++it) bits.push_back(it->second);
    return Join(bits, src);
}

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
// reader must be a clocked write or a read that some group holds, once. A
// constant may drive a memory nothing writes: the RAM takes it as its
// initial contents.
bool Vyk_AsymetricRamChecker::EveryElementFiled(const Vyk_Edge* memory) const {
    size_t filed = 0;
    for (const Vyk_CompactWriteBySlice* collector : {&m_writeCollector, &m_readCollector}) {
        for (const auto& entry : collector->GetPorts()) {
            if (collector->HasDuplicateRank(entry.first)) return false;
            filed += entry.second.size();
        }
    }
    size_t constants = 0;
    for (const Vyk_Port* port : memory->GetSrcPorts()) {
        if (dynamic_cast<const Const*>(port->GetNode())) ++constants;
        else if (!dynamic_cast<const ClockedMemoryWrite*>(port->GetNode())) return false;
    }
    if (constants > 1 || (constants == 1 && !m_writeCollector.GetPorts().empty())) return false;
    for (const Vyk_Port* port : memory->GetDstPorts())
        if (!dynamic_cast<const MemoryRead*>(port->GetNode())) return false;
    return filed + constants == static_cast<size_t>(memory->GetNbSrcPorts() + memory->GetNbDstPorts());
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
// same address, so a write group and a read group meet in one port.
// Write groups meeting there are one port when they differ only in their
// write enables, on ranks of their own: the lanes of a word written under
// an enable each ("if (wen[k]) mem[{a, k}] <= d[k]"), which the RAM port
// writes with byte-write enables. Any other two would leave one of them
// unbuilt: refused.
bool Vyk_AsymetricRamChecker::AddWriteGroups() {
    for (const auto& entry : m_writeCollector.GetPorts()) {
        if (entry.first.dataWidth != DataWidth()) return false;
        Vyk_CompactSliceKey key = entry.first;
        key.clock = Vyk_Edge_Ptr();
        key.ramEnable = Vyk_Edge_Ptr();
        key.writeEnable = Vyk_Edge_Ptr();
        Vyk_AsymmetricPortPair& pair = m_pairs[key];
        if (pair.HasWrites() && (pair.clock != entry.first.clock || pair.ramEnable != entry.first.ramEnable))
            return false;
        pair.clock = entry.first.clock;
        pair.ramEnable = entry.first.ramEnable;
        for (const Vyk_CompactSliceElement& element : entry.second) {
            // An open clock or enable is any value at every step, apart for
            // each lane: no port pin stands for it.
            if (!element.write || !element.write->ControlPinsConnected()) return false;
            if (!pair.writes.insert(element).second) return false;
            pair.writeEnables[element.rank] = entry.first.writeEnable;
        }
    }
    for (auto& entry : m_pairs) {
        Vyk_AsymmetricPortPair& pair = entry.second;
        if (pair.HasWrites() && !Vyk_GetGroupRankRange(pair.writes, pair.writeRange)) return false;
    }
    return true;
}

// A RAM port reaches lanes counted from the right end of its word, lane r
// standing for rank r: the ranks must be 0 to n-1 with n a power of two
// spelt by a rank of log2(n) bits, so that {address, rank} counts words as
// the lanes do. A port filed whole is one lane.
bool Vyk_AsymetricRamChecker::HasLaneShape(const Vyk_CompactSliceKey& key, const Vyk_AsymmetricPortPair& pair) const {
    (void)key;
    if (pair.readGroup && pair.HasWrites() &&
        (pair.readRange.GetLow() != pair.writeRange.GetLow() ||
         pair.readRange.GetLength() != pair.writeRange.GetLength()))
        return false;
    const Vyk_CompactSliceSet& group = pair.readGroup ? *pair.readGroup : pair.writes;
    const long n = pair.WordCount();
    if (group.begin()->rank == -1) return n == 1;
    if (group.begin()->rank != 0 || !IsPowerOfTwo(n) || n < 2) return false;
    for (const Vyk_CompactSliceSet* set : {pair.readGroup, pair.HasWrites() ? &pair.writes : nullptr}) {
        if (!set) continue;
        for (const Vyk_CompactSliceElement& element : *set)
            if (!element.rankConstant || Vyk_HdlType::WidthOf(element.rankConstant->GetOutput()) != IntSupLog2(n))
                return false;
    }
    return true;
}

// Port A is the first port in key order when it writes, else the other.
// Ports of one width are the ordinary RAM inference's, with its messages.
bool Vyk_AsymetricRamChecker::OrderPorts() {
    m_portKeys.clear();
    for (const auto& entry : m_pairs)
        if (!HasLaneShape(entry.first, entry.second)) return false;
    const auto first = m_pairs.begin();
    const auto second = std::next(first);
    if (first->second.WordCount() == second->second.WordCount()) return false;
    if (first->second.HasWrites()) {
        m_portKeys = {first->first, second->first};
    } else {
        m_portKeys = {second->first, first->first};
    }
    return true;
}

bool Vyk_AsymetricRamChecker::FormPairs() {
    m_pairs.clear();
    if (m_readCollector.GetPorts().size() > 2 || IsExtractDisabled()) return false;
    if (!AddReadGroups() || !AddWriteGroups()) return false;
    // One pair is one word width: the ordinary RAM inference's.
    if (m_pairs.size() != 2) return false;
    return OrderPorts();
}

// Two writing ports are refused: which of two writes of one word at one
// edge wins follows the memory's write order, which the RAM's port order
// does not keep in general.
bool Vyk_AsymetricRamChecker::HasBuildablePorts() const {
    int writers = 0;
    for (const auto& entry : m_pairs)
        if (entry.second.HasWrites()) ++writers;
    return writers == 1 || (writers == 0 && IsReadOnly());
}

long Vyk_AsymetricRamChecker::FirstKeyAddressWidth() const {
    return m_pairs.empty() ? 0 : m_pairs.begin()->first.addressWidth;
}

bool Vyk_AsymetricRamChecker::IsReadOnly() const {
    return m_writeCollector.GetPorts().empty() && !m_readCollector.GetPorts().empty();
}

bool Vyk_AsymetricRamChecker::IsExtractDisabled() const {
    const Vyk_Edge* memory = m_writeCollector.GetMemory();
    return Vyk_MemoryExtract::IsOff(memory, m_writeCollector.GetPorts().empty());
}

// A write filed whole at a constant address stands for a register rather
// than a RAM port: such a memory is not judged here.
bool Vyk_AsymetricRamChecker::HasWritesFromSeveralProcesses() const {
    const Vyk_Edge* memory = m_writeCollector.GetMemory();
    const Vyk_HierBlock* block = memory ? memory->GetBlock() : nullptr;
    std::string arch;
    if (!Vyk_Prop::ARCH_NAME.TextValue(block, &arch) || arch.empty()) return false;
    if (Vyk_Prop::IS_VARIABLE.Integer(memory, 0) == 1 || m_writeCollector.GetPorts().size() < 2) return false;
    long process = -1;
    for (const auto& entry : m_writeCollector.GetPorts()) {
        const Vyk_Edge_Ptr firstPart = entry.first.addressParts.empty() ? Vyk_Edge_Ptr() : entry.first.addressParts[0];
        for (const Vyk_CompactSliceElement& element : entry.second) {
            if (element.rank == -1 && firstPart && Vyk_SoleDriver<const Const>(firstPart.get())) return false;
            int id = 0;
            if (!Vyk_Prop::PROC_ID.NumberValue(element.write, &id)) continue;
            if (process == -1) process = id;
            else if (id != process) return true;
        }
    }
    return false;
}

// The thresholds under which a memory is better left to logic: a small
// memory without a RAM style, and a constant of at most three words.
bool Vyk_AsymetricRamChecker::WorthARam(Vyk_RAMUtil& ram) const {
    Vyk_Edge* memory = m_writeCollector.GetMemory();
    if (ram.IsExtractDisabled(memory)) return false;
    std::string style;
    Vyk_Prop::RAM_STYLE.TextValue(memory, &style);
    if (FirstKeyAddressWidth() <= 2 && ram.GetOrigWidth() <= 3 && (style.empty() || StrEqualNoCase(style, "auto")))
        return false;
    return !(IsReadOnly() && ram.GetOrigDepth() <= 3);
}

bool Vyk_AsymetricRamChecker::Check(Vyk_Edge* memory, Vyk_HierBlock* block) {
    m_pairs.clear();
    m_portKeys.clear();
    CollectGroups(memory, block);
    if (Vyk_Param::DEBUG_RAM.Value() > 1) {
        Status("Asymetric Ram inference. Initial condition:\n");
        m_writeCollector.Report();
        m_readCollector.Report();
    }
    bool built = false;
    if (m_writeCollector.HasModelledShape() && Vyk_Prop::IS_VARIABLE.Integer(memory, 0) != 1 &&
        EveryElementFiled(memory) && FormPairs())
        built = BuildRam(memory);
    m_pairs.clear();
    m_portKeys.clear();
    m_writeCollector.Clear();
    m_readCollector.Clear();
    return built;
}

// The messages go through the RAM utility, so that each is given once per
// memory signal whoever analyses it later.
bool Vyk_AsymetricRamChecker::BuildRam(Vyk_Edge* memory) {
    // ORIG_DEPTH counts the words; addresses count them from the memory's
    // left bound, so the bounds add nothing (as in RAM inference).
    const int origDepth = std::max(0, Vyk_Prop::ORIG_DEPTH.Integer(memory, 0));
    Vyk_RAMUtilAsymetric ram(*this, memory, origDepth);
    if (!WorthARam(ram)) return false;
    if (HasWritesFromSeveralProcesses()) {
        ram.IssueMessage(Vyk_RAMUtil::MSG_SIGNAL_TWO_WRITE_PORTS, "", "");
        return false;
    }
    if (!HasBuildablePorts()) return false;
    ram.CheckDepth(static_cast<int>(FirstKeyAddressWidth()));
    return ram.Build();
}

long Vyk_AsymetricRamChecker::MaxPortWidth() const {
    long widest = 0;
    for (const Vyk_CompactSliceKey& key : m_portKeys)
        widest = std::max(widest, m_pairs.at(key).WordCount() * DataWidth());
    return widest;
}

// RAM word k holds memory words n*k to n*k+n-1, the first in the rightmost
// lane, while the memory's text lists its words from the left.
std::vector<std::string> Vyk_AsymetricRamChecker::BuildInitialWords() const {
    const long d = DataWidth();
    const long lanes = MaxPortWidth() / d;
    const long words = WordCount();
    const std::string text = InitialText(m_writeCollector.GetMemory(), IsReadOnly());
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

// A read-only memory's ports keep a write side that never writes.
void Vyk_AsymetricRamChecker::RebuildMacroRam(Vyk_MacroRam& ram) const {
    for (const Vyk_CompactSliceKey& key : m_portKeys) {
        const Vyk_AsymmetricPortPair& pair = m_pairs.at(key);
        const long n = pair.WordCount();
        const bool hasWrite = pair.HasWrites() || IsReadOnly();
        const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
        const Vyk_Polarity writeEnablePolarity = hasWrite ? Vyk_MacroBas::POL_HIGH : none;
        const std::vector<Vyk_Polarity> polarities{writeEnablePolarity, none, none, none};
        const Vyk_Polarity control = pair.HasWrites() ? Vyk_MacroBas::POL_HIGH : Vyk_MacroBas::POL_NONE;
        const int index = ram.AddPort(hasWrite, pair.readGroup != nullptr, Vyk_MacroRamPort::MODE_WRITE_FIRST,
                                      static_cast<int>((WordCount() + n - 1) / n), static_cast<int>(n * DataWidth()),
                                      static_cast<int>(Vyk_HdlType::WidthOf(PortAddress(key))), control, control,
                                      polarities, none, none, /*reserved0=*/0, /*outRstValue=*/"",
                                      /*outInitValue=*/"", /*reserved1=*/0, /*reservedText0=*/"", /*reservedText1=*/"");
        // A byte of the port is a memory word: rank k is byte k.
        if (pair.HasByteWriteEnables()) ram.SetWriteEnableWidth(index, static_cast<int>(n));
    }
}

Vyk_Edge_Ptr Vyk_AsymetricRamChecker::ConstantBits(char bit, long width) const {
    Vyk_Edge* memory = m_writeCollector.GetMemory();
    const Vyk_HdlType type = width == 1 ? Vyk_HdlType::Bit() : Vyk_HdlType::BitVector(width);
    return Const::Create(Vyk_HdlConst(std::string(static_cast<size_t>(width), bit), type), memory->GetSourceInfo(),
                         memory->GetBlock());
}

// The highest rank stands in the leftmost lane.
Vyk_Edge_Ptr Vyk_AsymetricRamChecker::PortDataIn(const Vyk_AsymmetricPortPair& pair) const {
    std::vector<Vyk_Edge_Ptr> parts;
    for (auto it = pair.writes.rbegin(); it != pair.writes.rend(); ++it) parts.push_back(it->write->GetDataInput());
    return Join(parts, m_writeCollector.GetMemory()->GetSourceInfo());
}

void Vyk_AsymetricRamChecker::ConnectDataOut(Vyk_Inst* instance, const std::string& pin,
                                             const Vyk_AsymmetricPortPair& pair) const {
    const long width = pair.WordCount() * DataWidth();
    Vyk_Edge* memory = m_writeCollector.GetMemory();
    const Vyk_SourceInfo::Pointer src = memory->GetSourceInfo();
    const Vyk_Edge_Ptr wide =
        memory->GetBlock()->CreateEdge(memory->GetName() + "_out", Vyk_HdlType::BitVector(width), src);
    if (Vyk_Port* port = instance->GetOutPortByName(pin)) wide->ConnectToPort(port);
    long high = width - 1;
    for (auto it = pair.readGroup->rbegin(); it != pair.readGroup->rend(); ++it, high -= DataWidth()) {
        const Vyk_Edge_Ptr data = it->read->GetDataOutput();
        const Vyk_Edge_Ptr lane = Slice::Create(wide, high, high - DataWidth() + 1, src, true);
        it->read->DisconnectNodeWithoutDelete();
        if (data) Vyk_Edge_Utility::JoinCopy(lane, data, false);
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
        const Vyk_Edge_Ptr writeEnable = pair.WriteEnablePin(m_writeCollector.GetMemory()->GetSourceInfo());
        ConnectPin(instance, ram->GetNameWe(port),
                   writeEnable ? writeEnable : (IsReadOnly() ? ConstantBits('0', 1) : Vyk_Edge_Ptr()));
        ConnectPin(instance, ram->GetNameEn(port), pair.ramEnable);
        if (pair.HasWrites()) ConnectPin(instance, ram->GetNameDin(port), PortDataIn(pair));
        else if (IsReadOnly())
            ConnectPin(instance, ram->GetNameDin(port), ConstantBits('0', pair.WordCount() * DataWidth()));
        if (pair.readGroup) ConnectDataOut(instance, ram->GetNameDout(port), pair);
    }
}

void Vyk_AsymetricRamChecker::DisconnectOldWrites() const {
    for (const auto& entry : m_writeCollector.GetPorts())
        for (const Vyk_CompactSliceElement& element : entry.second) element.write->DisconnectNodeWithoutDelete();
}

Vyk_RAMUtilAsymetric::Vyk_RAMUtilAsymetric(const Vyk_AsymetricRamChecker& checker, Vyk_Edge* memory, int origDepth)
    : m_checker(checker) {
    SetMemory(memory);
    SetOrigWidth(Vyk_Prop::ORIG_WIDTH.Integer(memory, 0));
    SetDepth(origDepth, 0);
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
