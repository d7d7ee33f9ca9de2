// The function of an equation node as netlist text.
//
//   eqn NAME "FUNCTION" [{props}] (PORT=SIGNAL, ...) -> [PORT=]SIGNAL
//
// FUNCTION is prefix notation over the connections: "$k" is the variable
// read through the k-th connection (from 0), "0" and "1" constants, and
// "!(f)", "*(f, ...)", "+(f, ...)", "x(f, ...)", "M(sel, then, else)" the
// NOT, AND, OR, XOR and selection of their operands.
#ifndef VYK_NETLISTTEXT_TEXTEQUATIONS_H
#define VYK_NETLISTTEXT_TEXTEQUATIONS_H

#include <string>
#include <vector>

class DomFctTree;
class Vyk_Eqn;

namespace Vyk_TextEquations {

// The text of the equation's function; variable k is its k-th variable port.
std::string FunctionText(const Vyk_Eqn& eqn);

// The tree of a function text, its variables as name leaves named after
// `variables` (the port of each connection); null with the reason in
// *error when the text is malformed or names a variable that is not there.
DomFctTree* ParseFunction(const std::string& text, const std::vector<std::string>& variables, std::string* error);

}  // namespace Vyk_TextEquations

#endif
