// What the multiplexer simplification rules share: reading a multiplexer's
// ports and signals, and taking its output off to join it with the
// replacement (see simplif/vykmuxbasic.h).
#ifndef VYK_SIMPLIF_VYKMUXBASICUTIL_H
#define VYK_SIMPLIF_VYKMUXBASICUTIL_H

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "port/vykmsg.h"

#include <vector>

class Vyk_Port;

namespace VykMuxBasicUtil {

// A status message of the multiplexer rules, issued at the given line.
Port::Message StatusMessage(int line);

// The kind of the signal's HDL information (1 generated, 2 named), 0
// without one.
Vyk_HdlInfo::SignalKind SignalKind(const Vyk_Edge_Ptr& signal);
bool HasReaderAndSource(const Vyk_Edge_Ptr& signal);
// mux_extract is "force" on the output.
bool IsForcedMux(const Vyk_Edge_Ptr& output);

// Takes the output off the multiplexer and gives its readers the other of
// first and second (one of them is the output), joined with first
// surviving, or through a buffer where the output has other drivers
// (Vyk_Edge_Utility::JoinCopy). A refused join (different widths, a signal
// joined with itself) puts the output back, so the graph is never left with
// a floating output.
bool JoinOutput(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& first,
                const Vyk_Edge_Ptr& second);
// The survivor is a, when a is a named signal and b a generated one.
bool JoinOutputByKind(Vyk_HdlOperator::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& a,
                      const Vyk_Edge_Ptr& b);

std::vector<Vyk_Port*> DataPorts(const Vyk_HdlOperator::MuxCompact* mux);
// Moves the port from its signal onto the given one.
void Rewire(Vyk_Port* port, const Vyk_Edge_Ptr& signal);
Vyk_Edge_Ptr PortSignal(const Vyk_Port* port);

}  // namespace VykMuxBasicUtil

#endif
