/*
 * Builds signal types, measures them, compares them and prints them. Only arrays and integers use
 * the range; scalars are handled apart in each query. Nested arrays are followed through the
 * element type, so widths, dimensions and comparisons work outer dimension first. Index conversion
 * goes through the position from the left bound, which is what two types with different bounds
 * have in common.
 */
#include "netlist/vykhdltype.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"

#include <cassert>
#include <sstream>

namespace {
bool ReadsSigned(Vyk_HdlType::Sign sign) { return sign == Vyk_HdlType::SIGNED; }
}  // namespace

Vyk_HdlType::Vyk_HdlType(RangeType rangeType, long left, long right, Sign sign)
    : Vyk_HdlType(Vyk_HdlRange(rangeType, left, right), sign) {}

Vyk_HdlType::Vyk_HdlType(RangeType rangeType, long left, long right, Sign sign, const Vyk_HdlType& element)
    : Vyk_HdlType(Vyk_HdlRange(rangeType, left, right), sign, element) {}

Vyk_HdlType::Vyk_HdlType(const Vyk_HdlRange& range, Sign sign) : m_kind(ARRAY), m_sign(sign), m_range(range) {}

Vyk_HdlType::Vyk_HdlType(const Vyk_HdlRange& range, Sign sign, const Vyk_HdlType& element) : Vyk_HdlType(range, sign) {
    // A plain bit element is dropped, so an array given Bit() explicitly is stored like one built
    // without an element, and GetElementType supplies the bit again. A bit element that carries a
    // sign is kept, since dropping it would lose the sign.
    const bool plainBit =
        element.m_kind == BIT && element.m_sign == NO_SIGN && element.m_range == Bit().m_range && !element.m_element;
    if (!plainBit) m_element = std::make_shared<const Vyk_HdlType>(element);
}

Vyk_HdlType Vyk_HdlType::Bit() {
    Vyk_HdlType t;
    t.m_kind = BIT;
    return t;
}

Vyk_HdlType Vyk_HdlType::Boolean() {
    Vyk_HdlType t;
    t.m_kind = BOOLEAN;
    return t;
}

Vyk_HdlType Vyk_HdlType::Integer(int width, Sign sign) {
    // An integer of no bits would read as a null range everywhere.
    assert(width >= 1);
    Vyk_HdlType t;
    t.m_kind = INTEGER;
    // An integer is stored as a descending vector, 32 bits as "31 downto 0", so the index and
    // length functions serve it as they serve an array.
    t.m_range = Vyk_HdlRange(DESCENDING, width - 1, 0);
    t.m_sign = sign;
    return t;
}

Vyk_HdlType Vyk_HdlType::BitVector(long width, Sign sign, RangeType rangeType, long low) {
    return Vyk_HdlType(Vyk_HdlRange::OfWidth(width, rangeType, low), sign);
}

Vyk_HdlType Vyk_HdlType::OfSignal(const Vyk_Edge* signal) {
    if (!signal) return Vyk_HdlType();
    const Vyk_HdlType type = signal->GetHdlType();
    // The one-bit reading of untyped signals is decided here, and WidthOf inherits it.
    return type.IsNull() ? Bit() : type;
}

Vyk_HdlType Vyk_HdlType::OfSignal(const Vyk_Edge_Ptr& signal) { return OfSignal(signal.get()); }

long Vyk_HdlType::WidthOf(const Vyk_Edge* signal) { return OfSignal(signal).GetCardinalityStatic(); }

long Vyk_HdlType::WidthOf(const Vyk_Edge_Ptr& signal) { return WidthOf(signal.get()); }

long Vyk_HdlType::GetArrayNbElemStatic() const {
    // Scalars carry the range "0 range 0", whose length would be 1, so they are turned away before
    // the range is asked.
    if (m_kind != ARRAY && m_kind != INTEGER) return 0;
    return m_range.GetLength();
}

long Vyk_HdlType::GetCardinalityStatic() const {
    switch (m_kind) {
    case BIT:
    case BOOLEAN: return 1;
    case INTEGER: return GetArrayNbElemStatic();
    // Four elements of 8 bits give 4 * 8 = 32. A null range in one dimension makes the whole
    // product 0.
    case ARRAY: return GetArrayNbElemStatic() * (m_element ? m_element->GetCardinalityStatic() : 1);
    default: return 0;
    }
}

int Vyk_HdlType::GetNbDimensions() const {
    if (m_kind != ARRAY) return 0;
    // An integer element adds no dimension, so an array of integers counts 1.
    return 1 + (m_element ? m_element->GetNbDimensions() : 0);
}

Vyk_HdlType Vyk_HdlType::GetElementType() const {
    if (m_kind == ARRAY) return m_element ? *m_element : Bit();
    // An integer yields bits as a vector does, which lets the comparisons below treat both alike.
    if (m_kind == INTEGER) return Bit();
    return Vyk_HdlType();
}

long Vyk_HdlType::GetPositionOfIndex(long index) const {
    // A type without a range has a single position, reached by index 0 alone.
    if (m_kind != ARRAY && m_kind != INTEGER) return index == 0 ? 0 : -1;
    return m_range.PositionOf(index);
}

long Vyk_HdlType::GetIndexAtPosition(long position) const {
    // No bound is checked here, for ranged types either; ConvertIndexWithType tests the position
    // before it calls this.
    if (m_kind != ARRAY && m_kind != INTEGER) return position;
    return m_range.IndexAt(position);
}

