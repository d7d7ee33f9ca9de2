// The basic inference step set: the second of the three step sets that the
// flow runs on every block. It recognises clusters of operators and replaces
// them by macro instances (registers and their controls, state machines,
// adders, shifters, comparators, multiplexers, memories...), preparing the
// operators for that and lowering what is left.
//
// All objects are built once, by the constructor, which reads the gating
// parameters then; the objects serve every block of every run.
#ifndef VYK_FLOW_VYKBASICINFSTEPS_H
#define VYK_FLOW_VYKBASICINFSTEPS_H

#include "flow/vykbasicsteps.h"
#include "inference/vykaddsubmerge.h"
#include "inference/vykarithsimplification.h"
#include "inference/vykarithunaryabsorption.h"
#include "inference/vykbasicinfaddsub.h"
#include "inference/vykbasicinfmult.h"
#include "inference/vykcollapsexorexpander.h"
#include "inference/vykcompactmuxexpander.h"
#include "inference/vykcomparatorexpander.h"
#include "inference/vykconstequal.h"
#include "inference/vykdecoderexpander.h"
#include "inference/vykdecodertomuxvisitor.h"
#include "inference/vykencodertologicvisitor.h"
#include "inference/vyklatchexpander.h"
#include "inference/vykpriorityencoderexpander.h"
#include "inference/vykshifterexpander.h"
#include "inference/vykunaryxorexpander.h"
#include "inference/vykxorexpander.h"
#include "logic/mux/vykconstmuxtree.h"
#include "logic/mux/vykmarkmuxextractno.h"
#include "logic/mux/vykmuxcollapsevisitor.h"
#include "logic/mux/vykmuxtologicvisitor.h"
#include "logic/mux/vykshiftertomuxvisitor.h"
#include "logic/xor/vykxorcollapsevisitor.h"
#include "logic/xor/vykxortologicvisitor.h"
#include "macro/vykmacroram.h"
#include "memory/vykasyncsignalexpander.h"
#include "memory/vykasynctosyncvisitor.h"
#include "memory/vykbustriexpander.h"
#include "memory/vykoptimizeasyncvisitor.h"
#include "memory/vykpolarityexpander.h"
#include "memory/vykramexpander.h"
#include "memory/vykromexpander.h"
#include "memory/vyksplitdffrsvisitor.h"
#include "memory/vyksyncsignalexpander.h"
#include "patterns/vykcountermodulo.h"
#include "patterns/vykinputregmerger.h"
#include "patterns/vykmergerhelpers.h"
#include "patterns/vykoutputregmerger.h"
#include "patterns/vykpatternnodes.h"
#include "patterns/vykregsimplifier.h"
#include "sequential/fsm/vykfsmmuxoutputsabsorbervisitor.h"
#include "sequential/fsm/vykfsmoutputspatternexpander.h"
#include "sequential/fsm/vykfsmpatternexpander.h"
#include "sequential/fsm/vykfsmreportvisitor.h"
#include "sequential/fsm/vykfsmunconnectedoutputspatternexpander.h"
#include "simplif/vykmuxbasic.h"

#include <map>
#include <memory>
#include <string>

class Vyk_PrintDbgVisitor;
class Vyk_RSFounderVisitor;
class Vyk_RTLCleanVisitor;

class Vyk_BasicInfSteps : public Vyk_BasicSteps {
public:
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::MemoryElement>> MemoryOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Mult2>> MultOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Plus2>> PlusOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Minus2>> MinusOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_ModularMacro<Vyk_MacroRam>> RamOutputMerger;
    typedef Vyk_InputRegisterMerger<Vyk_RegMergerHelper> InputMerger;

    Vyk_BasicInfSteps();
    ~Vyk_BasicInfSteps() override;

    // The restructuring visitors of the steps by the names tests and traces
    // give them: "xorcollapse", "shifter", "muxlogic", "xorlogic", "veto"
    // (multiplexers marked not to extract) and "constreport" (the constant
    // multiplexer tree report); null for any other name.
    Vyk_RTLVisitor* GetVisitorNamed(const std::string& name) const;

    // The objects the steps cannot show (built but placed in no step) and
    // those whose bindings a caller may want to check.
    Vyk_RTLCleanVisitor* GetCleanVisitor() const { return m_clean; }
    Vyk_PrintDbgVisitor* GetBeforePrinter() const { return m_beforePrinter; }
    Vyk_PrintDbgVisitor* GetAfterPrinter() const { return m_afterPrinter; }
    Vyk_MarkMuxExtractNo* GetMarkMuxExtractNo() const { return m_markMuxExtractNo; }
    Vyk_FsmLogicOutputsPatternExpander* GetFsmLogicOutputs() const { return m_fsmLogicOutputs; }
    Vyk_MuxBasic* GetMuxBasic() const { return m_muxBasic.get(); }
    Vyk_RegSimplifier* GetRegSimplifier() const { return m_regSimplifier.get(); }

private:
    // Each step once, in run order, with the objects it makes.
    void DeclareSteps();
    void DeclareRegisterAndFsmSteps();
    void DeclareOperatorSteps();
    void DeclareUnplacedObjects();
    void ConnectCleanVisitor();
    // An output register merger, its pattern built.
    template <class Merger>
    Merger* MakeOutputMerger() {
        Merger* merger = Make<Merger>();
        merger->BuildPattern();
        return merger;
    }
    // Records a visitor under the name GetVisitorNamed answers to.
    template <class Visitor>
    Visitor* Named(const char* name, Visitor* visitor) {
        m_named[name] = visitor;
        return visitor;
    }

    // The objects of more than one step, or that a getter shows; the step
    // set owns them (Vyk_BasicSteps::Make).
    Vyk_RTLCleanVisitor* m_clean = nullptr;
    Vyk_PrintDbgVisitor* m_beforePrinter = nullptr;
    Vyk_PrintDbgVisitor* m_afterPrinter = nullptr;
    Vyk_MarkMuxExtractNo* m_markMuxExtractNo = nullptr;
    Vyk_FsmLogicOutputsPatternExpander* m_fsmLogicOutputs = nullptr;
    std::map<std::string, Vyk_RTLVisitor*> m_named;
    // The rule objects of the cleaning visitor's two callbacks.
    std::unique_ptr<Vyk_MuxBasic> m_muxBasic;
    std::unique_ptr<Vyk_RegSimplifier> m_regSimplifier;
};

#endif
