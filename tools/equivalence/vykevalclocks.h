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
// A gate of two inputs has one clock and one enable: a bit reached through
// buffer-like cells (Cell::passesClock), the inputs that move a value on
// (a clock multiplexer's data inputs) and the first input of every other
// gate (clk of AndN(clk, run)) is a clock, even where the design reads it
// as data too (forwards it to an output). The gates' other inputs (run, a
// multiplexer's select) are data, which changes between the edges, with
// the other data, so that the register sees about as many edges as on a
// plain clock. A clock pin that this leaves without a clock (its first
// inputs end in state or a constant: AndN(en_l, clk) behind a latch-based
// clock gate) takes the bits it reaches through any gate that the design
// does not read as data (a register's data or control, an output, a black
// box's input; a latch's gate does not count), else every bit it reaches.
void FindClockBits(const Vyk_NetlistEvaluator::Impl& impl, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports);

}  // namespace VykEval

#endif
