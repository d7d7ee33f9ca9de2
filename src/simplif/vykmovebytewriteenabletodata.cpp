/*
 * Moves write enables of memory lanes out of the write port and into the data, so that a lane
 * whose enable is 0 writes back what the memory already holds. Compact checks each group of writes
 * and picks the form: MoveAsymmetric rewrites every write at its own address, while MoveSymmetric
 * reads the whole word once and ends in one merged write. Groups, keys and the write-order checks
 * come from the base class.
 */
#include "simplif/vykmovebytewriteenabletodata.h"

#include "netlist/vykedge.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykmovebytewriteenabletodata";
const char* const kRevision = "1.0";

const Vyk_StatusWriter Status(kSource, __LINE__, kRevision);

Vyk_Edge_Ptr One(Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    return Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), src, block);
}

// The write enable alone: data input 1 of "ram enable ? we : '0'" (sel of
// "sel ? '1' : '0'"), or the whole enable when it does not split.
Vyk_Edge_Ptr WriteEnableOf(const ClockedMemoryWrite& write) {
    Vyk_Edge_Ptr ram, we;
    Vyk_GetWriteConditions(write, ram, we);
    return we;
}
}  // namespace

void Vyk_MoveByteWriteEnableToData::Compact() {
    // A memory with a single dimension has data length 1 and so stops here as well.
    if (!HasModelledShape() || GetShape().GetDataRange().GetLength() < 8) return;
    const long length = GetShape().GetDataRange().GetLength();
    for (const auto& entry : GetPorts()) {
        const Vyk_CompactSliceSet& group = entry.second;
        // A group of fewer than two writes ends the whole pass, not just this turn of the loop, so
        // groups that follow stay as they are.
        if (group.size() < 2) {
            GetMemory()->AddPropertyString(Vyk_Prop::BYTEWREN, "NO");
            return;
        }
        // Two writes of equal rank would target the same lane, where their order matters, so such
        // a group is left alone.
        if (HasDuplicateRank(entry.first) || !AllWritesConnected(group) || !WritesWithinWord(group) ||
            !GroupOwnsItsBits(WritesOf(group)))
            continue;
        Vyk_HdlRange covered;
        const bool consecutive = Vyk_GetGroupDataRange(group, covered);
        // Four 8-bit lanes of ranks 0 to 3 cover a 32-bit word; with one of them absent the group
        // takes the asymmetric way.
        const bool coversWord = consecutive && covered.GetLength() == length && covered.GetLength() != 1;
        // Lanes that cover the word under enables of their own and no RAM
        // enable they share stay lanes: RAM inference makes them one port
        // with a write enable per lane, as it does lanes written
        // "wen[k] ? '1' : '0'", where each lane's enable is a RAM enable of
        // its own. A read-modify-write would need a read at the write
        // address, which a block RAM does not have.
        if (!coversWord) {
            MoveAsymmetric(entry.first, group);
        } else if (entry.first.ramEnable) {
            MoveSymmetric(entry.first, group);
        }
    }
}

bool Vyk_MoveByteWriteEnableToData::WritesWithinWord(const Vyk_CompactSliceSet& group) const {
    const long length = GetShape().GetDataRange().GetLength();
    long width = -1;
    for (const Vyk_CompactSliceElement& element : group) {
        if (!element.write || !element.rankConstant || element.rank < 0) return false;
        const long w = Vyk_HdlType::WidthOf(element.write->GetDataInput());
        const long k = Vyk_HdlType::WidthOf(element.rankConstant->GetOutput());
        // For a 32-bit word and 8-bit lanes the rank constant must have 2 bits, as 8 << 2 is 32. A
        // 3-bit rank gives 64 and fails, because its top bit would choose between words. The bound
        // on k is tested before the shift to keep the shift count small.
        if ((width >= 0 && w != width) || k > 30 || (w << k) != length) return false;
        width = w;
    }
    return true;
}

