/*
 * Replaces a multiplexer fed by reads of one memory with a single selected address and new reads
 * at that address. Collect files the reader ports under keys, Compact groups the filed reads by
 * the multiplexer their data reaches, and a multiplexer whose data inputs are all such groups is
 * rewritten. The groups in m_muxes point to keys held in the port map, so they are valid only
 * while that map stands. The new address and data are built before a connection of the old reads
 * is cut, so a refused multiplexer keeps its reads and its output.
 */
#include "simplif/vykcompactmultiplexedreadaddress.h"

#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"

using namespace Vyk_HdlOperator;

namespace {
// The cast relies on a key's readOutputMux being set only to a MuxCompact or an Encoder.
std::vector<Vyk_Edge_Ptr> DataInputsOf(const Base& mux) {
    if (const auto* m = dynamic_cast<const MuxCompact*>(&mux)) return m->GetMuxInputs();
    return static_cast<const Encoder&>(mux).GetInputs();
}

std::vector<Vyk_Edge_Ptr> SelectorsOf(const Base& mux) {
    if (const auto* m = dynamic_cast<const MuxCompact*>(&mux)) return m->GetSelectors();
    return static_cast<const Encoder&>(mux).GetSelectors();
}

// The position of the signal among the multiplexer's data inputs, or -1.
int DataInputPosition(const Base& mux, const Vyk_Edge_Ptr& edge) {
    // An index past the data inputs counts as not found, and FileGroup refuses the group on -1.
    const int at = mux.IsInput(edge);
    return at >= 0 && at < mux.GetNbInputs() ? at : -1;
}

Vyk_Edge_Ptr Concatenate(const std::vector<Vyk_Edge_Ptr>& parts, const Vyk_HdlType& type,
                         const Vyk_SourceInfo::Pointer& src) {
    // A lone part keeps its own type; the type argument serves only a real concatenation.
    if (parts.size() == 1) return parts.front();
    return Aggregate::Create(parts, type, src, true);
}

Vyk_HdlType AddressType(const std::vector<Vyk_Edge_Ptr>& parts) {
    long width = 0;
    bool isSigned = false;
    for (const Vyk_Edge_Ptr& part : parts) {
        // Widths add up: a 5-bit address and a 3-bit rank constant give 8 bits. One signed part
        // makes the whole address signed.
        width += Vyk_HdlType::WidthOf(part);
        isSigned = isSigned || Base::TypeOf(part).GetSign() == Vyk_HdlType::SIGNED;
    }
    return Vyk_HdlType::BitVector(width, isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED,
                                  Vyk_HdlType::ASCENDING);
}
}  // namespace

void Vyk_CompactMultiplexedReadAddress::Collect() { CollectPorts(ReaderPorts()); }

void Vyk_CompactMultiplexedReadAddress::Clear() {
    // Groups hold pointers to filed keys, so they go before the base class clears.
    m_muxes.clear();
    Vyk_CompactWriteBySlice::Clear();
}

void Vyk_CompactMultiplexedReadAddress::Compact() {
    if (!HasModelledShape()) return;
    GroupReads();
    for (const auto& entry : m_muxes)
        if (RewriteMux(entry.first, entry.second)) SetChanged();
}

void Vyk_CompactMultiplexedReadAddress::GroupReads() {
    for (const auto& entry : GetPorts())
        if (entry.first.readOutputMux) FileGroup(entry.first, entry.second);
}

bool Vyk_CompactMultiplexedReadAddress::FileGroup(const Vyk_CompactSliceKey& key, const Vyk_CompactSliceSet& reads) {
    MuxInputReadGroup group;
    group.key = &key;
    group.reads = reads;
    const Aggregate* concat = key.readOutputAggregate;
    if (concat) {
        // The concatenation must be made of the group's reads alone.
        if (HasDuplicateRank(key) || static_cast<int>(reads.size()) != concat->GetNbInputs()) return false;
        // As many distinct positions as the concatenation has inputs means that these reads fill
        // all of it. With 4 inputs, ranks 0 to 3 may sit at positions 3, 2, 1, 0, but a position
        // met twice refuses the group, as does a rank of -1, which marks a read filed whole.
        std::set<int> seen;
        for (const Vyk_CompactSliceElement& element : reads) {
            const int at = concat->IsInput(element.read->GetDataOutput());
            if (element.rank < 0 || at < 0 || !seen.insert(at).second) return false;
            group.positions.push_back(at);
        }
        group.inputIndex = DataInputPosition(*key.readOutputMux, concat->GetOutput());
    } else {
        if (reads.size() != 1 || HasDuplicateRank(key)) return false;
        group.inputIndex = DataInputPosition(*key.readOutputMux, reads.begin()->read->GetDataOutput());
    }
    if (group.inputIndex < 0) return false;
    // The set is ordered by input index alone: iterating it gives the multiplexer's input order,
    // and a second group for the same input is not added.
    m_muxes[key.readOutputMux].insert(group);
    return true;
}

bool Vyk_CompactMultiplexedReadAddress::SameSlicing(const std::set<MuxInputReadGroup>& groups) {
    const MuxInputReadGroup& first = *groups.begin();
    for (const MuxInputReadGroup& group : groups) {
        // ReadSlicedWord takes ranks and positions from the first group only, so the others must
        // match it. Equal position lists also mean equally many reads, which keeps the two
        // iterators below in step.
        if (!group.key->readOutputAggregate || group.positions != first.positions) return false;
        auto a = first.reads.begin();
        for (auto b = group.reads.begin(); b != group.reads.end(); ++a, ++b)
            if (a->rank != b->rank ||
                Vyk_HdlType::WidthOf(a->read->GetDataOutput()) != Vyk_HdlType::WidthOf(b->read->GetDataOutput()) ||
                Vyk_HdlType::WidthOf(a->rankConstant->GetOutput()) !=
                    Vyk_HdlType::WidthOf(b->rankConstant->GetOutput()))
                return false;
    }
    return true;
}

