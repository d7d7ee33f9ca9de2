/*
 * Describes memory ports by keys that can be ordered, so that ports agreeing in the fields chosen
 * by the mask fall together in a map. A constructor takes the variable address parts and Build
 * reads the other fields from the port and the logic around it; BuildAddress later turns the parts
 * back into an address signal. The free functions at the end work out data slices, write
 * conditions and ranks, and tell whether the ranks of a set form one unbroken range.
 */
#include "simplif/vykcompactslicekey.h"

#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "util/vykutil.h"

using namespace Vyk_HdlOperator;

namespace {
const char* const kSource = "simplif/vykcompactmemwritesslice";
const char* const kRevision = "1.0";

// Present signals sort before absent ones; two present ones by name, and
// signals of one name by identity, so that distinct signals never share a
// key.
int CompareSignals(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    // Two absent signals compare equal, so a field that the mask leaves out never separates two
    // keys.
    if (!a || !b) return a ? -1 : (b ? 1 : 0);
    const int byName = a->GetName().compare(b->GetName());
    if (byName != 0) return byName;
    return a->GetId() < b->GetId() ? -1 : (a->GetId() > b->GetId() ? 1 : 0);
}

int CompareNodes(const Vyk_Node* a, const Vyk_Node* b) {
    if (!a || !b) return a ? -1 : (b ? 1 : 0);
    // The order rests on names and ids, not on pointer values.
    const int byName = a->GetHierName().compare(b->GetHierName());
    if (byName != 0) return byName;
    return a->GetId() < b->GetId() ? -1 : (a->GetId() > b->GetId() ? 1 : 0);
}

int CompareParts(const std::vector<Vyk_Edge_Ptr>& a, const std::vector<Vyk_Edge_Ptr>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int c = CompareSignals(a[i], b[i])) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Vyk_Edge_Ptr ConstDriven(const Vyk_Edge_Ptr& edge) {
    // Gives back the signal itself, not the constant node, and null when anything else drives it.
    return Vyk_SoleDriver<const Const>(edge.get()) ? edge : Vyk_Edge_Ptr();
}

// The single reader of a signal, or null.
Base* SingleReader(const Vyk_Edge_Ptr& edge) {
    // Exactly one destination port is required. A read whose data also goes elsewhere therefore
    // gets no aggregate or multiplexer in its key, and a rule that replaces the reader cannot take
    // the data from another user.
    if (!edge || edge->GetNbDstPorts() != 1) return nullptr;
    return dynamic_cast<Base*>(edge->GetDstPort(0)->GetNode());
}

// Does not return, so after calling it Build can count on having either a clocked write or a read.
// The message falls back on the element's own name when it has no output signal.
[[noreturn]] void AsynchronousWrite(const MemoryElement& element) {
    const Vyk_Edge_Ptr out = element.GetOutput();
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Error(
            "Unit <%s> : The conversion of memory element <%s> to macro RAM failed, because the memory write is "
            "asynchronous. Please review the Cavrin resources documentation and the VYK user manual for coding "
            "guidelines or check the warning messages in the log file about unconnected clocks.\n",
            element.GetBlock() ? element.GetBlock()->GetName().c_str() : "",
            (out ? out->GetName() : element.GetName()).c_str());
    ExitToSession(2);
}
}  // namespace

Vyk_CompactSliceKey::Vyk_CompactSliceKey(const Vyk_Edge_Ptr& address, uint32_t mask, MemoryElement* element) {
    if ((mask & KEY_ADDRESS) && address) {
        // The whole address becomes a single part, taken behind its conversions, so ports that
        // convert the same signal separately still share a key.
        addressParts.push_back(TraceThroughConversions(address));
        addressName = "/" + addressParts.back()->GetName();
    }
    Build(mask, element);
}

Vyk_CompactSliceKey::Vyk_CompactSliceKey(Aggregate* address, uint32_t mask, MemoryElement* element) {
    if (mask & KEY_ADDRESS) SetAddressParts(address);
    Build(mask, element);
}

void Vyk_CompactSliceKey::SetAddressParts(const Aggregate* aggregate) {
    addressParts.clear();
    addressName.clear();
    // With fewer than two inputs nothing is left once the rank is taken off. The parts stay empty
    // and BuildAddress then returns null.
    if (!aggregate || aggregate->GetNbInputs() < 2) return;
    // A flattened design reads one address through a conversion of its own
    // per port: the parts are the bits the conversions carry.
    for (int i = 0; i + 1 < aggregate->GetNbInputs(); ++i) {
        const Vyk_Edge_Ptr part = TraceThroughConversions(aggregate->GetInput(i));
        addressParts.push_back(part);
        // Inputs hi, lo and a rank constant give the name "/hi/lo". The name is only a first
        // comparison; operator< goes on to compare the parts themselves.
        addressName += "/" + (part ? part->GetName() : std::string());
    }
}

