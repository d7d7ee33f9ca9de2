#ifndef VYK_TESTS_SUPPORT_EQUIVALENCE_H
#define VYK_TESTS_SUPPORT_EQUIVALENCE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Vyk_Graph;

// Checks that a rewrite leaves a design computing the same thing: both
// designs are driven with the same random input sequences (fixed seed) for
// a number of cycles, and every output of the top block is compared at
// every cycle. An output bit that is unknown ('X', 'U', '-') in the original
// may take any value in the rewritten design; '0', '1' and 'Z' must match.
//
// One cycle has four steps, each followed by a settle and a comparison:
// every non-clock input takes new random bits ('0'/'1'), the clocks step
// (most often rising), the inputs change again, the clocks step again
// (most often falling). Inputs that change between the edges tell a
// rising-edge register from a falling-edge one; see support/vykstimulus.h
// for how the bits are drawn. The clocks are the top inputs that either
// design clocks something with. A design without clocks draws its inputs
// once per cycle.
//
// The rewrite is any callable on a graph: "run the flow", "run one step
// set" and "run one expander" are each one lambda.
using Vyk_GraphRewrite = std::function<void(Vyk_Graph&)>;
// Makes a fresh copy of the same design at each call (reads a netlist text,
// or builds the graph in code).
using Vyk_GraphFactory = std::function<std::unique_ptr<Vyk_Graph>()>;

struct Vyk_EquivalenceOptions {
    int cycles = 200;
    uint32_t seed = 1;
};

struct Vyk_EquivalenceResult {
    bool equivalent = true;
    // False when the designs could not be compared at all (a port missing
    // or changed, a design that could not be made); not equivalent then.
    bool comparable = true;
    // The first difference: cycle (from 0), output port, both values.
    int cycle = -1;
    std::string output;
    std::string original;
    std::string rewritten;
    // "cycle 3, second inputs, clk=1, output s: original 00000101,
    // rewritten 11111101" (the step within the cycle, where the clocks
    // stood), or why
    // the designs could not be compared (a port missing...).
    std::string message;
    // Output bits compared where the original knew them ('0', '1', 'Z'):
    // a check that compared none proved nothing.
    long comparedBits = 0;
    // What either evaluator could not evaluate exactly, prefixed with
    // "original: " or "rewritten: ".
    std::vector<std::string> notes;

    // The message and the notes, for a test's failure text.
    std::string ToString() const;
};

class Vyk_EquivalenceCheck {
public:
    // Compares two designs as they are.
    static Vyk_EquivalenceResult Compare(const Vyk_Graph& original, const Vyk_Graph& rewritten,
                                         const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions());
    // Makes the design twice, rewrites the second copy, compares.
    static Vyk_EquivalenceResult CheckRewrite(const Vyk_GraphFactory& make, const Vyk_GraphRewrite& rewrite,
                                              const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions());
};

#endif
