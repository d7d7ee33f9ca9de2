// Placeholders of the pattern and register-merging infrastructure, replaced
// by the issue that builds it. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGPATTERNS_H
#define VYK_PENDING_VYKPENDINGPATTERNS_H

#include "pending/vykpendingbase.h"

class Vyk_Inst;

// The pattern node templates the output register merger is instantiated
// over; only named here.
template <class Op>
class Vyk_AnaPatternNode;
template <class Macro>
class Vyk_ModularMacro;

// The element helpers of the input register merger.
template <int Variant>
class Vyk_RegMergerHelper {};
class Vyk_TriMergerHelper {};
class Vyk_LatchMergerHelper {};

// Merges storage elements that drive consecutive inputs of a concatenation.
// Built as "UndefinedName", then named "InputRegisterMerger".
template <class Helper>
class Vyk_InputRegisterMerger : public Vyk_PendingExpander {
public:
    Vyk_InputRegisterMerger() : Vyk_PendingExpander("UndefinedName") { SetName("InputRegisterMerger"); }
    ~Vyk_InputRegisterMerger() override {}
};

// Merges the registers on the indexes or slices of one operator output.
// "OutputRegisterMerger"; the creator calls BuildPattern right after
// construction.
template <class PatternNode, int Variant>
class Vyk_OutputRegisterMerger : public Vyk_PendingExpander {
public:
    Vyk_OutputRegisterMerger() : Vyk_PendingExpander("OutputRegisterMerger") {}
    ~Vyk_OutputRegisterMerger() override {}
    void BuildPattern() { m_patternBuilt = true; }
    bool IsPatternBuilt() const { return m_patternBuilt; }

private:
    bool m_patternBuilt = false;
};

// "CounterModulo": removes the modulo of a counter's wrap.
class Vyk_CounterModuloOptimizer : public Vyk_PendingExpander {
public:
    explicit Vyk_CounterModuloOptimizer(int variant);
    ~Vyk_CounterModuloOptimizer() override;
    int GetVariant() const { return m_variant; }

private:
    int m_variant;
};

// Replaces a register that can hold one value only by a constant: a
// callback of the clean visitor's instance signal. No data.
class Vyk_RegSimplifier {
public:
    Vyk_Visitor::Status SimplifyConstantRegister(Vyk_Inst* node, Vyk_RTLVisitor* visitor);
};

#endif
