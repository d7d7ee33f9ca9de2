/*
 * Builds the ordered list of inference steps once, in the constructor; running a block later only
 * walks that list. The order of the AppendStep calls is the run order, and it matters: patterns
 * are offered their operators before the lowering visitors turn the leftovers into simpler logic.
 * Parameter gates are read here, so a later change of a parameter does not alter an existing set.
 * Some objects sit in several steps, so they are made once and the same pointer is placed again.
 * The cleaning visitor calls back into two rule objects, which must exist before it is connected.
 */
#include "flow/vykbasicinfsteps.h"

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

// The one step whose node provider makes more than one pass: the state
// machine comparison outputs need the matches of earlier passes.
const int32_t kFsmCmpOutputsLoops = 3;

}  // namespace

Vyk_BasicInfSteps::Vyk_BasicInfSteps()
    : m_muxBasic(new Vyk_MuxBasic(Vyk_MuxBasic::REGROUP_SHARED_SELECTORS)), m_regSimplifier(new Vyk_RegSimplifier) {
    // Runs in the body, after both rule objects are initialised, because ConnectCleanVisitor binds
    // their raw pointers.
    DeclareSteps();
}

Vyk_BasicInfSteps::~Vyk_BasicInfSteps() = default;

Vyk_RTLVisitor* Vyk_BasicInfSteps::GetVisitorNamed(const std::string& name) const {
    // Uses find and not operator[], which would insert a null entry for an unknown name and could
    // not be called in a const method.
    const auto found = m_named.find(name);
    return found == m_named.end() ? nullptr : found->second;
}

// Both callbacks call the step set's own objects, which live as long as
// the cleaning visitor; no gate.
void Vyk_BasicInfSteps::ConnectCleanVisitor() {
    // The binding holds a plain pointer and no ownership; the signal's two arguments are passed
    // through unchanged.
    m_clean->sigMuxCompact.connect(boost::bind(&Vyk_MuxBasic::SimplifyForInference, m_muxBasic.get(), _1, _2));
    m_clean->sigInst.connect(boost::bind(&Vyk_RegSimplifier::SimplifyConstantRegister, m_regSimplifier.get(), _1, _2));
}

// Every object is made whether or not its step's gate is open, so that
// the getters answer the same under every setting.
void Vyk_BasicInfSteps::DeclareSteps() {
    // Made and connected before any step is declared, because both halves place this one visitor.
    // Its three placements therefore all run with the same callbacks.
    m_clean = Make<Vyk_RTLCleanVisitor>(Vyk_RTLCleanVisitor::ALL_REDUCTIONS);
    ConnectCleanVisitor();
    DeclareRegisterAndFsmSteps();
    DeclareOperatorSteps();
    DeclareUnplacedObjects();
}

