#ifndef VYK_VYKINFER_INFERDRIVER_H
#define VYK_VYKINFER_INFERDRIVER_H

#include <string>
#include <vector>

class Vyk_Graph;

// Exit statuses of vykinfer. A fatal message ends the session and nothing is
// written; any other error about the design lets the run finish and write
// its netlist with the same status, never 0. An internal error
// (Port::IsInternalError) lets the run finish and write its netlist, but the
// result cannot be trusted; a run out of memory has the same status and
// writes nothing.
enum Vyk_InferStatus {
    VYK_INFER_OK = 0,
    VYK_INFER_BAD_INPUT = 1,
    VYK_INFER_SESSION_ENDED = 2,
    VYK_INFER_INTERNAL_ERROR = 3
};

// Runs inference on the graph, in place. Vyk_SessionEnd leaves it when a
// fatal message ends the synthesis session.
void RunInference(Vyk_Graph& graph);

// Runs vykinfer on its arguments (without the program name); messages go to
// standard output, errors to standard error. Answers the exit status. The
// inference step is a parameter so that tests can stand in for it. The
// driver's own lines (refusals, how the run ended) are message records of
// component "vykinfer", each text the whole line: standard error shows
// them, and so does a sink installed before the call.
int Vyk_RunInferDriver(const std::vector<std::string>& args, void (*inference)(Vyk_Graph&) = RunInference);

#endif
