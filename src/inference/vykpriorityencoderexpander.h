// Replaces an Encoder that gives priority to its selectors by a priority
// encoder macro ("MPriorityEncoder") and reports it. A refused encoder stays
// an operator for the encoder lowering visitor.
#ifndef VYK_INFERENCE_VYKPRIORITYENCODEREXPANDER_H
#define VYK_INFERENCE_VYKPRIORITYENCODEREXPANDER_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_PriorityEncoderExpander : public Vyk_PatternRootExpander {
public:
    Vyk_PriorityEncoderExpander();
    ~Vyk_PriorityEncoderExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    Vyk_AnaPatternNode<Vyk_HdlOperator::Encoder>* m_encoder;
};

#endif
