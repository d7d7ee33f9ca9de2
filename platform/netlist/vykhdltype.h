#ifndef VYK_NETLIST_HDLTYPE_H
#define VYK_NETLIST_HDLTYPE_H

#include "netlist/vykhdlrange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_Edge_Ptr;

// The type of a signal, port or constant: a bit, a boolean, an integer, or
// an array (with a range and a sign) of elements of another type. Arrays of
// arrays describe memories. A default-constructed type is "no type".
class Vyk_HdlType {
public:
    enum Kind { NONE = 0, BIT = 1, BOOLEAN = 2, ARRAY = 3, INTEGER = 4 };
    // Scoped, so that no integer passes for a direction or a sign and the
    // argument order of the constructors is checked; the names below keep
    // the short spelling callers use (Vyk_HdlType::DESCENDING).
    using RangeType = Vyk_HdlRange::RangeType;
    static constexpr RangeType NO_RANGE_TYPE = RangeType::NO_RANGE_TYPE;
    static constexpr RangeType ASCENDING = RangeType::ASCENDING;
    static constexpr RangeType DESCENDING = RangeType::DESCENDING;
    enum class Sign : int16_t { NO_SIGN = 0, SIGNED = 1, UNSIGNED = 2 };
    static constexpr Sign NO_SIGN = Sign::NO_SIGN;
    static constexpr Sign SIGNED = Sign::SIGNED;
    static constexpr Sign UNSIGNED = Sign::UNSIGNED;
    // The most bits a type has: the netlist text reads and writes none
    // wider, and the flow builds no signal or port wider.
    static constexpr long kMaxBits = 1L << 24;

    Vyk_HdlType() = default;
    // A one-dimensional array of bits.
    Vyk_HdlType(RangeType rangeType, long left, long right, Sign sign = NO_SIGN);
    // An array of the given element type.
    Vyk_HdlType(RangeType rangeType, long left, long right, Sign sign, const Vyk_HdlType& element);
    // The same from a range.
    explicit Vyk_HdlType(const Vyk_HdlRange& range, Sign sign = NO_SIGN);
    Vyk_HdlType(const Vyk_HdlRange& range, Sign sign, const Vyk_HdlType& element);

    static Vyk_HdlType Bit();
    static Vyk_HdlType Boolean();
    // An integer with the given bit width (32 for a plain HDL integer).
    static Vyk_HdlType Integer(int width = 32, Sign sign = SIGNED);
    // The one factory of bit-vector types: width bits whose lowest index is
    // low, "low+width-1 downto low" when descending, "low to low+width-1"
    // when ascending. A width below 1 gives a null range.
    static Vyk_HdlType BitVector(long width, Sign sign = NO_SIGN, RangeType rangeType = DESCENDING, long low = 0);

    // The type of a signal as every reader takes it: a signal without type
    // information reads as a single bit; a null signal has no type.
    static Vyk_HdlType OfSignal(const Vyk_Edge* signal);
    static Vyk_HdlType OfSignal(const Vyk_Edge_Ptr& signal);
    // The one width of a signal: the bits of OfSignal, so 1 for a signal
    // without type information and 0 for a null signal. A caller that must
    // tell "no type" apart reads the declared type (GetHdlType) instead.
    static long WidthOf(const Vyk_Edge* signal);
    static long WidthOf(const Vyk_Edge_Ptr& signal);

    int GetType() const { return m_kind; }
    bool IsNull() const { return m_kind == NONE; }
    bool IsScalar() const { return m_kind == BIT || m_kind == BOOLEAN; }
    Sign GetSign() const { return m_sign; }
    // The bounds and direction of the outer dimension; a type that is no
    // array or integer has the undirected "0 range 0".
    const Vyk_HdlRange& GetRange() const { return m_range; }
    RangeType GetArrayRangeType() const { return m_range.GetRangeType(); }
    // The direction the outer dimension is read in: the declared one, and
    // for an array declared without one, the one its bounds give.
    bool IsDescending() const { return m_range.IsDescending(); }
    long GetArrayLeftStatic() const { return m_range.GetLeft(); }
    long GetArrayRightStatic() const { return m_range.GetRight(); }
    long GetArrayLowStatic() const { return m_range.GetLow(); }
    long GetArrayUpStatic() const { return m_range.GetHigh(); }
    // Number of elements of the outer dimension (0 for a null range).
    long GetArrayNbElemStatic() const;
    // Total number of bits.
    long GetCardinalityStatic() const;
    // 0 for scalars and integers, 1 for a vector, 2 for an array of vectors...
    int GetNbDimensions() const;
    // Element type of an array; "no type" otherwise.
    Vyk_HdlType GetElementType() const;
    // Position (0 = left bound) of an index of the outer dimension, or -1.
    long GetPositionOfIndex(long index) const;
    // Index of the outer dimension at a position from the left bound.
    long GetIndexAtPosition(long position) const;
    bool ContainsIndex(long index) const { return GetPositionOfIndex(index) >= 0; }

    // Compatible types have the same bit count and the same shape; bits and
    // booleans are interchangeable. With checkSign the signs must agree too.
    // With widthOnly only the bit counts are compared.
    bool IsCompatibleWith(const Vyk_HdlType& other, bool checkSign = false, bool widthOnly = false) const;
    Vyk_HdlType WithSign(Sign sign) const;
    // True when a reader of a signal of this type and one of the other type
    // would read the same bits as the same values: one kind (bits and
    // booleans are one kind), signed in both or in neither (no sign reads
    // unsigned), the same bounds and direction (one element reads alike in
    // either direction), and element types that read alike in their turn.
    bool ReadsAlike(const Vyk_HdlType& other) const;

    bool operator==(const Vyk_HdlType& other) const;
    bool operator!=(const Vyk_HdlType& other) const { return !(*this == other); }
    // "bit", "boolean", "integer32", "unsigned(7 downto 0)", "array(0 to 3) of (7 downto 0)".
    std::string ToString() const;

private:
    // Small codes together: a type is copied into every port and signal
    // record.
    int16_t m_kind = NONE;
    Sign m_sign = NO_SIGN;
    Vyk_HdlRange m_range{NO_RANGE_TYPE, 0, 0};
    // Null for an array of plain bits (nearly every array): no record to
    // allocate per vector type.
    std::shared_ptr<const Vyk_HdlType> m_element;
};

class Vyk_HdlType_Utility {
public:
    // The same bit's index, counted in toType, of an index counted in fromType:
    // both index the same position from the left bound. Scalars count as a
    // single position. The answer is -1 when the index falls outside either type,
    // which cannot be told from a bit at index -1: a type whose range may hold
    // negative indexes needs the form below.
    static long ConvertIndexWithType(long index, const Vyk_HdlType& fromType, const Vyk_HdlType& toType);
    // The same conversion; false, with converted left alone, when the index
    // falls outside either type.
    static bool ConvertIndexWithType(long index, const Vyk_HdlType& fromType, const Vyk_HdlType& toType,
                                     long& converted);
    // The type of the concatenation of the signals: "N-1 downto 0" bits,
    // N the sum of their widths.
    static Vyk_HdlType Create1DArrayType(const std::vector<Vyk_Edge_Ptr>& edges);
};

#endif
