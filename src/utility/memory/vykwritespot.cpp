/*
 * Judges from the netlist whether two memory writes could reach the same bit. Of splits a write's
 * address into variable parts and a constant rank; Meets compares two such results and turns to
 * the parts last. Parts are compared by KeyOf, which looks behind width-keeping buffers with
 * BitsOf. An address that cannot be split this way yields a spot that may land anywhere.
 */
#include "utility/memory/vykwritespot.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdltype.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

enum PartKind { SIGNAL, SLICE, INDEX };

bool IsBinary(const std::string& bits) {
    return !bits.empty() && std::all_of(bits.begin(), bits.end(), [](char bit) { return bit == '0' || bit == '1'; });
}

}  // namespace

// Steps back driver by driver until one is no buffer or conversion, lacks an input or changes the
// width. The visited set ends the walk when buffers form a loop.
Vyk_Edge_Ptr Vyk_WriteSpot::BitsOf(const Vyk_Edge_Ptr& signal) {
    Vyk_Edge_Ptr current = signal;
    std::unordered_set<const Vyk_Edge*> seen;
    while (current && seen.insert(current.get()).second) {
        Op::Base* driver = Vyk_SoleDriver<Op::Base>(current);
        const bool conversion = dynamic_cast<Op::Buffer*>(driver) || dynamic_cast<Op::Conv_Buffer*>(driver);
        const Vyk_Edge_Ptr input = conversion ? driver->GetInputEdge(0) : Vyk_Edge_Ptr();
        if (!input || Vyk_HdlType::WidthOf(input) != Vyk_HdlType::WidthOf(current)) break;
        current = input;
    }
    return current;
}

// The base is taken as the slice or index names it, without BitsOf, so slices of a signal and of
// its buffered copy count as different parts. The leading tag keeps slice and index keys apart.
Vyk_WriteSpot::PartKey Vyk_WriteSpot::KeyOf(const Vyk_Edge_Ptr& part) {
    const Vyk_Edge_Ptr bits = BitsOf(part);
    if (const auto* slice = Vyk_SoleDriver<const Op::Slice>(bits))
        if (const Vyk_Edge_Ptr base = slice->GetBase())
            return PartKey(SLICE, base->GetId(), slice->GetLeft(), slice->GetRight());
    if (const auto* index = Vyk_SoleDriver<const Op::Index>(bits))
        if (const Vyk_Edge_Ptr base = index->GetInputEdge(0))
            return PartKey(INDEX, base->GetId(), index->GetIndex(), 0);
    return PartKey(SIGNAL, bits ? bits->GetId() : 0, 0, 0);
}

Vyk_WriteSpot::Vyk_WriteSpot(const std::vector<Vyk_Edge_Ptr>& parts, const std::string& rank, long dataWidth,
                             long addressWidth) {
    // Returning here leaves the kind at ANYWHERE, as for rank "0X1" or a null part.
    if (!IsBinary(rank) || std::find(parts.begin(), parts.end(), Vyk_Edge_Ptr()) != parts.end()) return;
    m_kind = Kind::RANKED;
    m_parts = parts;
    m_rank = rank;
    m_dataWidth = dataWidth;
    m_addressWidth = addressWidth;
}

Vyk_WriteSpot::Layout Vyk_WriteSpot::GetLayout() const {
    std::vector<PartKey> keys;
    for (const Vyk_Edge_Ptr& part : m_parts) keys.push_back(KeyOf(part));
    return Layout(keys, m_dataWidth, m_addressWidth, m_rank.size());
}

bool Vyk_WriteSpot::SameParts(const Vyk_WriteSpot& other) const {
    if (m_parts.size() != other.m_parts.size()) return false;
    // Equal pointers spare the walk through the drivers; order matters, so swapped parts differ.
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i] != other.m_parts[i] && KeyOf(m_parts[i]) != KeyOf(other.m_parts[i])) return false;
    return true;
}

Vyk_WriteSpot Vyk_WriteSpot::Of(const Op::MemoryElement& write) {
    const Vyk_Edge_Ptr address = write.GetAddressInput();
    Vyk_HdlConst whole;
    if (Vyk_SoleDriver<const Op::Const>(address.get()) && Op::Base::ConstValueOf(address.get(), whole))
        return Vyk_WriteSpot({}, whole.GetText(), write.GetDataWidth(), Vyk_HdlType::WidthOf(address));
    const auto* aggregate = Vyk_SoleDriver<const Op::Aggregate>(address.get());
    // Two inputs are the least that leave a variable part once the rank is removed.
    if (!aggregate || aggregate->GetNbInputs() < 2) return Vyk_WriteSpot();
    std::vector<Vyk_Edge_Ptr> parts = aggregate->GetInputEdges();
    Vyk_HdlConst rank;
    if (!Op::Base::ConstValueOf(parts.back().get(), rank)) return Vyk_WriteSpot();
    parts.pop_back();
    return Vyk_WriteSpot(parts, rank.GetText(), write.GetDataWidth(), Vyk_HdlType::WidthOf(address));
}

Vyk_WriteSpot Vyk_WriteSpot::Nowhere() {
    Vyk_WriteSpot spot;
    spot.m_kind = Kind::NOWHERE;
    return spot;
}

bool Vyk_WriteSpot::Meets(const Vyk_WriteSpot& other) const {
    // This test comes first: a write that lands nowhere misses even one that may land anywhere.
    if (IsNowhere() || other.IsNowhere()) return false;
    if (!IsRanked() || !other.IsRanked()) return true;
    if (m_dataWidth != other.m_dataWidth || m_addressWidth != other.m_addressWidth ||
        m_rank.size() != other.m_rank.size() || m_rank == other.m_rank)
        return true;
    return !SameParts(other);
}
