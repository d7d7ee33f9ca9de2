// Zero-operand rewrites of adders and subtractors, run before they become
// macros: A + 0 and 0 + A become A, A - 0 becomes A, 0 - B becomes -B. No
// macro is made and nothing is reported.
#ifndef VYK_INFERENCE_VYKARITHSIMPLIFICATION_H
#define VYK_INFERENCE_VYKARITHSIMPLIFICATION_H

#include "inference/vykconstis0check.h"
#include "macro/vykpatterntree.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

#include <memory>

class Vyk_Port;

class Vyk_ArithSimplificationExpander : public Vyk_PatternRootExpander {
public:
    ~Vyk_ArithSimplificationExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override = 0;

protected:
    explicit Vyk_ArithSimplificationExpander(const Port::StringBase<char>& name);

    // The operator pattern node.
    virtual std::unique_ptr<Vyk_PatternTree> BuildPattern() = 0;
    // Builds the operator node with its two optional zero constants.
    void AddZeroOperandPatterns();

    // Replaces the operator's output by the value: the value is brought to
    // the output's width the way the operator extends its operands (by the
    // sign given), joined onto the output, and the operator loses its
    // output. False, with the output still driven, when the join fails.
    static bool ReplaceOutput(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& value, Vyk_HdlType::Sign sign);
    // The same with the signal on the operand port, extended by the sign the
    // port reads it by.
    static bool ReplaceOutput(Vyk_HdlOperator::Base* op, const Vyk_Port* operand);

    // The root, owned by the base; this view reads its bindings.
    Vyk_PatternTree* m_root = nullptr;
    Vyk_PatternTree* m_zeroA = nullptr;
    Vyk_PatternTree* m_zeroB = nullptr;
};

class Vyk_AdderSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_AdderSimplificationExpander();
    ~Vyk_AdderSimplificationExpander() override;
    bool Generate() override;

protected:
    std::unique_ptr<Vyk_PatternTree> BuildPattern() override;
};

class Vyk_SubtractorSimplificationExpander : public Vyk_ArithSimplificationExpander {
public:
    Vyk_SubtractorSimplificationExpander();
    ~Vyk_SubtractorSimplificationExpander() override;
    bool Generate() override;

protected:
    std::unique_ptr<Vyk_PatternTree> BuildPattern() override;
};

#endif
