// The shape of a memory signal, read from its FULL_RANGE text property: the
// address range and, for a memory of words, the data range.
//
// The text lists one or two ranges, outermost first. A range is written
// "L to R", "L downto R" (case ignored) or "[L:R]", optionally inside
// parentheses; ranges are separated by ',', ';', white space or their
// brackets: "(0 to 15)(7 downto 0)", "15 downto 0, 7 downto 0", "[15:0][7:0]".
// "[L:R]" is descending when L >= R. Bounds are decimal and may be negative.
#ifndef VYK_NETLIST_VYKMEMORYFULLRANGE_H
#define VYK_NETLIST_VYKMEMORYFULLRANGE_H

#include <string>
#include <vector>

class Vyk_Edge;

class Vyk_HdlRange {
public:
    Vyk_HdlRange() = default;
    Vyk_HdlRange(long left, long right, bool upTo) : m_left(left), m_right(right), m_upTo(upTo) {}

    long GetLeft() const { return m_left; }
    long GetRight() const { return m_right; }
    long GetLow() const { return m_left < m_right ? m_left : m_right; }
    long GetHigh() const { return m_left < m_right ? m_right : m_left; }
    // Ascending ("to"); a one-position range follows how it was written.
    bool IsUpTo() const { return m_upTo; }
    // Number of positions, 0 for a range written against its direction.
    long GetLength() const;
    // Index bits needed to count the positions (0 for one position).
    int GetCardinality() const;

private:
    // Default: the empty range "0 to -1".
    long m_left = 0;
    long m_right = -1;
    bool m_upTo = true;
};

class Vyk_MemoryFullRange {
public:
    Vyk_MemoryFullRange() = default;

    // Reads the FULL_RANGE property of the signal (none: empty). False, and
    // empty, when the signal has no such text or it does not parse.
    bool ParseFullRangeProperty(const Vyk_Edge* edge);
    // The same from a text.
    bool Parse(const std::string& text);

    int GetDimension() const { return static_cast<int>(m_ranges.size()); }
    bool IsEmpty() const { return m_ranges.empty(); }
    // Range i, outermost first; the empty range past the last.
    Vyk_HdlRange GetRange(int i) const;
    // The innermost range (the data range of a memory of words).
    Vyk_HdlRange back() const { return m_ranges.empty() ? Vyk_HdlRange() : m_ranges.back(); }
    // The address range: the outermost range.
    Vyk_HdlRange GetAddressRange() const { return GetRange(0); }
    // The data range of a memory of words; a memory of bits (one range)
    // holds one position per address, "[0:0]".
    Vyk_HdlRange GetDataRange() const { return GetDimension() == 1 ? Vyk_HdlRange(0, 0, false) : GetRange(1); }
    void Clear() { m_ranges.clear(); }

private:
    std::vector<Vyk_HdlRange> m_ranges;
};

#endif  // VYK_NETLIST_VYKMEMORYFULLRANGE_H
