// Turns every Decoder left in a block into one equality comparator per
// output bit, joined by a concatenation: output position k compares the
// input with 2^b - 1 - k. No message.
#ifndef VYK_INFERENCE_VYKDECODERTOMUXVISITOR_H
#define VYK_INFERENCE_VYKDECODERTOMUXVISITOR_H

#include "netlist/vykhdloperator.h"
#include "utility/graph/vykrtlvisitor.h"

class Vyk_DecoderToMuxVisitor : public Vyk_RTLVisitor {
public:
    Vyk_DecoderToMuxVisitor();
    ~Vyk_DecoderToMuxVisitor() override;

    // APPLIED when the decoder was lowered; a decoder without input or
    // output signal is left as it is, and only a lowered one asks the walk
    // to restart.
    Vyk_RuleResult VisitDecoder(Vyk_HdlOperator::Decoder* decoder) override;
};

#endif
