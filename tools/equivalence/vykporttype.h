#ifndef VYK_TOOLS_EQUIVALENCE_PORTTYPE_H
#define VYK_TOOLS_EQUIVALENCE_PORTTYPE_H

#include <string>

class Vyk_HdlType;

// How the declared types of a port (or of a black box's pin) differ between
// two designs in what a block around them would see: the kind (a bit, an
// array, an integer; bits and booleans alike), each dimension's bounds and
// direction, the sign (none reads unsigned), and the element types in
// turn. "3 downto 0 against 0 to 3"; empty when they read alike.
std::string Vyk_PortTypeDifference(const Vyk_HdlType& original, const Vyk_HdlType& rewritten);

#endif
