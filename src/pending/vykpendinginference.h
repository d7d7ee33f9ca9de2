// Placeholders of subsystem 3 (operator macro inference), replaced by the
// issues that build that subsystem. See vykpendingbase.h.
#ifndef VYK_PENDING_VYKPENDINGINFERENCE_H
#define VYK_PENDING_VYKPENDINGINFERENCE_H

#include "pending/vykpendingbase.h"
#include "utility/graph/vykrtlvisitorchecker.h"

// --- Comparators, shifters, XORs -----------------------------------------

// Built with a name ("UndefinedName"); the creator then names it
// ("ComparatorInference") and builds its pattern.
template <class Op>
class Vyk_ComparatorExpander : public Vyk_PendingExpander {
public:
    // The name given here is provisional: the using declaration below makes SetName public, so
    // that the creator can rename the expander afterwards.
    explicit Vyk_ComparatorExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
    // Defined in the header because the class is a template, whose members must be visible
    // wherever it is instantiated.
    ~Vyk_ComparatorExpander() override {}
    using Vyk_PatternExpander::SetName;
    // Records the call and builds no nodes. A second call changes nothing, as the flag is simply
    // set again.
    void BuildPattern() { m_patternBuilt = true; }
    // Tells whether the creator has made its BuildPattern call, not whether a pattern exists.
    bool IsPatternBuilt() const { return m_patternBuilt; }

private:
    // False from construction until BuildPattern runs; no member sets it back.
    bool m_patternBuilt = false;
};

// "ShifterInference".
template <class Op>
class Vyk_ShifterExpander : public Vyk_PendingExpander {
public:
    // The name does not depend on Op, so instances for different operators share it.
    Vyk_ShifterExpander() : Vyk_PendingExpander("ShifterInference") {}
    ~Vyk_ShifterExpander() override {}
};

// "XorInference".
template <class Op>
class Vyk_XorExpander : public Vyk_PendingExpander {
public:
    // As with the shifter expander, each instantiation over Op carries the same name.
    Vyk_XorExpander() : Vyk_PendingExpander("XorInference") {}
    ~Vyk_XorExpander() override {}
};

// --- Arithmetic ------------------------------------------------------------

// "BasicAddSubInference", renamed by each expander.
class Vyk_BasicInfAddSubPatternExpander : public Vyk_PendingExpander {
public:
    // Public although the constructor is protected, so an owner may delete a derived expander
    // through a pointer to this class.
    ~Vyk_BasicInfAddSubPatternExpander() override;

protected:
    // Protected, so this class serves only as a base. Derived constructors start with the shared
    // name and then set their own.
    Vyk_BasicInfAddSubPatternExpander();
};

// "BasicAddInference".
class Vyk_BasicInfAddPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    // Takes no operand settings; the name is what sets it apart from the subtraction and unary
    // minus expanders.
    Vyk_BasicInfAddPatternExpander();
    ~Vyk_BasicInfAddPatternExpander() override;
};

// "BasicSubInference".
class Vyk_BasicInfSubPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfSubPatternExpander();
    ~Vyk_BasicInfSubPatternExpander() override;
};

// "BasicUnaryMinusInference".
class Vyk_BasicInfUnaryMinusPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    // Shares the add and subtract base, so code that handles that base type also accepts this
    // expander.
    Vyk_BasicInfUnaryMinusPatternExpander();
    ~Vyk_BasicInfUnaryMinusPatternExpander() override;
};

// "BasicMultInference".
class Vyk_BasicInfMultPatternExpander : public Vyk_PendingExpander {
public:
    // Derives directly from the pending base, so it is not reached through the add and subtract
    // base type.
    Vyk_BasicInfMultPatternExpander();
    ~Vyk_BasicInfMultPatternExpander() override;
};

// "AddSubInference".
class Vyk_AddSubPatternExpander : public Vyk_PendingExpander {
public:
    Vyk_AddSubPatternExpander();
    ~Vyk_AddSubPatternExpander() override;
};

// The zero-operand rewrites.
class Vyk_ArithSimplificationExpander : public Vyk_PendingExpander {
public:
    ~Vyk_ArithSimplificationExpander() override;

protected:
    // Protected and without a default name: each derived rewrite has to supply its own.
    explicit Vyk_ArithSimplificationExpander(const Port::StringBase<char>& name) : Vyk_PendingExpander(name) {}
};

// "AdderZeroSimplification".
class Vyk_AdderSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_AdderSimplificationExpander();
    ~Vyk_AdderSimplificationExpander() override;
};

// "SubtractorZeroSimplification".
class Vyk_SubtractorSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_SubtractorSimplificationExpander();
    ~Vyk_SubtractorSimplificationExpander() override;
};

// "AdderUnaryAbsorption", on adders or on subtractors.
class Vyk_ArithUnaryAbsorption : public Vyk_PendingExpander {
public:
    // Explicit, so a bare bool is not silently turned into an expander.
    explicit Vyk_ArithUnaryAbsorption(bool onAdder);
    ~Vyk_ArithUnaryAbsorption() override;
    bool IsOnAdder() const { return m_onAdder; }

private:
    // Set once by the constructor; there is no setter, so one instance serves one kind of
    // operator.
    bool m_onAdder;
};

// "ConstEqualOpt" (built as "UndefinedName").
class Vyk_ConstEqualOptimizer : public Vyk_PendingExpander {
public:
    // The first argument is an int and the second a bool, so swapped arguments would still
    // compile; keep the order.
    Vyk_ConstEqualOptimizer(int constOnIn1, bool onlyWithDontCare);
    ~Vyk_ConstEqualOptimizer() override;
    // Returns the int exactly as the constructor received it, without reducing it to true or
    // false.
    int GetConstOnIn1() const { return m_constOnIn1; }
    bool GetOnlyWithDontCare() const { return m_onlyWithDontCare; }

private:
    int m_constOnIn1;
    // Fixed at construction like m_constOnIn1; a different combination needs another instance.
    bool m_onlyWithDontCare;
};

// --- Multiplexers, encoders, decoders ----------------------------------------

// "CompactMuxInference" (built as "UndefinedName").
class Vyk_CompactMuxExpander : public Vyk_PendingExpander {
public:
    // Reads the debug switch, so the switch must be set before the expander is built.
    Vyk_CompactMuxExpander();
    ~Vyk_CompactMuxExpander() override;
    // Answers from the value read at construction; a later change of the switch does not reach an
    // existing expander.
    bool GetDisplay() const { return m_display; }

private:
    bool m_display;  // debug switch muxtree_display > 0
};

#endif
