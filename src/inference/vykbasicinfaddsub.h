// Adder, subtractor and unary-minus inference: each remaining Plus2, Minus2
// and Minus1 becomes an instance of the adder/subtractor macro ("Madd" or
// "Msub"), reported as an adder or a subtractor. A unary minus becomes a
// subtractor from a new constant zero.
#ifndef VYK_INFERENCE_VYKBASICINFADDSUB_H
#define VYK_INFERENCE_VYKBASICINFADDSUB_H

#include "macro/vykmacroregaddsub.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternrootexpander.h"

#include <string>

class Vyk_BasicInfAddSubPatternExpander : public Vyk_PatternRootExpander {
public:
    ~Vyk_BasicInfAddSubPatternExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

protected:
    Vyk_BasicInfAddSubPatternExpander();

    virtual void BuildPattern() = 0;
    virtual Vyk_MacroRegAddSub::Direction GetAddSubKind() const = 0;
    // Operand A, operand B and the output of the bound operator.
    virtual void GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) = 0;

    // The root BuildPattern set, owned by the base; this view reads its
    // bindings.
    Vyk_PatternTree* m_root = nullptr;
};

class Vyk_BasicInfAddPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfAddPatternExpander();
    ~Vyk_BasicInfAddPatternExpander() override;

protected:
    void BuildPattern() override;
    Vyk_MacroRegAddSub::Direction GetAddSubKind() const override { return Vyk_MacroRegAddSub::DIR_ADD; }
    void GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) override;
};

class Vyk_BasicInfSubPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfSubPatternExpander();
    ~Vyk_BasicInfSubPatternExpander() override;

protected:
    void BuildPattern() override;
    Vyk_MacroRegAddSub::Direction GetAddSubKind() const override { return Vyk_MacroRegAddSub::DIR_SUB; }
    void GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) override;
};

class Vyk_BasicInfUnaryMinusPatternExpander : public Vyk_BasicInfAddSubPatternExpander {
public:
    Vyk_BasicInfUnaryMinusPatternExpander();
    ~Vyk_BasicInfUnaryMinusPatternExpander() override;

protected:
    void BuildPattern() override;
    Vyk_MacroRegAddSub::Direction GetAddSubKind() const override { return Vyk_MacroRegAddSub::DIR_SUB; }
    // A is a new constant of as many '0's as the input is wide.
    void GetOperands(Vyk_Edge_Ptr& a, Vyk_Edge_Ptr& b, Vyk_Edge_Ptr& output) override;
};

#endif
