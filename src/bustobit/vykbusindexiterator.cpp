#include "bustobit/vykbusindexiterator.h"

#include "netlist/vykbusinfo.h"

#include <string>

Port::StringBase<char> FormatBitSuffix(int64_t index) {
    std::string text(1, Vyk_BusInfo::GetLeftDelim());
    text += std::to_string(static_cast<int32_t>(index));
    text += Vyk_BusInfo::GetRightDelim();
    return Port::StringBase<char>(text);
}

Vyk_BusIndexIterator::Vyk_BusIndexIterator(const Vyk_HdlType& type) {
    // Array types nest at most a few levels (the reader bounds them), and
    // each level is one step down the element chain.
    for (Vyk_HdlType t = type; t.GetType() == Vyk_HdlType::ARRAY; t = t.GetElementType()) {
        const int64_t left = t.GetArrayLeftStatic();
        const int64_t right = t.GetArrayRightStatic();
        m_dims.push_back(Dimension{left, !t.IsDescending(), left, right});
    }
}

bool Vyk_BusIndexIterator::Advance(Dimension& dim) {
    if (dim.ascending) {
        if (dim.current < dim.right) {
            ++dim.current;
            return true;
        }
    } else if (dim.current > dim.right) {
        --dim.current;
        return true;
    }
    dim.current = dim.left;
    return false;
}

void Vyk_BusIndexIterator::Next() {
    if (!m_valid) return;
    for (size_t d = m_dims.size(); d > 0; --d)
        if (Advance(m_dims[d - 1])) return;
    m_valid = false;
}

int64_t Vyk_BusIndexIterator::GetIndex(unsigned dimension) const {
    return dimension < m_dims.size() ? m_dims[dimension].current : 0;
}

Port::StringBase<char> Vyk_BusIndexIterator::GetIndexSuffix() const {
    std::string text;
    for (const Dimension& dim : m_dims) text += FormatBitSuffix(dim.current).str();
    return Port::StringBase<char>(text);
}

Vyk_BusRange::Vyk_BusRange(const Vyk_HdlType& type)
    : m_current(type.GetArrayLeftStatic()), m_ascending(!type.IsDescending()), m_right(type.GetArrayRightStatic()) {}

int64_t Vyk_BusRange::Advance() {
    const int64_t before = m_current;
    m_current += m_ascending ? 1 : -1;
    return before;
}
