/*
 * Does bit-vector arithmetic on strings, one character per bit with the least significant bit
 * last. The plain operations read '0' and '1' only and rest on Add: Subtract, Multiply and
 * DivideUnsigned come back to it. The ones that accept unknown bits either push three-valued gates
 * through a carry chain, or reduce the question to known texts and hand it to the plain
 * operations. Operands must already have one width, which Resize and Fit can give them. Nothing is
 * kept between calls.
 */
#include "equivalence/vykevalbits.h"

#include <utility>

namespace VykEvalBits {

// Any character but '0' and '1' fails, 'Z' included; an empty text passes.
bool AllKnown(const std::string& text) {
    for (char c : text)
        if (!IsKnown(c)) return false;
    return true;
}

std::string Unknown(size_t width) { return std::string(width, 'X'); }

std::string Stored(std::string text) {
    for (char& bit : text)
        if (bit == 'Z') bit = 'X';
    return text;
}

char Merge(char a, char b) { return a == b ? a : 'X'; }

std::string Merge(const std::string& a, const std::string& b) {
    // Texts of different widths have no bits to pair up, so the result is wholly unknown, at a's
    // width.
    std::string out = a.size() == b.size() ? a : Unknown(a.size());
    if (a.size() != b.size()) return out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = Merge(a[i], b[i]);
    return out;
}

std::string MergeAll(const std::vector<std::string>& candidates, size_t width) {
    if (candidates.empty()) return Unknown(width);
    // Padding with 'X' rather than '0' keeps the high bits a short candidate lacks unknown in the
    // merge.
    std::string out = Fit(candidates.front(), width, 'X');
    for (size_t i = 1; i < candidates.size(); ++i) out = Merge(out, Fit(candidates[i], width, 'X'));
    return out;
}

std::string Resize(const std::string& text, size_t width, bool signExtend) {
    if (text.size() >= width) return text.substr(text.size() - width);
    // An unknown sign bit is copied as it is: "X01" extended to five bits gives "XXX01".
    const char fill = signExtend && !text.empty() ? text.front() : '0';
    return std::string(width - text.size(), fill) + text;
}

std::string Fit(const std::string& text, size_t width, char fill) {
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), fill) + text;
}

// The carry out of the leftmost bit is dropped, which gives the wrap modulo 2^width.
std::string Add(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const int sum = (a[i] - '0') + (b[i] - '0') + carry;
        out[i] = static_cast<char>('0' + (sum & 1));
        carry = sum >> 1;
    }
    return out;
}

std::string AddBits(const std::string& a, const std::string& b, char carry) {
    std::string out(a.size(), 'X');
    for (size_t i = a.size(); i-- > 0;) {
        const char x = a[i], y = i < b.size() ? b[i] : 'X';
        out[i] = Xor(Xor(x, y), carry);
        // The carry is the majority of three bits, so two equal known bits settle it even when the
        // third is unknown: 1 + 1 carries 1 whatever came in.
        carry = Or(Or(And(x, y), And(x, carry)), And(y, carry));
    }
    return out;
}

std::string SubtractBits(const std::string& a, const std::string& b) {
    std::string inverted(b);
    for (char& c : inverted) c = Not(c);
    return AddBits(a, inverted, '1');
}

std::string NegateBits(const std::string& a) {
    std::string inverted(a);
    for (char& c : inverted) c = Not(c);
    return AddBits(inverted, std::string(a.size(), '0'), '1');
}

std::string MultiplyBits(const std::string& a, const std::string& b) {
    if (AllKnown(a) && AllKnown(b)) return Multiply(a, b);
    // Bit k of a product depends only on bits 0 to k of the operands. For "1X01" times "0011" two
    // low bits are known in both, so "0001" times "0011" gives "0011", and the result is "XX11".
    size_t known = 0;  // known bits from the right in both
    while (known < a.size() && IsKnown(a[a.size() - 1 - known]) && IsKnown(b[b.size() - 1 - known])) ++known;
    std::string low(a.size(), '0');
    std::string lowB(b.size(), '0');
    for (size_t k = 0; k < known; ++k) {
        low[a.size() - 1 - k] = a[a.size() - 1 - k];
        lowB[b.size() - 1 - k] = b[b.size() - 1 - k];
    }
    std::string out = Multiply(low, lowB);
    for (size_t i = 0; i + known < out.size(); ++i) out[i] = 'X';
    return out;
}

