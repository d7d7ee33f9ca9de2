// Small steps that the comparator, shifter, XOR and multiplexer expanders
// share when they put a macro instance in place of an operator.
#ifndef VYK_INFERENCE_VYKINFERHELPERS_H
#define VYK_INFERENCE_VYKINFERHELPERS_H

#include "netlist/vykedge.h"
#include "netlist/vyksourceinfo.h"

#include <string>

class Vyk_HierBlock;
class Vyk_MacroPrintObj;
class Vyk_Node;

namespace VykInfer {

// The node's own source record when it has one, else the signal's.
Vyk_SourceInfo::Pointer SourceOf(const Vyk_Node* node, const Vyk_Edge_Ptr& signal);

// Attaches a copy of the record to each node; nothing when it is null.
void CopySourceTo(const Vyk_SourceInfo::Pointer& source, Vyk_Node* macroBlock, Vyk_Node* inst);

// Hands the report to the block's collector, which owns it; without a
// collector (an expander run outside the flow) the report is dropped.
void Report(Vyk_MacroPrintObj* report);

// Whether a string property of that name on the holder reads "no" or
// "false" (letter case ignored).
bool PropertySaysNo(const Vyk_Edge* signal, const char* name);

// The name of the block that holds the node.
std::string BlockNameOf(const Vyk_Node* node);

}  // namespace VykInfer

#endif
