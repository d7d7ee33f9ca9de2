// Replaces a Decoder by a one-hot decoder macro ("MDecoder") and reports
// it. A refused decoder stays an operator for the decoder lowering visitor.
#ifndef VYK_INFERENCE_VYKDECODEREXPANDER_H
#define VYK_INFERENCE_VYKDECODEREXPANDER_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_DecoderExpander : public Vyk_PatternRootExpander {
public:
    Vyk_DecoderExpander();
    ~Vyk_DecoderExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    Vyk_AnaPatternNode<Vyk_HdlOperator::Decoder>* m_decoder;
};

#endif