Vyk_Edge_Ptr Vyk_CompactMultiplexedReadAddress::GroupAddress(const MuxInputReadGroup& group) {
    if (!group.key->readOutputAggregate) return group.reads.begin()->read->GetAddressInput();
    const MemoryRead* read = group.reads.begin()->read;
    // A constant width of 0 leaves the rank out; ReadSlicedWord appends it again for each slice.
    return group.key->BuildAddress(read->GetSourceInfo(), 0, 0);
}

bool Vyk_CompactMultiplexedReadAddress::RewriteMux(Base* mux, const std::set<MuxInputReadGroup>& groups) {
    const auto* encoder = dynamic_cast<const Encoder*>(mux);
    // An encoder that ORs its selected inputs cannot select an address.
    if (encoder && !encoder->IsPriorityEncoder()) return false;
    // An open selector passes either read at any step; a read at an address
    // it chose would read any word.
    if (!mux->ControlPinsConnected()) return false;
    const std::vector<Vyk_Edge_Ptr> inputs = DataInputsOf(*mux);
    const Vyk_Edge_Ptr output = mux->GetOutput();
    // Groups have distinct, valid input indexes, so equal counts prove that each data input comes
    // from this memory. Three inputs with two groups means that one input is something else, and
    // no address could select it.
    if (!output || inputs.size() != groups.size()) return false;
    // The new read data takes the place of the output directly, so the multiplexer must not have
    // been extending or truncating an input.
    for (const Vyk_Edge_Ptr& input : inputs)
        if (Vyk_HdlType::WidthOf(input) != Vyk_HdlType::WidthOf(output)) return false;
    const MuxInputReadGroup& first = *groups.begin();
    const bool sliced = first.key->readOutputAggregate != nullptr;
    if (sliced && !SameSlicing(groups)) return false;
    // SameSlicing has already refused a whole read among sliced ones; this refuses the opposite
    // mix.
    for (const MuxInputReadGroup& group : groups)
        if (!sliced && group.key->readOutputAggregate) return false;

    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    std::vector<Vyk_Edge_Ptr> addresses;
    // Addresses are gathered in input order, so each selector chooses the address of the word it
    // used to choose.
    for (const MuxInputReadGroup& group : groups) {
        addresses.push_back(GroupAddress(group));
        if (!addresses.back() || Vyk_HdlType::WidthOf(addresses.back()) != Vyk_HdlType::WidthOf(addresses.front()))
            return false;
    }
    const Vyk_Edge_Ptr address = encoder ? Encoder::Create(SelectorsOf(*mux), addresses, true, src, false)
                                         : MuxCompact::Create(SelectorsOf(*mux), addresses, src, false);
    if (!address) return false;
    const Vyk_Edge_Ptr one = Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), src, GetBlock());
    const Vyk_Edge_Ptr data =
        sliced ? ReadSlicedWord(first, address, Base::TypeOf(first.key->readOutputAggregate->GetOutput()))
               : MemoryRead::Create(Vyk_Edge_Ptr(GetMemory()), address, one,
                                    Base::TypeOf(first.reads.begin()->read->GetDataOutput()), src);
    if (!data) return false;

    for (const MuxInputReadGroup& group : groups)
        for (const Vyk_CompactSliceElement& element : group.reads)
            GetMemory()->DisconnectFromPort(element.read->GetMemoryInputPort());
    // The output leaves its old driver before it is joined to the new data, so the two never drive
    // it together.
    output->DisconnectFromPort(mux->GetOutputPort());
    Vyk_Edge_Utility::JoinCopy(data, output, false, mux);
    return true;
}

Vyk_Edge_Ptr Vyk_CompactMultiplexedReadAddress::ReadSlicedWord(const MuxInputReadGroup& first,
                                                               const Vyk_Edge_Ptr& address, const Vyk_HdlType& type) {
    // The new reads are put together in the concatenation's own order, so
    // each bit lands where the old reads put it.
    std::vector<const Vyk_CompactSliceElement*> byPosition(first.positions.size(), nullptr);
    // Reads come in rank order, positions say where each one goes: positions 2, 0, 1 for ranks 0,
    // 1, 2 give the order rank 1, rank 2, rank 0. FileGroup let only distinct positions through,
    // so no slot stays null.
    size_t k = 0;
    for (const Vyk_CompactSliceElement& element : first.reads)
        byPosition[static_cast<size_t>(first.positions[k++])] = &element;
    const Vyk_SourceInfo::Pointer src = GetMemory()->GetSourceInfo();
    const Vyk_Edge_Ptr one = Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), src, GetBlock());
    std::vector<Vyk_Edge_Ptr> words;
    for (const Vyk_CompactSliceElement* element : byPosition) {
        // The rank goes last, where the key constructor left it off the sliced address.
        const std::vector<Vyk_Edge_Ptr> parts = {address, element->rankConstant->GetOutput()};
        const Vyk_Edge_Ptr bitAddress = Aggregate::Create(parts, AddressType(parts), src, true);
        words.push_back(MemoryRead::Create(Vyk_Edge_Ptr(GetMemory()), bitAddress, one,
                                           Base::TypeOf(element->read->GetDataOutput()), src));
        if (!words.back()) return Vyk_Edge_Ptr();
    }
    return Concatenate(words, type, src);
}
