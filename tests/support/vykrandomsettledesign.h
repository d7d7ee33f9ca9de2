// Random designs that put the equivalence check's settling to work:
// registers and latches with asynchronous controls read from gates that
// may read the element's own output, clocks taken from inputs, gates or
// other registers, and latches of two NOR gates beside them. Unlike
// vykrandomnetlist.h, loops through gates and asynchronous pins are
// allowed: every signal is declared before the operators, which read any
// of them. A seed always gives the same text.
#ifndef VYK_TESTS_SUPPORT_RANDOMSETTLEDESIGN_H
#define VYK_TESTS_SUPPORT_RANDOMSETTLEDESIGN_H

#include <cstdint>
#include <string>

struct Vyk_RandomSettleOptions {
    uint32_t seed = 1;
    int elements = 6;  // registers, latches and NOR latches
    int gates = 6;     // gates among them, read as data, controls and clocks
    // Initial values on some registers and latches, with 'X' bits among
    // them.
    bool unknownInitialValues = false;
};

std::string Vyk_GenerateRandomSettleDesign(const Vyk_RandomSettleOptions& options);

// The same text with its "op" and "inst" lines shuffled within each block.
std::string Vyk_ShuffleOperatorLines(const std::string& text, uint32_t seed);

// The same text with every 'X' of an init value given one value drawn
// with the seed: one power-up of the design.
std::string Vyk_FixInitialValues(const std::string& text, uint32_t seed);

#endif
