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

#include <memory>
#include <string>

class Vyk_PrintDbgVisitor;
class Vyk_RSFounderVisitor;
class Vyk_RTLCleanVisitor;

class Vyk_BasicInfSteps : public Vyk_BasicSteps {
public:
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::MemoryElement>, 0> MemoryOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Mult2>, 0> MultOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Plus2>, 0> PlusOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_AnaPatternNode<Vyk_HdlOperator::Minus2>, 0> MinusOutputMerger;
    typedef Vyk_OutputRegisterMerger<Vyk_ModularMacro<Vyk_MacroRam>, 0> RamOutputMerger;
    typedef Vyk_InputRegisterMerger<Vyk_RegMergerHelper<0>> InputMerger;

    Vyk_BasicInfSteps();
    ~Vyk_BasicInfSteps() override;

    // The restructuring visitors of the steps by the names tests and traces
    // give them: "xorcollapse", "shifter", "muxlogic", "xorlogic", "veto"
    // (multiplexers marked not to extract) and "constreport" (the constant
    // multiplexer tree report); null for any other name.
    Vyk_RTLVisitor* GetVisitorNamed(const std::string& name) const;

    // The objects the steps cannot show (built but placed in no step) and
    // those whose bindings a caller may want to check.
    Vyk_RTLCleanVisitor* GetCleanVisitor() const { return m_clean.get(); }
    Vyk_PrintDbgVisitor* GetBeforePrinter() const { return m_beforePrinter.get(); }
    Vyk_PrintDbgVisitor* GetAfterPrinter() const { return m_afterPrinter.get(); }
    Vyk_MarkMuxExtractNo* GetMarkMuxExtractNo() const { return m_markMuxExtractNo.get(); }
    Vyk_FsmLogicOutputsPatternExpander* GetFsmLogicOutputs() const { return m_fsmLogicOutputs.get(); }
    Vyk_MuxBasic* GetMuxBasic() const { return m_muxBasic.get(); }
    Vyk_RegSimplifier* GetRegSimplifier() const { return m_regSimplifier.get(); }

private:
    void CreateObjects();
    void CreateArithmetic();
    void CreateRegisterControl();
    void CreateRestructuring();
    void CreateMergersAndFsm();
    void ConnectCleanVisitor();
    void AppendSteps();
    void AppendRegisterAndFsmSteps();
    void AppendOperatorSteps();

