// An n-input XOR operator becomes an XOR macro instance whose one data
// input is the concatenation of the operator's inputs.
#ifndef VYK_INFERENCE_VYKXOREXPANDER_H
#define VYK_INFERENCE_VYKXOREXPANDER_H

#include "macro/vykpatternexpander.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"

template <class Op>
class Vyk_XorExpander : public Vyk_PatternExpander {
public:
    Vyk_XorExpander();
    ~Vyk_XorExpander() override;

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    Vyk_AnaPatternNode<Op>* m_root;
};

extern template class Vyk_XorExpander<Vyk_HdlOperator::XorN>;

#endif
