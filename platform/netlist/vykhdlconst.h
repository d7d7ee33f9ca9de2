#ifndef VYK_NETLIST_HDLCONST_H
#define VYK_NETLIST_HDLCONST_H

#include "netlist/vykhdltype.h"

#include <cstdint>
#include <string>

class Vyk_BitVector;

// A constant value of an HDL type. The value is kept as one character per
// bit ('0', '1', 'X', 'Z', 'U', '-'), the first character at the type's left
// bound; elements of arrays of arrays follow one another from the left.
class Vyk_HdlConst {
public:
    Vyk_HdlConst() = default;
    // A value of the given type; a text shorter or longer than the type is
    // padded with '0' on the left or cut on the left.
    Vyk_HdlConst(const std::string& text, const Vyk_HdlType& type);
    // A constant of type kind 1 (bit), 2 (boolean) or 3 (an array "N-1
    // downto 0" sized by the text).
    Vyk_HdlConst(int typeKind, const std::string& text);
    // From a bit vector (index 0 = least significant bit = right end).
    Vyk_HdlConst(const Vyk_BitVector& bits, const Vyk_HdlType& type);

    static Vyk_HdlConst CreateGnd(const Vyk_HdlType& type);
    // Two's complement value of the integer in the type's width.
    static Vyk_HdlConst FromInteger(int64_t value, const Vyk_HdlType& type);

    bool IsNull() const { return m_type.IsNull(); }
    const Vyk_HdlType& GetType() const { return m_type; }
    const Vyk_HdlType& GetHdlType() const { return m_type; }
    bool HasVectorValue() const { return !m_type.IsScalar() && !m_type.IsNull(); }
    // The whole value text, left bound first (also for scalars: one char).
    const std::string& GetVectorValue() const { return m_text; }
    const std::string& GetText() const { return m_text; }
    char GetBitValue() const { return m_text.empty() ? 'X' : m_text[0]; }
    // The element at an index of the outer dimension; a null constant when
    // the index is out of range.
    Vyk_HdlConst GetArrayValueByIndex(long index) const;
    Vyk_BitVector GetBitVector() const;
    // Unsigned value, or two's complement value for a signed type. Bits other
    // than '0' and '1' count as 0; ok (when given) tells whether all were 0/1.
    int64_t ExtractInteger(bool* ok = nullptr) const;
    bool IsFullyDefined() const;
    bool operator==(const Vyk_HdlConst& other) const { return m_type == other.m_type && m_text == other.m_text; }
    bool operator!=(const Vyk_HdlConst& other) const { return !(*this == other); }

private:
    Vyk_HdlType m_type;
    std::string m_text;
};

class Vyk_HdlConst_Utility {
public:
    // The value brought to another width: extended on the left with the sign
    // bit for a signed source, with '0' otherwise; cut on the left.
    static Vyk_HdlConst ConvertToType(const Vyk_HdlConst& value, const Vyk_HdlType& type);
};

#endif
