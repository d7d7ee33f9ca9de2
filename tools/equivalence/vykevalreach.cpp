// What may reach a top port of a resolved run: the cells it reads from,
// through nets and state, and the unknowns those cells hold.

#include "equivalence/vykevalimpl.h"
#include "equivalence/vykevaluator.h"

#include <algorithm>

namespace {

using Impl = Vyk_NetlistEvaluator::Impl;

// The cells whose outputs the nets may read, through every input of every
// cell on the way: one walk, each net and cell once.
std::vector<char> CellsReaching(const Impl& impl, std::vector<int> pending) {
    std::vector<char> seenNet(impl.nets.size(), 0);
    std::vector<char> reaching(impl.cells.size(), 0);
    while (!pending.empty()) {
        const int net = pending.back();
        pending.pop_back();
        if (net < 0 || seenNet[static_cast<size_t>(net)]) continue;
        seenNet[static_cast<size_t>(net)] = 1;
        for (int cell : impl.nets[static_cast<size_t>(net)].driverCells) {
            if (reaching[static_cast<size_t>(cell)]) continue;
            reaching[static_cast<size_t>(cell)] = 1;
            for (const VykEval::Pin& pin : impl.cells[static_cast<size_t>(cell)]->inputs)
                pending.insert(pending.end(), pin.nets.begin(), pin.nets.end());
        }
    }
    return reaching;
}

// The bits a variable of that many values stands for.
size_t BitsOf(size_t values) {
    size_t bits = 0;
    while ((size_t(1) << bits) < values) ++bits;
    return bits;
}

}  // namespace

Vyk_NetlistEvaluator::Reach Vyk_NetlistEvaluator::ReachOf(const PortKey& port, size_t maxListedBits) const {
    Reach reach;
    const size_t p = IndexOf(port);
    if (p == m_ports.size()) return reach;
    std::vector<int> start = m_impl->portNets[p].bits;
    start.push_back(m_impl->portNets[p].net);
    const std::vector<char> reaching = CellsReaching(*m_impl, start);
    std::vector<const VykEval::Resolver::Variables*> rows;
    for (const VykEval::Resolver::Variables& row : m_impl->variables) {
        if (row.cell < 0 || !reaching[static_cast<size_t>(row.cell)]) continue;
        rows.push_back(&row);
        reach.bits += row.count * BitsOf(row.values);
    }
    if (reach.bits <= maxListedBits)
        for (const VykEval::Resolver::Variables* row : rows)
            for (size_t k = 0; k < row->count; ++k) reach.variables.emplace_back(row->first + k, row->values);
    const std::vector<char>& drew = m_impl->DrewEver();
    for (size_t c = 0; c < reaching.size() && c < drew.size() && !reach.drawsAsItRuns; ++c)
        reach.drawsAsItRuns = reaching[c] && drew[c];
    return reach;
}
