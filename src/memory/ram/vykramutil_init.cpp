// The initial contents of a memory as one word per address.
#include "memory/ram/vykramutil.h"

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string DefaultValueText(const Vyk_Edge* memory) {
    const Vyk_HdlInfo* info = memory->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return std::string();
    return Vyk_RAMUtil::ConstToString(info->GetDefaultValue());
}

std::string InitPropertyText(const Vyk_Edge* memory) { return Vyk_Prop::INIT.Text(memory); }

// Unknown, uninitialised and floating bits start as 0 in a RAM.
void ZeroUnknownBits(std::string& text) {
    for (char& c : text) {
        switch (c) {
        case 'X':
        case 'U':
        case 'Z':
        case 'x':
        case 'u':
        case 'z': c = '0'; break;
        default: break;
        }
    }
}

}  // namespace

// The words are cut from the left of the text: in this netlist an address
// counts words from the memory signal's left bound, whatever the direction
// or the low bound of the range the memory was declared with, so word k of
// the text is the word at address k. A partial word left at the end of a
// text that is not a whole number of words is dropped, as no address holds
// it whole.
void Vyk_RAMUtil::ReadInitialContents(const Vyk_Edge_Ptr& dataEdge) {
    m_initWords.clear();
    if (!m_memoryEdge) return;
    std::string text = DefaultValueText(m_memoryEdge);
    if (text.empty()) text = InitPropertyText(m_memoryEdge);
    if (text.empty() && IsConstantMemory()) {
        text = GetConstNodeValue(Vyk_SoleDriver(m_memoryEdge));
        m_origWidth = dataEdge ? static_cast<int>(dataEdge->GetHdlType().GetCardinalityStatic()) : 0;
        m_depth = ConstantMemoryDepth();
    }
    m_hasInitContents = !text.empty();
    if (m_hasInitContents) {
        ZeroUnknownBits(text);
        CutInitialWords(text);
    } else if (m_origWidth > 0) {
        // The memory's own words: a wide address reaches no more of them,
        // whatever depth it spells.
        const int words = std::min(m_depth, TypeWords());
        m_initWords.assign(static_cast<size_t>(words > 0 ? words : 0),
                           std::string(static_cast<size_t>(m_origWidth), '0'));
    }
    m_initString = text;
}

// Words of the memory signal, rounded up to whole words; none without a
// word width. Addresses count words from the left bound, so the bounds
// themselves add no word.
int Vyk_RAMUtil::ConstantMemoryDepth() const {
    if (m_origWidth <= 0) return 0;
    const long total = m_memoryEdge ? m_memoryEdge->GetHdlType().GetCardinalityStatic() : 0;
    return static_cast<int>((total + m_origWidth - 1) / m_origWidth);
}

void Vyk_RAMUtil::CutInitialWords(const std::string& text) {
    if (m_origWidth <= 0) return;
    const size_t width = static_cast<size_t>(m_origWidth);
    for (size_t offset = 0; offset + width <= text.size(); offset += width)
        m_initWords.push_back(text.substr(offset, width));
}

// The macro's words are as wide as its widest port, which need not be the
// memory's own word (every access reading two words at once): the same
// text, cut at that width.
std::vector<std::string> Vyk_RAMUtil::InitialWordsOfWidth(int width) const {
    const size_t w = static_cast<size_t>(width > 0 ? width : 0);
    if (w == 0 || m_initWords.empty() || m_initWords.front().size() == w) return m_initWords;
    std::vector<std::string> words;
    if (!m_hasInitContents) {
        const size_t bits = m_initWords.size() * static_cast<size_t>(m_origWidth > 0 ? m_origWidth : 0);
        words.assign((bits + w - 1) / w, std::string(w, '0'));
        return words;
    }
    for (size_t offset = 0; offset + w <= m_initString.size(); offset += w)
        words.push_back(m_initString.substr(offset, w));
    return words;
}

bool Vyk_RAMUtil::IsDescendingRange(const Vyk_Property* prop) {
    if (!prop) return true;
    std::string text = prop->GetPropertyString();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find("down") != std::string::npos) return true;
    if (text.find("to") != std::string::npos) return false;
    const size_t open = text.find('[');
    const size_t colon = text.find(':');
    const size_t close = text.find(']');
    if (open == std::string::npos || colon == std::string::npos || close == std::string::npos) return false;
    const long left = std::strtol(text.c_str() + open + 1, nullptr, 10);
    const long right = std::strtol(text.c_str() + colon + 1, nullptr, 10);
    return left >= right;
}
