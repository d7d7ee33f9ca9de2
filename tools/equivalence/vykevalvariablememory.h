// Reads of a memory that stands for a variable (integer property
// IS_VARIABLE = 1): a read of process p > 0 sees the memory as the writes
// of process p that come before it (lower statement order) leave it, each
// applied when its enable is '1', in statement order, on top of the memory
// as it stands. docs/operators.md, Memories, gives the rule.
#ifndef VYK_TOOLS_EQUIVALENCE_VYKEVALVARIABLEMEMORY_H
#define VYK_TOOLS_EQUIVALENCE_VYKEVALVARIABLEMEMORY_H

#include "netlist/vykhdloperator.h"

#include <string>
#include <vector>

namespace VykEval {

// The writes the read sees, in statement order (one per statement order,
// the first met); empty for a read of an ordinary memory.
std::vector<const Vyk_HdlOperator::MemoryElement*> EarlierVariableWrites(const Vyk_HdlOperator::MemoryRead& read);

// The memory as the read sees it: values holds the memory, then address,
// enable and data of each earlier write in order; a 'Z' written is stored
// as the memory holds it (MemoryCell::HeldForZ; empty: 'X').
std::string MemoryAfterEarlierWrites(const std::vector<std::string>& values, const std::string& held = std::string());

}  // namespace VykEval

#endif