    // Step 1 of object creation: the debug printers.
    std::unique_ptr<Vyk_PrintDbgVisitor> m_beforePrinter;
    std::unique_ptr<Vyk_PrintDbgVisitor> m_afterPrinter;
    std::unique_ptr<Vyk_RSFounderVisitor> m_muxMarkingPrinter;
    // Constant equality rewrites, (constOnIn1, onlyWithDontCare).
    std::unique_ptr<Vyk_ConstEqualOptimizer> m_constEqual00;
    std::unique_ptr<Vyk_ConstEqualOptimizer> m_constEqual10;
    std::unique_ptr<Vyk_ConstEqualOptimizer> m_constEqual01;
    std::unique_ptr<Vyk_ConstEqualOptimizer> m_constEqual11;
    std::unique_ptr<Vyk_CounterModuloOptimizer> m_counterModulo0;
    std::unique_ptr<Vyk_CounterModuloOptimizer> m_counterModulo1;
    std::unique_ptr<Vyk_XorExpander<Vyk_HdlOperator::XorN>> m_xor;
    std::unique_ptr<Vyk_ROMExpander> m_romReduce;
    std::unique_ptr<Vyk_ROMExpander> m_rom;
    std::unique_ptr<Vyk_RAMRegExpander> m_ramReg;
    std::unique_ptr<Vyk_RAMExpander> m_ram;
    std::unique_ptr<Vyk_TrstExpander> m_trst;
    std::unique_ptr<Vyk_CollapseXorExpander> m_collapseXor;
    std::unique_ptr<Vyk_UnaryXorExpander> m_unaryXor;
    std::unique_ptr<Vyk_CompactMuxExpander> m_compactMux;
    std::unique_ptr<Vyk_MarkMuxExtractNo> m_markMuxExtractNo;
    std::unique_ptr<Vyk_ConsMuxTree> m_consMuxTree;
    std::unique_ptr<Vyk_PriorityEncoderExpander> m_priorityEncoder;
    std::unique_ptr<Vyk_DecoderExpander> m_decoder;
    std::unique_ptr<Vyk_ComparatorExpander<Vyk_HdlOperator::Equal>> m_equal;
    std::unique_ptr<Vyk_ComparatorExpander<Vyk_HdlOperator::Sup>> m_sup;
    std::unique_ptr<Vyk_LatchExpander> m_latch;
    std::unique_ptr<Vyk_ASyncSignalExpander> m_asyncSignal;
    std::unique_ptr<Vyk_SyncRstExpander> m_syncRst;
    std::unique_ptr<Vyk_SyncSetExpander> m_syncSet;
    std::unique_ptr<Vyk_SyncCstExpander> m_syncCst;
    std::unique_ptr<Vyk_SyncCeExpander> m_syncCe;
    std::unique_ptr<Vyk_PolarityExpander> m_polarity;
    std::unique_ptr<Vyk_BasicInfAddPatternExpander> m_add;
    std::unique_ptr<Vyk_BasicInfSubPatternExpander> m_sub;
    std::unique_ptr<Vyk_BasicInfUnaryMinusPatternExpander> m_unaryMinus;
    std::unique_ptr<Vyk_AddSubPatternExpander> m_addSub;
    std::unique_ptr<Vyk_BasicInfMultPatternExpander> m_mult;
    std::unique_ptr<Vyk_AdderSimplificationExpander> m_adderZero;
    std::unique_ptr<Vyk_SubtractorSimplificationExpander> m_subtractorZero;
    std::unique_ptr<Vyk_ArithUnaryAbsorption> m_unaryAbsorptionAdd;
    std::unique_ptr<Vyk_ArithUnaryAbsorption> m_unaryAbsorptionSub;
    std::unique_ptr<Vyk_OptAsyncFFVisitor> m_optAsyncFF;
    std::unique_ptr<Vyk_AsyncToSyncVisitor> m_asyncToSync;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Srl>> m_srl;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Sll>> m_sll;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Sra>> m_sra;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Sla>> m_sla;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Ror>> m_ror;
    std::unique_ptr<Vyk_ShifterExpander<Vyk_HdlOperator::Rol>> m_rol;
    std::unique_ptr<Vyk_XorCollapseVisitor> m_xorCollapse;
    std::unique_ptr<Vyk_MuxCollapseVisitor> m_muxCollapse;
    std::unique_ptr<Vyk_MuxToLogicVisitor> m_muxToLogic;
    std::unique_ptr<Vyk_EncoderToLogicVisitor> m_encoderToLogic;
    std::unique_ptr<Vyk_DecoderToMuxVisitor> m_decoderToMux;
    std::unique_ptr<Vyk_ShifterToMuxVisitor> m_shifterToMux;
    std::unique_ptr<Vyk_SplitDffrsVisitor> m_splitDffrs;
    std::unique_ptr<InputMerger> m_inputMerger;
    std::unique_ptr<MemoryOutputMerger> m_memoryOutputMerger;
    std::unique_ptr<MultOutputMerger> m_multOutputMerger;
    std::unique_ptr<PlusOutputMerger> m_plusOutputMerger;
    std::unique_ptr<MinusOutputMerger> m_minusOutputMerger;
    std::unique_ptr<RamOutputMerger> m_ramOutputMerger;
    std::unique_ptr<Vyk_FsmPatternExpander> m_fsm;
    std::unique_ptr<Vyk_FsmMuxOutputsAbsorberVisitor> m_fsmMuxOutputsAbsorber;
    std::unique_ptr<Vyk_FsmCmpOutputsPatternExpander> m_fsmCmpOutputsLeft;
    std::unique_ptr<Vyk_FsmCmpOutputsPatternExpander> m_fsmCmpOutputsRight;
    std::unique_ptr<Vyk_FsmLogicOutputsPatternExpander> m_fsmLogicOutputs;
    std::unique_ptr<Vyk_FsmUnconnectedOutputsPatternExpander> m_fsmUnconnectedOutputs;
    std::unique_ptr<Vyk_FsmReportVisitor> m_fsmReport;
    std::unique_ptr<Vyk_XorToLogicVisitor> m_xorToLogic;
    std::unique_ptr<Vyk_RTLCleanVisitor> m_clean;
    std::unique_ptr<Vyk_MuxBasic> m_muxBasic;
    std::unique_ptr<Vyk_RegSimplifier> m_regSimplifier;
};

#endif