// The first half, to the second cleaning: arithmetic clean-up, memories
// into registers, register controls, state machines.
void Vyk_BasicInfSteps::DeclareRegisterAndFsmSteps() {
    typedef Vyk_ConstEqualOptimizer ConstEqual;
    AppendStep({Item::Pattern(Make<Vyk_AdderSimplificationExpander>()),
                Item::Pattern(Make<Vyk_SubtractorSimplificationExpander>())});
    AppendStep({Item::Pattern(Make<Vyk_ArithUnaryAbsorption>(Vyk_ArithUnaryAbsorption::ON_ADDER)),
                Item::Pattern(Make<Vyk_ArithUnaryAbsorption>(Vyk_ArithUnaryAbsorption::ON_SUBTRACTOR))});
    // The ROM expander appears twice in different modes: here it only reduces, and a separate
    // object in the second half builds the ROMs.
    AppendStep({Item::Pattern(Make<Vyk_ROMExpander>(Vyk_ROMExpander::REDUCE_ONLY)),
                Item::Pattern(Make<Vyk_RAMRegExpander>())});
    // The braces are evaluated before the call, so Make runs even when the gate is closed; only
    // the placing of the step depends on the parameter.
    AppendStepWhen(Vyk_Param::ASYNC_OPTIMIZE.IsOn(), {Item::Visitor(Make<Vyk_OptAsyncFFVisitor>())});
    AppendStep({Item::Pattern(Make<Vyk_ASyncSignalExpander>("AsyncFFSignal"))});
    AppendStep({Item::Visitor(Make<Vyk_SplitDffrsVisitor>())});
    // Read once, so the three steps below are switched on or off together.
    const bool syncControl = Vyk_Param::EXTRACT_SYNC_CONTROL.IsOn();
    AppendStepWhen(syncControl, {Item::Pattern(Make<Vyk_SyncRstExpander>())});
    AppendStepWhen(syncControl, {Item::Pattern(Make<Vyk_SyncSetExpander>())});
    AppendStepWhen(syncControl, {Item::Pattern(Make<Vyk_SyncCstExpander>())});
    // The constant may stand on either input of an equality, hence one object per side. Constants
    // without don't-care bits wait for the ANY_CONSTANT pair in the second half.
    AppendStep({Item::Pattern(Make<ConstEqual>(ConstEqual::CONSTANT_ON_IN0, ConstEqual::ONLY_WITH_DONT_CARE)),
                Item::Pattern(Make<ConstEqual>(ConstEqual::CONSTANT_ON_IN1, ConstEqual::ONLY_WITH_DONT_CARE))});
    AppendStep({Item::Visitor(Make<Vyk_AsyncToSyncVisitor>())});
    // One extraction before clock enables are taken out, one after.
    auto* fsm = Make<Vyk_FsmPatternExpander>(Vyk_FsmPatternExpander::KIND_FROM_REGISTER);
    // Places the same object as the ungated step further down. With MULTIPLE_FSM_EXTRACT off, only
    // that later extraction runs.
    AppendStepWhen(Vyk_Param::MULTIPLE_FSM_EXTRACT.IsOn(), {Item::Pattern(fsm)});
    AppendStepWhen(Vyk_Param::CE_EXTRACTION.IsOn(), {Item::Pattern(Make<Vyk_SyncCeExpander>())});
    AppendStep({Item::Pattern(Make<Vyk_PolarityExpander>("Registers"))});
    AppendStep({Item::Visitor(m_clean)});
    AppendStep({Item::Pattern(fsm)});
    AppendStep({Item::Visitor(Make<Vyk_FsmMuxOutputsAbsorberVisitor>())});
    typedef Vyk_FsmCmpOutputsPatternExpander CmpOutputs;
    AppendStep({Item::Pattern(Make<CmpOutputs>(CmpOutputs::STATE_ON_LEFT)),
                Item::Pattern(Make<CmpOutputs>(CmpOutputs::STATE_ON_RIGHT))},
               kFsmCmpOutputsLoops);
    AppendStep({Item::Pattern(Make<Vyk_FsmUnconnectedOutputsPatternExpander>())});
    // Follows the extraction and output steps, so the report describes the state machines as those
    // steps leave them.
    AppendStep({Item::Visitor(Make<Vyk_FsmReportVisitor>())});
    AppendStep({Item::Visitor(m_clean)});
}