char GreaterBits(const std::string& a, const std::string& b, bool isSigned) {
    // The least value takes 0 at each unknown bit, the greatest 1; the
    // sign bit of a signed value the other way round.
    const auto bound = [isSigned](std::string text, bool greatest) {
        for (size_t i = 0; i < text.size(); ++i)
            if (!IsKnown(text[i])) text[i] = (greatest != (isSigned && i == 0)) ? '1' : '0';
        return text;
    };
    const auto compare = isSigned ? CompareSigned : CompareUnsigned;
    // Unsigned "1X" against "01" gives '1', as even the least value 2 exceeds 1. Against "10"
    // neither test holds, since "1X" may be 2 or 3, so the answer is 'X'.
    if (compare(bound(a, false), bound(b, true)) > 0) return '1';
    if (compare(bound(a, true), bound(b, false)) <= 0) return '0';
    return 'X';
}

std::string Negate(const std::string& a) {
    std::string inverted(a);
    for (char& c : inverted) c = c == '0' ? '1' : '0';
    return Add(inverted, FromUnsigned(1, a.size()));
}

std::string Subtract(const std::string& a, const std::string& b) { return Add(a, Negate(b)); }

std::string Multiply(const std::string& a, const std::string& b) {
    const size_t w = a.size();
    std::string product(w, '0');
    // Shift-and-add from the least significant bit of b.
    for (size_t k = 0; k < w; ++k) {
        if (b[w - 1 - k] != '1') continue;
        // Dropping the k leftmost bits before appending k zeros keeps the width, so the sum wraps
        // like Add.
        std::string shifted = a.substr(k) + std::string(k, '0');
        product = Add(product, shifted);
    }
    return product;
}

bool IsZero(const std::string& a) { return a.find('1') == std::string::npos; }

int CompareUnsigned(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int CompareSigned(const std::string& a, const std::string& b) {
    if (a.empty()) return 0;
    if (a[0] != b[0]) return a[0] == '1' ? -1 : 1;
    // With equal signs, two's complement order matches unsigned order: "101" (-3) sorts below
    // "110" (-2).
    return CompareUnsigned(a, b);
}

// On a zero divisor the outputs are left untouched.
bool DivideUnsigned(const std::string& a, const std::string& b, std::string& quotient, std::string& remainder) {
    if (IsZero(b)) return false;
    const size_t w = a.size();
    quotient.assign(w, '0');
    remainder.assign(w, '0');
    // Long division, one dividend bit at a time from the left.
    for (size_t i = 0; i < w; ++i) {
        const bool overflow = remainder[0] == '1';
        remainder = remainder.substr(1) + a[i];
        // The remainder is below b before each shift, so one subtraction per step is enough. For
        // "111" by "101" it grows 1, 3, 7; only the last reaches 5, leaving quotient "001" and
        // remainder "010".
        if (overflow || CompareUnsigned(remainder, b) >= 0) {
            remainder = Subtract(remainder, b);
            quotient[i] = '1';
        }
    }
    return true;
}

uint64_t ToUnsignedSaturated(const std::string& text) {
    uint64_t value = 0;
    for (char c : text) {
        // Tested before the shift, which would otherwise push a set top bit out; leading zeros of
        // a wide text do not saturate.
        if (value > (UINT64_MAX >> 1)) return UINT64_MAX;
        value = (value << 1) | (c == '1' ? 1u : 0u);
    }
    return value;
}

uint64_t ModuloSmall(const std::string& text, uint64_t m) {
    // The remainder can take nearly 64 bits, so doubling it needs a wider type.
    unsigned __int128 rest = 0;
    for (char c : text) rest = ((rest << 1) | (c == '1' ? 1u : 0u)) % m;
    return static_cast<uint64_t>(rest);
}

std::string FromUnsigned(uint64_t value, size_t width) {
    std::string out(width, '0');
    // Shifting a 64-bit value by 64 or more is undefined; bits beyond that stay '0'.
    for (size_t k = 0; k < width && k < 64; ++k)
        if ((value >> k) & 1u) out[width - 1 - k] = '1';
    return out;
}

uint64_t Digest(const std::string& text, uint64_t salt) {
    // FNV-1a, then mixed, so that close salts and texts spread apart.
    uint64_t h = 0xcbf29ce484222325ULL ^ salt;
    // Raw characters are hashed, so 'X' and 'Z' count as different.
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ULL;
    h ^= h >> 27;
    h *= 0x81dadef4bc2dd44dULL;
    return h ^ (h >> 33);
}

}  // namespace VykEvalBits