// Each field set here gets either its value or its neutral default, so keys built with one mask
// are comparable. The address parts are not touched; the constructors set them.
void Vyk_CompactSliceKey::Build(uint32_t mask, MemoryElement* element) {
    auto* write = dynamic_cast<ClockedMemoryWrite*>(element);
    auto* read = dynamic_cast<MemoryRead*>(element);
    clock = (write && (mask & KEY_CLOCK)) ? write->GetClockInput() : Vyk_Edge_Ptr();
    if (!write && !read) AsynchronousWrite(*element);
    const Vyk_Edge_Ptr data = write ? write->GetDataInput() : read->GetDataOutput();
    const Vyk_Edge_Ptr address = element->GetAddressInput();
    dataWidth = (mask & KEY_DATA_WIDTH) ? Vyk_HdlType::WidthOf(data) : 0;
    addressWidth = (mask & KEY_ADDRESS_WIDTH) ? Vyk_HdlType::WidthOf(address) : 0;

    addressPrefix.Reset();
    addressSuffix.Reset();
    const auto* aggregate = Vyk_SoleDriver<const Aggregate>(address.get());
    // Only a constant first or last input counts. An address not driven solely by an aggregate, or
    // one with a variable at that end, leaves the field null.
    if (aggregate && (mask & KEY_ADDRESS_PREFIX)) addressPrefix = ConstDriven(aggregate->GetInput(0));
    if (aggregate && (mask & KEY_ADDRESS_SUFFIX))
        addressSuffix = ConstDriven(aggregate->GetInput(aggregate->GetNbInputs() - 1));

    enable = (mask & KEY_ENABLE) ? element->GetEnableInput() : Vyk_Edge_Ptr();
    groupId = (mask & KEY_GROUP_ID) ? element->GetGroupId() : -1;

    ramEnable.Reset();
    writeEnable.Reset();
    // Both conditions come from one split of the enable, so they are worked out together and then
    // kept as the mask asks. They stay null for reads.
    if (write && (mask & (KEY_RAM_ENABLE | KEY_WRITE_ENABLE))) {
        Vyk_Edge_Ptr ram, we;
        Vyk_GetWriteConditions(*write, ram, we);
        if (mask & KEY_RAM_ENABLE) ramEnable = ram;
        if (mask & KEY_WRITE_ENABLE) writeEnable = we;
    }

    readOutputAggregate = nullptr;
    readOutputMux = nullptr;
    if (!read || !(mask & (KEY_READ_AGGREGATE | KEY_READ_MUX))) return;
    // Follows the data forward through at most one concatenation and then to a multiplexer. The
    // concatenation is stepped over even when the mask does not ask to record it, so the
    // multiplexer behind it is still found.
    Vyk_Edge_Ptr looked = data;
    Base* reader = SingleReader(looked);
    if (!reader) return;
    if (auto* concat = dynamic_cast<Aggregate*>(reader)) {
        looked = concat->GetOutput();
        if (mask & KEY_READ_AGGREGATE) readOutputAggregate = concat;
        reader = SingleReader(looked);
    }
    // A null reader fails both casts, so a concatenation without a single reader simply leaves the
    // multiplexer unset.
    if ((mask & KEY_READ_MUX) && (dynamic_cast<MuxCompact*>(reader) || dynamic_cast<Encoder*>(reader)))
        readOutputMux = reader;
}

