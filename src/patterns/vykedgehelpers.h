// Small signal helpers shared by inference and simplification steps: above
// all, whether the most significant bit of a signal is known to be '0', so
// that an operand can be taken as non-negative.
#ifndef VYK_PATTERNS_VYKEDGEHELPERS_H
#define VYK_PATTERNS_VYKEDGEHELPERS_H

#include "netlist/vykedge.h"

#include <string>
#include <vector>

// 0 when the most significant bit of the signal's value is known to be '0'
// (a constant expression, or a multiplexer whose data inputs all are), 2
// in every other case. Only multiplexer data inputs are followed (a
// multiplexer is judged by its data inputs alone, even when its selectors
// are constant); a loop of multiplexers feeding each other, or a chain
// deeper than the walk goes, ends as 2.
int Vyk_EdgeMsbState(const Vyk_Edge_Ptr& edge);
bool Vyk_EdgeMsbIsZero(const Vyk_Edge_Ptr& edge);

// For a signal built by an Aggregate of array type: whether the element at
// the array's left index is driven by an all-'0' constant.
bool Vyk_EdgeArrayLeftIsZero(const Vyk_Edge_Ptr& edge);

// Whether the signal is a constant expression whose bits are all '0'.
bool Vyk_EdgeIsConstZero(const Vyk_Edge_Ptr& edge);

// The text of the constant driving the signal directly: its bit for a bit,
// its value for an array of one element; false for anything else.
bool Vyk_EdgeConstantText(const Vyk_Edge_Ptr& edge, std::string& text);

// A signal the user asked to keep (the KEEP flag or property): a rewrite
// that would join it away reads it through a buffer instead.
bool Vyk_EdgeIsKept(const Vyk_Edge_Ptr& edge);

// The positions at which c occurs in text, in increasing order.
std::vector<size_t> Vyk_CharPositions(const std::string& text, char c);

// Every fully specified value a value with 'X' bits stands for: the k 'X'
// positions take the bits of every number from 0 to 2^k - 1, in that order
// (the last 'X' is the least significant). A value without 'X' comes back
// alone. maxValues bounds the expansion: with more than that many values
// the result is empty.
std::vector<std::string> Vyk_ExpandUnknownBits(const std::string& value, size_t maxValues = 1u << 16);

#endif
