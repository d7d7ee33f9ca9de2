// Random counters wrapped by a modulo: (count + 1) mod N on a register of
// random width and sign, with or without an initial value, an
// asynchronous reset value and a synchronous load of a constant, each of
// which may be at or above N; the sum one bit wider than the register or
// as wide, or 32 bits wide with the Mod at that width and a slice back to
// the register, as a Verilog front end writes it. The counter-modulo
// rewrite takes a counter when no value the register can hold reaches N,
// or when at most 8 subtractions of N bring every sum it can give below
// N; a divisor that is a power of two is taken apart anyway, and any
// other counter ends the session with the modulo error.
// The same seed always gives the same text.
#ifndef VYK_TESTS_SUPPORT_RANDOMCOUNTERS_H
#define VYK_TESTS_SUPPORT_RANDOMCOUNTERS_H

#include <cstdint>
#include <string>

struct Vyk_RandomCounter {
    std::string text;
    // Whether the flow must take the design (no modulo left to refuse).
    bool taken = false;
    // Whether the counter-modulo rewrite takes it (the divisor is no
    // power of two, which the cleaning would take apart first).
    bool rewritten = false;
    // Whether the register is ever known (an initial value or a reset).
    bool known = false;
    // What the shape is, for a failure's message.
    std::string summary;
};

Vyk_RandomCounter Vyk_GenerateRandomCounter(uint32_t seed);

#endif
