// A pattern check that accepts a constant all of whose bits are '0'.
#ifndef VYK_INFERENCE_VYKCONSTIS0CHECK_H
#define VYK_INFERENCE_VYKCONSTIS0CHECK_H

#include "patterns/vykpatternnodes.h"

class Vyk_ConstIs0Check : public Vyk_PatternHdlOpCheck<Vyk_HdlOperator::Const> {
public:
    Vyk_PatternErrorCode Check(Vyk_Node* node, Vyk_HdlOperator::Const* constant) override;
    ~Vyk_ConstIs0Check() override = default;
};

#endif
