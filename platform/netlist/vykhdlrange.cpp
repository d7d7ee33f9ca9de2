/*
 * Builds ranges and measures them. PositionOf relies on IsDescending for the way to count and on
 * GetLength for where to stop, so a range declared against its bounds has length 0 and contains no
 * index.
 */
#include "netlist/vykhdlrange.h"

#include <cassert>

Vyk_HdlRange Vyk_HdlRange::Between(long first, long second) {
    return Vyk_HdlRange(first > second ? DESCENDING : ASCENDING, first, second);
}

Vyk_HdlRange Vyk_HdlRange::Bracketed(long left, long right) {
    return Vyk_HdlRange(left < right ? ASCENDING : DESCENDING, left, right);
}

Vyk_HdlRange Vyk_HdlRange::OfWidth(long width, RangeType direction, long low) {
    // A direction of neither kind would be read from the bounds, which a
    // single position leaves open.
    assert(direction == ASCENDING || direction == DESCENDING);
    // Width 0 at low 0 puts high at -1, and "-1 downto 0" has length 0.
    const long high = low + width - 1;
    return direction == ASCENDING ? Vyk_HdlRange(ASCENDING, low, high) : Vyk_HdlRange(DESCENDING, high, low);
}

bool Vyk_HdlRange::IsDescending() const {
    return m_rangeType == DESCENDING || (m_rangeType != ASCENDING && m_left > m_right);
}

long Vyk_HdlRange::GetLength() const {
    long count;
    if (m_rangeType == ASCENDING) count = m_right - m_left + 1;
    else if (m_rangeType == DESCENDING) count = m_left - m_right + 1;
    else count = (m_left > m_right ? m_left - m_right : m_right - m_left) + 1;
    return count > 0 ? count : 0;
}

int Vyk_HdlRange::GetCardinality() const {
    const long length = GetLength();
    // Finds the smallest power of two that covers the length: 5 positions need 3 bits. The cap at
    // 62 keeps the shift within a 64-bit long.
    int bits = 0;
    while (bits < 62 && (1L << bits) < length) ++bits;
    return bits;
}

long Vyk_HdlRange::PositionOf(long index) const {
    // In "7 downto 0", index 5 is at position 2, while index 8 gives -1 and is refused below.
    const long position = IsDescending() ? m_left - index : index - m_left;
    return position >= 0 && position < GetLength() ? position : -1;
}
