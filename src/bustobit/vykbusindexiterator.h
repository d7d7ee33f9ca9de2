// Cursors over the bits of a bus type. Every list of bits that is made from
// a bus follows their order, and every bit name takes their suffix.
#ifndef VYK_BUSTOBIT_VYKBUSINDEXITERATOR_H
#define VYK_BUSTOBIT_VYKBUSINDEXITERATOR_H

#include "netlist/vykhdltype.h"
#include "port/vykstring.h"

#include <cstdint>
#include <vector>

// The index between the bus delimiters in force: "<3>", "<-1>".
Port::StringBase<char> FormatBitSuffix(int64_t index);

// Walks every index combination of the array dimensions of a type, the
// outermost dimension first and the innermost moving fastest; each
// dimension runs from its left bound to its right bound. A type that is not
// an array gives exactly one position, with no dimension.
//
//   for (Vyk_BusIndexIterator it(type); it.IsValid(); it.Next()) ...
class Vyk_BusIndexIterator {
public:
    explicit Vyk_BusIndexIterator(const Vyk_HdlType& type);

    bool IsValid() const { return m_valid; }
    void Next();
    // The current index of a dimension, 0 being the outermost; 0 for a
    // dimension the type does not have.
    int64_t GetIndex(unsigned dimension) const;
    unsigned GetNbDimensions() const { return static_cast<unsigned>(m_dims.size()); }
    // The suffix of every dimension, outermost first; "" without dimensions.
    Port::StringBase<char> GetIndexSuffix() const;

private:
    // A dimension walks its positions from the left bound; its type tells
    // the index at each.
    struct Dimension {
        Vyk_HdlType type;
        long position;
        long count;
    };
    // Moves the dimension on; false when it left its range (and was reset).
    static bool Advance(Dimension& dim);

    std::vector<Dimension> m_dims;
    bool m_valid = true;
};

// The outermost dimension alone.
class Vyk_BusRange {
public:
    explicit Vyk_BusRange(const Vyk_HdlType& type);

    bool InRange() const { return m_position < m_count; }
    // The index before the step.
    int64_t Advance();
    int64_t GetIndex() const { return m_type.GetIndexAtPosition(m_position); }
    Port::StringBase<char> GetIndexSuffix() const { return FormatBitSuffix(GetIndex()); }

private:
    Vyk_HdlType m_type;
    long m_position = 0;
    long m_count;
};

#endif
