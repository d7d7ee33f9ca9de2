/*
 * Absorbs logic that decodes the outputs of a state machine macro into a new output of the
 * machine: a comparison of joined outputs with a constant, or an AndN or OrN over plain or
 * inverted outputs. InitPatternExpander builds a pattern as wide as the candidate node, IsOk
 * checks what was matched, and Generate expresses the logic as a value of the matched outputs. The
 * machine is then copied, given an output for that value, and instantiated in place of the old
 * instance. The order of m_fsmNodes fixes the bit order of the value, and CopyMachine must set
 * m_copyBlock before Replace uses it.
 */
#include "sequential/fsm/vykfsmoutputspatternexpander.h"

#include "macro/vykfsmcondforstate.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykpatutils.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "patterns/vykpatternnodes.h"
#include "sequential/fsm/vykfsmcondmap.h"
#include "sequential/fsm/vykfsmmuxoutputsabsorbervisitor.h"
#include "util/vykbitvector.h"

namespace Op = Vyk_HdlOperator;

namespace {

Vyk_PatternErrorCode Refused() { return Vyk_PatternErrorCode(false, ""); }
Vyk_PatternErrorCode Accepted() { return Vyk_PatternErrorCode(true, ""); }

bool HasDriverOfKind(const Vyk_Port* port, Op::Kind kind) {
    const Vyk_Edge* signal = port ? port->GetSignal() : nullptr;
    if (!signal) return false;
    // On a signal with several drivers, one of the wanted kind is enough: this is a filter ahead
    // of the pattern match and does not show that the driver is alone.
    for (const Vyk_Port* driver : signal->GetSrcPorts()) {
        const auto* op = dynamic_cast<const Op::Base*>(driver->GetNode());
        if (op && op->GetOperatorKind() == kind) return true;
    }
    return false;
}

// Returns a list of its own, so a caller can disconnect ports while going through it.
std::vector<Vyk_Port*> OutputPorts(const Vyk_Node* node) {
    std::vector<Vyk_Port*> ports;
    for (int i = 0; i < node->GetNbOutPorts(); ++i) ports.push_back(node->GetOutPort(i));
    return ports;
}

}  // namespace

Vyk_FsmOutputsPatternExpander::Vyk_FsmOutputsPatternExpander(const Port::StringBase<char>& name)
    : Vyk_PatternRootExpander("UndefinedName") {
    SetName(name);
}

Vyk_FsmOutputsPatternExpander::~Vyk_FsmOutputsPatternExpander() = default;

// Every machine node must have matched the same instance, since a single copy of a single machine
// has to supply all the conditions. An empty pattern or a node that is no instance gives null.
Vyk_Inst* Vyk_FsmOutputsPatternExpander::MatchedInstance() const {
    if (m_fsmNodes.empty()) return nullptr;
    auto* inst = dynamic_cast<Vyk_Inst*>(m_fsmNodes.front()->GetNode());
    for (const auto* node : m_fsmNodes)
        if (node->GetNode() != inst) return nullptr;
    return inst;
}

// Gives the type common to all matched outputs, or -1 when types are mixed, a port names no output
// of the machine, or there is no machine. The new output is added with one type, so Mealy and
// Moore outputs cannot be combined. Inside the loop, -1 also stands for no type seen yet.
int Vyk_FsmOutputsPatternExpander::SharedOutputType(Vyk_Inst* inst) const {
    const auto* fsm = dynamic_cast<const Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(inst));
    int type = -1;
    for (const auto* node : m_fsmNodes) {
        const Vyk_Port* port = node->GetReachedByPort();
        const FsmState* output = fsm && port ? fsm->GetOutputs().FindFromName(port->GetName()) : nullptr;
        if (!output || (type != -1 && output->GetOutputType() != type)) return -1;
        type = output->GetOutputType();
    }
    return type;
}

bool Vyk_FsmOutputsPatternExpander::FeedsInstance(const Vyk_Edge* signal, const Vyk_Inst* inst) {
    for (Vyk_Port* reader : signal->GetDstPorts())
        if (reader->GetNode() == inst) return true;
    return false;
}

Vyk_MacroFsm* Vyk_FsmOutputsPatternExpander::CopyMachine(Vyk_Inst* inst) {
    // The static cast relies on SharedOutputType having found a Vyk_MacroFsm behind this instance.
    // The changes go to a copy, so other instances of the same definition keep their machine as it
    // is.
    const auto* fsm = static_cast<const Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(inst));
    const Vyk_Node* definition = inst->GetDefinition();
    Vyk_Macro* macroBlock = inst->GetBlock()->GetGraph()->CreateBlockMacro(definition->GetName());
    auto* copy = new Vyk_MacroFsm(*fsm, macroBlock);
    Vyk_MacroBridge::SetExpansion(macroBlock, copy);
    if (const Vyk_SourceInfo::Pointer src = definition->GetSourceInfo()) macroBlock->SetSourceInfo(src);
    // Kept for Replace, which instantiates this block.
    m_copyBlock = macroBlock;
    return copy;
}

