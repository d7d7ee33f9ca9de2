// The values the inference keeps in process-wide statics: parameters read
// once and kept, and the counters that number the names and dump files it
// makes. A library runs many designs in one process, so each of them lives
// for one flow, and this is where the flow forgets them, by name, in two
// moments:
//
// - before a flow builds its step sets, the values the step sets read when
//   they are built (the first one built reads them again);
// - when a run starts, the parameters read at their first use in a run and
//   the counters, so that a run reads its own parameters and makes the same
//   names whatever ran before it.
//
// The bus-to-bit conversion, a run of its own, forgets its values when it
// starts (Vyk_BusToBitConverter::Convert).
#ifndef VYK_FLOW_VYKRUNSTATE_H
#define VYK_FLOW_VYKRUNSTATE_H

namespace Vyk_RunState {

void ForgetBuildValues();
void StartRun();

}  // namespace Vyk_RunState

#endif
