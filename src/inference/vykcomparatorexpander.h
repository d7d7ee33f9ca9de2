// Comparison operators (Equal, Sup) become comparator macro instances; an
// inverter that alone reads the comparison is absorbed as the inverted
// relation.
#ifndef VYK_INFERENCE_VYKCOMPARATOREXPANDER_H
#define VYK_INFERENCE_VYKCOMPARATOREXPANDER_H

#include "macro/vykmacrocompare.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

template <class Op>
class Vyk_ComparatorExpander : public Vyk_PatternRootExpander {
public:
    // Named "ComparatorInference", its pattern built.
    Vyk_ComparatorExpander();
    ~Vyk_ComparatorExpander() override;

    bool IsPatternBuilt() const { return m_root != nullptr; }

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

    // The relation codes of the macro without and with the inverter.
    static Vyk_MacroCompare::ECompareType Relation(bool inverted);

private:
    void BuildPattern();

    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Op>* m_root = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Not>* m_not = nullptr;
};

extern template class Vyk_ComparatorExpander<Vyk_HdlOperator::Equal>;
extern template class Vyk_ComparatorExpander<Vyk_HdlOperator::Sup>;

#endif
