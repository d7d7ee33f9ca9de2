#ifndef VYK_VYKINFER_BITLEVEL_H
#define VYK_VYKINFER_BITLEVEL_H

#include <memory>

class Vyk_Graph;

// The bit-level form of the inferred graph (every signal and port one bit),
// with the graph's settings. The inferred graph is consumed. A design with
// something that has no bit-level form ends the session (Vyk_SessionEnd)
// before anything changes.
std::unique_ptr<Vyk_Graph> Vyk_ConvertToBitLevel(Vyk_Graph& graph);

#endif
