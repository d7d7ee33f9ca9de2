/*
 * Decides whether a register can become a state machine, then builds that machine and puts it in
 * the netlist. The check runs from cheap to costly: properties of the output signal, then the
 * register's controls and width, then a walk of the next-state tree that counts paths. What it
 * learns goes into m_candidate, which the collector, the builders and the instantiator all read,
 * so Generate relies on an IsOk that accepted the same register. Generate fills one Vyk_MacroFsm
 * step by step, and on the exits where no start state or no output is found it removes the new
 * macro block again.
 */
#include "sequential/fsm/vykfsmpatternexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykfsmprintobj.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "patterns/vykpatternnodes.h"
#include "sequential/fsm/vykfsmattributereader.h"
#include "sequential/fsm/vykfsminstantiator.h"
#include "sequential/fsm/vykfsmmuxpathcounter.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "sequential/fsm/vykfsmoutputbuilder.h"
#include "sequential/fsm/vykfsmreplacedregister.h"
#include "sequential/fsm/vykfsmstatecollector.h"
#include "sequential/fsm/vykfsmtrace.h"
#include "sequential/fsm/vykfsmtransitionbuilder.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"
#include "utility/vykworkingmark.h"

#include <string>

namespace {

const char* const kFlipFlopText =
    "The flip flop must have only one of these 3 signals: ASet, ARst, ACst and must have a width > 1 and must have "
    "a reset state or a power up state.";
// Shared by two refusals in CheckNextStateTree: a root that is neither a multiplexer nor an
// encoder, and a walk that the path counter reports as not valid.
const char* const kInvalidInputsText = "This mux tree can't be converted to a FSM, there are invalid inputs";
const char* const kNoLoopBackText = "This mux tree can't be converted to a FSM, there's no valid loop back";

// The expander's own switch is named after it: allow_<name>_msg.
bool MessagesAllowed() { return Vyk_Param::ALLOW_ALL_PATTERNS_MSG.IsOn() || Vyk_Param::ALLOW_FSMINFERENCE_MSG.IsOn(); }

// The comparison ignores case, so "NO" and "no" both match. A signal without a text value for the
// property gives false, which lets the extraction go on.
bool IsStringValue(const Vyk_Edge* state, const Vyk_PropertyDecl& declared, const char* value) {
    std::string text;
    return declared.TextValue(state, &text) && StrEqualNoCase(text, value);
}

// The mark sits on the register node and not in the expander, so another expander that meets the
// same register sees it too.
const Vyk_WorkingMark kReportedProperty(Vyk_Prop::FSM_REJECTED_REPORT_DONE);

Vyk_PatternErrorCode Accept() { return Vyk_PatternErrorCode(true, ""); }
Vyk_PatternErrorCode RefuseWith(const char* text) { return Vyk_PatternErrorCode(false, text); }

}  // namespace

Vyk_FsmPatternExpander::Vyk_FsmPatternExpander(Kind kind)
    : Vyk_PatternRootExpander("UndefinedName"),
      m_kind(kind),
      m_messages(false),
      m_maxInputs(Vyk_Param::FSM_MINIMIZE_MAX_IN.Value()),
      m_maxProductTerms(Vyk_Param::FSM_MINIMIZE_MAX_PTERM.Value()) {
    SetName("FsmInference");
    m_messages = MessagesAllowed();
    // For another kind m_root stays null, and IsOk then refuses before it reads any binding.
    if (kind == 2) {
        m_root = SetPatternRoot(std::make_unique<Vyk_ModularMacro<Vyk_Macroff>>(false, "MacroFF"));
        m_root->SetExpander(this);
    }
    // The value is dropped on purpose: the call makes sure the limit is read while the expander is
    // built, not first when a tree is checked.
    GetMaxPaths();
    // The helpers of Generate receive the candidate and not the expander, so the settings they
    // need are copied into it.
    m_candidate.messages = m_messages;
    m_candidate.maxInputs = m_maxInputs;
    m_candidate.maxProductTerms = m_maxProductTerms;
}

