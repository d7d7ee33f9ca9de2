/*
 * Merges two writes that share address, clock, group id and enable selector into one write whose
 * data and enable are chosen by their own write enables. Collect files the matching writes under a
 * key, and Compact hands each key holding a pair to MergePair. MergePair first asks the base class
 * whether the merged write may stand last in the memory's order, builds the new data and enable,
 * and only then disconnects the old writes. The map holds plain pointers to the writes, so it is
 * good for one pass and is emptied by Clear.
 */
#include "simplif/vykcompactmemwritesaddr.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"

#include <algorithm>
#include <utility>

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykcompactmemwritesaddr";
const char* const kRevision = "1.0";

const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);

// A three-way comparison that gives 0 only when name and id both agree. Both signals are
// dereferenced, so a key must not hold a null one.
int CompareSignals(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    const int byName = a->GetName().compare(b->GetName());
    if (byName != 0) return byName;
    return a->GetId() < b->GetId() ? -1 : (a->GetId() > b->GetId() ? 1 : 0);
}
}  // namespace

bool MapCompactWrite_Key::operator<(const MapCompactWrite_Key& other) const {
    if (groupId != other.groupId) return groupId < other.groupId;
    if (const int c = CompareSignals(address, other.address)) return c < 0;
    if (const int c = CompareSignals(clock, other.clock)) return c < 0;
    return CompareSignals(selector, other.selector) < 0;
}

bool Vyk_CompactWriteToSameAddress::IsConstZero(const Vyk_Edge_Ptr& edge) {
    const auto* constant = Vyk_SoleDriver<const Const>(edge.get());
    return constant && constant->GetConst().GetType().GetType() == Vyk_HdlType::BIT &&
           constant->GetConst().GetBitValue() == '0';
}

void Vyk_CompactWriteToSameAddress::Collect() {
    if (!GetMemory()) return;
    for (Vyk_Port* port : GetMemory()->GetSrcPorts())
        if (auto* write = dynamic_cast<ClockedMemoryWrite*>(port->GetNode())) FileWrite(write);
}

// A write that does not fit the pattern is simply not filed, and so stays as it is.
void Vyk_CompactWriteToSameAddress::FileWrite(ClockedMemoryWrite* write) {
    MapCompactWrite_Key key;
    if (!write->ControlPinsConnected()) return;
    key.groupId = write->GetGroupId();
    key.address = write->GetAddressInput();
    key.clock = write->GetClockInput();
    const Vyk_Edge_Ptr enable = write->GetEnableInput();
    // The enable must read "selector ? write enable : '0'".
    const auto* mux = Vyk_SoleDriver<const MuxCompact>(enable.get());
    if (!mux || mux->GetNbInputs() != 2 || mux->GetNbSelectors() != 1 || !mux->ControlPinsConnected()) return;
    key.selector = mux->GetSelector(0);
    // Input 1 is passed while the selector is 1 and carries the write's own enable. Any other
    // input 0 than constant '0' could enable the write with the selector off, which the merged
    // enable would lose.
    const Vyk_Edge_Ptr writeEnable = mux->GetMuxInput(1);
    if (!writeEnable || !IsConstZero(mux->GetMuxInput(0))) return;
    m_writes[key].push_back(MapCompactWrite_Entry{write, writeEnable});
}

void Vyk_CompactWriteToSameAddress::Report() {
    Status("\n\n");
    for (const auto& entry : m_writes) PrintKey(entry.first, entry.second);
}

void Vyk_CompactWriteToSameAddress::PrintKey(const MapCompactWrite_Key& key, const MapCompactWrite_Data& data) const {
    Status("[MapCompactWrite_Key : group_id " + std::to_string(key.groupId) + " , address is " +
           key.address->GetName() + ", clock is " + key.clock->GetName() + ", selector of mux enable is " +
           key.selector->GetName() + " ]\n");
    std::string line = "[MapCompactWrite_Data :";
    for (const MapCompactWrite_Entry& entry : data)
        line += " (" + entry.write->GetHierName() + " , write enable is " + entry.writeEnable->GetName() + ")";
    Status(line + "]\n\n");
}

