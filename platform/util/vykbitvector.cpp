/*
 * Stores a constant as characters with the least significant bit first, and does arithmetic and
 * comparison directly on that text, so the width is not tied to a machine integer. Text input is
 * reversed on the way in and reversed back by GetStr. Sums, differences and comparisons first
 * widen copies of both operands through their sign types to a common width, where plain bitwise
 * addition or a top-down scan gives the exact answer. Addition and subtraction, including the
 * single steps, meet in Accumulate, which cuts the result back to width and updates the overflow
 * mark.
 */
#include "util/vykbitvector.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBinaryChar(char c) { return c == '0' || c == '1'; }

// Two's complement bits of a vector's value, `width` bits, LSB first.
std::string ValueBits(const std::string& bits, bool isSigned, int width) {
    // Callers pass a width above the size of the bits, so this only pads; a smaller width would
    // cut off the top bits.
    std::string out = bits;
    const char pad = (isSigned && !bits.empty()) ? bits.back() : '0';
    out.resize(static_cast<std::size_t>(width), pad);
    return out;
}

// a + b (+ carryIn) over equal-width LSB-first binary texts, modulo 2^width.
std::string AddBits(const std::string& a, const std::string& b, int carryIn) {
    // Both texts must have the same length, since the loop is bounded by a but also indexes b. The
    // carry out of the top position is dropped, which gives the modulo.
    std::string sum(a.size(), '0');
    int carry = carryIn;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int s = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + (s & 1));
        carry = s >> 1;
    }
    return sum;
}

std::string Inverted(const std::string& bits) {
    std::string out = bits;
    for (char& c : out) c = c == '1' ? '0' : '1';
    return out;
}

