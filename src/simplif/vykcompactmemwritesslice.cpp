/*
 * Groups a memory's ports by address without the constant at its low end, the rank, and joins
 * one-bit writes at neighbouring ranks into writes of a byte or a whole word. CollectPorts reads
 * the memory's shape once and FilePort puts each port into a set under a key whose fields
 * m_keyMask selects. Compact then checks each group, and CreateMergedWrite builds the address,
 * joins the data through Merge and adds the new write. Shape, groups and duplicates persist
 * between calls, so Clear must come before another memory is collected.
 */
#include "simplif/vykcompactmemwritesslice.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykcompactmemwritesslice";
const char* const kRevision = "1.0";

const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);

// A memory written with byte enables that a rule has judged unsuitable
// ("NO") keeps its ports whole from then on.
bool AllowsSlicing(const Vyk_Edge* memory) {
    return !Vyk_Prop::BYTEWREN.IsSet(memory) || StrEqualNoCase(Vyk_Prop::BYTEWREN.Text(memory), "yes");
}

std::string NameOf(const Vyk_Edge_Ptr& edge) { return edge ? edge->GetName() : std::string(); }

// The rules know memories of one or two ranges (bits, or words), whose
// positions are the memory signal's bits.
bool IsModelledShape(const Vyk_MemoryFullRange& shape, const Vyk_Edge* memory) {
    if (shape.GetDimension() != 1 && shape.GetDimension() != 2) {
        Status("Aborting GetAddressRange....\n");
        return false;
    }
    // The two ranges must account for every bit of the signal: 16 words of 8 bits need a signal of
    // 128 bits.
    return shape.GetAddressRange().GetLength() * shape.GetDataRange().GetLength() ==
           memory->GetHdlType().GetCardinalityStatic();
}
}  // namespace

std::vector<Vyk_Port*> Vyk_CompactWriteBySlice::SourcePorts() const {
    return GetMemory() ? GetMemory()->GetSrcPorts() : std::vector<Vyk_Port*>();
}

std::vector<Vyk_Port*> Vyk_CompactWriteBySlice::ReaderPorts() const {
    return GetMemory() ? GetMemory()->GetDstPorts() : std::vector<Vyk_Port*>();
}

void Vyk_CompactWriteBySlice::Collect() { CollectPorts(SourcePorts()); }

// The shape is cleared with the groups, because CollectPorts parses it again only when its
// dimension is 0.
void Vyk_CompactWriteBySlice::Clear() {
    m_ports.clear();
    m_duplicates.clear();
    m_shape.Clear();
    m_shapeOk = false;
}

// Groups are added to, not replaced, so several port lists of one memory can be collected one
// after another. A shape the rules do not know leaves the groups empty.
void Vyk_CompactWriteBySlice::CollectPorts(const std::vector<Vyk_Port*>& ports) {
    if (!GetMemory()) return;
    if (m_shape.GetDimension() == 0) {
        m_shape.ParseFullRangeProperty(GetMemory());
        m_shapeOk = IsModelledShape(m_shape, GetMemory());
    }
    if (!m_shapeOk) return;
    for (Vyk_Port* port : ports) {
        auto* element = dynamic_cast<MemoryElement*>(port->GetNode());
        if (element && element->GetAddressInput()) FilePort(element);
    }
}

void Vyk_CompactWriteBySlice::FilePort(MemoryElement* element) {
    const Vyk_Edge_Ptr address = element->GetAddressInput();
    auto* aggregate = Vyk_SoleDriver<Aggregate>(address.get());
    Const* rank = nullptr;
    if (aggregate && aggregate->GetNbInputs() >= 2 && AllowsSlicing(GetMemory())) {
        // The rank must be the last input of the concatenation, the low end of the address: in
        // {row, column, constant} the constant is the rank, and row and column remain to form the
        // key.
        rank = Vyk_SoleDriver<Const>(aggregate->GetInput(aggregate->GetNbInputs() - 1).get());
        // Under this mask bit a constant of another width is not taken as a rank, and the port is
        // handled as unsliced.
        if (rank && (m_keyMask & KEY_RANK_AS_WIDE_AS_DATA) &&
            Vyk_HdlType::WidthOf(rank->GetOutput()) != m_shape.GetDataRange().GetCardinality())
            rank = nullptr;
    }
    if (!rank && !(m_keyMask & KEY_FILE_UNSLICED)) return;

    Vyk_CompactSliceElement filed;
    filed.write = dynamic_cast<ClockedMemoryWrite*>(element);
    filed.read = dynamic_cast<MemoryRead*>(element);
    // An unsliced port gets rank -1, which CompactGroup tests to leave its group alone.
    filed.rank = rank ? Vyk_GetConstRank(*rank) : -1;
    filed.rankConstant = rank;
    const Vyk_CompactSliceKey key =
        rank ? Vyk_CompactSliceKey(aggregate, m_keyMask, element) : Vyk_CompactSliceKey(address, m_keyMask, element);
    // An element that the set refuses is missing from it. Its key is remembered, since a merge of
    // the set alone would overlook that port.
    if (!m_ports[key].insert(filed).second) m_duplicates.insert(key);
}

