// Removes the modulo operator from a counter whose next value is
// (count + 1) mod N: the register reloads 0 when it holds N - 1 and takes
// the adder result otherwise, and records N as its "with_modulo"
// property. The Mod operator is left without reader for the cleaning
// passes. No message is issued.
#ifndef VYK_PATTERNS_VYKCOUNTERMODULO_H
#define VYK_PATTERNS_VYKCOUNTERMODULO_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <cstdint>

class Vyk_CounterModuloOptimizer : public Vyk_PatternRootExpander {
public:
    // Where the counted register sits on the adder: on DataA with the
    // constant on DataB, or the reverse.
    enum Variant { REGISTER_ON_DATA_A = 0, REGISTER_ON_DATA_B = 1 };

    explicit Vyk_CounterModuloOptimizer(Variant variant);
    ~Vyk_CounterModuloOptimizer() override;

    int GetVariant() const { return m_variant; }
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    void BuildPattern();
    bool CountsUpByOne(uint64_t modulo) const;
    bool RegisterStaysBelow(uint64_t modulo) const;
    bool ModuloReadsPositive(uint64_t modulo) const;
    Vyk_Port* TargetPort() const;

    Vyk_AnaPatternNode<Vyk_HdlOperator::Mod>* m_mod = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_modConst = nullptr;
    Vyk_FFforBasicInf* m_loaded = nullptr;
    Vyk_FFforBasicInf* m_counted = nullptr;
    Vyk_BasicAddSubPattern* m_adder = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_adderConst = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Aggregate>* m_countedConcat = nullptr;
    Vyk_HdlMux2to1* m_loadMux = nullptr;
    int m_variant;
};

#endif
