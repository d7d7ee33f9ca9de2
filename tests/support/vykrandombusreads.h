// Shapes of the random netlists where a bus with several drivers is read
// by logic a rule would like to read through one driver: a register's
// asynchronous reset, a state machine's next state, a multiplexer's
// selector, a register's clock enable. The bus is a released driver (a
// constant with 'Z' bits or a multiplexer passing one) beside tristates,
// in either order, so that whichever comes first, its value alone is not
// the bus's.
#ifndef VYK_TESTS_SUPPORT_RANDOMBUSREADS_H
#define VYK_TESTS_SUPPORT_RANDOMBUSREADS_H

#include "vykrandomreleased.h"

// One to three of those shapes, each on a bus of its own; the registers
// are clocked by "clk", which every random netlist has.
void Vyk_AddRandomBusReads(const Vyk_RandomReleasedHost& host);

#endif