bool Vyk_CompactWriteBySlice::HasDuplicateRank(const Vyk_CompactSliceKey& key) const {
    return m_duplicates.count(key) != 0;
}

std::vector<ClockedMemoryWrite*> Vyk_CompactWriteBySlice::WritesOf(const Vyk_CompactSliceSet& set) const {
    std::vector<ClockedMemoryWrite*> writes;
    for (const Vyk_CompactSliceElement& element : set)
        if (element.write) writes.push_back(element.write);
    return writes;
}

// Reads are not looked at, so a set without writes passes.
bool Vyk_CompactWriteBySlice::AllWritesConnected(const Vyk_CompactSliceSet& set) const {
    for (const ClockedMemoryWrite* write : WritesOf(set))
        if (!write->ControlPinsConnected()) return false;
    return true;
}

void Vyk_CompactWriteBySlice::Report() {
    Status("\n\n");
    for (const auto& entry : m_ports) PrintReport(entry.first, entry.second);
}

// Key fields outside the mask take no part in the grouping and are not printed; the constant and
// read output parts are printed whenever they are set.
void Vyk_CompactWriteBySlice::PrintReport(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set) const {
    Status("Report for " + (GetMemory() ? GetMemory()->GetName() : std::string()) + "\n");
    std::string line = "[ Key:";
    if (m_keyMask & KEY_GROUP_ID) line += " Group_id is '" + std::to_string(key.groupId) + "'";
    if (m_keyMask & KEY_CLOCK) line += " Clock is '" + NameOf(key.clock) + "'";
    if (m_keyMask & KEY_ENABLE) line += " Enable is '" + NameOf(key.enable) + "'";
    if (m_keyMask & KEY_RAM_ENABLE) line += " RamEnable is '" + NameOf(key.ramEnable) + "'";
    if (m_keyMask & KEY_WRITE_ENABLE) line += " WriteEnable is '" + NameOf(key.writeEnable) + "'";
    if (m_keyMask & KEY_DATA_WIDTH) line += " DataWidth is '" + std::to_string(key.dataWidth) + "'";
    if (m_keyMask & KEY_ADDRESS_WIDTH) line += " AddressWidth is '" + std::to_string(key.addressWidth) + "'";
    if (key.addressPrefix) line += " PrefixConst is '" + NameOf(key.addressPrefix) + "'";
    if (key.addressSuffix) line += " SuffixConst is '" + NameOf(key.addressSuffix) + "'";
    if (key.readOutputAggregate) line += " ReadOutputConcat is '" + key.readOutputAggregate->GetHierName() + "'";
    if (key.readOutputMux) line += " ReadOutputMux is '" + key.readOutputMux->GetHierName() + "'";
    if (m_keyMask & KEY_ADDRESS) {
        line += " address is '";
        for (size_t i = 0; i < key.addressParts.size(); ++i) line += (i == 0 ? "" : "&") + NameOf(key.addressParts[i]);
        line += "'";
    }
    Status(line + " ]\n");
    Status("[Element :");
    for (const Vyk_CompactSliceElement& element : set) {
        std::string text = element.write ? "- Write Port:" : "- Read  Port:";
        // An element without a write is taken to be a read, so one of its two pointers must be
        // set.
        const Vyk_Edge_Ptr data = element.write ? element.write->GetDataInput() : element.read->GetDataOutput();
        text += " (Rank: " + std::to_string(element.rank) + ", Data: " + Vyk_DataSlice(data).GetName();
        if (element.write) {
            if (element.write->GetEnableInput()) text += " ClkEna: " + NameOf(element.write->GetEnableInput());
            Vyk_Edge_Ptr ram, we;
            element.write->GetEnables(ram, we, true);
            if (ram) text += ", RamEnable: " + NameOf(ram);
            if (we) text += ", WriteEnable: " + NameOf(we);
        }
        Status(text + ")\n");
    }
    Status("]\n\n");
}

void Vyk_CompactWriteBySlice::Compact() {
    if (!m_shapeOk) return;
    // Merging changes the netlist but not m_ports, so the walk over the groups stays valid.
    for (const auto& entry : m_ports) CompactGroup(entry.first, entry.second);
}

void Vyk_CompactWriteBySlice::CompactGroup(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set) {
    const Vyk_HdlRange data = m_shape.GetDataRange();
    const long length = data.GetLength();
    // A rank counts bits of word "address part" only when the word is a
    // power of two wide: otherwise {word, rank} lands in another word.
    if (key.dataWidth != 1 || HasDuplicateRank(key) || !AllWritesConnected(set) || !IsPowerOfTwo(length)) return;
    if (set.empty() || set.begin()->rank < 0) return;
    const long n = static_cast<long>(set.size());
    // Without duplicates, as many ranks as the word has bits, running from 0 to length - 1, means
    // that every bit is written: 8 writes at ranks 0 to 7 fill a word of 8. The merged write then
    // needs no constant in its address, hence the constant width of 0.
    if (n > 1 && n == length && set.begin()->rank == 0 && set.rbegin()->rank == length - 1) {
        if (MayMoveWritesLast(WritesOf(set))) CreateMergedWrite(key, set, data, 0, 0);
        // A full word that may not move last is not tried again byte by byte.
        return;
    }
    CompactBytes(key, set);
}

