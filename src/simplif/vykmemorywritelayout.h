// Where the writes of one memory land, indexed once per rule pass so that
// the write-order guards of the port rules stay cheap on memories written
// by thousands of one-bit writes.
#ifndef VYK_SIMPLIF_VYKMEMORYWRITELAYOUT_H
#define VYK_SIMPLIF_VYKMEMORYWRITELAYOUT_H

#include "netlist/vykhdloperator.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class Vyk_Edge;

class Vyk_MemoryWriteLayout {
public:
    // The memory's writes made before the mark (creation numbers below it).
    Vyk_MemoryWriteLayout(const Vyk_Edge& memory, uint64_t firstNewNode);

    // Whether some group writes on one layout: a constant last address part
    // (the rank) under one variable part, one data width and one rank width;
    // every write of that layout then lands on its own bits.
    bool SharedLayout(const std::vector<const Vyk_HdlOperator::MemoryElement*>& group, int& layout) const;
    // No write outside the group after the given creation number lands on
    // the group's bits.
    bool NoOtherWriteAfter(const std::vector<const Vyk_HdlOperator::MemoryElement*>& group, int layout,
                           uint64_t after) const;

    // The rank of a write of a shared layout.
    static bool RankOf(const Vyk_HdlOperator::MemoryElement& write, std::vector<uint64_t>& parts, long& rankWidth,
                       uint64_t& rank);

private:
    typedef std::tuple<std::vector<uint64_t>, long, long> Signature;
    int LayoutOf(const Vyk_HdlOperator::MemoryElement& write);

    std::map<Signature, int> m_layouts;
    int m_nextUnshared = -2;
    // Writes by creation number: their layout; from each position on, the
    // one layout of the writes that follow, or -1 when they mix layouts.
    std::vector<uint64_t> m_ids;
    std::vector<int> m_layoutOf;
    std::vector<int> m_suffixLayout;
    // Writes of one layout and rank, by creation number.
    std::map<std::pair<int, uint64_t>, std::vector<uint64_t>> m_byRank;
    std::map<uint64_t, uint64_t> m_rankOfId;
};

#endif