void Vyk_CompactWriteToSameAddress::Compact() {
    // One write has nothing to merge with, and a key with three or more is left alone, because
    // MergePair combines exactly two enables.
    for (const auto& entry : m_writes)
        if (entry.second.size() == 2) MergePair(entry.first, entry.second);
}

// The pair is taken by value, so that putting it in write order leaves the filed entries
// unchanged.
void Vyk_CompactWriteToSameAddress::MergePair(const MapCompactWrite_Key& key, MapCompactWrite_Data pair) {
    if (GetDebugLevel() != 0) {
        Status("Vyk_CompactWriteToSameAddress on: \n");
        PrintKey(key, pair);
    }
    // The later write wins when both are enabled at one edge, as the
    // memory's write order says: the merged data keeps that order.
    if (WriteOrder().TakesEffectBefore(pair[1].write, pair[0].write)) std::swap(pair[0], pair[1]);
    ClockedMemoryWrite* first = pair[0].write;
    ClockedMemoryWrite* last = pair[1].write;
    const Vyk_Edge_Ptr firstData = first->GetDataInput();
    const Vyk_Edge_Ptr lastData = last->GetDataInput();
    // Both data signals feed one multiplexer, so their widths must agree.
    if (!firstData || !lastData || Vyk_HdlType::WidthOf(firstData) != Vyk_HdlType::WidthOf(lastData)) return;
    // The merged write will stand last, so neither an older write nor one made earlier in this
    // pass may be overtaken on these bits. Refusing here leaves both writes in place.
    if (!MayMoveWritesLast({first, last}) || !NoMadeWriteMeets({first, last})) return;

    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    const long width = Vyk_HdlType::WidthOf(firstData);
    const Vyk_Edge_Ptr zero = Const::Create(
        Vyk_HdlConst(std::string(static_cast<size_t>(width), '0'), Base::TypeOf(firstData)), src, GetBlock());
    // Nested choice: with both write enables at 1 the outer multiplexer takes lastData; with only
    // the first at 1 it takes firstData. With both at 0 the data is zero, but anyEnable is 0 too,
    // so nothing is written.
    const Vyk_Edge_Ptr firstOrZero = MuxCompact::Create({pair[0].writeEnable}, {zero, firstData}, src, true);
    const Vyk_Edge_Ptr data = MuxCompact::Create({pair[1].writeEnable}, {firstOrZero, lastData}, src, true);
    const Vyk_Edge_Ptr anyEnable = OrN::Create({pair[0].writeEnable, pair[1].writeEnable}, src, false);
    const Vyk_Edge_Ptr off = Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, GetBlock());
    // The common selector gates the merged enable just as it gated the two old ones.
    const Vyk_Edge_Ptr enable = MuxCompact::Create({key.selector}, {off, anyEnable}, src, true);
    // Up to this point the old writes are still connected, so giving up costs nothing but the new
    // nodes.
    if (!data || !enable) return;

    // The merged write takes its process, statement order and group from the write that takes
    // effect first.
    const int process = first->GetProcessId();
    const int order = first->GetStatementOrder();
    const int group = first->GetGroupId();
    GetMemory()->DisconnectFromPort(first->GetOutputPort());
    GetMemory()->DisconnectFromPort(last->GetOutputPort());
    const Vyk_Edge_Ptr memory(GetMemory());
    if (!ClockedMemoryWrite::Create(key.address, enable, data, key.clock, memory, src)) return;
    if (auto* created = dynamic_cast<ClockedMemoryWrite*>(data->GetDstPort(0)->GetNode())) {
        created->SetProcessId(process);
        created->SetStatementOrder(order);
        created->SetGroupId(group);
    }
}