// The machine nodes read the selectors of the value, the last node being
// its least significant bit. The conditions come from the copy before it
// gets the new output.
void Vyk_FsmOutputsPatternExpander::ActivateNewOutput(Vyk_MacroFsm* copy, const std::string& name,
                                                      const std::string& value, bool invert, bool isMealy) {
    ListCondForState selectors;
    // The walk runs backwards so that the least significant selector goes in first. With nodes
    // FSM0, FSM1 and FSM2 and the value "100", the selectors are added as FSM2, FSM1, FSM0, and
    // the output of FSM0 is the one that has to be 1.
    for (auto node = m_fsmNodes.rbegin(); node != m_fsmNodes.rend(); ++node) {
        const FsmState* output = copy->GetOutputs().FindFromName((*node)->GetReachedByPort()->GetName());
        if (output) selectors.AddSelector(output->GetEquation());
    }
    const Vyk_FsmCondMap always = Vyk_FsmCondMap::AlwaysInEveryState(*copy);
    Vyk_FsmCondMap conds;
    const bool found = selectors.GetCondForStateId(Vyk_BitVector(value), conds.Raw(), always.Raw());
    copy->AddOutput(name, isMealy);
    if (!found) return;
    if (invert)
        for (auto& entry : conds.Raw()) FctTreeSymplifyConst(entry.second->Invert());
    conds.ActivateOutput(*copy, name);
}

void Vyk_FsmOutputsPatternExpander::Replace(Vyk_Inst* inst, Vyk_MacroFsm* copy, const std::string& pin,
                                            const Vyk_Edge_Ptr& output) {
    copy->RemoveLoopbackInputs(inst);
    // Ports are generated once the copy has its final inputs and outputs. Doing it before the
    // instance is made lets the new pin be found on that instance by name.
    copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_Inst* made =
        Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(m_copyBlock, inst, true);
    Vyk_Port* port = made ? made->GetOutPortByName(pin) : nullptr;
    // Without the pin, the signal keeps its present driver.
    if (!port) return;
    // The signal object stays and only its driver changes, so its readers need no rewiring. The
    // old sources go first, or the signal would have two drivers.
    output->DisconnectFromSources();
    output->ConnectToPort(port);
}

Vyk_FsmCmpOutputsPatternExpander::Vyk_FsmCmpOutputsPatternExpander(StateSide side)
    : Vyk_FsmOutputsPatternExpander("FsmCmpOutputs"), m_stateOnLeft(side == STATE_ON_LEFT) {
    // This root only stands until the first candidate: BuildPattern replaces it for each
    // comparator.
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Equal>>(false, "CMP"));
    m_root->SetExpander(this);
}

Vyk_FsmCmpOutputsPatternExpander::~Vyk_FsmCmpOutputsPatternExpander() = default;

Vyk_PatternTreeAbst* Vyk_FsmCmpOutputsPatternExpander::InitPatternExpander(Vyk_Node* node) {
    const auto* equal = dynamic_cast<Op::Equal*>(node);
    if (!equal || !MayReadMachineState(equal)) return nullptr;
    // Must come before the base class call, which would otherwise work with the pattern of the
    // previous comparator.
    BuildPattern(node);
    return Vyk_PatternExpander::InitPatternExpander(node);
}

// The pattern is one machine node per compared bit, made afresh for each
// comparator: a design compares far more often than it compares a machine's
// state, so a comparator whose operands are not driven by a concatenation and
// a constant (which the pattern's root needs on its two sides) gets none.
bool Vyk_FsmCmpOutputsPatternExpander::MayReadMachineState(const Op::Equal* equal) const {
    const Vyk_Port* statePort = m_stateOnLeft ? equal->GetLeftPort() : equal->GetRightPort();
    const Vyk_Port* constPort = m_stateOnLeft ? equal->GetRightPort() : equal->GetLeftPort();
    return HasDriverOfKind(statePort, Op::KIND_AGGREGATE) && HasDriverOfKind(constPort, Op::KIND_CONST);
}

