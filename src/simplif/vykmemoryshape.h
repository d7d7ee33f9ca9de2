// The shape of a memory signal as its FULL_RANGE text gives it: the address
// range and, for a memory of words, the data range.
//
// The text is one or two "[L:R]" groups, outermost first ("[0:127][7:0]");
// bounds are decimal and may be negative. A group is ascending when L < R.
// The port rules read it here rather than from the memory's type because
// FULL_RANGE is what the front end declared: the type only counts bits.
#ifndef VYK_SIMPLIF_VYKMEMORYSHAPE_H
#define VYK_SIMPLIF_VYKMEMORYSHAPE_H

#include <string>
#include <vector>

class Vyk_Edge;

struct Vyk_MemoryRange {
    long left = 0;
    long right = 0;
    bool upTo = false;

    long GetLow() const { return left < right ? left : right; }
    long GetHigh() const { return left < right ? right : left; }
    long GetLength() const { return GetHigh() - GetLow() + 1; }
    // Index bits needed to count the positions (0 for one position).
    int GetCardinality() const;
    bool IsUpTo() const { return upTo; }
    // "[L:R]".
    std::string ToText() const;
};

class Vyk_MemoryShape {
public:
    // Reads FULL_RANGE (inheritance mode 1) of the signal; false and empty
    // when there is none or it does not parse.
    bool Parse(const Vyk_Edge* memory);
    bool ParseText(const std::string& text);
    void Clear() { m_ranges.clear(); }

    int GetDimension() const { return static_cast<int>(m_ranges.size()); }
    // One or two dimensions: the only shapes the port rules know. Any other
    // count issues the status line the rules give for it and answers false.
    bool CheckModelled() const;
    Vyk_MemoryRange GetAddressRange() const;
    // The data range; a memory of bits has one position per address.
    Vyk_MemoryRange GetDataRange() const;
    // Bits the shape holds: address positions times data positions.
    long GetBitCount() const { return GetAddressRange().GetLength() * GetDataRange().GetLength(); }

private:
    std::vector<Vyk_MemoryRange> m_ranges;
};

#endif
