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

#include "netlist/vykhdlrange.h"

#include <string>
#include <vector>

class Vyk_Edge;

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
    Vyk_HdlRange GetDataRange() const {
        return GetDimension() == 1 ? Vyk_HdlRange(Vyk_HdlRange::DESCENDING, 0, 0) : GetRange(1);
    }
    void Clear() { m_ranges.clear(); }

private:
    std::vector<Vyk_HdlRange> m_ranges;
};

#endif  // VYK_NETLIST_VYKMEMORYFULLRANGE_H
