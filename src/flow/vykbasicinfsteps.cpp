#include "flow/vykbasicinfsteps.h"

#include "util/vykparam.h"
#include "util/vykparams.h"
#include "utility/graph/vykprintdbgvisitor.h"
#include "utility/graph/vykrtlcleanvisitor.h"

#include <boost/bind/bind.hpp>

#include <string>
#include <utility>

using boost::placeholders::_1;
using boost::placeholders::_2;

namespace {

typedef Vyk_BasicStepItem Item;

// A gate counts as set when it is not 0: unset (-1) is set.

// The one step whose node provider makes more than one pass: the state
// machine comparison outputs need the matches of earlier passes.
const int32_t kFsmCmpOutputsLoops = 3;

}  // namespace

Vyk_BasicInfSteps::Vyk_BasicInfSteps() {
    CreateObjects();
    AppendSteps();
}

Vyk_BasicInfSteps::~Vyk_BasicInfSteps() = default;

void Vyk_BasicInfSteps::CreateObjects() {
    m_beforePrinter.reset(new Vyk_PrintDbgVisitor);
    m_beforePrinter->SetLabel("BEFORE");
    m_afterPrinter.reset(new Vyk_PrintDbgVisitor);
    m_afterPrinter->SetLabel("AFTER");
    m_muxMarkingPrinter.reset(new Vyk_RSFounderVisitor);
    m_constEqual00.reset(new Vyk_ConstEqualOptimizer(0, false));
    m_constEqual10.reset(new Vyk_ConstEqualOptimizer(1, false));
    m_constEqual01.reset(new Vyk_ConstEqualOptimizer(0, true));
    m_constEqual11.reset(new Vyk_ConstEqualOptimizer(1, true));
    m_counterModulo0.reset(new Vyk_CounterModuloOptimizer(0));
    m_counterModulo1.reset(new Vyk_CounterModuloOptimizer(1));
    m_xor.reset(new Vyk_XorExpander<Vyk_HdlOperator::XorN>);
    m_romReduce.reset(new Vyk_ROMExpander(1));
    m_rom.reset(new Vyk_ROMExpander(0));
    m_ramReg.reset(new Vyk_RAMRegExpander);
    m_ram.reset(new Vyk_RAMExpander);
    m_trst.reset(new Vyk_TrstExpander);
    m_collapseXor.reset(new Vyk_CollapseXorExpander);
    m_unaryXor.reset(new Vyk_UnaryXorExpander);
    m_compactMux.reset(new Vyk_CompactMuxExpander);
    m_markMuxExtractNo.reset(new Vyk_MarkMuxExtractNo);
    m_consMuxTree.reset(new Vyk_ConsMuxTree);
    m_priorityEncoder.reset(new Vyk_PriorityEncoderExpander);
    m_decoder.reset(new Vyk_DecoderExpander);
    m_equal.reset(new Vyk_ComparatorExpander<Vyk_HdlOperator::Equal>("UndefinedName"));
    m_equal->SetName("ComparatorInference");
    m_equal->BuildPattern();
    m_sup.reset(new Vyk_ComparatorExpander<Vyk_HdlOperator::Sup>("UndefinedName"));
    m_sup->SetName("ComparatorInference");
    m_sup->BuildPattern();
    m_latch.reset(new Vyk_LatchExpander);
    CreateRegisterControl();
    CreateArithmetic();
    CreateRestructuring();
    CreateMergersAndFsm();
    m_xorToLogic.reset(new Vyk_XorToLogicVisitor);
    m_clean.reset(new Vyk_RTLCleanVisitor(false));
    m_muxBasic.reset(new Vyk_MuxBasic(1));
    m_regSimplifier.reset(new Vyk_RegSimplifier);
    ConnectCleanVisitor();
}

Vyk_RTLVisitor* Vyk_BasicInfSteps::GetVisitorNamed(const std::string& name) const {
    const std::pair<const char*, Vyk_RTLVisitor*> visitors[] = {
        {"xorcollapse", m_xorCollapse.get()}, {"shifter", m_shifterToMux.get()},  {"muxlogic", m_muxToLogic.get()},
        {"xorlogic", m_xorToLogic.get()},     {"veto", m_markMuxExtractNo.get()}, {"constreport", m_consMuxTree.get()}};
    for (const auto& visitor : visitors)
        if (name == visitor.first) return visitor.second;
    return nullptr;
}

void Vyk_BasicInfSteps::CreateRegisterControl() {
    m_asyncSignal.reset(new Vyk_ASyncSignalExpander("AsyncFFSignal"));
    m_syncRst.reset(new Vyk_SyncRstExpander);
    m_syncSet.reset(new Vyk_SyncSetExpander);
    m_syncCst.reset(new Vyk_SyncCstExpander);
    m_syncCe.reset(new Vyk_SyncCeExpander);
    m_polarity.reset(new Vyk_PolarityExpander("Registers"));
}

