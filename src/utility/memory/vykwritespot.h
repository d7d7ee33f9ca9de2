// Where a memory write lands, as far as the write-order rules can tell:
// an address made of variable parts followed by a constant (the rank), a
// data width and an address width. Two writes of one layout (the same
// variable parts, widths and rank width) with other ranks never touch one
// bit; anything else may.
#ifndef VYK_MEMORY_ORDER_VYKWRITESPOT_H
#define VYK_MEMORY_ORDER_VYKWRITESPOT_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class Vyk_WriteSpot {
public:
    // The bits an address part reads: the signal behind buffers and
    // conversions that keep its width, or the base and bounds of the Slice
    // or Index driving it. Two parts with one key carry one value.
    typedef std::tuple<int, uint64_t, long, long> PartKey;
    // What the variable parts, the widths and the rank width make: writes
    // of one layout differ only in their rank.
    typedef std::tuple<std::vector<PartKey>, long, long, size_t> Layout;

    // A write that may land anywhere.
    Vyk_WriteSpot() = default;
    // A write whose address is the variable parts (none: a constant
    // address) followed by the rank; a rank with a bit other than '0' or
    // '1' may stand for any rank, and the write for any spot.
    Vyk_WriteSpot(const std::vector<Vyk_Edge_Ptr>& parts, const std::string& rank, long dataWidth, long addressWidth);
    // Where a memory element's address pin says it lands.
    static Vyk_WriteSpot Of(const Vyk_HdlOperator::MemoryElement& write);
    // A write cut from its memory: it takes effect nowhere.
    static Vyk_WriteSpot Nowhere();

    // Whether the two may touch one bit of the memory.
    bool Meets(const Vyk_WriteSpot& other) const;

    bool IsRanked() const { return m_kind == Kind::RANKED; }
    bool IsNowhere() const { return m_kind == Kind::NOWHERE; }
    // Of a ranked write: what its address parts read, with the widths.
    Layout GetLayout() const;
    const std::string& GetRank() const { return m_rank; }

    static PartKey KeyOf(const Vyk_Edge_Ptr& part);
    // The signal behind the buffers and conversions that keep its width.
    static Vyk_Edge_Ptr BitsOf(const Vyk_Edge_Ptr& signal);

private:
    enum class Kind { ANYWHERE, RANKED, NOWHERE };
    // The parts are read only when the widths and ranks leave the answer
    // open: most writes compared differ in rank width or data width.
    bool SameParts(const Vyk_WriteSpot& other) const;

    Kind m_kind = Kind::ANYWHERE;
    std::vector<Vyk_Edge_Ptr> m_parts;
    std::string m_rank;
    long m_dataWidth = 0;
    long m_addressWidth = 0;
};

#endif
