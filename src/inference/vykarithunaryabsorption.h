// An adder or subtractor fed by a unary minus absorbs it by swapping
// addition and subtraction: A + (-B) becomes A - B, A - (-B) becomes A + B,
// and so on. Built once for adders and once for subtractors.
#ifndef VYK_INFERENCE_VYKARITHUNARYABSORPTION_H
#define VYK_INFERENCE_VYKARITHUNARYABSORPTION_H

#include "macro/vykpatterntree.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_ArithUnaryAbsorption : public Vyk_PatternRootExpander {
public:
    enum Operator { ON_SUBTRACTOR = 0, ON_ADDER = 1 };

    explicit Vyk_ArithUnaryAbsorption(Operator op);
    ~Vyk_ArithUnaryAbsorption() override;

    // Starts every match with A positive, and B positive on an adder and
    // negative on a subtractor.
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    bool IsOnAdder() const { return m_onAdder; }

private:
    Vyk_PatternTree* m_minus1A;
    Vyk_PatternTree* m_minus1B;
    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root;
    bool m_negA;
    bool m_negB;
    bool m_onAdder;
};

#endif
