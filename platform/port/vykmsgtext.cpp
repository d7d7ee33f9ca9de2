#include "port/vykmsgtext.h"

#include <cstdio>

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
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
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

}  // namespace

std::string ShownMessageText(const std::string& text) { return Escaped(text, true); }

bool NeedsShowing(const std::string& text) { return NeedsEscape(text, true); }

std::string ShownLine(const std::string& text) { return Escaped(text, false); }

std::string Abbreviated(const std::string& text) {
    if (text.size() <= kMaxEchoedBytes) return text;
    return text.substr(0, kKeptEchoedBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace Port
