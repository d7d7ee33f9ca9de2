#ifndef VYK_TOOLS_EQUIVALENCE_EVALCLOCKS_H
#define VYK_TOOLS_EQUIVALENCE_EVALCLOCKS_H

#include "equivalence/vykevalimpl.h"
#include "equivalence/vykevaluator.h"

#include <vector>

namespace VykEval {

// Finds, bit by bit, which bits of the ports the bench drives (top inputs,
// inout ports, black box outputs) are clocks: walking back from every
// clock pin through the combinational cells to the bits it depends on.
//
// A bit reached through buffer-like cells alone (Cell::passesClock) is a
// clock, even where the design reads it as data too. A bit reached only
// through other gates (a clock through AndN(clk, '1'), a clock multiplexer,
// the AND of a latch-based clock gate) is a clock unless the design also
// reads it as data: walking back likewise from every other input pin of a
// cell that holds state (but a latch's gate, which a clock opens) and from
// the outputs the bench compares. Such data (a gate's enable) then changes
// between the edges, with the other data, rather than with them.
void FindClockBits(const Vyk_NetlistEvaluator::Impl& impl, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports);

}  // namespace VykEval

#endif
