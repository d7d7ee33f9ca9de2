// The constant equality rewrite: "signal = constant" becomes the AND of the
// signal's bits that must be '1' and the inverses of those that must be
// '0'; bits the constant leaves 'X' drop out. No macro, no report.
#ifndef VYK_INFERENCE_VYKCONSTEQUAL_H
#define VYK_INFERENCE_VYKCONSTEQUAL_H

#include "macro/vykpatternexpander.h"
#include "macro/vykpatterntree.h"

class Vyk_ConstEqualOptimizer : public Vyk_PatternExpander {
public:
    // constOnIn1: the constant is matched on "in1" (1) or "in0" (0).
    // onlyWithDontCare: constants without an 'X' are refused.
    Vyk_ConstEqualOptimizer(int constOnIn1, bool onlyWithDontCare);
    ~Vyk_ConstEqualOptimizer() override;

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    int GetConstOnIn1() const { return constOnIn1; }
    bool GetOnlyWithDontCare() const { return onlyWithDontCare; }

private:
    void BuildPattern();

    Vyk_PatternTree* m_root;
    Vyk_PatternTree* m_const;
    int constOnIn1;
    bool onlyWithDontCare;
};

#endif
