/*
 * Turns range text such as "[0:127][7:0]" into a list of index ranges and answers size questions
 * from it. Parse fetches the text from a signal's property and hands it to ParseText, which fills
 * the list. The getters read only that list, so they describe a memory only after one of the two
 * has succeeded.
 */
#include "simplif/vykmemoryshape.h"

#include "netlist/vykedge.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"

#include <cctype>
#include <cstdlib>

namespace {
const char* const kSource = "simplif/vykcompactmemwritesslice";
const char* const kRevision = "1.0";

// Reads one signed decimal bound at pos, skipping blanks.
bool ReadBound(const std::string& text, size_t& pos, long& value) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    const size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    // A lone sign fails here, as does a bound of more than ten digits, the sign not counted. pos
    // has already moved by then and value is untouched.
    if (pos == digits || pos - digits > 10) return false;
    value = std::strtol(text.substr(start, pos - start).c_str(), nullptr, 10);
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    return true;
}
}  // namespace

int Vyk_MemoryRange::GetCardinality() const {
    // Finds the smallest bits with 2^bits at least the length: 128 positions give 7, and 5
    // positions give 3.
    int bits = 0;
    while ((1L << bits) < GetLength() && bits < 62) ++bits;
    return bits;
}

std::string Vyk_MemoryRange::ToText() const { return "[" + std::to_string(left) + ":" + std::to_string(right) + "]"; }

bool Vyk_MemoryShape::Parse(const Vyk_Edge* memory) {
    m_ranges.clear();
    const Vyk_Property* property = memory ? memory->GetProperty("FULL_RANGE", 1) : nullptr;
    return property && ParseText(property->GetPropertyString());
}

bool Vyk_MemoryShape::ParseText(const std::string& text) {
    m_ranges.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            continue;
        }
        Vyk_MemoryRange range;
        if (text[pos] != '[') break;
        ++pos;
        if (!ReadBound(text, pos, range.left) || pos >= text.size() || text[pos] != ':') break;
        ++pos;
        if (!ReadBound(text, pos, range.right) || pos >= text.size() || text[pos] != ']') break;
        ++pos;
        // Equal bounds count as descending, so "[0:0]" leaves upTo false.
        range.upTo = range.left < range.right;
        m_ranges.push_back(range);
        if (m_ranges.size() > 8) break;
    }
    // Leftover text or no group at all drops the ranges read so far, so a false answer goes with
    // an empty list.
    if (pos < text.size() || m_ranges.empty()) {
        m_ranges.clear();
        return false;
    }
    return true;
}

bool Vyk_MemoryShape::CheckModelled() const {
    if (GetDimension() == 1 || GetDimension() == 2) return true;
    Port::Message("Vyk", kSource, __LINE__, kRevision).StatusText("Aborting GetAddressRange....\n");
    return false;
}

Vyk_MemoryRange Vyk_MemoryShape::GetAddressRange() const {
    return m_ranges.empty() ? Vyk_MemoryRange() : m_ranges.front();
}

Vyk_MemoryRange Vyk_MemoryShape::GetDataRange() const {
    // Any other count yields the default [0:0] of length 1, so a lone "[0:127]" counts 128 * 1
    // bits.
    if (m_ranges.size() == 2) return m_ranges.back();
    return Vyk_MemoryRange();
}