// The second half: operator inference, lowering, last rewrites.
void Vyk_BasicInfSteps::DeclareOperatorSteps() {
    m_beforePrinter = Make<Vyk_PrintDbgVisitor>();
    m_beforePrinter->SetLabel("BEFORE");
    // The printer is listed ahead of the tree visitor, matching its BEFORE label. Named returns
    // the visitor it records, so it can be nested here, and "constreport" is found even when the
    // gate is closed.
    AppendStepWhen(Vyk_Param::MUXTREEANALYSIS.IsOn(),
                   {Item::Visitor(m_beforePrinter), Item::Visitor(Named("constreport", Make<Vyk_ConsMuxTree>()))});
    // Only the adder and subtractor mergers depend on this gate; those for memories and
    // multipliers are in the next step unconditionally.
    AppendStepWhen(Vyk_Param::BASICMUX_SPLIT2BITMUX.IsOn(), {Item::Pattern(MakeOutputMerger<PlusOutputMerger>()),
                                                             Item::Pattern(MakeOutputMerger<MinusOutputMerger>())});
    AppendStep(
        {Item::Pattern(Make<Vyk_BasicInfSubPatternExpander>()), Item::Pattern(Make<Vyk_BasicInfAddPatternExpander>()),
         Item::Pattern(Make<Vyk_BasicInfUnaryMinusPatternExpander>()),
         Item::Pattern(MakeOutputMerger<MemoryOutputMerger>()), Item::Pattern(MakeOutputMerger<MultOutputMerger>())});
    typedef Vyk_CounterModuloOptimizer CounterModulo;
    // The shifter expander is a template on the operator type, so each of the six shift and rotate
    // kinds needs its own item; a kind without one would not be matched here. The modulo counter
    // likewise has one object for each operand that may hold the register.
    AppendStep({Item::Pattern(Make<Vyk_AddSubPatternExpander>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Srl>>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Sll>>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Sra>>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Sla>>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Ror>>()),
                Item::Pattern(Make<Vyk_ShifterExpander<Vyk_HdlOperator::Rol>>()),
                Item::Pattern(Make<Vyk_PriorityEncoderExpander>()), Item::Pattern(Make<Vyk_DecoderExpander>()),
                Item::Pattern(Make<CounterModulo>(CounterModulo::REGISTER_ON_DATA_A)),
                Item::Pattern(Make<CounterModulo>(CounterModulo::REGISTER_ON_DATA_B)),
                Item::Pattern(Make<Vyk_BasicInfMultPatternExpander>())});
    // Has to follow the step above: it turns encoders, decoders and shifters into logic or
    // multiplexers, and run earlier it would leave the expanders nothing to recognise. The
    // cleaning closes the same step.
    AppendStep({Item::Visitor(Named("xorcollapse", Make<Vyk_XorCollapseVisitor>())),
                Item::Visitor(Make<Vyk_MuxCollapseVisitor>()), Item::Visitor(Make<Vyk_EncoderToLogicVisitor>()),
                Item::Visitor(Make<Vyk_DecoderToMuxVisitor>()),
                Item::Visitor(Named("shifter", Make<Vyk_ShifterToMuxVisitor>())), Item::Visitor(m_clean)});
    // Equalities with any constant, here and once more after the lowering.
    typedef Vyk_ConstEqualOptimizer ConstEqual;
    // Kept in locals because the last step places the same two objects again.
    auto* constEqualIn0 = Make<ConstEqual>(ConstEqual::CONSTANT_ON_IN0, ConstEqual::ANY_CONSTANT);
    auto* constEqualIn1 = Make<ConstEqual>(ConstEqual::CONSTANT_ON_IN1, ConstEqual::ANY_CONSTANT);
    // Equalities with a constant are handled here, ahead of the comparator expander for Equal,
    // which then meets only those that remain.
    AppendStep({Item::Pattern(Make<Vyk_RAMExpander>()),
                Item::Pattern(Make<Vyk_ROMExpander>(Vyk_ROMExpander::BUILD_ROMS)), Item::Pattern(constEqualIn0),
                Item::Pattern(constEqualIn1), Item::Pattern(Make<Vyk_UnaryXorExpander>()),
                Item::Pattern(Make<Vyk_XorExpander<Vyk_HdlOperator::XorN>>())});
    AppendStepWhen(Vyk_Param::RS_FOUNDER.IsOn(), {Item::Visitor(Make<Vyk_RSFounderVisitor>())});
    // The input merger comes straight from Make; only output mergers go through the helper that
    // also calls BuildPattern.
    AppendStep({Item::Pattern(Make<Vyk_CompactMuxExpander>()), Item::Pattern(Make<InputMerger>())});
    // This merger matches RAM macros, not memory operators, so it must come after the RAM expander
    // that creates them. MemoryOutputMerger matches the operators and therefore runs before that
    // expander.
    AppendStep({Item::Pattern(MakeOutputMerger<RamOutputMerger>()), Item::Pattern(Make<Vyk_LatchExpander>()),
                Item::Pattern(Make<Vyk_TrstExpander>())});
    AppendStep({Item::Pattern(Make<Vyk_CollapseXorExpander>()),
                Item::Pattern(Make<Vyk_ComparatorExpander<Vyk_HdlOperator::Sup>>()),
                Item::Pattern(Make<Vyk_ComparatorExpander<Vyk_HdlOperator::Equal>>())});
    // Lowers multiplexers and exclusive-ors to plain logic, so it stays behind the expanders that
    // look for these operators.
    AppendStep({Item::Visitor(Named("muxlogic", Make<Vyk_MuxToLogicVisitor>())),
                Item::Visitor(Named("xorlogic", Make<Vyk_XorToLogicVisitor>()))});
    AppendStep({Item::Pattern(constEqualIn0), Item::Pattern(constEqualIn1)});
}

// Built and shown by the getters, run by no step.
void Vyk_BasicInfSteps::DeclareUnplacedObjects() {
    m_afterPrinter = Make<Vyk_PrintDbgVisitor>();
    m_afterPrinter->SetLabel("AFTER");
    // Recorded by name although it is in no step, so GetVisitorNamed("veto") and the getter give
    // the same object.
    m_markMuxExtractNo = Named("veto", Make<Vyk_MarkMuxExtractNo>());
    m_fsmLogicOutputs = Make<Vyk_FsmLogicOutputsPatternExpander>();
}
