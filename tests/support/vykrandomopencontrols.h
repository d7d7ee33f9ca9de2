// Control pins of a random netlist left open now and then: multiplexer and
// encoder selectors, register and latch clocks, enables, resets and sets,
// memory addresses, enables and clocks, shift amounts and decoder inputs.
// An open pin is legal text: an open selector or address is any value at
// every step, an open control one bit. The pins are chosen from a stream
// of their own, so that the rest of a seed's netlist stays as it was.
#ifndef VYK_TESTS_SUPPORT_RANDOMOPENCONTROLS_H
#define VYK_TESTS_SUPPORT_RANDOMOPENCONTROLS_H

#include <cstdint>
#include <string>
#include <vector>

// Rewrites the op lines in place. signals are the port and signal lines
// the operands are declared on: a pin whose width its node does not tell
// (an address, a shift amount) is opened with its operand's type, and
// only when that is found.
void Vyk_OpenRandomControls(std::vector<std::string>& ops, const std::vector<std::string>& signals, uint32_t seed);

#endif
