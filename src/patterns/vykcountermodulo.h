// Removes the modulo operator from a counter whose next value is
// (count + 1) mod N, and records N as the register's "with_modulo"
// property. The register may be read as it is or widened by '0's (a
// concatenation, a conversion, the adder's own extension) into a sum as
// wide as a front end makes it, and the result cut back to the register's
// width (a slice or a conversion, before or after a load multiplexer). A
// register that never holds N or more reloads 0 when it holds N - 1 and
// takes the adder result otherwise; one that may (no initial value, a load
// of any value) takes the sum less N as often as it is N or more, which is
// the modulo for every sum the register can give: a short chain of
// compare-and-subtract steps, at most kMaxSubtractions of them. A counter
// that may power up at N or above and whose sums need more steps is left
// to the modulo error, with a message that names its register. The Mod
// operator is left without reader for the cleaning passes.
#ifndef VYK_PATTERNS_VYKCOUNTERMODULO_H
#define VYK_PATTERNS_VYKCOUNTERMODULO_H

#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <cstdint>
#include <vector>

class Vyk_CounterModuloOptimizer : public Vyk_PatternRootExpander {
public:
    // Where the counted register sits on the adder: on DataA with the
    // constant on DataB, or the reverse.
    enum Variant { REGISTER_ON_DATA_A = 0, REGISTER_ON_DATA_B = 1 };

    explicit Vyk_CounterModuloOptimizer(Variant variant);
    ~Vyk_CounterModuloOptimizer() override;

    // The longest chain of compare-and-subtract steps a counter that may
    // power up at N or above is built with.
    static constexpr uint64_t kMaxSubtractions = 8;

    int GetVariant() const { return m_variant; }
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

private:
    // How the wrap is built, decided by IsOk for Generate.
    enum class Wrap { RELOAD_ZERO_AT_LAST, SUBTRACT };
    // How the adder reads the register: not at all (another value), as the
    // unsigned number it holds, or as a signed one (widened by its sign).
    enum class Reading { NOT_THE_REGISTER, UNSIGNED, SIGNED };

    void BuildPattern();
    Vyk_Edge* CountedOutput() const;
    Reading CountReading() const;
    bool CountsUpByOne() const;
    bool CountReadsPositive(uint64_t modulo) const;
    bool RegisterStaysBelow(uint64_t modulo) const;
    bool ModuloReadsPositive(uint64_t modulo) const;
    uint64_t LargestSum() const;
    bool SumsReadPositive(uint64_t largest) const;
    void ReportPowerUp(uint64_t modulo) const;
    bool FindRegister();
    Vyk_Port* TargetPort() const;
    void ReloadZeroAtLast(uint64_t modulo, Vyk_Port* target);
    void Subtract(uint64_t modulo, Vyk_Port* target);

    Vyk_AnaPatternNode<Vyk_HdlOperator::Mod>* m_mod = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_modConst = nullptr;
    Vyk_BasicAddSubPattern* m_adder = nullptr;
    Vyk_AnaPatternNode<Vyk_HdlOperator::Const>* m_adderConst = nullptr;
    int m_variant;
    // Found by IsOk for Generate: the register the modulo result loads, and
    // the ports that carry the result to its data input (the Mod's reader
    // first, the register's "D" last).
    Vyk_Node* m_register = nullptr;
    std::vector<Vyk_Port*> m_path;
    Wrap m_wrap = Wrap::RELOAD_ZERO_AT_LAST;
    // The largest sum, for Subtract.
    uint64_t m_largestSum = 0;
};

#endif
