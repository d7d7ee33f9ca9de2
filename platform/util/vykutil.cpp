/*
 * Helpers that keep no state between calls: time and trace lines go out through Port::Message, and
 * the comparisons that ignore letter case all end in EqualNoCase.
 */
#include "util/vykutil.h"

#include <cstring>
#include <ctime>

#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

double ProcessCpuSeconds() {
    const std::clock_t ticks = std::clock();
    // clock() answers -1 when the time is not available, which reads as 0 seconds here.
    if (ticks == static_cast<std::clock_t>(-1)) return 0.0;
    return static_cast<double>(ticks) / CLOCKS_PER_SEC;
}

void TimeDisplayIntermediateCPU(const char* label) {
    Port::Message("Vyk", "util/vykutil", __LINE__, "$Revision: 1.1 $")
        .Status("%s : %.2f s\n", label ? label : "", ProcessCpuSeconds());
}

void Vyk_StatusWriter::operator()(const std::string& text) const {
    Port::Message("Vyk", m_source, m_line, m_revision).StatusText(Port::ShownEndedLine(text));
}

void ExitToSession(int code) { throw Vyk_SessionEnd(code, std::string()); }

int IntSupLog2(long n) {
    if (n <= 1) return 0;
    int bits = 0;
    unsigned long reach = 1;
    const auto target = static_cast<unsigned long>(n);
    // For n = 5 reach goes 1, 2, 4, 8 and the answer is 3. It is unsigned because the largest long
    // needs a power of two just above the range of long.
    while (reach < target) {
        reach <<= 1;
        ++bits;
    }
    return bits;
}

int IntInfLog2(long n) {
    if (n <= 1) return 0;
    int bits = 0;
    auto v = static_cast<unsigned long>(n);
    while (v > 1) {
        v >>= 1;
        ++bits;
    }
    return bits;
}

// n & (n - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Testing n > 0 first keeps n -
// 1 from overflowing.
bool IsPowerOfTwo(long n) { return n > 0 && (n & (n - 1)) == 0; }

bool StrIsBinary(const char* text) {
    if (!text || !*text) return false;
    for (; *text; ++text) {
        if (*text != '0' && *text != '1') return false;
    }
    return true;
}

// c_str() reads only up to the first null character, so the find() refuses a text with binary
// digits before an embedded null and anything after it.
bool StrIsBinary(const std::string& text) { return StrIsBinary(text.c_str()) && text.find('\0') == std::string::npos; }

namespace {

// Leaves characters outside A to Z as they are, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, size_t lengthA, const char* b, size_t lengthB) {
    if (lengthA != lengthB) return false;
    for (size_t i = 0; i < lengthA; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

bool StrEqualNoCase(const std::string& a, const char* b) {
    if (!b) b = "";
    return EqualNoCase(a.data(), a.size(), b, std::strlen(b));
}

bool StrEqualNoCase(const std::string& a, const std::string& b) {
    return EqualNoCase(a.data(), a.size(), b.data(), b.size());
}

bool StrIsNoOrFalse(const std::string& text) { return StrEqualNoCase(text, "no") || StrEqualNoCase(text, "false"); }

bool StrIsYesOrTrue(const std::string& text) { return StrEqualNoCase(text, "yes") || StrEqualNoCase(text, "true"); }
