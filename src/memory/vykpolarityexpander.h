// Absorbs an inverter in front of a register macro's control pin into the
// pin's polarity: the pin then reads the inverter's input with the other
// polarity.
#ifndef VYK_MEMORY_VYKPOLARITYEXPANDER_H
#define VYK_MEMORY_VYKPOLARITYEXPANDER_H

#include "macro/vykffpattern.h"
#include "macro/vykpatternexpander.h"
#include "patterns/vykpatternnodes.h"

#include <vector>

class Vyk_PolarityExpander : public Vyk_PatternExpander {
public:
    // Named "PolarityExpander" followed by the name given.
    explicit Vyk_PolarityExpander(const Port::StringBase<char>& name);
    ~Vyk_PolarityExpander() override;

    Vyk_PatternTreeAbst* GetPattern() override { return m_root; }
    // The pattern has one branch per control pin of the candidate's macro,
    // so it is built afresh for every candidate; none for a node that is not
    // a register macro instance.
    Vyk_PatternTreeAbst* InitPatternExpander(Vyk_Node* node) override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern(const std::vector<Vyk_MacroBitPortWithPol*>& ports);

    Vyk_BasicFFPattern* m_root = nullptr;
    std::vector<Vyk_AnaPatternNode<Vyk_HdlOperator::Not>*> m_inverters;
    std::vector<Vyk_MacroBitPortWithPol*> m_ports;
};

#endif
