#ifndef VYK_TOOLS_EQUIVALENCE_EVALEQUATIONS_H
#define VYK_TOOLS_EQUIVALENCE_EVALEQUATIONS_H

#include "equivalence/vykevalcells.h"

#include <functional>
#include <memory>

class Vyk_Eqn;
class Vyk_Port;

// Cells for the bit-level nodes that compute: Boolean equations.
namespace VykEval {

using PortPinResolver = std::function<Pin(const Vyk_Port* port)>;

// A cell computing the equation's function over the ports its variables
// are bound to, in three values: an unknown variable makes the output
// unknown unless the other operands decide it. Input pin k is variable k.
std::unique_ptr<Cell> MakeEquationCell(const Vyk_Eqn& eqn, const PortPinResolver& pinOf);

// The function's value for variable values '0', '1' (anything else is
// unknown): '0', '1' or 'X'. An equation without function gives 'X'.
char EvaluateEquation(const Vyk_Eqn& eqn, const std::string& variables);

}  // namespace VykEval

#endif