Vyk_Edge_Ptr Vyk_MoveByteWriteEnableToData::RamEnableOf(const Vyk_CompactSliceKey& key,
                                                        const Vyk_SourceInfo::Pointer& src) const {
    // Without a RAM enable in the key the port gets a constant 1 and writes on every clock; the
    // multiplexer in the data then decides whether the content changes.
    return key.ramEnable ? key.ramEnable : One(GetBlock(), src);
}

// Each write keeps its address and width. Its data becomes a choice between the value read at that
// same address and the new data, and its enable shrinks to the RAM enable.
void Vyk_MoveByteWriteEnableToData::MoveAsymmetric(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& group) {
    if (GetDebugLevel() >= 2) {
        Status("Moving Byte Write to Logic (Asymetric Rule).\n");
        PrintReport(key, group);
    }
    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    const Vyk_Edge_Ptr one = One(GetBlock(), src);
    const Vyk_Edge_Ptr memory(GetMemory());
    for (const Vyk_CompactSliceElement& element : group) {
        ClockedMemoryWrite* write = element.write;
        const Vyk_Edge_Ptr data = write->GetDataInput();
        const Vyk_Edge_Ptr current = MemoryRead::Create(memory, write->GetAddressInput(), one, Base::TypeOf(data), src);
        const Vyk_Edge_Ptr chosen = MuxCompact::Create({WriteEnableOf(*write)}, {current, data}, src, false);
        // Leaving before either port is touched keeps the two changes together: a write that lost
        // its write enable without gaining the multiplexer would overwrite the lane whenever the
        // RAM is enabled.
        if (!current || !chosen) continue;
        chosen->AddPropertyString(Vyk_Prop::DO_NOT_REGROUP, "SOFT");
        chosen->ConnectToPort(write->GetInPortByName("data"));
        RamEnableOf(key, src)->ConnectToPort(write->GetEnablePort());
    }
    GetMemory()->AddPropertyString(Vyk_Prop::BYTEWREN, "YES");
}

void Vyk_MoveByteWriteEnableToData::MoveSymmetric(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& group) {
    if (GetDebugLevel() >= 2) {
        Status("Moving Byte Write to Logic (Symetric Rule).\n");
        PrintReport(key, group);
    }
    // One write made now replaces the group, so its place in the write order must be allowed to
    // change. No logic has been altered at this point, though the debug report is already out.
    if (!MayMoveWritesLast(WritesOf(group))) return;
    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    const Vyk_HdlRange range = GetShape().GetDataRange();
    const Vyk_HdlType wordType(range);
    const Vyk_Edge_Ptr address = key.BuildAddress(src, 0, 0);
    const Vyk_Edge_Ptr word =
        address ? MemoryRead::Create(Vyk_Edge_Ptr(GetMemory()), address, One(GetBlock(), src), wordType, src)
                : Vyk_Edge_Ptr();
    if (!word) return;
    for (const Vyk_CompactSliceElement& element : group) {
        ClockedMemoryWrite* write = element.write;
        const Vyk_Edge_Ptr data = write->GetDataInput();
        const long width = Vyk_HdlType::WidthOf(data);
        // Rank 2 with 8-bit lanes starts at position 16 and ends at 23. wordType turns these
        // positions into indexes of the declared range, which need not start at 0 or descend.
        const long first = static_cast<long>(element.rank) * width;
        const Vyk_Edge_Ptr old = Slice::Create(word, wordType.GetIndexAtPosition(first),
                                               wordType.GetIndexAtPosition(first + width - 1), src, false);
        const Vyk_Edge_Ptr chosen = MuxCompact::Create({WriteEnableOf(*write)}, {old, data}, src, false);
        if (chosen) chosen->ConnectToPort(write->GetInPortByName("data"));
    }
    // Runs after the loop because it takes the group's writes, whose data inputs must by then
    // carry the multiplexers. Only the RAM enable is passed, the write enables being part of the
    // data now.
    CreateMergedWrite(key, group, range, 0, 0, RamEnableOf(key, src));
}