void Vyk_BasicInfSteps::CreateArithmetic() {
    m_add.reset(new Vyk_BasicInfAddPatternExpander);
    m_sub.reset(new Vyk_BasicInfSubPatternExpander);
    m_unaryMinus.reset(new Vyk_BasicInfUnaryMinusPatternExpander);
    m_addSub.reset(new Vyk_AddSubPatternExpander);
    m_mult.reset(new Vyk_BasicInfMultPatternExpander);
    m_adderZero.reset(new Vyk_AdderSimplificationExpander);
    m_subtractorZero.reset(new Vyk_SubtractorSimplificationExpander);
    m_unaryAbsorptionAdd.reset(new Vyk_ArithUnaryAbsorption(true));
    m_unaryAbsorptionSub.reset(new Vyk_ArithUnaryAbsorption(false));
    m_optAsyncFF.reset(new Vyk_OptAsyncFFVisitor);
    m_asyncToSync.reset(new Vyk_AsyncToSyncVisitor);
    m_srl.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Srl>);
    m_sll.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Sll>);
    m_sra.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Sra>);
    m_sla.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Sla>);
    m_ror.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Ror>);
    m_rol.reset(new Vyk_ShifterExpander<Vyk_HdlOperator::Rol>);
}

void Vyk_BasicInfSteps::CreateRestructuring() {
    m_xorCollapse.reset(new Vyk_XorCollapseVisitor);
    m_muxCollapse.reset(new Vyk_MuxCollapseVisitor);
    m_muxToLogic.reset(new Vyk_MuxToLogicVisitor);
    m_encoderToLogic.reset(new Vyk_EncoderToLogicVisitor);
    m_decoderToMux.reset(new Vyk_DecoderToMuxVisitor);
    m_shifterToMux.reset(new Vyk_ShifterToMuxVisitor);
    m_splitDffrs.reset(new Vyk_SplitDffrsVisitor);
}

void Vyk_BasicInfSteps::CreateMergersAndFsm() {
    m_inputMerger.reset(new InputMerger);
    m_memoryOutputMerger.reset(new MemoryOutputMerger);
    m_memoryOutputMerger->BuildPattern();
    m_multOutputMerger.reset(new MultOutputMerger);
    m_multOutputMerger->BuildPattern();
    m_plusOutputMerger.reset(new PlusOutputMerger);
    m_plusOutputMerger->BuildPattern();
    m_minusOutputMerger.reset(new MinusOutputMerger);
    m_minusOutputMerger->BuildPattern();
    m_ramOutputMerger.reset(new RamOutputMerger);
    m_ramOutputMerger->BuildPattern();
    m_fsm.reset(new Vyk_FsmPatternExpander(Vyk_FsmPatternExpander::KIND_FROM_REGISTER));
    m_fsmMuxOutputsAbsorber.reset(new Vyk_FsmMuxOutputsAbsorberVisitor);
    m_fsmCmpOutputsLeft.reset(new Vyk_FsmCmpOutputsPatternExpander(true));
    m_fsmCmpOutputsRight.reset(new Vyk_FsmCmpOutputsPatternExpander(false));
    m_fsmLogicOutputs.reset(new Vyk_FsmLogicOutputsPatternExpander);
    m_fsmUnconnectedOutputs.reset(new Vyk_FsmUnconnectedOutputsPatternExpander);
    m_fsmReport.reset(new Vyk_FsmReportVisitor);
}

// Both callbacks call the step set's own objects, which live as long as
// the cleaning visitor; no gate.
void Vyk_BasicInfSteps::ConnectCleanVisitor() {
    m_clean->sigMuxCompact.connect(boost::bind(&Vyk_MuxBasic::SimplifyForInference, m_muxBasic.get(), _1, _2));
    m_clean->sigInst.connect(boost::bind(&Vyk_RegSimplifier::SimplifyConstantRegister, m_regSimplifier.get(), _1, _2));
}

void Vyk_BasicInfSteps::AppendSteps() {
    AppendRegisterAndFsmSteps();
    AppendOperatorSteps();
}

