#ifndef VYK_TESTS_SUPPORT_BITPORTMATCH_H
#define VYK_TESTS_SUPPORT_BITPORTMATCH_H

#include <string>
#include <vector>

class Vyk_Graph;
class Vyk_HdlType;
class Vyk_NetlistEvaluator;

// The names of the bits of a bus port: the name followed by each index
// between the bus delimiters ("d<7>", ..., "d<0>"), the outermost dimension
// first and every dimension from its left bound; an integer is the vector
// of its bits (width-1 downto 0). A one-bit scalar keeps its name.
std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type);

// Groups, in the bit-level design's evaluator, the bit ports of every top
// port of the bus-level design that the bit-level design has not under its
// own name. Answers how many ports were grouped.
int Vyk_MatchBitPorts(const Vyk_Graph& busLevel, Vyk_NetlistEvaluator& bitLevel);

#endif
