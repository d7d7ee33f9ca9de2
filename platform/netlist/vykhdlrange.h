// The bounds and direction of one array dimension, and the one place where
// an index is turned into its position from the left bound and back. Every
// type, memory shape and piece of a bus counts its positions through it.
#ifndef VYK_NETLIST_VYKHDLRANGE_H
#define VYK_NETLIST_VYKHDLRANGE_H

#include <cstdint>

class Vyk_HdlRange {
public:
    // Scoped, so that no integer passes for a direction. A range declared
    // without a direction reads it from its bounds.
    enum class RangeType : int16_t { NO_RANGE_TYPE = 0, ASCENDING = 1, DESCENDING = 2 };
    static constexpr RangeType NO_RANGE_TYPE = RangeType::NO_RANGE_TYPE;
    static constexpr RangeType ASCENDING = RangeType::ASCENDING;
    static constexpr RangeType DESCENDING = RangeType::DESCENDING;

    // The empty range "0 to -1".
    Vyk_HdlRange() = default;
    Vyk_HdlRange(RangeType rangeType, long left, long right) : m_left(left), m_right(right), m_rangeType(rangeType) {}
    // From one bound to the other: descending only when first is above
    // second, so a single position reads ascending.
    static Vyk_HdlRange Between(long first, long second);
    // As "[L:R]" reads: ascending only when L is below R, so a single
    // position reads descending.
    static Vyk_HdlRange Bracketed(long left, long right);
    // width positions whose lowest index is low, in the given direction
    // ("low+width-1 downto low" or "low to low+width-1"); a width below 1
    // gives a null range.
    static Vyk_HdlRange OfWidth(long width, RangeType direction, long low = 0);

    long GetLeft() const { return m_left; }
    long GetRight() const { return m_right; }
    long GetLow() const { return m_left < m_right ? m_left : m_right; }
    long GetHigh() const { return m_left < m_right ? m_right : m_left; }
    // As declared, NO_RANGE_TYPE included.
    RangeType GetRangeType() const { return m_rangeType; }
    // The direction the range is read in: the declared one, or the one its
    // bounds give; never NO_RANGE_TYPE.
    RangeType GetDirection() const { return IsDescending() ? DESCENDING : ASCENDING; }
    bool IsDescending() const;
    bool IsUpTo() const { return !IsDescending(); }
    // Number of positions, 0 for a range declared against its bounds.
    long GetLength() const;
    // Index bits needed to count the positions (0 for one position).
    int GetCardinality() const;
    // Position (0 = left bound) of an index, or -1 outside the range.
    long PositionOf(long index) const;
    // Index at a position from the left bound; positions outside the range
    // continue its count.
    long IndexAt(long position) const { return IsDescending() ? m_left - position : m_left + position; }
    bool Contains(long index) const { return PositionOf(index) >= 0; }
    // The same lowest index and direction, with length positions.
    Vyk_HdlRange WithLength(long length) const { return OfWidth(length, GetDirection(), GetLow()); }

    bool operator==(const Vyk_HdlRange& other) const {
        return m_left == other.m_left && m_right == other.m_right && m_rangeType == other.m_rangeType;
    }
    bool operator!=(const Vyk_HdlRange& other) const { return !(*this == other); }

private:
    long m_left = 0;
    long m_right = -1;
    RangeType m_rangeType = ASCENDING;
};

#endif  // VYK_NETLIST_VYKHDLRANGE_H
