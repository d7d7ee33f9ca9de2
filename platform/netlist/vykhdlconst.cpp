/*
 * Builds constants as text with one character per bit and reads them back as elements, integers or
 * bit vectors. The text and integer constructors end in FitText, which brings the text to the
 * type's static width, and element slicing and sign handling count on that length.
 */
#include "netlist/vykhdlconst.h"

#include "util/vykbitvector.h"

namespace {
// Keeps the right end, where the least significant bit stands: "10110" fitted to 3 gives "110",
// and fitted to 6 with fill '0' gives "010110". A negative width counts as 0.
std::string FitText(const std::string& text, long width, char fill) {
    if (width < 0) width = 0;
    const size_t w = static_cast<size_t>(width);
    if (text.size() == w) return text;
    if (text.size() > w) return text.substr(text.size() - w);
    return std::string(w - text.size(), fill) + text;
}

Vyk_HdlType TypeOfKind(int kind, size_t length) {
    if (kind == Vyk_HdlType::BIT) return Vyk_HdlType::Bit();
    if (kind == Vyk_HdlType::BOOLEAN) return Vyk_HdlType::Boolean();
    return Vyk_HdlType::BitVector(static_cast<long>(length));
}
}  // namespace

Vyk_HdlConst::Vyk_HdlConst(const std::string& text, const Vyk_HdlType& type)
    : m_type(type), m_text(FitText(text, type.GetCardinalityStatic(), '0')) {}

Vyk_HdlConst::Vyk_HdlConst(int typeKind, const std::string& text)
    : Vyk_HdlConst(text, TypeOfKind(typeKind, text.size())) {}

Vyk_HdlConst::Vyk_HdlConst(const Vyk_BitVector& bits, const Vyk_HdlType& type) : Vyk_HdlConst(bits.ToString(), type) {}

Vyk_HdlConst Vyk_HdlConst::CreateGnd(const Vyk_HdlType& type) {
    return Vyk_HdlConst(std::string(static_cast<size_t>(type.GetCardinalityStatic()), '0'), type);
}

Vyk_HdlConst Vyk_HdlConst::FromInteger(int64_t value, const Vyk_HdlType& type) {
    const long width = type.GetCardinalityStatic();
    std::string text(static_cast<size_t>(width > 0 ? width : 0), '0');
    uint64_t bits = static_cast<uint64_t>(value);
    for (long i = 0; i < width; ++i) {
        // Shifting a 64-bit value by 64 or more is undefined, so higher positions repeat the sign
        // instead. For example, -3 in 4 bits gives "1101".
        const bool one = i < 64 ? ((bits >> i) & 1u) != 0 : value < 0;
        text[static_cast<size_t>(width - 1 - i)] = one ? '1' : '0';
    }
    return Vyk_HdlConst(text, type);
}

Vyk_HdlConst Vyk_HdlConst::GetArrayValueByIndex(long index) const {
    const long position = m_type.GetPositionOfIndex(index);
    if (m_type.GetType() != Vyk_HdlType::ARRAY || position < 0) return Vyk_HdlConst();
    const Vyk_HdlType element = m_type.GetElementType();
    const long width = element.GetCardinalityStatic();
    // Elements lie end to end, so with 4-bit elements position 2 is cut from character 8.
    return Vyk_HdlConst(m_text.substr(static_cast<size_t>(position * width), static_cast<size_t>(width)), element);
}

Vyk_BitVector Vyk_HdlConst::GetBitVector() const { return Vyk_BitVector(m_text); }

int64_t Vyk_HdlConst::ExtractInteger(bool* ok) const {
    if (ok) *ok = IsFullyDefined();
    uint64_t value = 0;
    for (char c : m_text) value = (value << 1) | (c == '1' ? 1u : 0u);
    // Signed "1101" reads as 13 first, and filling the bits above the fourth with ones makes it
    // -3. From 64 bits on there is nothing left to fill, and the shift would be undefined.
    const size_t width = m_text.size();
    if (m_type.GetSign() == Vyk_HdlType::SIGNED && width > 0 && width < 64 && m_text[0] == '1')
        value |= ~uint64_t(0) << width;
    return static_cast<int64_t>(value);
}

bool Vyk_HdlConst::IsFullyDefined() const {
    for (char c : m_text)
        if (c != '0' && c != '1') return false;
    return !m_text.empty();
}

Vyk_HdlConst Vyk_HdlConst_Utility::ConvertToType(const Vyk_HdlConst& value, const Vyk_HdlType& type) {
    const std::string& text = value.GetText();
    // The fill is the source's left character whatever it is, so signed "X1" widened to 4 gives
    // "XXX1".
    const char fill = value.GetType().GetSign() == Vyk_HdlType::SIGNED && !text.empty() ? text[0] : '0';
    return Vyk_HdlConst(FitText(text, type.GetCardinalityStatic(), fill), type);
}
