// Vyk_BitVector: a constant value as a vector of bit characters.
//
// Each position holds one character: '0', '1', or an unknown-like character
// ('X'; 'Z', 'U' and others are kept as given). Index 0 is the least
// significant bit and the character at the highest index the most
// significant one; GetStr() writes the vector most significant bit first.
//
// Every vector carries
//   - a sign type: Unsigned (0) or Signed (1, two's complement). Values,
//     arithmetic and ordering read the bits through it;
//   - an extension type, used only by Resize when it widens:
//       ExtendZero (0): pad with '0';
//       ExtendSign (1): pad with copies of the top character when Signed,
//                       with '0' when Unsigned;
//       ExtendMsb  (2): pad with copies of the top character whatever the
//                       sign type (so an all-'X' vector stays all 'X');
//   - an overflow mark, set by arithmetic whose exact result did not fit and
//     kept until ResetOverflow.
//
// Built from an integer (any integer type), with width -1 the vector has the
// fewest bits that hold the value: a value >= 0 gives an Unsigned vector
// (0 -> "0", 1 -> "1", 5 -> "101"), a negative value a Signed two's
// complement one (-1 -> "1", -4 -> "100"); both with ExtendSign. Resize then
// extends by the value: Vyk_BitVector(-1) resized to 8 bits is all ones,
// Vyk_BitVector(3) resized to 8 bits is "00000011", and Vyk_BitVector(i)
// resized to d bits is i written in base 2 on d bits. Narrowing keeps the
// low bits and never sets the overflow mark. Built from a text (most
// significant bit first), a vector is Unsigned with ExtendSign unless told
// otherwise.
//
// Arithmetic (+, -, +=, -=): the result width is the larger operand width;
// each operand is read through its own sign type; the result is Signed only
// when both operands are, and keeps the left operand's extension type. The
// overflow mark is set when the exact result does not fit that width and
// sign type (an unsigned difference below zero included) and is inherited
// from both operands. An operand holding any character other than '0'/'1'
// gives an all-'X' result.
//
// Comparison: two vectors of '0'/'1' compare by value (each through its sign
// type, whatever the widths: "01" == "0001", signed "1" (-1) < unsigned "1",
// signed "11" (-1) != unsigned "11" (3)).
// When either holds another character, the two texts extended to a common
// width are compared character by character, most significant first; that
// order only keeps sorting deterministic.
#ifndef VYK_UTIL_VYKBITVECTOR_H
#define VYK_UTIL_VYKBITVECTOR_H

#include <cstdint>
#include <string>
#include <type_traits>

#include "port/vykstring.h"

class Vyk_BitVector {
public:
    enum SignType { Unsigned = 0, Signed = 1 };
    enum ExtendType { ExtendZero = 0, ExtendSign = 1, ExtendMsb = 2 };

    // The empty vector: no bit, value 0, Unsigned.
    Vyk_BitVector() = default;

    // From an integer value; width -1 gives the minimal width (see above),
    // any other width resizes the minimal vector to exactly that many bits.
    template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value &&
                                            !std::is_same<T, char>::value,
                                        int> = 0>
    Vyk_BitVector(T value, int width = -1) {
        if (std::is_signed<T>::value) {
            AssignSigned(static_cast<std::int64_t>(value));
        } else {
            AssignUnsigned(static_cast<std::uint64_t>(value));
        }
        if (width >= 0) Resize(width);
    }

    // From a text written most significant bit first.
    explicit Vyk_BitVector(const std::string& text, SignType sign = Unsigned, ExtendType extend = ExtendSign);
    explicit Vyk_BitVector(const char* text, SignType sign = Unsigned, ExtendType extend = ExtendSign);
    explicit Vyk_BitVector(const Port::StringBase<char>& text, SignType sign = Unsigned,
                           ExtendType extend = ExtendSign);

    int GetSize() const { return static_cast<int>(bits_.size()); }
    int size() const { return GetSize(); }
    bool IsEmpty() const { return bits_.empty(); }

    // The character at index i (0 = least significant). Past the top it is
    // the character that value extension would give ('0', or the top
    // character of a Signed vector); a negative index gives '0'.
    char GetChar(int i) const;
    char operator[](int i) const { return GetChar(i); }
    // False (and no change) for an index outside the vector.
    bool SetChar(int i, char c);

    // Most significant bit first.
    std::string GetStr() const;
    std::string ToString() const { return GetStr(); }

    void Resize(int width);
    void resize(int width) { Resize(width); }

    bool IsSigned() const { return sign_ == Signed; }
    void SetSignType(SignType sign) { sign_ = sign == Signed ? Signed : Unsigned; }
    void SetExtendType(int extend);

    // Every character '0' or '1' (the empty vector counts as binary).
    bool IsBinary() const;
    bool IsAllZero() const;  // every character '0' (true for the empty vector)
    bool IsAllOne() const;   // not empty and every character '1'
    // Index of the most significant '1', -1 when there is none.
    int HighestOneIndex() const;

    // The value through the sign type; characters other than '1' count as 0;
    // wider vectors keep their low bits (two's complement wrap).
    std::int32_t GetInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(LowBits64())); }
    std::uint64_t GetUInt64() const { return LowBits64(); }

    // Add or subtract one within the width, wrapping around and setting the
    // overflow mark when the value leaves the range of the sign type.
    Vyk_BitVector& Increment();
    Vyk_BitVector& Decrement();
    Vyk_BitVector& operator++() { return Increment(); }
    Vyk_BitVector& operator--() { return Decrement(); }

    Vyk_BitVector& operator+=(const Vyk_BitVector& other);
    Vyk_BitVector& operator-=(const Vyk_BitVector& other);

    bool HasOverflow() const { return overflow_; }
    void ResetOverflow() { overflow_ = false; }

    // Three-way comparison (see the header comment): <0, 0, >0.
    static int Compare(const Vyk_BitVector& a, const Vyk_BitVector& b);

private:
    void AssignSigned(std::int64_t value);
    void AssignUnsigned(std::uint64_t value);
    void AssignText(const char* text, std::size_t length, SignType sign, ExtendType extend);
    // The character value extension adds above the top.
    char ValueExtensionChar() const;
    std::uint64_t LowBits64() const;
    // Adds (or subtracts) `other`, giving a result of `resultSign`.
    void Accumulate(const Vyk_BitVector& other, bool subtract, SignType resultSign);

    std::string bits_;  // bits_[i] is the character at index i
    SignType sign_ = Unsigned;
    ExtendType extend_ = ExtendSign;
    bool overflow_ = false;
};

Vyk_BitVector operator+(const Vyk_BitVector& a, const Vyk_BitVector& b);
Vyk_BitVector operator-(const Vyk_BitVector& a, const Vyk_BitVector& b);

inline bool operator==(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) == 0; }
inline bool operator!=(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) != 0; }
inline bool operator<(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) < 0; }
inline bool operator>(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) > 0; }
inline bool operator<=(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) <= 0; }
inline bool operator>=(const Vyk_BitVector& a, const Vyk_BitVector& b) { return Vyk_BitVector::Compare(a, b) >= 0; }

#endif  // VYK_UTIL_VYKBITVECTOR_H
