// Turns a generic register (Dffrs) into a register macro instance when its
// asynchronous reset and set each are the constant 0 (absent) or one
// signal that serves every bit. The clock keeps its inverters absorbed into
// the clock polarity; reset, set, data, output and initial value stay.
#ifndef VYK_MEMORY_VYKASYNCSIGNALEXPANDER_H
#define VYK_MEMORY_VYKASYNCSIGNALEXPANDER_H

#include "netlist/vykedge.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"

// An Aggregate whose inputs are all one signal; that signal is kept.
class Vyk_AggregateSameSignalCheck : public Vyk_PatternHdlOpCheck<Vyk_HdlOperator::Aggregate> {
public:
    Vyk_PatternErrorCode Check(Vyk_Node* node, Vyk_HdlOperator::Aggregate* aggregate) override;
    Vyk_Edge_Ptr GetCommonSignal() const { return m_common; }

private:
    Vyk_Edge_Ptr m_common;
};

class Vyk_ASyncSignalExpander : public Vyk_PatternRootExpander {
public:
    explicit Vyk_ASyncSignalExpander(const Port::StringBase<char>& name);
    ~Vyk_ASyncSignalExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;
    // Every open pin: an open reset or set is read as none (it never acts),
    // and an open clock stays open on the macro's clock pin.
    bool HandlesOpenControlPin(const Vyk_HdlOperator::Base& op, const std::string& pin) const override;

    // The signal behind the chain of inverters in front of it, with polarity
    // 11, or 12 after an odd number of them.
    static Vyk_Edge_Ptr SkipInverterChain(const Vyk_Edge_Ptr& signal, Vyk_Polarity& polarity);

private:
    void BuildPattern();
    // The signal for the register's reset (set) port, null when it has none.
    Vyk_Edge_Ptr ControlSignal(bool reset) const;
    // Whether the control serves every bit alike.
    bool IsCommonControl(bool reset) const;

    // The root, owned by the base; this view reads its bindings.
    Vyk_AnaPatternNode<Vyk_HdlOperator::Dffrs>* m_root = nullptr;
    Vyk_ModularHdlOp<Vyk_HdlOperator::Const>* m_zeroSet = nullptr;
    Vyk_ModularHdlOp<Vyk_HdlOperator::Const>* m_zeroReset = nullptr;
    Vyk_ModularHdlOp<Vyk_HdlOperator::Aggregate>* m_sameSet = nullptr;
    Vyk_ModularHdlOp<Vyk_HdlOperator::Aggregate>* m_sameReset = nullptr;
    Vyk_AggregateSameSignalCheck* m_sameSetCheck = nullptr;
    Vyk_AggregateSameSignalCheck* m_sameResetCheck = nullptr;
};

#endif
