// The string type of the inference stage and the helpers around it.
//
// Port::StringBase<char> is a value type over std::string. It adds the
// operations the synthesis code relies on: printf-style formatting, exact and
// case-insensitive comparison, CRC-32 hashing (used to hash node names),
// leading-integer parsing, searching, splitting and trimming.
//
// Positions and lengths are plain ints so that "not found" can be -1.
#ifndef VYK_PORT_VYKSTRING_H
#define VYK_PORT_VYKSTRING_H

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// An inclusive range of character positions [first, last]. A range whose
// last position is below its first is empty, so Port_Range(0, n - 1) covers
// a text of n characters and is empty for an empty text.
struct Port_Range {
    int first = 0;
    int last = -1;

    Port_Range() = default;
    Port_Range(int firstPos, int lastPos) : first(firstPos), last(lastPos) {}

    bool IsEmpty() const { return last < first; }
    int Length() const { return IsEmpty() ? 0 : last - first + 1; }
};

namespace Port {

// printf-style formatting into a std::string (no length limit).
std::string FormatV(const char* fmt, va_list args);
std::string FormatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

template <class C>
class StringBase;

template <>
class StringBase<char> {
public:
    // Comparison modes of Compare and Find.
    enum CompareMode { Exact = 0, NoCase = 1 };
    // Trim types.
    enum TrimType { TrimLeft = 0, TrimRight = 1, TrimBoth = 2 };

    StringBase() = default;
    StringBase(const char* text) : text_(text ? text : "") {}
    StringBase(const char* text, int length);
    StringBase(const std::string& text) : text_(text) {}
    StringBase(std::string&& text) : text_(std::move(text)) {}
    explicit StringBase(char c) : text_(1, c) {}
    // The characters of `source` within `range` (clamped to the text).
    StringBase(const StringBase& source, const Port_Range& range);

    StringBase(const StringBase&) = default;
    StringBase(StringBase&&) = default;
    StringBase& operator=(const StringBase&) = default;
    StringBase& operator=(StringBase&&) = default;

    // Formatting. Format builds a new string; Printf replaces this one's text.
    static StringBase Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    StringBase& Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    StringBase& AppendPrintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }
    std::size_t size() const { return text_.size(); }
    bool IsEmpty() const { return text_.empty(); }
    void Clear() { text_.clear(); }

    // Reading outside the text gives '\0', as past the end of a C string.
    // There is no writable operator[]: SetAt changes one character.
    char operator[](int pos) const;
    // False (and no change) for a position outside the text.
    bool SetAt(int pos, char c);

    StringBase& operator+=(const StringBase& other) {
        text_ += other.text_;
        return *this;
    }
    StringBase& operator+=(const char* other) {
        if (other) text_ += other;
        return *this;
    }
    StringBase& operator+=(char c) {
        text_ += c;
        return *this;
    }

    // strcmp-like result; mode Exact compares bytes, NoCase ignores the case of
    // ASCII letters.
    int Compare(const StringBase& other, CompareMode mode = Exact) const;
    int Compare(const char* other, CompareMode mode = Exact) const;

    // Standard CRC-32 (IEEE 802.3, reflected, as zlib) of the bytes.
    std::uint32_t CRC32() const;

    // Number parsing. The text may start with blanks, then an optional sign,
    // then digits of `base` (2 to 36); parsing stops at the first character
    // that is not a digit, so "12abc" gives 12. `ok` (when given) is set to
    // true when at least one digit was read and the value fits the result
    // type; a text without digits gives 0, and a value out of range is
    // clamped to the nearest limit with `ok` false. The unsigned forms refuse
    // a '-' sign (0, not ok).
    int GetINT(int base = 10, bool* ok = nullptr) const;
    unsigned GetUINT(int base = 10, bool* ok = nullptr) const;
    std::int64_t GetINT64(int base = 10, bool* ok = nullptr) const;
    std::uint32_t GetUINT32(int base = 10, bool* ok = nullptr) const;
    std::uint64_t GetUINT64(int base = 10, bool* ok = nullptr) const;
    // The same over the characters of `range` only.
    std::int64_t GetINT64(const Port_Range& range, int base = 10, bool* ok = nullptr) const;
    std::uint32_t GetUINT32(const Port_Range& range, int base = 10, bool* ok = nullptr) const;