bool Vyk_HdlType::IsCompatibleWith(const Vyk_HdlType& other, bool checkSign, bool widthOnly) const {
    if (GetCardinalityStatic() != other.GetCardinalityStatic()) return false;
    // The sign test comes before the widthOnly exit, so a caller that sets both flags still has
    // the signs compared.
    if (checkSign && m_sign != other.m_sign) return false;
    if (widthOnly) return true;
    const bool thisArray = m_kind == ARRAY || m_kind == INTEGER;
    const bool otherArray = other.m_kind == ARRAY || other.m_kind == INTEGER;
    if (thisArray != otherArray) return false;
    // Two types of kind NONE fail here, as neither is scalar; with widthOnly they have already
    // matched at 0 bits.
    if (!thisArray) return IsScalar() && other.IsScalar();
    // Equal totals can hide different shapes: 4 elements of 8 bits and 8 of 4 both have 32 bits
    // and part here. Bounds and direction are not compared, so "7 downto 0" is compatible with "0
    // to 7".
    if (GetArrayNbElemStatic() != other.GetArrayNbElemStatic()) return false;
    return GetElementType().IsCompatibleWith(other.GetElementType(), checkSign, false);
}

Vyk_HdlType Vyk_HdlType::WithSign(Sign sign) const {
    Vyk_HdlType t(*this);
    t.m_sign = sign;
    return t;
}

bool Vyk_HdlType::ReadsAlike(const Vyk_HdlType& other) const {
    // Element types nest a few levels at most; walk them side by side.
    const Vyk_HdlType* a = this;
    const Vyk_HdlType* b = &other;
    // GetElementType returns by value, so these locals keep the current elements alive while a and
    // b point at them.
    Vyk_HdlType elementA, elementB;
    while (true) {
        // Scalars match before kind and sign are looked at, so a sign on a bit or boolean makes no
        // difference.
        if (a->IsScalar() && b->IsScalar()) return true;
        if (a->m_kind != b->m_kind || ReadsSigned(a->m_sign) != ReadsSigned(b->m_sign)) return false;
        // Only two types of kind NONE get this far without a range, and they read alike.
        if (a->m_kind != ARRAY && a->m_kind != INTEGER) return true;
        if (a->GetArrayLeftStatic() != b->GetArrayLeftStatic() || a->GetArrayRightStatic() != b->GetArrayRightStatic())
            return false;
        // Direction matters only with more than one element. It is the direction as read, so an
        // undirected 0 to 7 matches an ascending one.
        if (a->GetArrayNbElemStatic() > 1 && a->IsDescending() != b->IsDescending()) return false;
        elementA = a->GetElementType();
        elementB = b->GetElementType();
        a = &elementA;
        b = &elementB;
    }
}

bool Vyk_HdlType::operator==(const Vyk_HdlType& other) const {
    if (m_kind != other.m_kind || m_sign != other.m_sign) return false;
    if (m_kind != ARRAY && m_kind != INTEGER) return true;
    // Stricter than ReadsAlike: the declared direction counts, so an undirected range from 0 to 7
    // differs from an ascending one with the same bounds. NO_SIGN and UNSIGNED differ here too.
    if (m_range != other.m_range) return false;
    return GetElementType() == other.GetElementType();
}

std::string Vyk_HdlType::ToString() const {
    std::ostringstream out;
    switch (m_kind) {
    case BIT: return "bit";
    case BOOLEAN: return "boolean";
    case INTEGER: out << (m_sign == UNSIGNED ? "natural" : "integer") << GetArrayNbElemStatic(); return out.str();
    case ARRAY: {
        const char* sign = m_sign == SIGNED ? "signed" : m_sign == UNSIGNED ? "unsigned" : "array";
        const RangeType declared = m_range.GetRangeType();
        const char* dir = declared == ASCENDING ? " to " : declared == DESCENDING ? " downto " : " range ";
        out << sign << "(" << m_range.GetLeft() << dir << m_range.GetRight() << ")";
        const Vyk_HdlType element = GetElementType();
        // Bit elements are left unsaid. Other elements print themselves in full, as in "array(0 to
        // 3) of array(7 downto 0)".
        if (element.GetType() != BIT) out << " of " << element.ToString();
        return out.str();
    }
    default: return "none";
    }
}

long Vyk_HdlType_Utility::ConvertIndexWithType(long index, const Vyk_HdlType& fromType, const Vyk_HdlType& toType) {
    long converted = -1;
    return ConvertIndexWithType(index, fromType, toType, converted) ? converted : -1;
}

bool Vyk_HdlType_Utility::ConvertIndexWithType(long index, const Vyk_HdlType& fromType, const Vyk_HdlType& toType,
                                               long& converted) {
    // Index 5 of "7 downto 0" is at position 2, which is index 2 of "0 to 7".
    const long position = fromType.GetPositionOfIndex(index);
    if (position < 0) return false;
    if (toType.GetType() != Vyk_HdlType::ARRAY && toType.GetType() != Vyk_HdlType::INTEGER) {
        if (position != 0) return false;
        converted = 0;
        return true;
    }
    // GetIndexAtPosition goes on counting past the end, so a source wider than the target has to
    // be stopped here.
    if (position >= toType.GetArrayNbElemStatic()) return false;
    converted = toType.GetIndexAtPosition(position);
    return true;
}

Vyk_HdlType Vyk_HdlType_Utility::Create1DArrayType(const std::vector<Vyk_Edge_Ptr>& edges) {
    long width = 0;
    // An untyped signal adds 1 and a null one 0: widths 8 and 1 give "8 downto 0". An empty list
    // gives width 0 and so a null range.
    for (const Vyk_Edge_Ptr& edge : edges) width += Vyk_HdlType::WidthOf(edge);
    return Vyk_HdlType::BitVector(width);
}
