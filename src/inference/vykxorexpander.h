// An n-input XOR operator becomes an XOR macro instance whose one data
// input is the concatenation of the operator's inputs.
#ifndef VYK_INFERENCE_VYKXOREXPANDER_H
#define VYK_INFERENCE_VYKXOREXPANDER_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

template <class Op>
class Vyk_XorExpander : public Vyk_PatternRootExpander {
public:
    Vyk_XorExpander();
    ~Vyk_XorExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Op>* m_root;
};

extern template class Vyk_XorExpander<Vyk_HdlOperator::XorN>;

#endif
