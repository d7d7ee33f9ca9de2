// The black boxes of two designs (the cells the evaluator does not model,
// see Vyk_NetlistEvaluator::BoxInfo) matched up by instance path and pin,
// so that the equivalence check compares what flows into each and drives
// each one's outputs alike in both.
#ifndef VYK_TOOLS_EQUIVALENCE_BOXMATCH_H
#define VYK_TOOLS_EQUIVALENCE_BOXMATCH_H

#include <string>

class Vyk_NetlistEvaluator;

// In the rewritten design's evaluator: a box that the merge of a child
// block into its parent renamed ("u1/ip" became "u1_ip") takes the
// original's path, and the one-bit pins of a bit-level box that stand for a
// bus pin of the original's ("a<3>" ... "a<0>" for a, with the delimiters)
// become that pin.
void Vyk_MatchBoxes(const Vyk_NetlistEvaluator& original, Vyk_NetlistEvaluator& rewritten,
                    const std::string& delimiters);

// Empty when both designs have the same black boxes with the same pins
// (after Vyk_MatchBoxes); else the first difference: a box of the original
// missing, or a pin of it missing or changed, or a box of the rewritten
// design that the original does not have (a macro written without a
// description the check cannot tell the function of).
std::string Vyk_BoxMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten);

#endif
