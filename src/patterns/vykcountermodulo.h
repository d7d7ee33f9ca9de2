// Removes the modulo operator from a counter whose next value is
// (count + 1) mod N, and records N as the register's "with_modulo"
// property. A register that never holds N or more reloads 0 when it holds
// N - 1 and takes the adder result otherwise; one that may (no initial
// value, a load of any value) takes the sum less N when the sum is N or
// more, which is the modulo for every sum below 2N. A counter that may
// power up at N or above and whose sums reach 2N is left to the modulo
// error, with a message that names its register. The Mod operator is left
// without reader for the cleaning passes.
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
    // How the wrap is built, decided by IsOk for Generate.
    enum class Wrap { RELOAD_ZERO_AT_LAST, SUBTRACT_ONCE };

    void BuildPattern();
    bool CountsUpByOne() const;
    bool CountZeroExtended() const;
    bool CountReadsPositive(uint64_t modulo) const;
    bool RegisterStaysBelow(uint64_t modulo) const;
    bool ModuloReadsPositive(uint64_t modulo) const;
    uint64_t LargestSum() const;
    bool SumsStayBelowTwice(uint64_t modulo) const;
    void ReportPowerUp(uint64_t modulo) const;
    Vyk_Port* TargetPort() const;
    void ReloadZeroAtLast(uint64_t modulo, Vyk_Port* target);
    void SubtractOnce(uint64_t modulo, Vyk_Port* target);

    Vyk_AnaPatternNode<Vyk_HdlOperator::Mod>* m_mod = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_modConst = nullptr;
    Vyk_FFforBasicInf* m_loaded = nullptr;
    Vyk_FFforBasicInf* m_counted = nullptr;
    Vyk_BasicAddSubPattern* m_adder = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_adderConst = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Aggregate>* m_countedConcat = nullptr;
    Vyk_HdlMux2to1* m_loadMux = nullptr;
    int m_variant;
    Wrap m_wrap = Wrap::RELOAD_ZERO_AT_LAST;
};

#endif