// The first half, to the second cleaning: arithmetic clean-up, memories
// into registers, register controls, state machines.
void Vyk_BasicInfSteps::AppendRegisterAndFsmSteps() {
    AppendStep({Item::Pattern(m_adderZero.get()), Item::Pattern(m_subtractorZero.get())});
    AppendStep({Item::Pattern(m_unaryAbsorptionAdd.get()), Item::Pattern(m_unaryAbsorptionSub.get())});
    AppendStep({Item::Pattern(m_romReduce.get()), Item::Pattern(m_ramReg.get())});
    if (Vyk_Param::ASYNC_OPTIMIZE.IsOn()) AppendStep({Item::Visitor(m_optAsyncFF.get())});
    AppendStep({Item::Pattern(m_asyncSignal.get())});
    AppendStep({Item::Visitor(m_splitDffrs.get())});
    if (Vyk_Param::EXTRACT_SYNC_CONTROL.IsOn()) {
        AppendStep({Item::Pattern(m_syncRst.get())});
        AppendStep({Item::Pattern(m_syncSet.get())});
        AppendStep({Item::Pattern(m_syncCst.get())});
    }
    AppendStep({Item::Pattern(m_constEqual01.get()), Item::Pattern(m_constEqual11.get())});
    AppendStep({Item::Visitor(m_asyncToSync.get())});
    if (Vyk_Param::MULTIPLE_FSM_EXTRACT.IsOn()) AppendStep({Item::Pattern(m_fsm.get())});
    if (Vyk_Param::CE_EXTRACTION.IsOn()) AppendStep({Item::Pattern(m_syncCe.get())});
    AppendStep({Item::Pattern(m_polarity.get())});
    AppendStep({Item::Visitor(m_clean.get())});
    AppendStep({Item::Pattern(m_fsm.get())});
    AppendStep({Item::Visitor(m_fsmMuxOutputsAbsorber.get())});
    AppendStep({Item::Pattern(m_fsmCmpOutputsLeft.get()), Item::Pattern(m_fsmCmpOutputsRight.get())},
               kFsmCmpOutputsLoops);
    AppendStep({Item::Pattern(m_fsmUnconnectedOutputs.get())});
    AppendStep({Item::Visitor(m_fsmReport.get())});
    AppendStep({Item::Visitor(m_clean.get())});
}

// The second half: operator inference, lowering, last rewrites.
void Vyk_BasicInfSteps::AppendOperatorSteps() {
    if (Vyk_Param::MUXTREEANALYSIS.IsOn()) {
        AppendStep({Item::Visitor(m_beforePrinter.get()), Item::Visitor(m_consMuxTree.get())});
    }
    if (Vyk_Param::BASICMUX_SPLIT2BITMUX.IsOn()) {
        AppendStep({Item::Pattern(m_plusOutputMerger.get()), Item::Pattern(m_minusOutputMerger.get())});
    }
    AppendStep({Item::Pattern(m_sub.get()), Item::Pattern(m_add.get()), Item::Pattern(m_unaryMinus.get()),
                Item::Pattern(m_memoryOutputMerger.get()), Item::Pattern(m_multOutputMerger.get())});
    AppendStep({Item::Pattern(m_addSub.get()), Item::Pattern(m_srl.get()), Item::Pattern(m_sll.get()),
                Item::Pattern(m_sra.get()), Item::Pattern(m_sla.get()), Item::Pattern(m_ror.get()),
                Item::Pattern(m_rol.get()), Item::Pattern(m_priorityEncoder.get()), Item::Pattern(m_decoder.get()),
                Item::Pattern(m_counterModulo0.get()), Item::Pattern(m_counterModulo1.get()),
                Item::Pattern(m_mult.get())});
    AppendStep({Item::Visitor(m_xorCollapse.get()), Item::Visitor(m_muxCollapse.get()),
                Item::Visitor(m_encoderToLogic.get()), Item::Visitor(m_decoderToMux.get()),
                Item::Visitor(m_shifterToMux.get()), Item::Visitor(m_clean.get())});
    AppendStep({Item::Pattern(m_ram.get()), Item::Pattern(m_rom.get()), Item::Pattern(m_constEqual00.get()),
                Item::Pattern(m_constEqual10.get()), Item::Pattern(m_unaryXor.get()), Item::Pattern(m_xor.get())});
    if (Vyk_Param::RS_FOUNDER.IsOn()) AppendStep({Item::Visitor(m_muxMarkingPrinter.get())});
    AppendStep({Item::Pattern(m_compactMux.get()), Item::Pattern(m_inputMerger.get())});
    AppendStep({Item::Pattern(m_ramOutputMerger.get()), Item::Pattern(m_latch.get()), Item::Pattern(m_trst.get())});
    AppendStep({Item::Pattern(m_collapseXor.get()), Item::Pattern(m_sup.get()), Item::Pattern(m_equal.get())});
    AppendStep({Item::Visitor(m_muxToLogic.get()), Item::Visitor(m_xorToLogic.get())});
    AppendStep({Item::Pattern(m_constEqual00.get()), Item::Pattern(m_constEqual10.get())});
}
