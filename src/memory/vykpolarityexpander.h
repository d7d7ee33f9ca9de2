// Absorbs an inverter in front of a register macro's control pin into the
// pin's polarity: the pin then reads the inverter's input with the other
// polarity.
#ifndef VYK_MEMORY_VYKPOLARITYEXPANDER_H
#define VYK_MEMORY_VYKPOLARITYEXPANDER_H

#include "macro/vykffpattern.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <vector>

class Vyk_PolarityExpander : public Vyk_PatternRootExpander {
public:
    // Named "PolarityExpander" followed by the name given.
    explicit Vyk_PolarityExpander(const Port::StringBase<char>& name);
    ~Vyk_PolarityExpander() override;

    // The pattern has one branch per control pin of the candidate's macro,
    // so it is built afresh for every candidate; none for a node that is not
    // a register macro instance.
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern(const std::vector<Vyk_MacroBitPortWithPol*>& ports);

    // The root, owned by the base; this view reads its bindings.
    Vyk_BasicFFPattern* m_root = nullptr;
    std::vector<Vyk_AnaPatternNode<Vyk_HdlOperator::Not>*> m_inverters;
    std::vector<Vyk_MacroBitPortWithPol*> m_ports;
};

#endif
