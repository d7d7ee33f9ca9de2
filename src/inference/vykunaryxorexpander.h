// Replaces each Xor1 operator (the XOR of the bits of one vector) by an XOR
// macro instance ("MXor") with one one-bit operand per input bit. No
// message.
#ifndef VYK_INFERENCE_VYKUNARYXOREXPANDER_H
#define VYK_INFERENCE_VYKUNARYXOREXPANDER_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_UnaryXorExpander : public Vyk_PatternRootExpander {
public:
    Vyk_UnaryXorExpander();
    ~Vyk_UnaryXorExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    Vyk_AnaPatternNode<Vyk_HdlOperator::Xor1>* m_xor;
};

#endif
