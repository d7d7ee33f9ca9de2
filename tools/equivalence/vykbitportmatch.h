#ifndef VYK_TOOLS_EQUIVALENCE_BITPORTMATCH_H
#define VYK_TOOLS_EQUIVALENCE_BITPORTMATCH_H

#include <string>
#include <vector>

class Vyk_Graph;
class Vyk_HdlType;
class Vyk_NetlistEvaluator;

// The names of the bits of a bus port: the name followed by each index
// between the bus delimiters ("d<7>", ..., "d<0>"), the outermost dimension
// first and every dimension from its left bound; an integer is the vector
// of its bits (width-1 downto 0). A one-bit scalar keeps its name.
// The delimiters are two characters, left then right ("[]"); without them,
// the bus delimiters in force.
std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type,
                                          const std::string& delimiters);
std::vector<std::string> Vyk_BitPortNames(const std::string& busName, const Vyk_HdlType& type);

// The delimiters a bit-level design names its bit ports with: the given
// ones when they are two characters, else the bit-level netlist's
// "bus_delimiter" setting, else the bus-level one's, else those in force.
std::string Vyk_BitPortDelimiters(const Vyk_Graph& busLevel, const Vyk_Graph& bitLevel,
                                  const std::string& given = std::string());

// Groups, in the bit-level design's evaluator, the bit ports of every top
// port of the bus-level design that the bit-level design has not under its
// own name. Answers how many ports were grouped.
int Vyk_MatchBitPorts(const Vyk_Graph& busLevel, Vyk_NetlistEvaluator& bitLevel, const std::string& delimiters);

#endif
