#ifndef VYK_TOOLS_EQUIVALENCE_EVALBITS_H
#define VYK_TOOLS_EQUIVALENCE_EVALBITS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Value texts of the test evaluator: one character per bit, the leftmost
// (most significant for a downto vector) first. '0' and '1' are values;
// 'Z' is a bit nobody drives; every other character is an unknown bit.
//
// This is a second implementation of the arithmetic next to the library's
// own, kept apart on purpose: a check that reused the library's evaluation
// could not catch a fault in it.
namespace VykEvalBits {

inline bool IsKnown(char c) { return c == '0' || c == '1'; }
bool AllKnown(const std::string& text);
std::string Unknown(size_t width);

// Three-valued gates: a dominant known input decides, any other unknown
// input gives 'X'.
inline char Not(char a) { return a == '0' ? '1' : a == '1' ? '0' : 'X'; }
inline char And(char a, char b) {
    if (a == '0' || b == '0') return '0';
    return a == '1' && b == '1' ? '1' : 'X';
}
inline char Or(char a, char b) {
    if (a == '1' || b == '1') return '1';
    return a == '0' && b == '0' ? '0' : 'X';
}
inline char Xor(char a, char b) {
    if (!IsKnown(a) || !IsKnown(b)) return 'X';
    return a == b ? '0' : '1';
}

// What storage (a register, a latch, a memory word) holds of a value it
// starts with or loads: it cannot keep a high impedance, so a 'Z' reads
// unknown (a resolved run draws a loaded 'Z' before, PinValues::Loaded).
std::string Stored(std::string text);

// What two possible values have in common: equal bits stay, others are 'X'.
char Merge(char a, char b);
std::string Merge(const std::string& a, const std::string& b);
// The merge of every candidate; all 'X' of the width for none.
std::string MergeAll(const std::vector<std::string>& candidates, size_t width);

// Extended on the left by the sign bit (signExtend) or '0', or cut on the
// left.
std::string Resize(const std::string& text, size_t width, bool signExtend);
// Cut on the left, or padded on the left with the fill character.
std::string Fit(const std::string& text, size_t width, char fill);

// Arithmetic on known texts of one width, modulo 2^width.
std::string Add(const std::string& a, const std::string& b);
std::string Subtract(const std::string& a, const std::string& b);
std::string Negate(const std::string& a);
std::string Multiply(const std::string& a, const std::string& b);
// Sums bit by bit from the right where bits are unknown: each sum and
// carry bit is known where the bits it depends on decide it, so the low
// bits of a sum are known while its operands' high bits are not.
// carry: '0' or '1' coming in at the right.
std::string AddBits(const std::string& a, const std::string& b, char carry);
// a - b and -a the same way (a + not b + 1, not a + 1).
std::string SubtractBits(const std::string& a, const std::string& b);
std::string NegateBits(const std::string& a);
// The product's bits below the lowest unknown bit of either operand are
// known (they read only the operands' bits at and below them); 'X' above.
std::string MultiplyBits(const std::string& a, const std::string& b);
// Whether a > b for every value of the unknown bits ('1'), for none ('0'),
// or it depends ('X'): the least and greatest values each can take.
char GreaterBits(const std::string& a, const std::string& b, bool isSigned);
// Unsigned division of known texts of one width; false for a zero divisor.
bool DivideUnsigned(const std::string& a, const std::string& b, std::string& quotient, std::string& remainder);
bool IsZero(const std::string& a);
// -1, 0 or 1, known texts of one width.
int CompareUnsigned(const std::string& a, const std::string& b);
int CompareSigned(const std::string& a, const std::string& b);

// The unsigned value of a known text, saturated to UINT64_MAX.
uint64_t ToUnsignedSaturated(const std::string& text);
// The unsigned value of a known text modulo m (m > 0), exact for any width.
uint64_t ModuloSmall(const std::string& text, uint64_t m);
// The value's low width bits.
std::string FromUnsigned(uint64_t value, size_t width);

// A 64-bit digest of a text, the same for the same text: the state of a
// design within a step is compared by digests.
uint64_t Digest(const std::string& text, uint64_t salt);

}  // namespace VykEvalBits

#endif