Vyk_Edge_Ptr Vyk_CompactSliceKey::BuildAddress(const Vyk_SourceInfo::Pointer& src, uint64_t value,
                                               long constantWidth) const {
    if (addressParts.empty()) return Vyk_Edge_Ptr();
    std::vector<Vyk_Edge_Ptr> parts = addressParts;
    long used = 0;
    bool isSigned = false;
    for (const Vyk_Edge_Ptr& part : parts) {
        used += Vyk_HdlType::WidthOf(part);
        isSigned = isSigned || Base::TypeOf(part).GetSign() == Vyk_HdlType::SIGNED;
    }
    // The constant becomes the last part and adds to the width: a 5-bit part with value 6 in 3
    // bits gives an 8-bit address ending in 110.
    if (constantWidth > 0) {
        const Vyk_HdlType type = Vyk_HdlType::BitVector(constantWidth, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
        const Vyk_Edge_Ptr constant =
            Const::Create(Vyk_HdlConst::FromInteger(static_cast<int64_t>(value), type), src, parts.front()->GetBlock());
        parts.push_back(constant);
        used += constantWidth;
    }
    // A single part needs no new node and keeps its own type.
    if (parts.size() == 1) return parts.front();
    const Vyk_HdlType type =
        Vyk_HdlType::BitVector(used, isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED, Vyk_HdlType::ASCENDING);
    return Aggregate::Create(parts, type, src, true);
}

// A strict order in which the first differing field decides. The loop stops at the first signal
// pair that differs, and a tie in every field makes two ports share a group. A new field must be
// compared here as well, or ports that differ only in it would be grouped together.
bool Vyk_CompactSliceKey::operator<(const Vyk_CompactSliceKey& other) const {
    if (groupId != other.groupId) return groupId < other.groupId;
    if (dataWidth != other.dataWidth) return dataWidth < other.dataWidth;
    if (addressWidth != other.addressWidth) return addressWidth < other.addressWidth;
    for (const auto& pair :
         {std::make_pair(&enable, &other.enable), std::make_pair(&clock, &other.clock),
          std::make_pair(&ramEnable, &other.ramEnable), std::make_pair(&writeEnable, &other.writeEnable),
          std::make_pair(&addressPrefix, &other.addressPrefix), std::make_pair(&addressSuffix, &other.addressSuffix)})
        if (const int c = CompareSignals(*pair.first, *pair.second)) return c < 0;
    if (const int c = CompareNodes(readOutputAggregate, other.readOutputAggregate)) return c < 0;
    if (const int c = CompareNodes(readOutputMux, other.readOutputMux)) return c < 0;
    if (addressName != other.addressName) return addressName < other.addressName;
    // Different signals can carry the same name, so equal address names are settled by the
    // identity of each part.
    return CompareParts(addressParts, other.addressParts) < 0;
}

Vyk_DataSlice::Vyk_DataSlice(const Vyk_Edge_Ptr& data) : signal(data) {
    const Base* driver = Vyk_SoleDriver<Vyk_HdlOperator::Base>(data.get());
    if (const auto* slice = dynamic_cast<const Slice*>(driver)) {
        base = slice->GetBase();
        left = slice->GetLeft();
        right = slice->GetRight();
    } else if (const auto* index = dynamic_cast<const Index*>(driver)) {
        base = index->GetBase();
        // An index is a slice of one bit, so both bounds are equal and GetLength gives 1.
        left = right = index->GetIndex();
    } else {
        // Without a slice the signal stands for itself: 8 bits give left 7 and right 0, and base
        // stays null.
        left = Vyk_HdlType::WidthOf(data) - 1;
        right = 0;
    }
}

std::string Vyk_DataSlice::GetName() const {
    if (base) return base->GetName() + "[" + std::to_string(left) + ":" + std::to_string(right) + "]";
    return signal ? signal->GetName() : std::string();
}

bool Vyk_GetWriteConditions(const ClockedMemoryWrite& write, Vyk_Edge_Ptr& ramEnable, Vyk_Edge_Ptr& writeEnable) {
    if (!write.GetEnables(ramEnable, writeEnable, true)) return false;
    // Brings both forms of one condition to the same key: RAM enable sel with a constant-one write
    // enable becomes write enable sel alone. Without a RAM enable, a constant-one write enable
    // stays as it is.
    if (ramEnable && IsConstantOne(writeEnable)) {
        writeEnable = ramEnable;
        ramEnable.Reset();
    }
    return true;
}

int64_t Vyk_GetConstRank(const Const& constant) {
    const std::string text = constant.GetConst().GetText();
    uint64_t value = 0;
    // Shifts the bits in from the left, so "101" goes 1, 2, 5. A character other than '1' counts
    // as 0.
    for (char bit : text) value = (value << 1) | (bit == '1' ? 1u : 0u);
    return static_cast<int64_t>(value);
}

bool Vyk_GetGroupRankRange(const Vyk_CompactSliceSet& set, Vyk_HdlRange& range) {
    range = Vyk_HdlRange();
    if (set.empty()) return false;
    const int64_t first = set.begin()->rank;
    const int64_t last = set.rbegin()->rank;
    // Ranks in the set are distinct and sorted, so the span equals the size only when there is no
    // gap: 4, 5, 6, 7 spans 4 for 4 ports, while 4, 5, 7 spans 4 for 3 and is refused.
    if (last - first + 1 != static_cast<int64_t>(set.size())) return false;
    range = Vyk_HdlRange::Bracketed(static_cast<long>(first), static_cast<long>(last));
    return true;
}

bool Vyk_GetGroupDataRange(const Vyk_CompactSliceSet& set, Vyk_HdlRange& range) {
    Vyk_HdlRange ranks;
    // A lone port filed whole has rank -1 and passes the range test above, so the negative bound
    // is refused here.
    if (!Vyk_GetGroupRankRange(set, ranks) || ranks.GetLeft() < 0) {
        range = Vyk_HdlRange();
        return false;
    }
    long width = -1;
    for (const Vyk_CompactSliceElement& element : set) {
        if (!element.write) return false;
        const long w = Vyk_HdlType::WidthOf(element.write->GetDataInput());
        // Bounds are computed as rank times width, which holds only if all the slices are equally
        // wide. The -1 start lets the first write set the width.
        if (width >= 0 && w != width) return false;
        width = w;
    }
    // Ranks 2 to 3 of 8-bit slices cover positions 16 to 31: 8 * 2 and 8 * (3 + 1) - 1.
    const long left = width * ranks.GetLeft();
    const long right = width * (ranks.GetRight() + 1) - 1;
    range = Vyk_HdlRange::Bracketed(left, right);
    return true;
}