void Vyk_CompactWriteBySlice::CompactBytes(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set) {
    const Vyk_HdlRange data = m_shape.GetDataRange();
    const long length = data.GetLength();
    const long byte = 8;
    if (length != 16 && length != 32 && length != 64) return;
    // The group must start on a byte boundary and hold a multiple of 8 writes, but it may still
    // contain incomplete bytes, which the loop below passes over.
    if (static_cast<long>(set.size()) % byte != 0 || set.begin()->rank % byte != 0) return;
    const Vyk_HdlRange byteRange = Vyk_HdlRange::OfWidth(byte, data.GetDirection());
    // Ranks may leave gaps: each byte is merged only when all its bits are
    // written, and takes the index of the bits it holds.
    std::map<int64_t, Vyk_CompactSliceSet> bytes;
    // In a word of 32 bits, ranks 8 to 15 and 20 to 27 pass the tests above with 16 writes. Byte 1
    // gets 8 of them, bytes 2 and 3 get 4 each, so only byte 1 is merged.
    for (const Vyk_CompactSliceElement& element : set) bytes[element.rank / byte].insert(element);
    for (const auto& entry : bytes) {
        // The write order is asked for each byte on its own, so one refused byte does not hold
        // back the others.
        if (static_cast<long>(entry.second.size()) != byte || !MayMoveWritesLast(WritesOf(entry.second))) continue;
        // The byte index replaces the rank in the address. A word of 32 bits has 4 bytes, so the
        // index takes 2 bits.
        CreateMergedWrite(key, entry.second, byteRange, static_cast<uint64_t>(entry.first), IntSupLog2(length / byte));
    }
}

// Every element must be a write, as its data input is read without a test. One signed input makes
// the merged data signed.
Vyk_Edge_Ptr Vyk_CompactWriteBySlice::Merge(const Vyk_CompactSliceSet& set, const Vyk_HdlRange& range,
                                            const Vyk_SourceInfo::Pointer& src) {
    std::vector<Vyk_Edge_Ptr> data;
    bool isSigned = false;
    // Rank 0 is the word's leftmost bit, and input 0 of an Aggregate its
    // leftmost element, whatever the direction of the data range.
    for (const Vyk_CompactSliceElement& element : set) {
        data.push_back(element.write->GetDataInput());
        isSigned = isSigned || Base::TypeOf(data.back()).GetSign() == Vyk_HdlType::SIGNED;
    }
    const Vyk_HdlType type(range, isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED);
    const Vyk_Edge_Ptr merged = Aggregate::Create(data, type, src, false);
    if (!merged) return merged;
    // The old writes are cut off only once the joined data exists; a null result leaves them
    // connected.
    for (const Vyk_CompactSliceElement& element : set) GetMemory()->DisconnectFromPort(element.write->GetOutputPort());
    return merged;
}

// Returns false when a part is missing or a node cannot be made. The result covers the bits of the
// set, in the shape given by range, at the index given by value.
bool Vyk_CompactWriteBySlice::CreateMergedWrite(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& set,
                                                const Vyk_HdlRange& range, uint64_t value, long constantWidth,
                                                const Vyk_Edge_Ptr& enable) {
    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    if (GetDebugLevel() != 0) Status("Vyk_CompactWriteBySlice on: \n");
    // An enable passed by the caller takes precedence over the one shared by the group.
    const Vyk_Edge_Ptr writeEnable = enable ? enable : key.enable;
    const Vyk_Edge_Ptr address = key.BuildAddress(src, value, constantWidth);
    // These parts are checked before Merge, because Merge disconnects the old writes and nothing
    // here connects them again.
    if (!address || !writeEnable || !key.clock) return false;
    const Vyk_Edge_Ptr data = Merge(set, range, src);
    if (!data) return false;
    const ClockedMemoryWrite* first = set.empty() ? nullptr : set.begin()->write;
    const Vyk_Edge_Ptr memory(GetMemory());
    if (!ClockedMemoryWrite::Create(address, writeEnable, data, key.clock, memory, src)) return false;
    // The new write is looked up as the memory's last source port, so no other driver may be added
    // between its creation and this line.
    auto* created =
        dynamic_cast<ClockedMemoryWrite*>(GetMemory()->GetSrcPort(GetMemory()->GetNbSrcPorts() - 1)->GetNode());
    // The write of the lowest rank passes on its process, order and group id, so that a later pass
    // keyed by group id files the merged write with its old group.
    if (created && first) {
        created->SetProcessId(first->GetProcessId());
        created->SetStatementOrder(first->GetStatementOrder());
        created->SetGroupId(first->GetGroupId());
    }
    return true;
}
