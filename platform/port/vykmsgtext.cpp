/*
 * Formats messages so that echoed values do not break the layout their format sets. FormatShownV
 * walks the format itself: literal stretches are copied, each conversion is parsed into a
 * Conversion, its argument is fetched with the type the length modifier calls for, and the piece
 * is printed through FormatText. Narrow text and character arguments are escaped first. The
 * arguments are read in format order from one shared list, so a conversion that took the wrong
 * type would shift those after it.
 */
#include "port/vykmsgtext.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "port/vykstring.h"

namespace Port {

namespace {

bool IsShownAsItIs(unsigned char c, bool keepLayout) {
    if (c >= 0x20 && c < 0x7f) return true;
    return keepLayout && (c == '\n' || c == '\t');
}

bool NeedsEscape(const std::string& text, bool keepLayout) {
    for (const char c : text)
        if (!IsShownAsItIs(static_cast<unsigned char>(c), keepLayout)) return true;
    return false;
}

// Printable runs go in whole; only the bytes that need an escape are
// written one at a time.
std::string Escaped(const std::string& text, bool keepLayout) {
    if (!NeedsEscape(text, keepLayout)) return text;
    std::string shown;
    shown.reserve(text.size() + 16);
    // Start of the pending printable run. For ab<tab>c with keepLayout off, the tab at 2 flushes
    // "ab", is written as \x09 and moves this to 3; the append after the loop then adds "c".
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, or a byte such as 0xE9 would be sign-extended where char is signed and print
        // as more than two digits.
        const unsigned char u = static_cast<unsigned char>(text[i]);
        if (IsShownAsItIs(u, keepLayout)) continue;
        shown.append(text, plain, i - plain);
        plain = i + 1;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
        shown += escaped;
    }
    shown.append(text, plain, std::string::npos);
    return shown;
}

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One conversion of a format: the directive that prints it (flags, width
// and precision, a '*' already read from the arguments), its length
// modifier and its conversion character.
struct Conversion {
    // Holds the '%' and the flags only; width, precision and length are joined on when the value
    // is printed, so FormatValue can leave out what does not apply to a text.
    std::string directive = "%";
    bool leftAlign = false;
    std::string width;
    std::string precision;  // with its '.'; empty when there is none
    std::string length;
    char conversion = '\0';
};

// Reads the conversion after a '%' at `p`; the '*' of a width or a
// precision takes its int from the arguments, as printf would.
const char* ReadConversion(const char* p, va_list& args, Conversion* c) {
    while (IsFlag(*p)) {
        c->leftAlign |= *p == '-';
        c->directive += *p++;
    }
    if (*p == '*') {
        const int width = va_arg(args, int);
        // A negative '*' width means left-aligned in its magnitude: -6 for "%*d" ends up as
        // "%-6d".
        if (width < 0 && !c->leftAlign) c->directive += '-';
        c->leftAlign |= width < 0;
        c->width = std::to_string(width < 0 ? -static_cast<long>(width) : width);
        ++p;
    } else {
        while (IsDigit(*p)) c->width += *p++;
    }
    if (*p == '.') {
        c->precision = ".";
        if (*++p == '*') {
            const int precision = va_arg(args, int);
            // A negative precision is taken as none.
            c->precision = precision < 0 ? "" : "." + std::to_string(precision);
            ++p;
        } else {
            while (IsDigit(*p)) c->precision += *p++;
        }
    }
    while (*p == 'h' || *p == 'l' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'L') c->length += *p++;
    c->conversion = *p;
    // At the end of the format the pointer stays on the terminator, so the caller's loop stops
    // instead of running past it.
    return *p ? p + 1 : p;
}

// A text conversion of an echoed value: only '-', the width and, for a
// text, the precision mean something to it.
std::string FormatValue(const Conversion& c, const std::string& shown, bool withPrecision) {
    // Built afresh, since flags such as '0' and '#' are undefined for %s. The value is already
    // escaped, so the width counts shown characters: a<tab>b fills six columns as a\x09b.
    const std::string directive =
        std::string("%") + (c.leftAlign ? "-" : "") + c.width + (withPrecision ? c.precision : "") + "s";
    return FormatText(directive.c_str(), shown.c_str());
}

std::string FormatEchoedChar(const Conversion& c, va_list& args) {
    // A char argument arrives promoted to int. A zero character becomes the four characters \x00,
    // so c_str() in FormatValue does not lose it.
    return FormatValue(c, ShownLine(std::string(1, static_cast<char>(va_arg(args, int)))), false);
}

std::string FormatEchoedText(const Conversion& c, va_list& args) {
    const char* text = va_arg(args, const char*);
    return FormatValue(c, ShownLine(text ? text : "(null)"), true);
}

template <class T>
std::string FormatNumber(const Conversion& c, T value) {
    // The length modifier goes back into the directive and must agree with T, the type the caller
    // read. "%08lx" is rebuilt from "%0", "8", "l" and 'x'.
    const std::string directive = c.directive + c.width + c.precision + c.length + c.conversion;
    return FormatText(directive.c_str(), value);
}

std::string FormatSigned(const Conversion& c, va_list& args) {
    if (c.length == "l") return FormatNumber(c, va_arg(args, long));
    if (c.length == "ll") return FormatNumber(c, va_arg(args, long long));
    if (c.length == "j") return FormatNumber(c, va_arg(args, std::intmax_t));
    if (c.length == "z") return FormatNumber(c, va_arg(args, std::ptrdiff_t));
    if (c.length == "t") return FormatNumber(c, va_arg(args, std::ptrdiff_t));
    return FormatNumber(c, va_arg(args, int));  // hh and h are promoted to int
}

std::string FormatUnsigned(const Conversion& c, va_list& args) {
    if (c.length == "l") return FormatNumber(c, va_arg(args, unsigned long));
    if (c.length == "ll") return FormatNumber(c, va_arg(args, unsigned long long));
    if (c.length == "j") return FormatNumber(c, va_arg(args, std::uintmax_t));
    if (c.length == "z") return FormatNumber(c, va_arg(args, std::size_t));
    if (c.length == "t") return FormatNumber(c, va_arg(args, std::size_t));
    return FormatNumber(c, va_arg(args, unsigned int));
}

std::string FormatFloating(const Conversion& c, va_list& args) {
    if (c.length == "L") return FormatNumber(c, va_arg(args, long double));
    return FormatNumber(c, va_arg(args, double));
}

// The value of one conversion, a text or a character shown as one line.
std::string FormatConversion(const Conversion& c, va_list& args) {
    switch (c.conversion) {
    case 'd':
    case 'i': return FormatSigned(c, args);
    case 'o':
    case 'u':
    case 'x':
    case 'X': return FormatUnsigned(c, args);
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return FormatFloating(c, args);
    case 'p': return FormatNumber(c, va_arg(args, void*));
    case 'c': return c.length == "l" ? FormatNumber(c, va_arg(args, std::wint_t)) : FormatEchoedChar(c, args);
    case 's': return c.length == "l" ? FormatNumber(c, va_arg(args, const wchar_t*)) : FormatEchoedText(c, args);
    // The pointer is consumed to keep later arguments in step, but nothing is written through it.
    case 'n': (void)va_arg(args, void*); return "";
    case '%': return "%";
    default: break;
    }
    // Not a conversion printf knows: copied as it stands.
    return c.directive + c.width + c.precision + c.length + (c.conversion ? std::string(1, c.conversion) : "");
}

}  // namespace

std::string FormatShownV(const char* fmt, va_list args) {
    if (!fmt) return std::string();
    va_list rest;
    // Works on a copy, leaving the caller's list for the caller to end. The copy is also a true
    // va_list object, which the helpers' va_list& needs: as a parameter, a va_list may have
    // decayed to a pointer.
    va_copy(rest, args);
    std::string text;
    const char* p = fmt;
    while (*p) {
        const char* percent = p;
        while (*percent && *percent != '%') ++percent;
        text.append(p, static_cast<std::size_t>(percent - p));
        if (!*percent) break;
        Conversion conversion;
        p = ReadConversion(percent + 1, rest, &conversion);
        text += FormatConversion(conversion, rest);
    }
    va_end(rest);
    return text;
}

std::string FormatShown(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatShownV(fmt, args);
    va_end(args);
    return text;
}

std::string ShownMessageText(const std::string& text) { return Escaped(text, true); }

bool NeedsShowing(const std::string& text) { return NeedsEscape(text, true); }

std::string ShownLine(const std::string& text) { return Escaped(text, false); }

std::string ShownEndedLine(const std::string& text) {
    // The trailing run of line feeds is kept raw and the rest escaped: a, LF, b, LF, LF comes out
    // as a\x0Ab followed by two line feeds.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\n') --end;
    if (end == text.size()) return ShownLine(text);
    return ShownLine(text.substr(0, end)) + text.substr(end);
}

std::string Abbreviated(const std::string& text) {
    // Sizes are in bytes: 80 pass whole, while 81 become 64 plus "... (81 bytes)", 78 in all, so
    // the cut form is shorter than what it replaces.
    if (text.size() <= kMaxEchoedBytes) return text;
    return text.substr(0, kKeptEchoedBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace Port
