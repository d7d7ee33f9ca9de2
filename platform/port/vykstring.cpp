/*
 * Implements a string class's printf-style formatting, comparison, searching, splitting and number
 * reading, plus a CRC-32 and a case-blind hash. The text lives in one std::string, and searches
 * return int positions, with -1 for not found. Number reading has two steps: ParseLeadingNumber
 * collects the sign and a 64-bit magnitude, then ToSigned or ToUnsigned limits it to the target
 * type and reports whether it fitted. Case folding covers ASCII letters only, so it does not
 * depend on the locale.
 */
#include "port/vykstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>

namespace Port {

std::string FormatV(const char* fmt, va_list args) {
    if (!fmt) return std::string();
    va_list probe;
    va_copy(probe, args);
    // The first pass only measures. It uses up the list it is given, hence the probe copy, which
    // leaves args fresh for the second pass.
    const int needed = std::vsnprintf(nullptr, 0, fmt, probe);
    va_end(probe);
    if (needed <= 0) return std::string();
    // One byte more than the text, because vsnprintf also writes a terminator; the resize below
    // drops it again.
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::string FormatText(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

namespace {

// The unsigned argument keeps bytes from 0x80 up above ASCII in comparisons, the order memcmp
// gives CompareExact.
int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

int CompareNoCase(const char* a, std::size_t lenA, const char* b, std::size_t lenB) {
    const std::size_t common = std::min(lenA, lenB);
    for (std::size_t i = 0; i < common; ++i) {
        const int ca = LowerAscii(static_cast<unsigned char>(a[i]));
        const int cb = LowerAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With an equal common part the shorter text sorts first: "AB" against "abc" gives -1.
    if (lenA == lenB) return 0;
    return lenA < lenB ? -1 : 1;
}

int CompareExact(const char* a, std::size_t lenA, const char* b, std::size_t lenB) {
    const int c = std::memcmp(a, b, std::min(lenA, lenB));
    if (c != 0) return c < 0 ? -1 : 1;
    if (lenA == lenB) return 0;
    return lenA < lenB ? -1 : 1;
}

bool EqualAt(const std::string& text, std::size_t pos, const std::string& what, StringBase<char>::CompareMode mode) {
    if (pos + what.size() > text.size()) return false;
    const char* start = text.data() + pos;
    return mode == StringBase<char>::NoCase ? CompareNoCase(start, what.size(), what.data(), what.size()) == 0
                                            : std::memcmp(start, what.data(), what.size()) == 0;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Higher than any digit of base 36, so the parser stops at such a character in each base it
    // accepts.
    return 99;
}

// The leading number of [begin, end): blanks, optional sign, digits.
struct ParsedNumber {
    bool negative = false;
    bool anyDigit = false;
    bool overflow = false;  // magnitude beyond 64 bits
    std::uint64_t magnitude = 0;
};

// Skips blanks, takes one sign, and reads digits until a character does not belong to the base;
// what follows is ignored, so "12ns" gives 12. No base prefix is recognised: "0x1F" in base 16
// stops at the x with magnitude 0. A base outside 2 to 36 yields no digits, which the converters
// report as not fitting.
ParsedNumber ParseLeadingNumber(const char* begin, const char* end, int base) {
    ParsedNumber n;
    if (base < 2 || base > 36) return n;
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && (*p == '+' || *p == '-')) {
        n.negative = (*p == '-');
        ++p;
    }
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (; p < end; ++p) {
        const int digit = DigitValue(*p);
        if (digit >= base) break;
        n.anyDigit = true;
        const auto d = static_cast<std::uint64_t>(digit);
        // Tests magnitude * base + d against the limit without computing it. In base 10 a
        // magnitude of 1844674407370955161 accepts a next digit 5, since (max - 5) / 10 is that
        // same number, but 6 lowers the quotient by one and overflows. Later digits are still read
        // past, with the magnitude left as it was.
        if (n.magnitude > (max - d) / static_cast<std::uint64_t>(base)) n.overflow = true;
        if (!n.overflow) n.magnitude = n.magnitude * static_cast<std::uint64_t>(base) + d;
    }
    return n;
}

// Values out of range saturate: for int, "3000000000" gives 2147483647 and "-3000000000" gives
// -2147483648, both with ok false. Without a digit the result is 0 and ok is false. ok may be
// null.
std::int64_t ToSigned(const ParsedNumber& n, std::int64_t lo, std::int64_t hi, bool* ok) {
    bool fits = n.anyDigit && !n.overflow;
    std::int64_t value = 0;
    const std::uint64_t hiMag = static_cast<std::uint64_t>(hi);
    // The magnitude of lo, computed this way because the lowest int64 cannot be negated directly.
    // A lo of -128 would give 127 + 1 = 128.
    const std::uint64_t loMag = static_cast<std::uint64_t>(-(lo + 1)) + 1;
    if (!n.anyDigit) {
        value = 0;
    } else if (n.negative) {
        if (n.overflow || n.magnitude > loMag) {
            fits = false;
            value = lo;
        } else {
            // A magnitude of 2^63 does not fit in int64 as a positive number, so the lowest value
            // is returned directly instead of by negation.
            value = n.magnitude == loMag ? lo : -static_cast<std::int64_t>(n.magnitude);
        }
    } else if (n.overflow || n.magnitude > hiMag) {
        fits = false;
        value = hi;
    } else {
        value = static_cast<std::int64_t>(n.magnitude);
    }
    if (ok) *ok = fits;
    return value;
}

std::uint64_t ToUnsigned(const ParsedNumber& n, std::uint64_t hi, bool* ok) {
    std::uint64_t value = 0;
    bool fits = n.anyDigit && !n.overflow;
    if (!n.anyDigit) {
        value = 0;
    } else if (n.negative) {
        // "-0" is accepted as zero; other negative numbers give 0 with ok false rather than
        // wrapping round.
        fits = n.magnitude == 0;
        value = 0;
    } else if (n.overflow || n.magnitude > hi) {
        fits = false;
        value = hi;
    } else {
        value = n.magnitude;
    }
    if (ok) *ok = fits;
    return value;
}

// Points into the string it was made from, so it is valid only until that string changes; end is
// one past the last character.
struct CharSpan {
    const char* begin;
    const char* end;
};

CharSpan SpanOf(const std::string& text, const Port_Range& range) {
    const int size = static_cast<int>(text.size());
    // Both ends of the range are inclusive and are clamped to the text: (2, 9) on "abcdef" selects
    // "cdef". A range left empty by this gives a span of no characters.
    const int first = std::max(range.first, 0);
    const int last = std::min(range.last, size - 1);
    if (last < first) return {text.data(), text.data()};
    return {text.data() + first, text.data() + last + 1};
}

CharSpan SpanOf(const std::string& text) { return {text.data(), text.data() + text.size()}; }

}  // namespace

StringBase<char>::StringBase(const char* text, int length) {
    if (text && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

StringBase<char>::StringBase(const StringBase& source, const Port_Range& range) {
    const CharSpan span = SpanOf(source.text_, range);
    text_.assign(span.begin, span.end);
}

StringBase<char> StringBase<char>::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    StringBase out(FormatV(fmt, args));
    va_end(args);
    return out;
}

StringBase<char>& StringBase<char>::Printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The new text is complete before the old one is replaced, so an argument may point into this
    // string itself.
    text_ = FormatV(fmt, args);
    va_end(args);
    return *this;
}

StringBase<char>& StringBase<char>::AppendPrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    text_ += FormatV(fmt, args);
    va_end(args);
    return *this;
}

char StringBase<char>::operator[](int pos) const {
    // Out of range reads as a zero character, which looks the same as one stored in the text.
    if (pos < 0 || pos >= Length()) return '\0';
    return text_[static_cast<std::size_t>(pos)];
}

bool StringBase<char>::SetAt(int pos, char c) {
    if (pos < 0 || pos >= Length()) return false;
    text_[static_cast<std::size_t>(pos)] = c;
    return true;
}

int StringBase<char>::Compare(const StringBase& other, CompareMode mode) const {
    return mode == NoCase ? CompareNoCase(text_.data(), text_.size(), other.text_.data(), other.text_.size())
                          : CompareExact(text_.data(), text_.size(), other.text_.data(), other.text_.size());
}

int StringBase<char>::Compare(const char* other, CompareMode mode) const {
    if (!other) other = "";
    const std::size_t len = std::strlen(other);
    return mode == NoCase ? CompareNoCase(text_.data(), text_.size(), other, len)
                          : CompareExact(text_.data(), text_.size(), other, len);
}

std::uint32_t StringBase<char>::CRC32() const { return Crc32(text_.data(), text_.size()); }

int StringBase<char>::GetINT(int base, bool* ok) const {
    const CharSpan s = SpanOf(text_);
    return static_cast<int>(ToSigned(ParseLeadingNumber(s.begin, s.end, base), std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max(), ok));
}

unsigned StringBase<char>::GetUINT(int base, bool* ok) const {
    const CharSpan s = SpanOf(text_);
    return static_cast<unsigned>(
        ToUnsigned(ParseLeadingNumber(s.begin, s.end, base), std::numeric_limits<unsigned>::max(), ok));
}

std::int64_t StringBase<char>::GetINT64(int base, bool* ok) const {
    // On an empty text the range is (0, -1), which SpanOf turns into an empty span: result 0, ok
    // false.
    return GetINT64(Port_Range(0, Length() - 1), base, ok);
}

std::uint32_t StringBase<char>::GetUINT32(int base, bool* ok) const {
    return GetUINT32(Port_Range(0, Length() - 1), base, ok);
}

std::uint64_t StringBase<char>::GetUINT64(int base, bool* ok) const {
    const CharSpan s = SpanOf(text_);
    return ToUnsigned(ParseLeadingNumber(s.begin, s.end, base), std::numeric_limits<std::uint64_t>::max(), ok);
}

std::int64_t StringBase<char>::GetINT64(const Port_Range& range, int base, bool* ok) const {
    const CharSpan s = SpanOf(text_, range);
    return ToSigned(ParseLeadingNumber(s.begin, s.end, base), std::numeric_limits<std::int64_t>::min(),
                    std::numeric_limits<std::int64_t>::max(), ok);
}

std::uint32_t StringBase<char>::GetUINT32(const Port_Range& range, int base, bool* ok) const {
    const CharSpan s = SpanOf(text_, range);
    return static_cast<std::uint32_t>(
        ToUnsigned(ParseLeadingNumber(s.begin, s.end, base), std::numeric_limits<std::uint32_t>::max(), ok));
}

int StringBase<char>::FindFirst(char c, int start) const {
    if (start < 0) start = 0;
    const std::size_t pos = text_.find(c, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int StringBase<char>::FindLast(char c) const {
    const std::size_t pos = text_.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int StringBase<char>::Find(const StringBase& what, CompareMode mode, int start) const {
    if (start < 0) start = 0;
    const std::size_t n = what.text_.size();
    // The test adds n to pos rather than subtracting it from the size, which would wrap round when
    // the text is shorter than what is sought.
    for (std::size_t pos = static_cast<std::size_t>(start); pos + n <= text_.size(); ++pos) {
        if (EqualAt(text_, pos, what.text_, mode)) return static_cast<int>(pos);
    }
    return -1;
}

int StringBase<char>::FindLast(const StringBase& what, CompareMode mode) const {
    const std::size_t n = what.text_.size();
    if (n > text_.size()) return -1;
    // The decrement happens in the test, so the body sees size - n down to 0 without an unsigned
    // index below zero: for 2 characters sought in 5, the positions are 3, 2, 1, 0.
    for (std::size_t pos = text_.size() - n + 1; pos-- > 0;) {
        if (EqualAt(text_, pos, what.text_, mode)) return static_cast<int>(pos);
    }
    return -1;
}

bool StringBase<char>::StartsWith(const StringBase& prefix, CompareMode mode) const {
    return EqualAt(text_, 0, prefix.text_, mode);
}

bool StringBase<char>::EndsWith(const StringBase& suffix, CompareMode mode) const {
    // Needed before the subtraction below, which is unsigned and would wrap round.
    if (suffix.text_.size() > text_.size()) return false;
    return EqualAt(text_, text_.size() - suffix.text_.size(), suffix.text_, mode);
}

StringBase<char> StringBase<char>::SubString(int pos, int length) const {
    const int size = Length();
    // A negative pos moves to 0 without shortening the length: (-2, 3) on "abcdef" gives "abc". A
    // negative length takes the rest.
    if (pos < 0) pos = 0;
    if (pos >= size || length == 0) return StringBase();
    const int available = size - pos;
    const int take = (length < 0 || length > available) ? available : length;
    return StringBase(text_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(take)));
}

StringBase<char> StringBase<char>::Right(int length) const {
    if (length <= 0) return StringBase();
    return SubString(std::max(0, Length() - length));
}

std::vector<StringBase<char>> StringBase<char>::Split(char separator, bool keepEmpty) const {
    // A zero character as separator makes an empty string here, and the other Split then treats
    // the text as one field.
    const char sep[2] = {separator, '\0'};
    return Split(sep, keepEmpty);
}

std::vector<StringBase<char>> StringBase<char>::Split(const char* separator, bool keepEmpty) const {
    std::vector<StringBase> fields;
    const std::string sep = separator ? separator : "";
    if (sep.empty()) {
        if (keepEmpty || !text_.empty()) fields.emplace_back(text_);
        return fields;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text_.find(sep, start);
        const std::size_t stop = pos == std::string::npos ? text_.size() : pos;
        // For ",a," split at ',' the fields are "", "a", "" when empty ones are kept and just "a"
        // otherwise. An empty text yields one empty field or none.
        if (keepEmpty || stop > start) fields.emplace_back(text_.substr(start, stop - start));
        if (pos == std::string::npos) break;
        start = pos + sep.size();
    }
    return fields;
}

StringBase<char>& StringBase<char>::Trim(char c, TrimType type) {
    if (type == TrimRight || type == TrimBoth) {
        const std::size_t last = text_.find_last_not_of(c);
        // When the text holds nothing but c, find_last_not_of returns npos and the whole text is
        // erased.
        text_.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (type == TrimLeft || type == TrimBoth) {
        const std::size_t first = text_.find_first_not_of(c);
        text_.erase(0, first == std::string::npos ? text_.size() : first);
    }
    return *this;
}

StringBase<char>& StringBase<char>::ToLower() {
    for (char& c : text_) c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
    return *this;
}

StringBase<char>& StringBase<char>::ToUpper() {
    for (char& c : text_) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return *this;
}

StringBase<char>& StringBase<char>::Replace(char from, char to) {
    std::replace(text_.begin(), text_.end(), from, to);
    return *this;
}

StringBase<char> operator+(const StringBase<char>& a, const StringBase<char>& b) {
    return StringBase<char>(a.str() + b.str());
}

StringBase<char> operator+(const StringBase<char>& a, const char* b) {
    StringBase<char> out(a);
    out += b;
    return out;
}

StringBase<char> operator+(const char* a, const StringBase<char>& b) {
    StringBase<char> out(a);
    out += b;
    return out;
}

StringBase<char> operator+(const StringBase<char>& a, char b) {
    StringBase<char> out(a);
    out += b;
    return out;
}

std::ostream& operator<<(std::ostream& out, const StringBase<char>& s) { return out << s.str(); }

namespace {

struct Crc32Table {
    std::uint32_t entries[256];
    Crc32Table() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // One step per bit, lowest first, with the reflected CRC-32 polynomial. Entry 128
            // shifts down to 1 in seven steps, and the eighth gives 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            entries[i] = c;
        }
    }
};

}  // namespace

std::uint32_t Crc32(const void* data, std::size_t length) {
    static const Crc32Table table;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    // Each byte is folded into the low eight bits, which pick the table entry that stands for
    // eight single-bit steps. No bytes give 0; "123456789" gives 0xCBF43926.
    for (std::size_t i = 0; i < length; ++i) crc = table.entries[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::size_t StringNoCaseHash::operator()(const StringBase<char>& s) const {
    std::uint32_t h = 0;
    for (char c : s.str()) {
        const auto u = static_cast<unsigned char>(c);
        // Letters are folded so that texts equal under NoCase hash alike, as a hash table needs;
        // folding up here and down in LowerAscii pairs the same letters. "ab" and "AB" both give 5
        // * 65 + 66 = 391. The sum wraps at 32 bits.
        h = 5u * h + static_cast<std::uint32_t>((u >= 'a' && u <= 'z') ? u - 'a' + 'A' : u);
    }
    return h;
}

}  // namespace Port
