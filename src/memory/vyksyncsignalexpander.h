// Takes the synchronous controls of a register macro out of the multiplexer
// tree in front of its data input and puts them on the register's own
// pins: synchronous reset (a branch loading all zeros), set (all ones),
// constant load (one constant of zeros and ones) and clock enable (a branch
// feeding the register's output back).
//
// The check looks for a control value anywhere in the tree; the generation
// walks the tree, which yields a one-bit condition that is true exactly
// when the tree would load the control value, and takes the branches that
// carry it out of the tree; the register is then rebuilt with the condition
// on the control's pin.
#ifndef VYK_MEMORY_VYKSYNCSIGNALEXPANDER_H
#define VYK_MEMORY_VYKSYNCSIGNALEXPANDER_H

#include "macro/vykmacroff.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykpatternrootexpander.h"
#include "utility/macrogen/vykmacroinstancegen.h"

#include <map>
#include <memory>
#include <string>

// Register checks of the extractors' patterns.
class Vyk_FFNoAsyncCheck : public Vyk_PatternMacroCheck<Vyk_Macroff> {
public:
    Vyk_PatternErrorCode Check(Vyk_Inst* inst, Vyk_Macroff* macro) override;
};
class Vyk_FFNoRstCheck : public Vyk_PatternMacroCheck<Vyk_Macroff> {
public:
    Vyk_PatternErrorCode Check(Vyk_Inst* inst, Vyk_Macroff* macro) override;
};
class Vyk_FFNoSetCheck : public Vyk_PatternMacroCheck<Vyk_Macroff> {
public:
    Vyk_PatternErrorCode Check(Vyk_Inst* inst, Vyk_Macroff* macro) override;
};
class Vyk_FFNoCstCheck : public Vyk_PatternMacroCheck<Vyk_Macroff> {
public:
    Vyk_PatternErrorCode Check(Vyk_Inst* inst, Vyk_Macroff* macro) override;
};
class Vyk_FFNoCeCheck : public Vyk_PatternMacroCheck<Vyk_Macroff> {
public:
    Vyk_PatternErrorCode Check(Vyk_Inst* inst, Vyk_Macroff* macro) override;
};

class Vyk_SyncSignalExpander : public Vyk_PatternRootExpander {
public:
    ~Vyk_SyncSignalExpander() override;

    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

protected:
    explicit Vyk_SyncSignalExpander(const Port::StringBase<char>& name);

    // Builds the pattern: the register, its "D" driven by a MuxCompact
    // directly or through a Slice.
    void BuildPattern();

    virtual bool AllowMuxSplit() const { return false; }
    virtual bool MayExtract() { return true; }
    // Gives the description of the new register the control's pin (with
    // what it loads); answers the pin's name. The pin is left open: the
    // condition goes on it once the register stands.
    virtual std::string EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) = 0;
    // Whether the signal (a data input of mux, or of a two-input
    // multiplexer when mux is null) is the value this control loads.
    virtual bool IsControlValue(const Vyk_Edge_Ptr& signal, Vyk_HdlOperator::MuxCompact* mux) = 0;
    virtual std::unique_ptr<Vyk_FFforBasicInf> BuildFFPattern() = 0;
    // The condition of a two-input multiplexer: the combining form walks
    // both branches and combines them on the selector.
    virtual Vyk_Edge_Ptr WalkSelector(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                                      bool c0);
    // The stopping form: a branch that is the control value decides alone.
    Vyk_Edge_Ptr StoppingWalkSelector(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                                      bool c0);
    // Whether the walk may go on through a multiplexer output read more
    // than once (duplicating the multiplexer when duplicate is true).
    virtual bool ResolveFanout(Vyk_Port* pin, Vyk_HdlOperator::MuxCompact* mux, bool duplicate);
    // The clock-enable extractor analyses the tree before searching it.
    virtual bool IsTooComplex(Vyk_Node* inst);

    // The tree walk.
    bool HasControl(Vyk_Port* pin, const Vyk_Edge_Ptr& signal);
    Vyk_Edge_Ptr WalkControl(Vyk_Port* pin);
    Vyk_Edge_Ptr SplitWideMux(Vyk_Port* pin, Vyk_HdlOperator::MuxCompact* mux);
    // False when nothing was rebuilt.
    bool ReplaceByBinaryTree(const Vyk_Edge_Ptr& output, Vyk_HdlOperator::MuxCompact* mux);
    Vyk_Edge_Ptr ProcessMuxInput(Vyk_Port* pin, Vyk_HdlOperator::MuxCompact* mux);
    void BypassMux(const Vyk_Edge_Ptr& input, Vyk_HdlOperator::MuxCompact* mux);
    Vyk_Edge_Ptr RemoveRedundantMux(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1,
                                    const Vyk_Edge_Ptr& output);

    Vyk_Edge_Ptr TrueSignal() const { return m_true; }
    Vyk_Edge_Ptr FalseSignal() const { return m_false; }
    Vyk_Edge_Ptr NotCondition(const Vyk_Edge_Ptr& x);
    Vyk_Edge_Ptr AndCondition(const Vyk_Edge_Ptr& x, const Vyk_Edge_Ptr& y) const;
    Vyk_Edge_Ptr OrCondition(const Vyk_Edge_Ptr& x, const Vyk_Edge_Ptr& y) const;

    // What the match bound.
    Vyk_Node* GetRegister() const;
    Vyk_Edge_Ptr GetRegisterOutput() const;
    Vyk_HdlOperator::Slice* GetSlice() const;
    // Whether every bit of the signal (cut to the matched slice) is a or b;
    // text: those bits.
    bool ConstMatches(const Vyk_Edge_Ptr& signal, char a, char b, std::string& text) const;

    int m_useCe = 1;
    int m_useSSet = 1;
    int m_useSClear = 1;
    int m_dupCount = 0;
    // The root, owned by the base; this view reads its bindings.
    Vyk_FFforBasicInf* m_root = nullptr;
    Vyk_Edge_Ptr m_condition;
    Vyk_ModularHdlOp<Vyk_HdlOperator::MuxCompact>* m_mux = nullptr;
    Vyk_ModularHdlOp<Vyk_HdlOperator::Slice>* m_slice = nullptr;
    Vyk_Edge_Ptr m_true;
    Vyk_Edge_Ptr m_false;

