// Questions about the constant on a multiplexer input or selector, and the
// rebuilding of a multiplexer as a tree of two-input multiplexers.
//
// Multiplexer order: with s selectors and 2^s data inputs, selector 0 is
// the most significant bit of the input number; it chooses between the
// lower half (selector 0 at 0) and the upper half of the inputs.
#ifndef VYK_UTILITY_MUX_VYKMUXBASICTREE_H
#define VYK_UTILITY_MUX_VYKMUXBASICTREE_H

#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <vector>

class Vyk_Node;

// Each is false when the signal is not driven by a Const alone.
// Every bit 'X' (upper case only).
bool IsAllDontCare(const Vyk_Edge_Ptr& signal);
bool IsAllZeroConst(const Vyk_Edge_Ptr& signal);
bool IsAllOneConst(const Vyk_Edge_Ptr& signal);
// True for every Const-driven signal; value 0 for all '0', 1 for all '1',
// -1 otherwise (and -1 when false).
bool ConstBitValue(const Vyk_Edge_Ptr& signal, int& value);
// True only for a vector constant of '0' and '1' alone.
bool ConstIntegerValue(const Vyk_Edge_Ptr& signal, long long& value);
// The one value of `compared` (its bits read as an unsigned number, below
// 2^62) for which the Equal of `compared` with a constant of '0' and '1'
// bits holds. The Equal reads both operands by its own sign, so a signed
// Equal with "11" holds for a 3-bit operand at 111, not at 011. False when
// the other operand is no such constant, or no value of `compared` makes
// the Equal hold.
bool EqualMatchValue(const Vyk_HdlOperator::Equal* equal, const Vyk_Edge_Ptr& compared, long long& value);

// A multiplexer made in place of sourceNode takes its ff_loop_back mark
// (when made is a MuxCompact and sourceNode has one).
void CopyCeTreeMark(Vyk_Node* sourceNode, Vyk_Node* made);

// Whether the multiplexer has exactly 2^s data inputs for its s selectors
// (and s below 31). Rules that address inputs by selector code refuse the
// others: a shorter list would be read past its end.
bool HasFullInputList(const Vyk_HdlOperator::MuxCompact* mux);

// The signal computing what inputs under selectors[index..] compute: one of
// the inputs, or the output of new two-input multiplexers (one level per
// selector, lower half built first) that carry sourceNode's ff_loop_back.
// Constant selectors above the last level pick their half; a don't-care
// half, or halves of the same signals in the same order, leave no level.
// Fewer inputs than the selectors address are allowed: the missing ones
// read 'X', as they do on the multiplexer, and count as a don't-care half.
// Nothing is disconnected: the caller joins its output with the result.
// Null when inputs is empty, holds more than 2^(s - index) signals or a null
// one, or index is not below s.
Vyk_Edge_Ptr BuildBinaryMuxTree(Vyk_Edge_Ptr source, const std::vector<Vyk_Edge_Ptr>& selectors,
                                const std::vector<Vyk_Edge_Ptr>& inputs, int index, Vyk_Node* sourceNode);

#endif