Vyk_FsmPatternExpander::~Vyk_FsmPatternExpander() = default;

namespace {
Vyk_RunParam g_maxPaths(Vyk_RunMoment::FLOW_BUILD, Vyk_Param::FSM_MAX_PATHS);
}  // namespace

int Vyk_FsmPatternExpander::GetMaxPaths() { return g_maxPaths.Value(); }

Vyk_PatternErrorCode Vyk_FsmPatternExpander::IsOk() {
    DbgIsOk();
    Vyk_Node* reg = m_root ? m_root->GetNode() : nullptr;
    if (!reg) return RefuseWith("The root node of the fsm is null");
    if (m_messages)
        FsmExtractorMessage(__LINE__).Status("Try to find a FSM on signal <%s>.\n", reg->GetHierName().c_str());
    const Vyk_PatternErrorCode properties = CheckProperties(reg);
    if (!properties.IsOk()) return properties;
    // Both fields must be set before the next two checks, which take the register from the
    // candidate and not as an argument.
    m_candidate.stateRegister = reg;
    m_candidate.reg = m_root->GetBoundMacro();
    const Vyk_PatternErrorCode shape = CheckRegister();
    if (!shape.IsOk()) return shape;
    return CheckNextStateTree();
}

// The properties are looked up on the signal of the first output port, not on the register node,
// so a register without an output signal is refused first.
Vyk_PatternErrorCode Vyk_FsmPatternExpander::CheckProperties(const Vyk_Node* reg) const {
    Vyk_Port* out = reg->GetOutPort(0);
    const Vyk_Edge* state = out ? out->GetEdge() : nullptr;
    if (!state) return RefuseWith("There's no output for the fsm node");
    if (IsStringValue(state, Vyk_Prop::FSM_EXTRACT, "no"))
        return RefuseWith("The property FSM_EXTRACT is set to NO.\n");
    if (IsStringValue(state, Vyk_Prop::FSM_EXTRACT, "false"))
        return RefuseWith("The property FSM_EXTRACT is set to FALSE.\n");
    if (Vyk_Prop::KEEP.IsOn(state, Vyk_PropertyHelper::INHERIT_HIERARCHY))
        return RefuseWith("The property KEEP is set on the fsm node output, then no extraction is performed.\n");
    return Accept();
}

// One asynchronous control at most (the reset state must be one code), and
// more than one bit.
Vyk_PatternErrorCode Vyk_FsmPatternExpander::CheckRegister() const {
    // A register with no asynchronous control passes here, although the refusal text also asks for
    // a reset or power-up state. Whether there is a start state is known only in Generate, once
    // the transitions are built.
    const Vyk_Macroff* reg = m_candidate.reg;
    const int asyncControls =
        (reg->GetPortASet() ? 1 : 0) + (reg->GetPortAClr() ? 1 : 0) + (reg->GetPortAConst() ? 1 : 0);
    if (asyncControls > 1 || reg->GetWidth() <= 1) return RefuseWith(kFlipFlopText);
    return Accept();
}

