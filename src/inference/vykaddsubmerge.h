// The adder/subtractor merge: a two-input multiplexer choosing between an
// adder and a subtractor macro over the same operands becomes one
// adder/subtractor macro ("BASIC_MACRO_ADDSUB") whose "AddSub" control is
// the multiplexer's selector. No report.
#ifndef VYK_INFERENCE_VYKADDSUBMERGE_H
#define VYK_INFERENCE_VYKADDSUBMERGE_H

#include "macro/vykpatterntree.h"
#include "netlist/vykinst.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_AddSubPatternExpander : public Vyk_PatternRootExpander {
public:
    Vyk_AddSubPatternExpander();
    ~Vyk_AddSubPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

protected:
    virtual void BuildPattern();

private:
    Vyk_PatternTree* m_first = nullptr;   // "_1", on the multiplexer's "in0"
    Vyk_PatternTree* m_second = nullptr;  // "_2", on its "in1"
    Vyk_PatternTree* m_mux = nullptr;
    Vyk_Inst* m_subtractor = nullptr;  // chosen by IsOk
};

#endif
