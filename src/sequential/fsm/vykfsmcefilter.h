// The clock-enable extractor's state machine filter: a wide multiplexer
// whose selectors all come from one state machine, with no more states
// than half its inputs, chooses by state, not by an enable; its inputs
// that feed the register back are left as data.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMCEFILTER_H
#define VYK_SEQUENTIAL_FSM_VYKFSMCEFILTER_H

namespace Vyk_HdlOperator {
class MuxCompact;
}

class Vyk_FsmCeFilter {
public:
    // True when the filter is on (syncce_fsm_filter, read once a run; unset
    // is on) and the multiplexer chooses by the state of a small machine.
    static bool SelectsByState(const Vyk_HdlOperator::MuxCompact* mux);
};

#endif
