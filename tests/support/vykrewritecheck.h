#ifndef VYK_TESTS_SUPPORT_REWRITECHECK_H
#define VYK_TESTS_SUPPORT_REWRITECHECK_H

#include "equivalence/vykequivalence.h"

#include <string>
#include <vector>

class Vyk_Graph;

// Checks what a rule under test made of a design, as far as the tool's own
// output goes: the graph in memory, the netlist text written from it and
// read back, and what the rest of the flow makes of that, written and read
// back in turn. Each stage must compute what the original computed.
//
// The stages, in order:
//   "in memory"             the rewritten graph as the rule left it, which
//                           must also pass the graph checks the original
//                           passes (src/checkers);
//   "read back"             written with the text writer and read again:
//                           the text must read, and the graph read must
//                           write the same text again;
//   "after the flow"        the read-back graph through the basic flow, with
//                           the driver's shipped defaults where the test set
//                           no value: the flow must not end the session nor
//                           report an internal error, and no step of it
//                           may break a graph check the input passes;
//   "after the flow, read back"   that result written and read again.
// A test that ran the whole flow as its rule asks for the first two only.
class Vyk_RewriteCheck {
public:
    struct Options {
        // Whether to run the rest of the flow after the rule.
        bool runFlow = true;
        // Whether every stage must be evaluated without notes (every node
        // known to the evaluator).
        bool requireNoNotes = false;
        // Whether some output bit must be known and compared.
        bool requireComparedBits = true;
        // What made the rewritten graph (a rule, a step, "the flow"): the
        // graph checks' failures of the first stage name it.
        std::string rule = "the rule under test";
        // Whether every output must be compared at some step, but those of
        // uncompared: an output whose original never knows a bit (feedback
        // state without reset or initial value) lets any rewrite of it
        // pass. Checked on the first stage, where it is a property of the
        // original.
        bool requireEveryOutputCompared = true;
        // The outputs (port names, "PIN of black box BOX") the test allows
        // never to be compared; each must be one.
        std::vector<std::string> uncompared;
        Vyk_EquivalenceOptions equivalence;
    };

    struct Failure {
        std::string stage;
        std::string text;
    };

    // The stage names in order; a known failure names the first one that
    // fails.
    static const std::vector<std::string>& Stages();

    // What is wrong with the outputs a comparison never compared, given
    // those allowed: one text per output never compared that is not
    // allowed, and per allowed one that was compared. Empty for a
    // comparison that stopped at a difference.
    static std::vector<std::string> UncomparedProblems(const Vyk_EquivalenceResult& result,
                                                       const std::vector<std::string>& allowed);

    // Every failure found, in stage order; empty when the rewrite holds up.
    // `make` makes the original design afresh.
    static std::vector<Failure> Run(const Vyk_GraphFactory& make, const Vyk_Graph& rewritten, const Options& options);
};

#endif