private:
    // Walks go as deep as the tree; past this depth a branch stays data.
    int m_depth = 0;
    // The true and false signals are driven by constants of a graph of
    // the expander's own: the walk only compares conditions with them, so
    // no constant is made in the design unless a condition is always true.
    std::unique_ptr<Vyk_Graph> m_constants;
    // The inverse of each signal inverted during the current generation: a
    // selector shared by a whole tree is inverted once.
    std::map<Vyk_Edge_Ptr, Vyk_Edge_Ptr, Vyk_Edge_Ptr::Deterministic_Inf> m_inverted;
};

class Vyk_SyncRstExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncRstExpander();
    ~Vyk_SyncRstExpander() override;

protected:
    bool AllowMuxSplit() const override;
    std::string EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) override;
    bool IsControlValue(const Vyk_Edge_Ptr& signal, Vyk_HdlOperator::MuxCompact* mux) override;
    std::unique_ptr<Vyk_FFforBasicInf> BuildFFPattern() override;
    Vyk_Edge_Ptr WalkSelector(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                              bool c0) override;
};

class Vyk_SyncSetExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncSetExpander();
    ~Vyk_SyncSetExpander() override;

protected:
    bool AllowMuxSplit() const override;
    std::string EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) override;
    bool IsControlValue(const Vyk_Edge_Ptr& signal, Vyk_HdlOperator::MuxCompact* mux) override;
    std::unique_ptr<Vyk_FFforBasicInf> BuildFFPattern() override;
    Vyk_Edge_Ptr WalkSelector(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                              bool c0) override;
};

class Vyk_SyncCstExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncCstExpander();
    ~Vyk_SyncCstExpander() override;
    Vyk_PatternErrorCode IsOk() override;
    bool Generate() override;

protected:
    bool AllowMuxSplit() const override;
    bool MayExtract() override;
    std::string EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) override;
    bool IsControlValue(const Vyk_Edge_Ptr& signal, Vyk_HdlOperator::MuxCompact* mux) override;
    std::unique_ptr<Vyk_FFforBasicInf> BuildFFPattern() override;
    Vyk_Edge_Ptr WalkSelector(Vyk_HdlOperator::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                              bool c0) override;

private:
    // The constant this register loads: the first one met in its tree.
    std::string m_constant;
};

class Vyk_SyncCeExpander : public Vyk_SyncSignalExpander {
public:
    Vyk_SyncCeExpander();
    ~Vyk_SyncCeExpander() override;

protected:
    bool AllowMuxSplit() const override { return true; }
    std::string EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) override;
    bool IsControlValue(const Vyk_Edge_Ptr& signal, Vyk_HdlOperator::MuxCompact* mux) override;
    std::unique_ptr<Vyk_FFforBasicInf> BuildFFPattern() override;
    bool ResolveFanout(Vyk_Port* pin, Vyk_HdlOperator::MuxCompact* mux, bool duplicate) override;
    bool IsTooComplex(Vyk_Node* inst) override;

private:
    bool FeedsBack(const Vyk_HdlOperator::Aggregate* aggregate) const;
};

#endif