// The pattern follows the comparator's width: one machine node per bit.
void Vyk_FsmCmpOutputsPatternExpander::BuildPattern(Vyk_Node* comparator) {
    ClearPatternRoot();
    // These are plain pointers to nodes of the tree just cleared, so the list is emptied along
    // with it.
    m_fsmNodes.clear();
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Equal>>(false, "CMP"));
    m_root->SetExpander(this);
    const auto* equal = Op::KindCast<Op::Equal>(comparator);
    Vyk_Port* statePort = m_stateOnLeft ? equal->GetLeftPort() : equal->GetRightPort();
    Vyk_Port* constPort = m_stateOnLeft ? equal->GetRightPort() : equal->GetLeftPort();
    m_aggregateNode = new Vyk_AnaPatternNode<Op::Aggregate>(false, "AGGR");
    m_root->AddChild(Vyk_PatternBus(statePort->GetName(), false), m_aggregateNode);
    m_constNode = new Vyk_AnaPatternNode<Op::Const>(false, "CONST");
    m_root->AddChild(Vyk_PatternBus(constPort->GetName(), false), m_constNode);
    // For a three-bit comparison the nodes FSM0 to FSM2 sit under in0 to in2, and in0 goes with
    // the leftmost character of the constant. A width of zero leaves no machine nodes, and
    // MatchedInstance then makes IsOk refuse.
    const long bits = equal->GetLeftPort()->GetHdlType().GetCardinalityStatic();
    for (long i = 0; i < bits; ++i) {
        auto* node = new Vyk_ModularMacro<Vyk_MacroFsm>(false, "FSM" + std::to_string(i));
        m_fsmNodes.push_back(node);
        m_aggregateNode->AddChild(Vyk_PatternBus("in" + std::to_string(i), false), node);
    }
}

Vyk_PatternErrorCode Vyk_FsmCmpOutputsPatternExpander::IsOk() {
    Vyk_Inst* inst = MatchedInstance();
    if (!inst || SharedOutputType(inst) == -1) return Refused();
    auto* comparator = dynamic_cast<Op::Equal*>(m_root->GetNode());
    auto* constant = dynamic_cast<Op::Const*>(m_constNode->GetNode());
    // A comparison read by the same instance is refused, as absorbing it would make its result
    // both an output and an input of one machine.
    if (!comparator || !constant || !comparator->GetOutput() || FeedsInstance(comparator->GetOutput().get(), inst))
        return Refused();
    // The constant must spell one value of the compared bits.
    if (constant->GetConst().GetBitVector().GetStr().size() != m_fsmNodes.size()) return Refused();
    return Accepted();
}

bool Vyk_FsmCmpOutputsPatternExpander::Generate() {
    // The nodes and the output signal are used here without checks, which holds only after IsOk
    // has accepted the match.
    auto* inst = Op::KindCast<Vyk_Inst>(m_fsmNodes.front()->GetNode());
    auto* comparator = Op::KindCast<Op::Equal>(m_root->GetNode());
    const std::string value = Op::KindCast<Op::Const>(m_constNode->GetNode())->GetConst().GetBitVector().GetStr();
    const Vyk_Edge_Ptr output = comparator->GetOutput();
    const bool isMealy = SharedOutputType(inst) == FsmState::OUTPUT_MEALY;
    Vyk_MacroFsm* copy = CopyMachine(inst);
    const std::string pin = Vyk_FsmMuxOutputsAbsorberVisitor::MakeUniqueOutputName(output->GetName(), inst);
    // With the value "10", the new output is active where the output behind in0 is 1 and the one
    // behind in1 is 0.
    ActivateNewOutput(copy, pin, value, false, isMealy);
    // Comes after the activation, which looks up the matched outputs by name in the copy and reads
    // their equations; this step may remove those very outputs.
    DropOutputsOfAggregate(inst, copy);
    Replace(inst, copy, pin, output);
    return true;
}

// An output that drives nothing, or only the aggregate of this comparison
// when nothing else reads the aggregate, goes with the comparison. The old
// instance keeps the port, without a signal: once replaced it is unread
// logic the cleaning takes, where an instance left without outputs would
// stay as a sink.
void Vyk_FsmCmpOutputsPatternExpander::DropOutputsOfAggregate(Vyk_Inst* inst, Vyk_MacroFsm* copy) const {
    const auto* aggregate = Op::KindCast<const Op::Aggregate>(m_aggregateNode->GetNode());
    // The comparison is itself a reader of the aggregate, so a count of one means there is no
    // other.
    const bool soleReader = aggregate->GetOutput() && aggregate->GetOutput()->GetNbDstPorts() == 1;
    // The loop goes over the ports of the old instance, so the pin just added to the copy is not
    // among them.
    for (Vyk_Port* port : OutputPorts(inst)) {
        Vyk_Edge_Ptr signal(port->GetEdge());
        bool drop = !signal || signal->GetNbDstPorts() == 0;
        if (!drop && soleReader) {
            // One reader other than the aggregate is enough to keep the output.
            drop = true;
            for (Vyk_Port* reader : signal->GetDstPorts())
                if (reader->GetNode() != aggregate) drop = false;
        }
        if (!drop) continue;
        // The output is removed from the copy, while the old instance only loses the connection.
        copy->RemoveOutput(port->GetName());
        if (signal) signal->DisconnectFromPort(port);
    }
}

