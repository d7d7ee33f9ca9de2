#ifndef VYK_MACRO_RTLVIEW_H
#define VYK_MACRO_RTLVIEW_H

#include <string>

class Vyk_Graph;

// The RTL view of a graph: its blocks, their ports, nodes and connections,
// and the macro blocks with their descriptions, as plain text (format in
// docs/macro-messages.md).
std::string RTLViewText(const Vyk_Graph& graph);

// Writes the RTL view to a dump file (Port::File: the name is sanitised and
// placed in the dump directory). False when the graph is null or the file
// cannot be written.
bool DumpRTLView(const Vyk_Graph* graph, const char* fileName);

#endif
