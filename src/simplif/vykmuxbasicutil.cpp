/*
 * Answers small questions about the signals around a multiplexer and swaps its output for another
 * signal. JoinOutputByKind only settles which candidate goes first; JoinOutput then detaches the
 * output, attempts the join and reconnects on refusal. No state is kept between calls, so a rule
 * sees the effect only in the netlist.
 */
#include "simplif/vykmuxbasicutil.h"

#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "util/vykutil.h"

namespace Op = Vyk_HdlOperator;

namespace VykMuxBasicUtil {

namespace {

// Every rule issues its messages as the multiplexer simplification.
const char* const kSource = "simplif/vykmuxbasic";
const char* const kRevision = "$Revision: 1.1 $";

}  // namespace

Port::Message StatusMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

Vyk_HdlInfo::SignalKind SignalKind(const Vyk_Edge_Ptr& signal) {
    const Vyk_HdlInfo* info = signal ? signal->GetHdlInfo() : nullptr;
    return info ? info->GetKind() : Vyk_HdlInfo::KIND_INTERNAL;
}

bool HasReaderAndSource(const Vyk_Edge_Ptr& signal) {
    return signal && signal->GetNbDstPorts() > 0 && signal->GetNbSrcPorts() > 0;
}

bool IsForcedMux(const Vyk_Edge_Ptr& output) { return Vyk_Prop::MUX_EXTRACT.Choice(output) == "force"; }

bool JoinOutput(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& first,
                const Vyk_Edge_Ptr& second) {
    const Vyk_Edge_Ptr& other = first == output ? second : first;
    if (!other || other == output ||
        other->GetHdlType().GetCardinalityStatic() != output->GetHdlType().GetCardinalityStatic())
        return false;
    Vyk_Port* port = mux->GetOutputPort();
    // The multiplexer lets go first, or it would still count among the drivers of the output
    // during the join. The port is fetched beforehand because the way back needs it.
    output->DisconnectFromPort(port);
    if (Vyk_Edge_Utility::JoinCopy(other, output, other == first, mux)) return true;
    output->ConnectToPort(port);
    return false;
}

// b goes first in every case but one: two named signals, or a generated a with a named b, make b
// the survivor.
bool JoinOutputByKind(Op::MuxCompact* mux, const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    if (SignalKind(a) == Vyk_HdlInfo::KIND_NAMED && SignalKind(b) == Vyk_HdlInfo::KIND_GENERATED)
        return JoinOutput(mux, output, a, b);
    return JoinOutput(mux, output, b, a);
}

std::vector<Vyk_Port*> DataPorts(const Op::MuxCompact* mux) {
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < mux->GetNbInputs(); ++i) ports.push_back(mux->GetMuxInputPort(i));
    return ports;
}

void Rewire(Vyk_Port* port, const Vyk_Edge_Ptr& signal) {
    // A port that has no signal yet is accepted; the new signal must not be null.
    if (Vyk_Edge* old = port->GetEdge()) old->DisconnectFromPort(port);
    signal->ConnectToPort(port);
}

Vyk_Edge_Ptr PortSignal(const Vyk_Port* port) { return Vyk_Edge_Ptr(port->GetEdge()); }

}  // namespace VykMuxBasicUtil