    // Searching; -1 when absent.
    int FindFirst(char c, int start = 0) const;
    int FindLast(char c) const;
    int Find(const StringBase& what, CompareMode mode = Exact, int start = 0) const;
    int FindLast(const StringBase& what, CompareMode mode = Exact) const;
    bool StartsWith(const StringBase& prefix, CompareMode mode = Exact) const;
    bool EndsWith(const StringBase& suffix, CompareMode mode = Exact) const;

    // `length` -1 means up to the end; positions are clamped to the text.
    StringBase SubString(int pos, int length = -1) const;
    StringBase Left(int length) const { return SubString(0, length); }
    StringBase Right(int length) const;

    // Fields between separators, empty fields included: "a<<b" split at '<'
    // gives "a", "", "b", and an empty text gives one empty field. With
    // keepEmpty false the empty fields are dropped (tokens).
    std::vector<StringBase> Split(char separator, bool keepEmpty = true) const;
    std::vector<StringBase> Split(const char* separator, bool keepEmpty = true) const;

    // These change the string itself and return it.
    StringBase& Trim(char c = ' ', TrimType type = TrimBoth);
    StringBase& ToLower();
    StringBase& ToUpper();
    StringBase& Replace(char from, char to);

private:
    std::string text_;
};

using String = StringBase<char>;

StringBase<char> operator+(const StringBase<char>& a, const StringBase<char>& b);
StringBase<char> operator+(const StringBase<char>& a, const char* b);
StringBase<char> operator+(const char* a, const StringBase<char>& b);
StringBase<char> operator+(const StringBase<char>& a, char b);

inline bool operator==(const StringBase<char>& a, const StringBase<char>& b) { return a.str() == b.str(); }
inline bool operator!=(const StringBase<char>& a, const StringBase<char>& b) { return a.str() != b.str(); }
inline bool operator<(const StringBase<char>& a, const StringBase<char>& b) { return a.str() < b.str(); }
inline bool operator>(const StringBase<char>& a, const StringBase<char>& b) { return b < a; }
inline bool operator<=(const StringBase<char>& a, const StringBase<char>& b) { return !(b < a); }
inline bool operator>=(const StringBase<char>& a, const StringBase<char>& b) { return !(a < b); }
inline bool operator==(const StringBase<char>& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator!=(const StringBase<char>& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator==(const char* a, const StringBase<char>& b) { return b.Compare(a) == 0; }
inline bool operator!=(const char* a, const StringBase<char>& b) { return b.Compare(a) != 0; }

std::ostream& operator<<(std::ostream& out, const StringBase<char>& s);

// Standard CRC-32 of a byte range; CRC32 of a string uses it.
std::uint32_t Crc32(const void* data, std::size_t length);

// Hasher by CRC-32 of the text, for unordered containers.
struct StringCrcHash {
    std::size_t operator()(const StringBase<char>& s) const { return s.CRC32(); }
};

// Case-insensitive hasher and equality, for sets of names that ignore case.
struct StringNoCaseHash {
    std::size_t operator()(const StringBase<char>& s) const;
};
struct StringNoCaseEqual {
    bool operator()(const StringBase<char>& a, const StringBase<char>& b) const {
        return a.Compare(b, StringBase<char>::NoCase) == 0;
    }
};

}  // namespace Port

namespace std {
template <>
struct hash<Port::StringBase<char>> {
    size_t operator()(const Port::StringBase<char>& s) const { return hash<string>()(s.str()); }
};
}  // namespace std

#endif  // VYK_PORT_VYKSTRING_H
