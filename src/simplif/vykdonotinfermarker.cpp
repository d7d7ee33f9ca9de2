/*
 * Walks the netlist backwards from signals that must be preserved and marks the logic behind them.
 * VisitHierBlock picks the starting signals of a block, and MarkFanIn goes from source ports to
 * the driving node and on to that node's input signals, with an explicit stack in place of
 * recursion. The result is left as properties on the edges; no connection is changed.
 */
#include "simplif/vykdonotinfermarker.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"

#include <unordered_set>
#include <vector>

namespace {

// BELTYPE counts whatever its value, NOREDUCE only when true: a signal with nothing but a false
// NOREDUCE is left alone.
bool IsKeptSignal(const Vyk_Edge* edge) { return Vyk_Prop::BELTYPE.IsSet(edge) || Vyk_Prop::NOREDUCE.IsOn(edge); }

void KeepSoft(Vyk_Edge* edge) { edge->AddPropertyString(Vyk_Prop::KEEP, "SOFT"); }

}  // namespace

Vyk_DoNotInferMarker::Vyk_DoNotInferMarker() { SetName("-Do not infer- marker"); }

Vyk_DoNotInferMarker::~Vyk_DoNotInferMarker() = default;

bool Vyk_DoNotInferMarker::HasStopBit(const Vyk_Edge* edge) {
    const Vyk_HdlInfo* info = edge ? edge->GetHdlInfo() : nullptr;
    return info && info->GetKind() == Vyk_HdlInfo::KIND_NAMED;
}

Vyk_Walk Vyk_DoNotInferMarker::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::GO_ON;
    for (Vyk_HierBlock::EdgeItr itr = block->GetEdgeItr(); itr.More();) {
        Vyk_Edge* edge = itr.GetAndIncrement();
        if (!edge || !IsKeptSignal(edge)) continue;
        // A NOREDUCE already present is not overwritten, so a BELTYPE signal with an explicit
        // false keeps it.
        if (!Vyk_Prop::NOREDUCE.IsSet(edge)) edge->AddPropertyBool(Vyk_Prop::NOREDUCE, true);
        KeepSoft(edge);
        MarkFanIn(edge, true);
    }
    return Vyk_Walk::GO_ON;
}

void Vyk_DoNotInferMarker::MarkFanIn(Vyk_Edge* start, bool markStopEdges) {
    if (!start) return;
    // Start is entered at once, so a loop back to it does not queue it again. It is not tested for
    // the stop bit: a named start signal is still marked and walked.
    std::unordered_set<const Vyk_Edge*> walked{start};
    std::vector<Vyk_Edge*> pending{start};
    while (!pending.empty()) {
        Vyk_Edge* edge = pending.back();
        pending.pop_back();
        edge->AddPropertyBool(Vyk_Prop::DO_NOT_INFER, true);
        for (const Vyk_Port* source : edge->GetSrcPorts()) {
            const Vyk_Node* driver = source->GetNode();
            // A block input drives the signal from outside: nothing to walk.
            if (!driver || source->IsOwnPortOfBlock()) continue;
            // Reversed so that the signals are walked in port order.
            std::vector<Vyk_Edge*> inputs;
            for (Vyk_SnapshotItr<Vyk_Port*> ports = driver->GetPortItr(); ports.More();) {
                Vyk_Edge* input = ports.GetAndIncrement()->GetSrcEdge();
                if (input) inputs.push_back(input);
            }
            for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
                Vyk_Edge* input = *it;
                // A stop signal is not queued, so the logic behind it is not reached along this
                // path.
                if (HasStopBit(input)) {
                    if (markStopEdges) KeepSoft(input);
                    continue;
                }
                if (walked.insert(input).second) pending.push_back(input);
            }
        }
    }
}
