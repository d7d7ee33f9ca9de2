// The trace and message origin of state machine extraction.
#ifndef VYK_SEQUENTIAL_FSM_VYKFSMTRACE_H
#define VYK_SEQUENTIAL_FSM_VYKFSMTRACE_H

#include "port/vykmsg.h"

inline Port::Message FsmExtractorMessage(int line) {
    return Port::Message("Vyk", "sequential/fsm/vykfsmpatternexpander", line, "$Revision: 1.6.12.1 $");
}

#endif