Vyk_PatternErrorCode Vyk_FsmPatternExpander::CheckNextStateTree() {
    Vyk_Node* root = Vyk_FsmNodeClass::DriverOfPort(m_candidate.NextStatePort());
    const int rootClass = Vyk_FsmNodeClass::Classify(root);
    if (rootClass != Vyk_FsmNodeClass::MUX && rootClass != Vyk_FsmNodeClass::ENCODER)
        return RefuseWith(kInvalidInputsText);
    Vyk_FsmMuxPathCounter counter(m_candidate.stateRegister, m_messages);
    const Vyk_FsmMuxPathCounter::Result walk = counter.Count(root);
    if (!walk.valid) return RefuseWith(kInvalidInputsText);
    // At least one path must lead back to the register's own value; a tree that only picks
    // constants is refused.
    if (walk.loopBacks <= 0) return RefuseWith(kNoLoopBackText);
    const int width = m_candidate.Width();
    const std::string name = m_candidate.StateSignal()->GetName();
    const long long paths = static_cast<long long>(walk.paths);
    if (m_messages)
        FsmExtractorMessage(__LINE__).Status("... FSM on signal %s covers %lld paths (%d bits) ...\n", name.c_str(),
                                             paths, width);
    if (ExceedsPathLimit(walk.paths, width, GetMaxPaths())) {
        if (m_messages)
            FsmExtractorMessage(__LINE__).Status(
                "... FSM on signal %s covers %lld paths (%d bits) it is rejected to avoid complexity issues ...\n",
                name.c_str(), paths, width);
        return RefuseWith("");
    }
    return Accept();
}

// The last test holds for every width, so narrow registers are refused from half the budget too.
// With a budget of 8192, a 4-bit or 6-bit register is refused from 4096 paths and an 8-bit one
// from 2048. A budget of 0 refuses every tree, since any path count reaches it.
bool Vyk_FsmPatternExpander::ExceedsPathLimit(int64_t paths, int width, int64_t budget) {
    return (width <= 5 && paths >= budget) || (width >= 7 && paths >= budget / 4) || paths >= budget / 2;
}

bool Vyk_FsmPatternExpander::Generate() {
    DbgGenerate();
    m_candidate.Clear();
    Vyk_Node* node = m_candidate.stateRegister;
    Vyk_HierBlock* block = node->GetBlock();
    Vyk_Macro* macroBlock = block->GetGraph()->CreateBlockMacro("MFsm");
    auto* fsm = new Vyk_MacroFsm(node->GetName(), macroBlock);
    Vyk_MacroBridge::SetExpansion(macroBlock, fsm);
    if (const Vyk_Edge* state = m_candidate.StateSignal()) fsm->SetStateSignalName(state->GetName());
    // Code lengths read from an empty state list are the register's width.
    fsm->SetCodeLength(m_candidate.Width());
    BuildStatesAndInputs(fsm);
    // Taken before the transitions are built, so that a reset state found later in the equations
    // can be told from one the register itself gave.
    const bool noInitial = fsm->GetResetStateId() == -1 && fsm->GetPowerUpStateId() == -1;
    Vyk_FsmTransitionBuilder(m_candidate, fsm).BuildTransitions(m_candidate.NextStateSignal());
    Trace(__LINE__, "Transitions  ", fsm);
    Vyk_FsmOutputBuilder(m_candidate, fsm).BuildOutputs();
    // Nothing but its own next-state logic reads the state, and no reader
    // of the next state became an output: such a machine computes nothing
    // the design sees (a register an earlier machine kept, with only its
    // own loop left), so it is neither built nor reported.
    if (fsm->GetOutputs().GetRecords().empty()) {
        block->GetGraph()->RemoveMacro(macroBlock);
        return false;
    }
    // The equations are searched only when the register gave no reset state. If that finds none
    // and there is no power-up state either, the machine is given up. This has to come before
    // RemoveResetFromFSM, which works on the settled reset.
    if (fsm->GetResetStateId() == -1) fsm->ExtractResetFromEquations();
    if (fsm->GetResetStateId() == -1 && fsm->GetPowerUpStateId() == -1) return Refuse(macroBlock);
    if (noInitial && fsm->GetResetStateId() != -1) fsm->SetPowerUpStateId(-1);
    fsm->RemoveResetFromFSM();
    fsm->RemoveLoopbackInputs();
    // Read while the register is still connected, because ReleaseWhenUnread below may disconnect
    // it from its next-state signal.
    const Vyk_SourceInfo::Pointer src =
        m_candidate.NextStateSignal() ? m_candidate.NextStateSignal()->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    // Without a power-up state the code stays empty, and PowerUpAsTheMachine then leaves the
    // register's initial value alone.
    const FsmState* powerUp = fsm->GetStates().FindFromId(fsm->GetPowerUpStateId());
    const std::string powerUpCode = powerUp ? powerUp->GetKey() : std::string();
    Vyk_Inst* inst = Vyk_FsmInstantiator(m_candidate, fsm).InstantiateFsm(block);
    // Must follow InstantiateFsm: only when the machine has taken over the signals can the
    // register turn out to be unread. A register that something else still reads stays, and gets a
    // matching initial value instead.
    if (!Vyk_FsmReplacedRegister::ReleaseWhenUnread(node))
        Vyk_FsmReplacedRegister::PowerUpAsTheMachine(node, powerUpCode);
    if (src) {
        macroBlock->SetSourceInfo(src);
        if (inst) inst->SetSourceInfo(src);
    }
    if (m_messages && inst) {
        FsmExtractorMessage(__LINE__).Status("=========================================\n");
        inst->PrintDbg(nullptr, 0, "");
        FsmExtractorMessage(__LINE__).Status("\n=========================================\n");
    }
    return inst != nullptr;
}

