// The description of a memory port that the port rules group by, chosen
// field by field by a key mask, and the ports filed under it.
#ifndef VYK_SIMPLIF_VYKCOMPACTSLICEKEY_H
#define VYK_SIMPLIF_VYKCOMPACTSLICEKEY_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykmemoryfullrange.h"
#include "netlist/vyksourceinfo.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Key mask bits: which fields a key holds and how ports are filed.
enum Vyk_CompactKeyMask : uint32_t {
    KEY_GROUP_ID = 0x1,
    KEY_CLOCK = 0x2,
    KEY_ENABLE = 0x4,
    KEY_ADDRESS = 0x8,
    KEY_RAM_ENABLE = 0x10,
    KEY_WRITE_ENABLE = 0x20,
    KEY_DATA_WIDTH = 0x40,
    KEY_ADDRESS_WIDTH = 0x80,
    KEY_ADDRESS_PREFIX = 0x100,
    KEY_ADDRESS_SUFFIX = 0x200,
    KEY_READ_AGGREGATE = 0x400,
    KEY_READ_MUX = 0x800,
    KEY_RANK_AS_WIDE_AS_DATA = 0x1000,
    KEY_FILE_UNSLICED = 0x2000
};

// One port under a key: a write or a read, and the rank of the bits it
// addresses inside a word (-1 for a port filed whole).
struct Vyk_CompactSliceElement {
    Vyk_HdlOperator::ClockedMemoryWrite* write = nullptr;
    Vyk_HdlOperator::MemoryRead* read = nullptr;
    int64_t rank = -1;
    Vyk_HdlOperator::Const* rankConstant = nullptr;

    bool operator<(const Vyk_CompactSliceElement& other) const { return rank < other.rank; }
};

// At most one port per rank, in rank order.
typedef std::set<Vyk_CompactSliceElement> Vyk_CompactSliceSet;

class Vyk_CompactSliceKey {
public:
    Vyk_CompactSliceKey() = default;
    // Keys of an unsliced port: the whole address is the variable part.
    Vyk_CompactSliceKey(const Vyk_Edge_Ptr& address, uint32_t mask, Vyk_HdlOperator::MemoryElement* element);
    // Keys of a sliced port: every address input but the last (the rank).
    Vyk_CompactSliceKey(Vyk_HdlOperator::Aggregate* address, uint32_t mask, Vyk_HdlOperator::MemoryElement* element);

    // Fills the fields the mask asks for. An asynchronous write ends the
    // synthesis session: the memory cannot become a RAM.
    void Build(uint32_t mask, Vyk_HdlOperator::MemoryElement* element);
    void SetAddressParts(const Vyk_HdlOperator::Aggregate* aggregate);
    // The variable address part followed, when constantWidth > 0, by a
    // new constant of that width holding value: the parts themselves when
    // there is one, else their concatenation.
    Vyk_Edge_Ptr BuildAddress(const Vyk_SourceInfo::Pointer& src, uint64_t value, long constantWidth) const;

    bool operator<(const Vyk_CompactSliceKey& other) const;

    int groupId = -1;
    Vyk_Edge_Ptr enable;
    Vyk_Edge_Ptr ramEnable;
    Vyk_Edge_Ptr writeEnable;
    Vyk_Edge_Ptr clock;
    Vyk_Edge_Ptr addressPrefix;
    Vyk_Edge_Ptr addressSuffix;
    long dataWidth = 0;
    long addressWidth = 0;
    Vyk_HdlOperator::Aggregate* readOutputAggregate = nullptr;
    Vyk_HdlOperator::Base* readOutputMux = nullptr;
    std::vector<Vyk_Edge_Ptr> addressParts;
    std::string addressName;
};

// What drives a data signal: a Slice, an Index, or neither, with the bits
// it stands for in its base.
struct Vyk_DataSlice {
    explicit Vyk_DataSlice(const Vyk_Edge_Ptr& data);

    Vyk_Edge_Ptr signal;
    Vyk_Edge_Ptr base;
    long left = 0;
    long right = 0;
    long GetLength() const { return (left > right ? left - right : right - left) + 1; }
    // "base[left:right]", or the signal's own name without a base.
    std::string GetName() const;
};

// The RAM enable and the write enable of a write as the port rules group
// writes by them: the enable as ClockedMemoryWrite::GetEnables splits it,
// except that a write enable that always writes adds no condition. "sel ?
// '1' : '0'", how a front end writes "if (sel)", writes whenever sel is
// on: its write enable is sel and it has no RAM enable. False when the
// write has no enable.
bool Vyk_GetWriteConditions(const Vyk_HdlOperator::ClockedMemoryWrite& write, Vyk_Edge_Ptr& ramEnable,
                            Vyk_Edge_Ptr& writeEnable);

// The rank of a rank constant: its bits read as an unsigned number. An
// address counts words from the memory's left bound, so a rank counts bit
// positions from the word's left bound whatever the data range's direction
// or sign.
int64_t Vyk_GetConstRank(const Vyk_HdlOperator::Const& constant);

// [first rank : last rank] when the set's ranks are consecutive, else null.
bool Vyk_GetGroupRankRange(const Vyk_CompactSliceSet& set, Vyk_HdlRange& range);
// For writes whose data slices all have one length w and whose ranks are
// consecutive: the word positions [w*first : w*(last+1)-1] they cover.
bool Vyk_GetGroupDataRange(const Vyk_CompactSliceSet& set, Vyk_HdlRange& range);

#endif