Vyk_FsmLogicOutputsPatternExpander::Vyk_FsmLogicOutputsPatternExpander()
    : Vyk_FsmOutputsPatternExpander("FsmLogicOutputs") {
    // An Nary root can stand for either an OrN or an AndN, but it is wider than those two, which
    // is why IsOk asks for the exact kind again.
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Nary>>(false, "Logic"));
    m_root->SetExpander(this);
}

Vyk_FsmLogicOutputsPatternExpander::~Vyk_FsmLogicOutputsPatternExpander() = default;

Vyk_PatternTreeAbst* Vyk_FsmLogicOutputsPatternExpander::InitPatternExpander(Vyk_Node* node) {
    if (!dynamic_cast<Op::OrN*>(node) && !dynamic_cast<Op::AndN*>(node)) return nullptr;
    BuildPattern(node);
    return Vyk_PatternExpander::InitPatternExpander(node);
}

// Each input is a machine output, through an inverter or not.
void Vyk_FsmLogicOutputsPatternExpander::BuildPattern(Vyk_Node* logic) {
    ClearPatternRoot();
    m_fsmNodes.clear();
    // Both lists point into the cleared tree and are refilled in step, so entry i of each belongs
    // to input i of the logic.
    m_inverters.clear();
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::Nary>>(false, "Logic"));
    m_root->SetExpander(this);
    const int inputs = static_cast<const Op::Base*>(logic)->GetNbInputPorts();
    for (int i = 0; i < inputs; ++i) {
        // The inverter is optional: its pattern node stays without a matched node when the machine
        // drives the input directly. Generate reads the polarity of the input from that.
        auto* inverter = new Vyk_AnaPatternNode<Op::Not>(true, "NOT" + std::to_string(i));
        m_root->AddChild(Vyk_PatternBus("in" + std::to_string(i), false), inverter);
        auto* node = new Vyk_ModularMacro<Vyk_MacroFsm>(false, "FSM" + std::to_string(i));
        inverter->AddChild(Vyk_PatternBus("in0", false), node);
        m_inverters.push_back(inverter);
        m_fsmNodes.push_back(node);
    }
}

Vyk_PatternErrorCode Vyk_FsmLogicOutputsPatternExpander::IsOk() {
    Vyk_Node* logic = m_root->GetNode();
    if (!dynamic_cast<Op::OrN*>(logic) && !dynamic_cast<Op::AndN*>(logic))
        return Vyk_PatternErrorCode(false, "output node is neither OrN nor AndN");
    Vyk_Inst* inst = MatchedInstance();
    if (!inst) return Vyk_PatternErrorCode(false, "outputs from different FSMs");
    if (SharedOutputType(inst) == -1) return Vyk_PatternErrorCode(false, "mix of mealy/moore output");
    return Accepted();
}

// An AndN is 1 when its plain inputs are 1 and its inverted ones 0; an
// OrN is 0 exactly when the reverse holds.
bool Vyk_FsmLogicOutputsPatternExpander::Generate() {
    auto* inst = Op::KindCast<Vyk_Inst>(m_fsmNodes.front()->GetNode());
    const bool isOr = dynamic_cast<Op::OrN*>(m_root->GetNode()) != nullptr;
    const Vyk_Edge_Ptr output = Op::KindCast<Op::Base>(m_root->GetNode())->GetOutput();
    std::string value;
    // One character per input, the first input leftmost. For inputs a and inverted b, an AndN
    // gives "10", the one pair that makes it 1; an OrN gives "01", the one pair that makes it 0.
    // That is why isOr is passed on as the invert flag.
    for (const Vyk_PatternTree* inverter : m_inverters) value += (inverter->GetNode() != nullptr) == isOr ? '1' : '0';
    const bool isMealy = SharedOutputType(inst) == FsmState::OUTPUT_MEALY;
    Vyk_MacroFsm* copy = CopyMachine(inst);
    const std::string pin = Vyk_FsmMuxOutputsAbsorberVisitor::MakeUniqueOutputName(output->GetName(), inst);
    ActivateNewOutput(copy, pin, value, isOr, isMealy);
    // The outputs read by the logic stay on the copy, as no step here removes them the way
    // DropOutputsOfAggregate does for a comparison.
    Replace(inst, copy, pin, output);
    return true;
}
