/*
 * Turns the text of a signal's FULL_RANGE property into a list of ranges. Parse drives a
 * RangeTextReader, which moves one cursor through the text and reads either the bracket form
 * "[7:0]" or the word forms "7 downto 0" and "0 to 7". The result is all or nothing: one
 * unreadable piece leaves the list empty.
 */
#include "netlist/vykmemoryfullrange.h"

#include "netlist/vykedge.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "util/vykutil.h"

#include <cctype>
#include <cstdlib>

namespace {

// A cursor over the text; every reader skips the separators before it.
class RangeTextReader {
public:
    explicit RangeTextReader(const std::string& text) : m_text(text) {}

    bool AtEnd() {
        SkipSeparators();
        return m_pos >= m_text.size();
    }

    // One range at the cursor; false when the text does not hold one.
    bool ReadRange(Vyk_HdlRange& range) {
        SkipSeparators();
        if (Peek() == '[') return ReadBracketRange(range);
        long left = 0;
        long right = 0;
        if (!ReadNumber(left)) return false;
        std::string word = ReadWord();
        Vyk_HdlRange::RangeType direction;
        if (StrEqualNoCase(word, "to")) {
            direction = Vyk_HdlRange::ASCENDING;
        } else if (StrEqualNoCase(word, "downto")) {
            direction = Vyk_HdlRange::DESCENDING;
        } else {
            return false;
        }
        if (!ReadNumber(right)) return false;
        range = Vyk_HdlRange(direction, left, right);
        return true;
    }

private:
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void SkipSeparators() {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            // Parentheses count as separators and need not match, so "(0 to 3, 7 downto 0)" reads
            // as two ranges.
            if (c == ',' || c == ';' || c == '(' || c == ')' || std::isspace(static_cast<unsigned char>(c))) {
                ++m_pos;
            } else {
                break;
            }
        }
    }

    void SkipBlanks() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }

    bool ReadNumber(long& value) {
        SkipBlanks();
        size_t start = m_pos;
        if (Peek() == '-' || Peek() == '+') ++m_pos;
        size_t digits = m_pos;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) ++m_pos;
        // Rejects a sign without digits, and more than 18 digits, which keeps the value within a
        // 64-bit long. For "-12" the count is 2, as the sign is left out. On failure the cursor
        // goes back to where the number began.
        if (m_pos == digits || m_pos - digits > 18) {
            m_pos = start;
            return false;
        }
        value = std::strtol(m_text.c_str() + start, nullptr, 10);
        return true;
    }

    std::string ReadWord() {
        SkipBlanks();
        size_t start = m_pos;
        while (std::isalpha(static_cast<unsigned char>(Peek()))) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    bool ReadBracketRange(Vyk_HdlRange& range) {
        ++m_pos;  // '['
        long left = 0;
        long right = 0;
        if (!ReadNumber(left)) return false;
        // Only blanks may stand inside the brackets, so "[7,0]" fails although a comma separates
        // whole ranges.
        SkipBlanks();
        if (Peek() != ':') return false;
        ++m_pos;
        if (!ReadNumber(right)) return false;
        SkipBlanks();
        if (Peek() != ']') return false;
        ++m_pos;
        range = Vyk_HdlRange::Bracketed(left, right);
        return true;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& m_text;
    size_t m_pos = 0;
};

}  // namespace

bool Vyk_MemoryFullRange::Parse(const std::string& text) {
    m_ranges.clear();
    RangeTextReader reader(text);
    // Collected aside and swapped in at the end, so a failure midway leaves no partial list.
    std::vector<Vyk_HdlRange> ranges;
    while (!reader.AtEnd()) {
        Vyk_HdlRange range;
        if (!reader.ReadRange(range)) return false;
        ranges.push_back(range);
    }
    if (ranges.empty()) return false;
    m_ranges.swap(ranges);
    return true;
}

bool Vyk_MemoryFullRange::ParseFullRangeProperty(const Vyk_Edge* edge) {
    m_ranges.clear();
    if (!edge) return false;
    // Only a property on the signal itself counts, not one inherited from its block.
    if (!Vyk_Prop::FULL_RANGE.IsSet(edge, Vyk_PropertyHelper::INHERIT_NONE)) return false;
    return Parse(Vyk_Prop::FULL_RANGE.Text(edge, Vyk_PropertyHelper::INHERIT_NONE, ""));
}

Vyk_HdlRange Vyk_MemoryFullRange::GetRange(int i) const {
    // An index outside the list gives a default range instead of reading past the end.
    if (i < 0 || i >= GetDimension()) return Vyk_HdlRange();
    return m_ranges[static_cast<size_t>(i)];
}
