// Merges two XOR macro instances when the result of the first is one of
// the operands of the second, through the concatenation that feeds the
// second: one wider XOR macro whose operands are the second's other
// operands followed by all operands of the first. No message.
#ifndef VYK_INFERENCE_VYKCOLLAPSEXOREXPANDER_H
#define VYK_INFERENCE_VYKCOLLAPSEXOREXPANDER_H

#include "macro/vykmacroxor.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

class Vyk_CollapseXorExpander : public Vyk_PatternRootExpander {
public:
    Vyk_CollapseXorExpander();
    ~Vyk_CollapseXorExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern();

    Vyk_ModularMacro<Vyk_MacroXor>* m_first = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Aggregate>* m_concat = nullptr;
    Vyk_ModularMacro<Vyk_MacroXor>* m_second = nullptr;
};

#endif
