/*
 * Steps through the positions of a bus type and formats their indexes as name suffixes. The index
 * iterator works like a counter with one digit per array dimension, while the range walks the
 * outermost dimension alone; both count positions and ask the type for the index.
 */
#include "bustobit/vykbusindexiterator.h"

#include "netlist/vykbusinfo.h"

#include <string>

// The index is printed as a 32-bit number, so it must fit that range.
Port::StringBase<char> FormatBitSuffix(int64_t index) {
    std::string text(1, Vyk_BusInfo::GetLeftDelim());
    text += std::to_string(static_cast<int32_t>(index));
    text += Vyk_BusInfo::GetRightDelim();
    return Port::StringBase<char>(text);
}

namespace {

// A type that is no array has one position, its index 0.
long PositionsOf(const Vyk_HdlType& type) {
    const bool array = type.GetType() == Vyk_HdlType::ARRAY || type.GetType() == Vyk_HdlType::INTEGER;
    return array ? type.GetArrayNbElemStatic() : 1;
}

}  // namespace

Vyk_BusIndexIterator::Vyk_BusIndexIterator(const Vyk_HdlType& type) {
    // Array types nest at most a few levels (the reader bounds them), and
    // each level is one step down the element chain.
    for (Vyk_HdlType t = type; t.GetType() == Vyk_HdlType::ARRAY; t = t.GetElementType())
        m_dims.push_back(Dimension{t, 0, t.GetArrayNbElemStatic()});
}

bool Vyk_BusIndexIterator::Advance(Dimension& dim) {
    if (dim.position + 1 < dim.count) {
        ++dim.position;
        return true;
    }
    dim.position = 0;
    return false;
}

void Vyk_BusIndexIterator::Next() {
    if (!m_valid) return;
    // The innermost dimension steps first, and one that wraps carries outward. In <1:0><3:0>,
    // <1><0> is followed by <0><3>; after <0><0> both wrap and the walk ends.
    for (size_t d = m_dims.size(); d > 0; --d)
        if (Advance(m_dims[d - 1])) return;
    m_valid = false;
}

int64_t Vyk_BusIndexIterator::GetIndex(unsigned dimension) const {
    if (dimension >= m_dims.size()) return 0;
    const Dimension& dim = m_dims[dimension];
    return dim.type.GetIndexAtPosition(dim.position);
}

Port::StringBase<char> Vyk_BusIndexIterator::GetIndexSuffix() const {
    std::string text;
    for (const Dimension& dim : m_dims) text += FormatBitSuffix(dim.type.GetIndexAtPosition(dim.position)).str();
    return Port::StringBase<char>(text);
}

Vyk_BusRange::Vyk_BusRange(const Vyk_HdlType& type) : m_type(type), m_count(PositionsOf(type)) {}

// The range is not tested here, so callers check InRange before each step.
int64_t Vyk_BusRange::Advance() {
    const int64_t before = GetIndex();
    ++m_position;
    return before;
}
