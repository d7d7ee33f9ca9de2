/*
 * Implements the bit logic and integer arithmetic that operators use to evaluate constants held as
 * text. The logic functions carry unknown bits through, while the arithmetic and comparisons
 * expect texts that IsDefined accepts. Two-operand functions on texts also expect equal lengths,
 * which Resize provides.
 */
#include "netlist/vykhdloperator.h"

// Value texts hold one character per bit, the most significant (leftmost)
// first. Only '0' and '1' are values; every other character is unknown.
namespace Vyk_HdlOperator {
namespace Bits {

char Not(char a) { return a == '0' ? '1' : a == '1' ? '0' : 'X'; }

// A 0 on either side decides the result even when the other bit is unknown; Or does the same with
// 1.
char And(char a, char b) {
    if (a == '0' || b == '0') return '0';
    return a == '1' && b == '1' ? '1' : 'X';
}

char Or(char a, char b) {
    if (a == '1' || b == '1') return '1';
    return a == '0' && b == '0' ? '0' : 'X';
}

char Xor(char a, char b) {
    const bool defined = (a == '0' || a == '1') && (b == '0' || b == '1');
    return defined ? (a == b ? '0' : '1') : 'X';
}

bool IsDefined(const std::string& text) {
    for (char c : text)
        if (c != '0' && c != '1') return false;
    return true;
}

// Cuts or fills at the left, so the low bits stay: 1010 becomes 10 in 2 bits, and in 6 bits 111010
// with sign extension or 001010 without.
std::string Resize(const std::string& text, size_t width, bool signExtend) {
    if (text.size() >= width) return text.substr(text.size() - width);
    const char fill = signExtend && !text.empty() ? text[0] : '0';
    return std::string(width - text.size(), fill) + text;
}

// The carry out of the leftmost bit is dropped, so sums wrap modulo 2^width.
std::string Add(const std::string& a, const std::string& b) {
    std::string sum(a.size(), '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const int total = (a[i] == '1') + (b[i] == '1') + carry;
        sum[i] = (total & 1) ? '1' : '0';
        carry = total >> 1;
    }
    return sum;
}

std::string Negate(const std::string& a) {
    std::string inverted(a);
    for (char& c : inverted) c = c == '1' ? '0' : '1';
    std::string one(a.size(), '0');
    if (!one.empty()) one.back() = '1';
    return Add(inverted, one);
}

std::string Multiply(const std::string& a, const std::string& b) {
    const size_t width = a.size();
    std::string product(width, '0');
    std::string shifted(a);
    // Adds a shifted copy of a for each one in b, keeping the low width bits.
    for (size_t k = 0; k < width; ++k) {
        if (b[width - 1 - k] == '1') product = Add(product, shifted);
        shifted = shifted.substr(1) + '0';
    }
    return product;
}

int CompareUnsigned(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] == '1' ? 1 : -1;
    return 0;
}

int CompareSigned(const std::string& a, const std::string& b) {
    // With different sign bits the negative text is smaller; with equal ones, two's complement
    // orders like unsigned.
    if (!a.empty() && a[0] != b[0]) return a[0] == '1' ? -1 : 1;
    return CompareUnsigned(a, b);
}

bool ToUnsigned(const std::string& text, uint64_t& value) {
    value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '1') continue;
        const size_t weight = text.size() - 1 - i;
        // Only a one at weight 64 or above fails; extra leading zeros are fine.
        if (weight >= 64) return false;
        value |= uint64_t(1) << weight;
    }
    return true;
}

}  // namespace Bits
}  // namespace Vyk_HdlOperator