// Sign first, then the bits from the top: two's complement texts of equal
// width order like their values.
int CompareTwosComplement(const std::string& a, const std::string& b) {
    const bool negA = !a.empty() && a.back() == '1';
    const bool negB = !b.empty() && b.back() == '1';
    if (negA != negB) return negA ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

Vyk_BitVector::Vyk_BitVector(const std::string& text, SignType sign, ExtendType extend) {
    AssignText(text.data(), text.size(), sign, extend);
}

Vyk_BitVector::Vyk_BitVector(const char* text, SignType sign, ExtendType extend) {
    // A null pointer becomes the empty vector, and strlen is not reached for it.
    AssignText(text ? text : "", text ? std::strlen(text) : 0, sign, extend);
}

Vyk_BitVector::Vyk_BitVector(const Port::StringBase<char>& text, SignType sign, ExtendType extend) {
    AssignText(text.c_str(), text.size(), sign, extend);
}

void Vyk_BitVector::AssignText(const char* text, std::size_t length, SignType sign, ExtendType extend) {
    // The characters are stored unchecked, so anything besides '0' and '1' stays in the vector
    // until IsBinary is asked.
    bits_.assign(text, length);
    std::reverse(bits_.begin(), bits_.end());
    SetSignType(sign);
    SetExtendType(extend);
}

void Vyk_BitVector::AssignSigned(std::int64_t value) {
    if (value >= 0) {
        AssignUnsigned(static_cast<std::uint64_t>(value));
        return;
    }
    sign_ = Signed;
    extend_ = ExtendSign;
    bits_.clear();
    // Shift until the remaining value is pure sign (0 or -1) and the last bit
    // written already carries that sign.
    std::int64_t v = value;
    while (true) {
        const char bit = (v & 1) ? '1' : '0';
        bits_ += bit;
        const std::int64_t rest = v >> 1;  // arithmetic shift
        // The test on the bit keeps the sign visible at the top. For -4 the bits written are 0, 0,
        // 1: after the second one the rest is already -1, but stopping there would leave "00", so
        // one more round gives "100".
        if ((rest == 0 && bit == '0') || (rest == -1 && bit == '1')) break;
        v = rest;
    }
}

void Vyk_BitVector::AssignUnsigned(std::uint64_t value) {
    sign_ = Unsigned;
    extend_ = ExtendSign;
    bits_.clear();
    // The body runs before the test so that 0 still yields one bit, "0".
    do {
        bits_ += (value & 1u) ? '1' : '0';
        value >>= 1;
    } while (value != 0);
}

char Vyk_BitVector::GetChar(int i) const {
    if (i < 0) return '0';
    if (i >= GetSize()) return ValueExtensionChar();
    return bits_[static_cast<std::size_t>(i)];
}

bool Vyk_BitVector::SetChar(int i, char c) {
    if (i < 0 || i >= GetSize()) return false;
    bits_[static_cast<std::size_t>(i)] = c;
    return true;
}

std::string Vyk_BitVector::GetStr() const { return std::string(bits_.rbegin(), bits_.rend()); }

// Follows the sign type alone and ignores extend_, unlike Resize. A Signed "1" with ExtendZero
// reads as '1' past its top, yet resizing it to two bits gives "01", which changes its value from
// -1 to 1.
char Vyk_BitVector::ValueExtensionChar() const { return (sign_ == Signed && !bits_.empty()) ? bits_.back() : '0'; }

void Vyk_BitVector::Resize(int width) {
    if (width < 0) width = 0;
    char pad = '0';
    if (!bits_.empty() && (extend_ == ExtendMsb || (extend_ == ExtendSign && sign_ == Signed))) pad = bits_.back();
    bits_.resize(static_cast<std::size_t>(width), pad);
}

void Vyk_BitVector::SetExtendType(int extend) {
    switch (extend) {
    case ExtendZero: extend_ = ExtendZero; break;
    case ExtendMsb: extend_ = ExtendMsb; break;
    // Any number outside the enum falls back to ExtendSign.
    default: extend_ = ExtendSign; break;
    }
}

bool Vyk_BitVector::IsBinary() const { return std::all_of(bits_.begin(), bits_.end(), IsBinaryChar); }

bool Vyk_BitVector::IsAllZero() const {
    return std::all_of(bits_.begin(), bits_.end(), [](char c) { return c == '0'; });
}

bool Vyk_BitVector::IsAllOne() const {
    return !bits_.empty() && std::all_of(bits_.begin(), bits_.end(), [](char c) { return c == '1'; });
}

int Vyk_BitVector::HighestOneIndex() const {
    // Index 0 is the lowest bit, so the last match in the text is the most significant one.
    const std::size_t pos = bits_.rfind('1');
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

std::uint64_t Vyk_BitVector::LowBits64() const {
    std::uint64_t value = 0;
    const int width = GetSize();
    for (int i = 0; i < 64; ++i) {
        // Filling up to bit 63 with the extension character keeps negative values intact: Signed
        // "100" sets bits 2 to 63, which is -4 when read as a signed integer.
        const char c = i < width ? bits_[static_cast<std::size_t>(i)] : ValueExtensionChar();
        if (c == '1') value |= std::uint64_t{1} << i;
    }
    return value;
}

void Vyk_BitVector::Accumulate(const Vyk_BitVector& other, bool subtract, SignType resultSign) {
    const int width = std::max(GetSize(), other.GetSize());
    // Read before anything is written, because other may be this same object, as in v += v.
    const bool overflowBefore = overflow_ || other.overflow_;
    if (!IsBinary() || !other.IsBinary()) {
        bits_.assign(static_cast<std::size_t>(width), 'X');
        sign_ = resultSign;
        overflow_ = overflowBefore;
        return;
    }
    // Both operands fit width + 1 signed bits, so their exact sum or
    // difference fits width + 2.
    const int exactWidth = width + 2;
    const std::string a = ValueBits(bits_, IsSigned(), exactWidth);
    const std::string b = ValueBits(other.bits_, other.IsSigned(), exactWidth);
    // Subtraction adds the inverted bits plus one. Unsigned "0" minus "1" has width 1 and exact
    // width 3: 000 + 110 + 1 = 111, so the result is "1" and the two upper ones show that it did
    // not fit.
    const std::string exact = subtract ? AddBits(a, Inverted(b), 1) : AddBits(a, b, 0);
    const auto w = static_cast<std::size_t>(width);
    bool fits = false;
    if (resultSign == Signed) {
        // The bits above the result must all repeat its sign bit.
        const char top = width > 0 ? exact[w - 1] : '0';
        // Signed "01" + "01" gives 0010 at exact width 4. The result "10" has top bit '1' but the
        // bits above it are '0', so the sum 2 does not fit two signed bits.
        fits = exact[w] == top && exact[w + 1] == top;
    } else {
        fits = exact[w] == '0' && exact[w + 1] == '0';
    }
    bits_ = exact.substr(0, w);
    sign_ = resultSign;
    overflow_ = overflowBefore || !fits;
}

Vyk_BitVector& Vyk_BitVector::operator+=(const Vyk_BitVector& other) {
    Accumulate(other, false, (IsSigned() && other.IsSigned()) ? Signed : Unsigned);
    return *this;
}

Vyk_BitVector& Vyk_BitVector::operator-=(const Vyk_BitVector& other) {
    Accumulate(other, true, (IsSigned() && other.IsSigned()) ? Signed : Unsigned);
    return *this;
}

Vyk_BitVector& Vyk_BitVector::Increment() {
    // The step is an Unsigned "1", because a Signed "1" would mean -1. Passing sign_ keeps a
    // Signed vector Signed, where += with this operand would make it Unsigned. An empty vector
    // grows to one bit.
    Accumulate(Vyk_BitVector("1"), false, sign_);
    return *this;
}

Vyk_BitVector& Vyk_BitVector::Decrement() {
    Accumulate(Vyk_BitVector("1"), true, sign_);
    return *this;
}

int Vyk_BitVector::Compare(const Vyk_BitVector& a, const Vyk_BitVector& b) {
    // The extra position gives an unsigned value a '0' as sign bit. Signed "11" becomes 111 and
    // unsigned "11" becomes 011, so -1 orders below 3.
    const int width = std::max(a.GetSize(), b.GetSize()) + 1;
    const std::string ea = ValueBits(a.bits_, a.IsSigned(), width);
    const std::string eb = ValueBits(b.bits_, b.IsSigned(), width);
    if (a.IsBinary() && b.IsBinary()) return CompareTwosComplement(ea, eb);
    for (std::size_t i = ea.size(); i-- > 0;) {
        if (ea[i] != eb[i]) return ea[i] < eb[i] ? -1 : 1;
    }
    return 0;
}

Vyk_BitVector operator+(const Vyk_BitVector& a, const Vyk_BitVector& b) {
    // Working on a copy of the left operand is what carries its extension type into the result.
    Vyk_BitVector sum(a);
    sum += b;
    return sum;
}

Vyk_BitVector operator-(const Vyk_BitVector& a, const Vyk_BitVector& b) {
    Vyk_BitVector difference(a);
    difference -= b;
    return difference;
}
