#ifndef VYK_TESTS_SUPPORT_EVALMACROS_H
#define VYK_TESTS_SUPPORT_EVALMACROS_H

#include "support/vykevalcells.h"

#include <functional>
#include <memory>
#include <string>

class Vyk_MacroBas;

// Cells for macro instances: what each macro class computes from the values
// on its ports.
//
// Semantics settled here (docs/macro-objects.md gives ports, not behaviour):
// - adder/subtractor: each operand extended or cut to the result width by
//   its representation (3 signed), then added or subtracted modulo
//   2^width; "AddSub" at POL_HIGH adds on 1, at POL_LOW adds on 0.
// - multiplier: both operands extended to the result width by the macro's
//   representation, product modulo 2^width.
// - comparator: the operands extended to the wider width (by sign for
//   representation 3), the relation's bit right-aligned in "Result".
// - shifter: Data's left end is its first bit; a logical shift fills '0',
//   an arithmetic left shift repeats the rightmost bit and an arithmetic
//   right shift the leftmost (as Sla and Sra), a rotation moves by the
//   distance modulo the width.
// - decoder: output position p (from the left) is 1 for the value
//   2^b - 1 - p, as the Decoder operator it replaces; one-cold inverts.
// - priority encoder: word i of Data is the i-th from the right, selector
//   k of Sel the k-th from the right; word i for the lowest selected i,
//   the last word when none is.
// - multiplexer: its tree when it has one (Then on 1, Else on 0), else the
//   selectors spell the data index, Sel<0> most significant.
// - register: at an active clock edge, synchronous clear, then set, then
//   constant (GetValSConst), then a disabled clock enable (hold), then D;
//   asynchronous clear wins over set, set over constant; INIT (else 'X')
//   is the value before the first edge.
// - latch: open while G and (when present) GE are active; while open,
//   SClr then SSet then D; AClr, ASet, AConst (whose value is unknown)
//   act at any time, the clear first.
// An unknown control merges the values it chooses between.
namespace VykEval {

// The pin of a macro port on the instance: the macro port of this
// identifier, found by name when the description has none under it.
using MacroPinResolver = std::function<Pin(int id, const std::string& name, size_t width)>;

// A cell for an instance of the macro, or null when the macro's function is
// not known (RAM and state machine macros have no ports yet). note tells
// what was approximated or left out, empty when nothing was.
std::unique_ptr<Cell> MakeMacroCell(const Vyk_MacroBas& macro, const MacroPinResolver& pinOf, std::string& note);

}  // namespace VykEval

#endif