// The order matters: initial states come first, then the states found in the tree, then the
// inputs. The tree is walked twice, once for each purpose, and the visited marks are cleared in
// between so that the second walk does not stop at nodes the first one saw.
void Vyk_FsmPatternExpander::BuildStatesAndInputs(Vyk_MacroFsm* fsm) {
    Vyk_FsmStateCollector collector(m_candidate, fsm);
    collector.AddInitialStates();
    Trace(__LINE__, "Pw-up and rst ", fsm);
    collector.ClearVisited();
    collector.WalkNextStateTree(m_candidate.NextStatePort(), Vyk_FsmStateCollector::STATES);
    Trace(__LINE__, "State  ", fsm);
    collector.ClearVisited();
    for (auto entry = m_candidate.controlInputs.rbegin(); entry != m_candidate.controlInputs.rend(); ++entry)
        collector.CollectConditionInputs(m_candidate.RegisterInput(entry->first), Vyk_FsmStateCollector::INPUTS);
    Trace(__LINE__, "Input ctrl from ff  ", fsm);
    collector.ClearVisited();
    collector.WalkNextStateTree(m_candidate.NextStatePort(), Vyk_FsmStateCollector::INPUTS);
    Vyk_FsmAttributeReader(m_candidate, fsm).ReadFsmAttributes();
    Trace(__LINE__, "input  ", fsm);
}

// No reset and no power-up state: the machine could start anywhere. The
// advice goes out once per register, however often it is looked at.
bool Vyk_FsmPatternExpander::Refuse(Vyk_Macro* macroBlock) {
    Vyk_Node* node = m_candidate.stateRegister;
    // The block is removed before the mark is tested, so a repeated attempt leaves no unused macro
    // behind even when it stays silent.
    node->GetBlock()->GetGraph()->RemoveMacro(macroBlock);
    if (kReportedProperty.IsOn(node)) return false;
    auto* advice =
        new Vyk_FsmRejectPrintObj(Vyk_MacroPrintObj::TYPE_ADVICE, node->GetBlock()->GetName(), node->GetName());
    // A collector keeps the advice object, so it is not deleted here; without one it is printed at
    // once and freed.
    if (Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance()) {
        collector->Add(advice);
    } else {
        advice->Print();
        delete advice;
    }
    node->AddPropertyBool(kReportedProperty, true, Vyk_Property::FOR_ANALYSIS);
    return false;
}

// A reset state of -1 in the trace means that none has been found up to that phase.
void Vyk_FsmPatternExpander::Trace(int line, const char* phase, const Vyk_MacroFsm* fsm) const {
    if (m_messages)
        FsmExtractorMessage(line).Status("\n==========%s(rst=%d)===========\n", phase, fsm->GetResetStateId());
}
