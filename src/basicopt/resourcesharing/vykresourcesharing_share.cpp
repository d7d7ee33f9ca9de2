// The sharing loop and the netlist transforms: pairs of operators on a
// 2-to-1 multiplexer become one operator with multiplexed operands; an
// operator beside a plain signal first gets a neutral copy on the signal's
// side; wider multiplexers are split into 2-to-1 multiplexers.
#include "basicopt/resourcesharing/vykresourcesharing.h"

#include "basicopt/resourcesharing/vykrsnetlistbuilder.h"
#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "basicopt/resourcesharing/vykrsoperandplan.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

namespace {

using Q = Vyk_RSNodeQueries;
using Builder = Vyk_RSNetlistBuilder;

// Indexed by operand port: port 0 gives names ending in A and port 1 names ending in B, for the
// operand signals and their multiplexers alike.
const char* const kSuffix[2] = {"A", "B"};

bool IsHigh(const Vyk_MacroRegAddSub& macro) { return macro.GetPolAddSub() == Vyk_MacroBas::POL_HIGH; }

}  // namespace

// Picks the macro that can do the work of both operators and says how its add/subtract control is
// driven. Operator a sits on the Then side and b on the Else side; constThen and constElse are the
// control levels needed on a side that has no control signal of its own. Fields a branch leaves
// alone keep the defaults of AddSubChoice. Both nodes must be adder/subtractor instances, since
// their macros are dereferenced unchecked.
bool Vyk_ResourceSharing::ChooseSharedAddSub(Vyk_Node* a, Vyk_Node* b, AddSubChoice& choice) {
    const Vyk_MacroRegAddSub& ma = *Q::AddSubOf(a);
    const Vyk_MacroRegAddSub& mb = *Q::AddSubOf(b);
    Vyk_Node* defA = static_cast<Vyk_Inst*>(a)->GetDefinition();
    Vyk_Node* defB = static_cast<Vyk_Inst*>(b)->GetDefinition();
    const Vyk_MacroRegAddSub::Direction da = ma.GetDirection();
    const Vyk_MacroRegAddSub::Direction db = mb.GetDirection();
    using M = Vyk_MacroRegAddSub;
    choice.macroBlock = defA;
    // Two plain adders or two plain subtractors do the same thing whatever the select says, so a's
    // macro serves both and no control is wired.
    if (da == db && (da == M::DIR_ADD || da == M::DIR_SUB)) {
        choice.needControl = false;
    } else if (da == M::DIR_ADDSUB && db == M::DIR_ADDSUB) {
        // The shared operator is a's macro, so a's control fits as it is. When b has the opposite
        // polarity, the same level means the opposite operation, and b's control has to be
        // inverted before it reaches the shared port.
        choice.invert = ma.GetPolAddSub() != mb.GetPolAddSub();
    } else if (da == M::DIR_ADDSUB && (db == M::DIR_ADD || db == M::DIR_SUB)) {
        // The constant is the level at which a's macro does b's fixed operation. With a
        // active-high, b adding gives 1 and b subtracting gives 0; with a active-low, b adding
        // gives 0 and b subtracting gives 1.
        choice.constElse = (db == M::DIR_ADD) == IsHigh(ma) ? 1 : 0;
    } else if (db == M::DIR_ADDSUB && (da == M::DIR_ADD || da == M::DIR_SUB)) {
        // Here only b can switch direction, so its macro is taken instead of a's, and the constant
        // for the Then side is worked out against b's polarity.
        choice.macroBlock = defB;
        choice.constThen = (da == M::DIR_ADD) == IsHigh(mb) ? 1 : 0;
    } else if ((da == M::DIR_ADD && db == M::DIR_SUB) || (da == M::DIR_SUB && db == M::DIR_ADD)) {
        // An adder beside a subtractor: neither macro can do both, so a new one is asked for. The
        // two constants then differ, for example 1 and 0 when a adds and b subtracts, which lets
        // the select itself steer the direction.
        choice.newMacro = true;
        choice.constThen = da == M::DIR_ADD ? 1 : 0;
        choice.constElse = db == M::DIR_ADD ? 1 : 0;
    } else {
        // A direction outside add, subtract and add/subtract has no shared form; the caller then
        // refuses the pair.
        return false;
    }
    return true;
}

namespace {

// Returns null for a node that is no adder/subtractor and for one whose macro has no add/subtract
// port, so callers can use the result as the test for a switchable operator.
Vyk_Edge* ControlSignalOf(Vyk_Node* op) {
    const Vyk_MacroRegAddSub* macro = Q::AddSubOf(op);
    const Vyk_MacroPort* port = macro ? macro->GetMacroPort(Vyk_MacroRegAddSub::PORT_ADDSUB) : nullptr;
    return port ? Q::SignalOn(op, port->GetName()) : nullptr;
}

Vyk_Edge_Ptr ConstantBit(const std::string& value, Vyk_HierBlock* block, const Vyk_SourceInfo::Pointer& src) {
    return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(value, Vyk_HdlType::Bit()), src, block);
}

// Builds a zero with the type of the model signal, so that it can stand on the same port. A single
// bit gives "0"; a vector of width 8 gives "00000000", one character for each bit.
Vyk_Edge_Ptr ZeroLike(const Vyk_Edge* model, Vyk_HierBlock* block) {
    const Vyk_HdlType type = model->GetHdlType();
    const long width = Vyk_HdlType::WidthOf(model);
    const std::string text = type.GetType() == Vyk_HdlType::BIT ? "0" : std::string(static_cast<size_t>(width), '0');
    return Vyk_HdlOperator::Const::Create(Vyk_HdlConst(text, type), model->GetSourceInfo(), block);
}

// Ids 0 and 1 are used here for the two operands. A port the macro does not have gives an empty
// name instead of a null dereference.
std::string OperandPortName(const Vyk_MacroBas& macro, int id) {
    const Vyk_MacroPort* port = macro.GetMacroPort(id);
    return port ? port->GetName() : std::string();
}

}  // namespace

// Works on one candidate per round and searches afresh afterwards, because each transform changes
// the netlist and the trees the search reads. A round either shares, splits or refuses operators,
// and the loop ends when the search finds nothing more.
void Vyk_ResourceSharing::ShareOperators() {
    for (;;) {
        Candidate candidate;
        if (!FindSharingCandidate(candidate)) return;
        const uint32_t root = static_cast<uint32_t>(candidate.root);
        const uint32_t mux = static_cast<uint32_t>(candidate.mux);
        // Width is tested first because the sharing code needs a multiplexer with one Then and one
        // Else input. After a split, the 2-to-1 pieces are met as candidates in later rounds.
        if (Q::GetSelectWidth(NodeOf(mux)) >= 2) {
            // A negative index stands for a side holding a plain signal. The last argument below
            // tells the side of the operator: false when it is on the Else input, true when it is
            // on the Then input.
            SplitCandidateMux(candidate);
        } else if (candidate.first < 0) {
            ShareOperatorWithSignal(root, mux, static_cast<uint32_t>(candidate.second), false);
        } else if (candidate.second < 0) {
            ShareOperatorWithSignal(root, mux, static_cast<uint32_t>(candidate.first), true);
        } else {
            ShareOperatorPair(root, mux, static_cast<uint32_t>(candidate.first),
                              static_cast<uint32_t>(candidate.second));
        }
        // Runs after refusals and splits as well as after sharing, since all of them take members
        // out of trees.
        PruneTrees();
    }
}

// Takes the operators out of the loop's reach for good: a transform that
// cannot be made must not be offered again.
void Vyk_ResourceSharing::GiveUp(uint32_t root, int64_t first, int64_t second) {
    // Callers with a single operator pass -1 as the second index, which is skipped here. The
    // refusal is recorded even when the tree itself has already gone.
    for (int64_t op : {first, second}) {
        if (op < 0) continue;
        m_refused.insert(static_cast<uint32_t>(op));
        if (Vyk_RSTree* tree = FindTree(root)) tree->RemoveMember(static_cast<uint32_t>(op));
    }
}

// Dispatches on the kind of the first operator alone, so the candidate must hold two operators of
// the same kind. A kind other than adder/subtractor or multiplier, or a transform that reports
// false, leads to a refusal; m_shared is set only when the netlist was really changed by a
// sharing.
void Vyk_ResourceSharing::ShareOperatorPair(uint32_t root, uint32_t mux, uint32_t first, uint32_t second) {
    const Vyk_RSNode::Kind kind = KindOf(first);
    if (kind != Vyk_RSNode::KIND_ADDSUB && kind != Vyk_RSNode::KIND_MULT) return GiveUp(root, first, second);
    if (IsDebugging()) WriteDebug("==>  Share " + DescribeRSNode(first) + " with " + DescribeRSNode(second) + ".\n\n");
    Vyk_Node* a = NodeOf(first);
    Vyk_Node* b = NodeOf(second);
    const bool done = kind == Vyk_RSNode::KIND_ADDSUB ? ShareAddSubPair(root, mux, a, b, first, second)
                                                      : ShareMultPair(root, mux, a, b, first, second);
    if (!done) return GiveUp(root, first, second);
    m_shared = true;
}

// Same protocol as for a pair, but there is a single operator to refuse. The flag first means that
// the operator is on the Then side.
void Vyk_ResourceSharing::ShareOperatorWithSignal(uint32_t root, uint32_t mux, uint32_t op, bool first) {
    const Vyk_RSNode::Kind kind = KindOf(op);
    if (kind != Vyk_RSNode::KIND_ADDSUB && kind != Vyk_RSNode::KIND_MULT) return GiveUp(root, op, -1);
    if (IsDebugging()) WriteDebug("==>  Share " + DescribeRSNode(op) + " with signal.\n\n");
    const bool done = ShareWithSignal(root, mux, NodeOf(op), op, first, kind);
    if (!done) return GiveUp(root, op, -1);
    m_shared = true;
}

// --- Pairs -------------------------------------------------------------------

bool Vyk_ResourceSharing::ShareAddSubPair(uint32_t root, uint32_t mux, Vyk_Node* a, Vyk_Node* b, uint32_t ia,
                                          uint32_t ib) {
    // Replaces a and b, read through the multiplexer, by one operator that reads multiplexed
    // operands: select ? a+b : c+d becomes (select ? a : c) + (select ? b : d). The area gain is
    // one operator at the price of operand multiplexers, and an operand common to both sides may
    // need none.
    Vyk_Node* m = NodeOf(mux);
    const Vyk_MacroMux* muxMacro = Q::MuxOf(m);
    std::string thenPort, elsePort, selectPort;
    if (!muxMacro || !Builder::TwoWayPortNames(*muxMacro, thenPort, elsePort, selectPort)) return false;
    if (!AreAddSubCompatible(a, b)) return false;
    AddSubChoice choice;
    if (!ChooseSharedAddSub(a, b, choice)) return false;
    const Vyk_MacroRegAddSub& ma = *Q::AddSubOf(a);
    Vyk_HierBlock* block = m->GetBlock();
    // The new macro is modelled on a's, and the block that will hold the instance is the one
    // holding the multiplexer.
    if (choice.newMacro) choice.macroBlock = Builder::CreateAddSubMacro(block, ma);
    const auto* shared = dynamic_cast<const Vyk_MacroRegAddSub*>(Vyk_MacroBridge::GetExpansion(choice.macroBlock));
    if (!shared) return false;

    // The operands of b are looked up under a's port names, so a pair accepted as compatible must
    // name its operand ports alike.
    Vyk_Edge* sa[2] = {Q::SignalOn(a, OperandPortName(ma, 0)), Q::SignalOn(a, OperandPortName(ma, 1))};
    Vyk_Edge* sb[2] = {Q::SignalOn(b, OperandPortName(ma, 0)), Q::SignalOn(b, OperandPortName(ma, 1))};
    // Only a plain adder is flagged as adding. Its operands may trade places, as x + y equals y +
    // x, whereas an operator that subtracts, or may do so under its control, has a fixed operand
    // order.
    const Vyk_RSOperandPlan plan =
        Vyk_RSOperandPlanner::PlanAddSub(ma.GetDirection() == Vyk_MacroRegAddSub::DIR_ADD,
                                         Q::AddSubOf(b)->GetDirection() == Vyk_MacroRegAddSub::DIR_ADD, sa, sb);
    Vyk_Edge_Ptr output = Q::GetOutputSignal(m);
    Vyk_Edge_Ptr select = Q::SignalOn(m, selectPort);
    // Last point at which the function can report failure. The shared instance is created after
    // it, so a refusal leaves no half-wired operator behind.
    if (!output || !select) return false;

    Vyk_Node* s = block->CreateBlockInst(m->GetName() + "_rs", choice.macroBlock);
    const std::string ports[2] = {OperandPortName(*shared, 0), OperandPortName(*shared, 1)};
    WireOperands(plan, s, ports, m, select.get(), output.get());
    // The control is wired while a and b still have their connections, since their own control
    // signals may be read for it; only then does the closing step take the multiplexer out.
    if (choice.needControl) WireAddSubControl(s, *shared, a, b, choice, m, select.get(), output.get());
    FinishPairShare(root, mux, s, a, b, ia, ib, Vyk_RSNode::KIND_ADDSUB);
    return true;
}

// Follows the steps of the adder pair without a control input: the macro of a is reused as it
// stands, so no new operator macro is needed.
bool Vyk_ResourceSharing::ShareMultPair(uint32_t root, uint32_t mux, Vyk_Node* a, Vyk_Node* b, uint32_t ia,
                                        uint32_t ib) {
    Vyk_Node* m = NodeOf(mux);
    const Vyk_MacroMux* muxMacro = Q::MuxOf(m);
    std::string thenPort, elsePort, selectPort;
    if (!muxMacro || !Builder::TwoWayPortNames(*muxMacro, thenPort, elsePort, selectPort)) return false;
    if (!AreMultCompatible(a, b)) return false;
    const Vyk_MacroMult& ma = *Q::MultOf(a);
    Vyk_Edge* sa[2] = {Q::SignalOn(a, OperandPortName(ma, 0)), Q::SignalOn(a, OperandPortName(ma, 1))};
    Vyk_Edge* sb[2] = {Q::SignalOn(b, OperandPortName(ma, 0)), Q::SignalOn(b, OperandPortName(ma, 1))};
    // The flag says that the first operands differ in width, as for an 8 by 1 multiplier beside a
    // 1 by 8 one. Port 0 of one then corresponds to port 1 of the other, which is sound because a
    // product does not depend on operand order.
    const Vyk_RSOperandPlan plan = Vyk_RSOperandPlanner::PlanMult(Q::MultOf(b)->GetWidthA() != ma.GetWidthA(), sa, sb);
    Vyk_Edge_Ptr output = Q::GetOutputSignal(m);
    Vyk_Edge_Ptr select = Q::SignalOn(m, selectPort);
    if (!output || !select) return false;

    Vyk_Node* s = m->GetBlock()->CreateBlockInst(m->GetName() + "_rs", static_cast<Vyk_Inst*>(a)->GetDefinition());
    const std::string ports[2] = {OperandPortName(ma, 0), OperandPortName(ma, 1)};
    WireOperands(plan, s, ports, m, select.get(), output.get());
    FinishPairShare(root, mux, s, a, b, ia, ib, Vyk_RSNode::KIND_MULT);
    return true;
}

// Each operand port reads its signal directly or through a new 2-to-1
// multiplexer on the original multiplexer's select: the Then operator's
// operand when it is 1, the Else operator's when it is 0.
void Vyk_ResourceSharing::WireOperands(const Vyk_RSOperandPlan& plan, Vyk_Node* shared,
                                       const std::string operandPorts[2], Vyk_Node* mux, Vyk_Edge* select,
                                       Vyk_Edge* output) {
    Vyk_HierBlock* block = mux->GetBlock();
    const Vyk_MacroMux& muxMacro = *Q::MuxOf(mux);
    for (int q = 0; q < 2; ++q) {
        const Vyk_RSOperandSource& source = plan.port[q];
        // A direct port needs no multiplexer: the one signal reaches the shared operator whatever
        // the select is.
        if (source.direct) {
            Builder::Connect(shared, operandPorts[q], source.thenSignal);
            continue;
        }
        const long width = Vyk_HdlType::WidthOf(source.thenSignal);
        // The original multiplexer's macro is reused when it already has two inputs and the right
        // width. Under a 16-bit multiplexer a 16-bit operand reuses it, while an 8-bit operand
        // gets a new macro of the same style.
        Vyk_Node* macroBlock = width == muxMacro.GetWidth() && muxMacro.GetNbInputs() == 2
                                   ? static_cast<Vyk_Inst*>(mux)->GetDefinition()
                                   : Builder::CreateMux2Macro(block, static_cast<int>(width), muxMacro.GetStyle());
        // Width and type come from the Then signal alone, so the plan must pair it with an Else
        // signal of the same width.
        Vyk_Edge_Ptr operand = Builder::CreateTypedEdge(shared->GetName() + "_" + kSuffix[q], block,
                                                        source.thenSignal->GetHdlType(), output->GetSourceInfo());
        Builder::Connect(shared, operandPorts[q], operand.get());
        Builder::CreateMuxInstance(block, macroBlock, mux->GetName() + "_" + kSuffix[q], source.thenSignal,
                                   source.elseSignal, select, operand.get());
    }
}

void Vyk_ResourceSharing::WireAddSubControl(Vyk_Node* shared, const Vyk_MacroRegAddSub& sharedMacro, Vyk_Node* a,
                                            Vyk_Node* b, const AddSubChoice& choice, Vyk_Node* mux, Vyk_Edge* select,
                                            Vyk_Edge* output) {
    const std::string control = OperandPortName(sharedMacro, Vyk_MacroRegAddSub::PORT_ADDSUB);
    Vyk_HierBlock* block = mux->GetBlock();
    // Two constants occur for an adder beside a subtractor, and they differ. With 1 for Then and 0
    // for Else the control equals the select; with 0 and 1 it is the inverted select. No
    // multiplexer is needed.
    if (choice.constThen >= 0 && choice.constElse >= 0) {
        Vyk_Edge_Ptr steer = choice.constThen == 1 ? Vyk_Edge_Ptr(select)
                                                   : Vyk_HdlOperator::Not::Create(select, select->GetSourceInfo());
        Builder::Connect(shared, control, steer.get());
        return;
    }
    // At least one side has a control signal of its own, so a one-bit multiplexer on the original
    // select chooses between the two controls or between a control and a constant.
    Vyk_Edge_Ptr steer =
        Builder::CreateTypedEdge(shared->GetName() + "_AS", block, Vyk_HdlType::Bit(), output->GetSourceInfo());
    Builder::Connect(shared, control, steer.get());
    Vyk_Edge_Ptr thenControl, elseControl;
    if (choice.constThen >= 0) {
        thenControl = ConstantBit(choice.constThen == 1 ? "1" : "0", block, steer->GetSourceInfo());
        elseControl = ControlSignalOf(b);
    } else if (choice.constElse >= 0) {
        thenControl = ControlSignalOf(a);
        elseControl = ConstantBit(choice.constElse == 1 ? "1" : "0", block, steer->GetSourceInfo());
    } else {
        // Both controls vary. The shared macro has a's polarity, so only the Else control may need
        // inverting: if a adds at 1 and b adds at 0, a 0 from b must arrive as 1.
        thenControl = ControlSignalOf(a);
        elseControl = ControlSignalOf(b);
        if (choice.invert && elseControl)
            elseControl = Vyk_HdlOperator::Not::Create(elseControl, elseControl->GetSourceInfo());
    }
    Vyk_Node* macroBlock = Builder::CreateMux2Macro(block, 1, Q::MuxOf(mux)->GetStyle());
    Builder::CreateMuxInstance(block, macroBlock, mux->GetName() + "_AS", thenControl.get(), elseControl.get(), select,
                               steer.get());
}

// The shared operator drives the multiplexer's result; the multiplexer and
// the two operators are left for the cleaning pass, and the trees learn the
// new operator in the multiplexer's place.
void Vyk_ResourceSharing::FinishPairShare(uint32_t root, uint32_t mux, Vyk_Node* shared, Vyk_Node* a, Vyk_Node* b,
                                          uint32_t ia, uint32_t ib, Vyk_RSNode::Kind kind) {
    // Order matters here. The remembered answers are judged while the multiplexer is still wired,
    // and it is disconnected before the shared operator takes over the result, so that the signal
    // does not get two drivers.
    Vyk_Node* m = NodeOf(mux);
    Vyk_Edge_Ptr output = Q::GetOutputSignal(m);
    // Only a multiplexer that the disconnected one reads can have had its
    // chain run through it.
    if (ReadsMultiplexer(m)) ForgetChains();
    // The result changes driver: only fan-ins through it change.
    bool remembered = IsMemoizedFanin(m);
    for (int i = 0; output && !remembered && i < output->GetNbDstPorts(); ++i)
        remembered = IsMemoizedFanin(output->GetDstPort(i)->GetNode());
    if (remembered) ForgetFanins();
    m->DisconnectNodeWithoutDelete();
    Detach(mux);
    Builder::Connect(shared, Q::GetOutputPortName(shared), output.get());
    // The new instance may already have an index; a second record for the same node is avoided by
    // looking first.
    const int64_t known = GetRSNodeIndex(shared);
    const uint32_t c = known >= 0 ? static_cast<uint32_t>(known) : AddRSNode(shared, kind);
    // A tree rooted at this multiplexer has lost its root and goes. Otherwise the shared operator
    // takes the multiplexer's place, where it can be paired again: with (a+b | c+d) under a
    // multiplexer whose other side is e+f, a second round can bring three adders down to one.
    if (root == mux) {
        RemoveTree(root);
    } else if (Vyk_RSTree* tree = FindTree(root)) {
        tree->ReplaceMember(mux, c);
        tree->RemoveMember(ia);
        tree->RemoveMember(ib);
        tree->RemoveOrphans();
    }
    // Trees are started again from all three operators, because the readers of a and b have
    // changed and the shared one now feeds whatever read the multiplexer's result.
    BuildTreeFromOperator(a);
    BuildTreeFromOperator(b);
    BuildTreeFromOperator(shared);
}

// A node is remembered only with its whole fan-in, so a fan-in through the
// multiplexer is remembered only if the multiplexer or, through a loop, a
// reader of its result is.
void Vyk_ResourceSharing::ForgetAcrossInput(Vyk_Node* mux, const Vyk_Edge* input) {
    const Vyk_Node* driver = Vyk_SoleDriver(input);
    // A signal without a single driver is treated like one driven by a multiplexer: nothing rules
    // out a chain through it, and forgetting too much costs only recomputation.
    if (!driver || Q::GetOperatorKind(driver) == Vyk_RSNode::KIND_MUX) ForgetChains();
    const Vyk_Edge* output = Q::GetOutputSignal(mux);
    bool remembered = IsMemoizedFanin(mux);
    for (int i = 0; output && !remembered && i < output->GetNbDstPorts(); ++i)
        remembered = IsMemoizedFanin(output->GetDstPort(i)->GetNode());
    if (remembered) ForgetFanins();
}

// Tells whether another multiplexer drives a signal on one of the node's ports, looking at every
// source of the signal.
bool Vyk_ResourceSharing::ReadsMultiplexer(const Vyk_Node* node) {
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        const Vyk_Edge* signal = node->GetPort(i)->GetEdge();
        for (int s = 0; signal && s < signal->GetNbSrcPorts(); ++s) {
            const Vyk_Node* driver = signal->GetSrcPort(s)->GetNode();
            // Output ports are walked too, so the node meets itself as the driver of its own
            // result. Without the first test, any multiplexer would count as reading one.
            if (driver != node && Q::GetOperatorKind(driver) == Vyk_RSNode::KIND_MUX) return true;
        }
    }
    return false;
}

// --- An operator beside a plain signal ----------------------------------------

namespace {

// A constant with bits other than '0' and '1' ('-', 'X', 'Z'): the
// multiplexer passes them on as they are, while an operator reads the whole
// operand as an unknown number, so its known bits would be lost.
bool IsConstantWithUnknownBits(const Vyk_Edge* signal) {
    const auto* constant = Vyk_SoleDriver<const Vyk_HdlOperator::Const>(signal);
    // For example "10-1" is caught at its third character, while "1001" passes and may be given a
    // neutral copy.
    return constant && constant->GetConst().GetText().find_first_not_of("01") != std::string::npos;
}

}  // namespace

// The plain signal g gets a neutral copy of the operator (g + 0, g - 0 or
// g * 1) on its side of the multiplexer; the pair is then shared.
bool Vyk_ResourceSharing::ShareWithSignal(uint32_t root, uint32_t mux, Vyk_Node* x, uint32_t ix, bool first,
                                          Vyk_RSNode::Kind kind) {
    Vyk_Node* m = NodeOf(mux);
    const Vyk_MacroMux* muxMacro = Q::MuxOf(m);
    std::string thenPort, elsePort, selectPort;
    if (!x || !muxMacro || !Builder::TwoWayPortNames(*muxMacro, thenPort, elsePort, selectPort)) return false;
    // The plain signal is on the side opposite the operator: the Else port when the operator is on
    // Then, and the Then port otherwise.
    Vyk_Port* plainPort = m->GetInPortByName(first ? elsePort : thenPort);
    Vyk_Edge_Ptr plain = plainPort ? plainPort->GetEdge() : nullptr;
    // These tests come before any change to the netlist, so a refusal here needs nothing undone.
    if (!plain || IsConstantWithUnknownBits(plain.get()) || !IsSharableWithSignal(x, kind)) return false;
    // The multiplexer reads a copy instead of the signal: only a chain run
    // through the signal's readers, and only fan-ins through the
    // multiplexer, can change.
    ForgetAcrossInput(m, plain.get());

    Vyk_Node* dummy = BuildNeutralCopy(x, plain.get(), kind);
    if (!dummy) return false;
    Vyk_Edge_Ptr copyOutput = Q::GetOutputSignal(dummy);
    // The multiplexer port is freed from the plain signal before the copy's output takes it; the
    // plain signal stays connected to the operand port of the copy.
    plain->DisconnectFromPort(plainPort);
    copyOutput->ConnectToPort(plainPort);
    Vyk_Node* thenOp = first ? x : dummy;
    Vyk_Node* elseOp = first ? dummy : x;
    if (!AreCompatible(thenOp, elseOp, kind)) {
        // Nothing is gained: the multiplexer reads the plain signal again.
        copyOutput->DisconnectFromPort(plainPort);
        plain->ConnectToPort(plainPort);
        dummy->DisconnectNodeWithoutDelete();
        // Answers remembered since the swap describe the copy on this input, so they are dropped
        // once the plain signal is back.
        ForgetAcrossInput(m, plain.get());
        return false;
    }
    BuildTreeFromOperator(dummy);
    // The pair functions keep the trees by index, so the copy needs one before it can be passed on
    // as a full partner.
    const uint32_t id = GetOrAddRSNode(dummy);
    // The pair functions take the Then operator first and the Else operator second, with the
    // indices in the same order; swapping them would exchange the two results.
    if (kind == Vyk_RSNode::KIND_ADDSUB)
        return first ? ShareAddSubPair(root, mux, x, dummy, ix, id) : ShareAddSubPair(root, mux, dummy, x, id, ix);
    return first ? ShareMultPair(root, mux, x, dummy, ix, id) : ShareMultPair(root, mux, dummy, x, id, ix);
}

// A copy of the operator's macro that passes the plain signal through:
// signal + 0 (its own control kept) or signal * 1. Its output is a new
// signal named after it, not yet read.
Vyk_Node* Vyk_ResourceSharing::BuildNeutralCopy(Vyk_Node* x, Vyk_Edge* plain, Vyk_RSNode::Kind kind) {
    Vyk_HierBlock* block = x->GetBlock();
    Vyk_Node* definition = static_cast<Vyk_Inst*>(x)->GetDefinition();
    Vyk_Node* copy = block->CreateBlockInst(plain->GetName() + "_rs", definition);
    const Vyk_MacroBas& macro = *Vyk_MacroBridge::GetExpansion(x);
    Vyk_Edge_Ptr output;
    if (kind == Vyk_RSNode::KIND_ADDSUB) {
        // The zero goes on the second operand port and takes its type from what x reads there.
        // Zero must be the second operand for a subtractor: signal - 0 gives the signal, 0 -
        // signal does not.
        Vyk_Edge* second = Q::SignalOn(x, OperandPortName(macro, 1));
        if (!second) return nullptr;
        Vyk_Edge_Ptr zero = ZeroLike(second, block);
        output = Builder::CreateTypedEdge(copy->GetName(), block, plain->GetHdlType(), plain->GetSourceInfo());
        Builder::Connect(copy, OperandPortName(macro, 0), plain);
        Builder::Connect(copy, OperandPortName(macro, 1), zero.get());
        // A switchable operator may add or subtract, but with zero as second operand both give the
        // plain signal, so x's control can be shared unchanged.
        if (Vyk_Edge* control = ControlSignalOf(x)) Builder::Connect(copy, OperandPortName(macro, 5), control);
    } else {
        const auto& mult = static_cast<const Vyk_MacroMult&>(macro);
        // Finds the one-bit operand, which takes the constant 1, while the plain signal goes to
        // the other port. For an 8 by 1 multiplier that is port 1, leaving port 0 for the signal;
        // for 1 by 8 it is the reverse.
        const int onePort = mult.GetWidthA() == 1 ? 0 : 1;
        Vyk_Edge* oneBit = Q::SignalOn(x, OperandPortName(macro, onePort));
        Vyk_Edge* result = Q::GetOutputSignal(x);
        if (!oneBit || !result) return nullptr;
        Vyk_Edge_Ptr one =
            Vyk_HdlOperator::Const::Create(Vyk_HdlConst("1", oneBit->GetHdlType()), oneBit->GetSourceInfo(), block);
        // The output has the type of x's product, not of the plain signal, so both multiplexer
        // inputs carry results of the same macro and type.
        output = Builder::CreateTypedEdge(copy->GetName(), block, result->GetHdlType(), result->GetSourceInfo());
        Builder::Connect(copy, OperandPortName(macro, onePort), one.get());
        Builder::Connect(copy, OperandPortName(macro, 1 - onePort), plain);
    }
    Builder::Connect(copy, Q::GetOutputPortName(copy), output.get());
    return copy;
}

// --- Splitting a wider multiplexer ----------------------------------------------

void Vyk_ResourceSharing::SplitCandidateMux(const Candidate& candidate) {
    const uint32_t root = static_cast<uint32_t>(candidate.root);
    const uint32_t mux = static_cast<uint32_t>(candidate.mux);
    if (IsDebugging()) WriteDebug("==>  Split " + DescribeRSNode(mux) + " in mux 2-1.\n\n");
    // Read before the split, so that the mark can be carried over to the multiplexer that takes
    // this one's place.
    const bool barrier = m_records[mux]->cutPoint;
    // A split rewires a whole tree of multiplexers at once, so everything remembered is dropped
    // instead of being sorted out input by input.
    ForgetChains();
    ForgetFanins();
    Vyk_Edge* top = SplitMux(NodeOf(mux));
    if (!top) {
        // A tree the split cannot follow: its operators stay as they are.
        for (uint32_t op : candidate.operators) GiveUp(root, op, -1);
        GiveUp(root, candidate.first, candidate.second);
        if (Vyk_RSTree* tree = FindTree(root)) tree->RemoveMuxAndChildren(mux);
        return;
    }
    Detach(mux);
    if (barrier && top->GetNbSrcPorts() > 0) {
        // The split made the top multiplexer the one driver of its output.
        Vyk_Node* topMux = Vyk_SoleDriver(top);
        assert(topMux);
        const int64_t known = GetRSNodeIndex(topMux);
        const uint32_t index = known >= 0 ? static_cast<uint32_t>(known) : AddRSNode(topMux, Vyk_RSNode::KIND_MUX);
        // The new top multiplexer drives the same result signal, so a cut point on the old one has
        // to hold there as well.
        m_records[index]->cutPoint = true;
    }
    // Chains are forgotten once more, so the trees built next are worked out on the split netlist.
    ForgetChains();
    for (uint32_t op : candidate.operators)
        if (Vyk_Node* node = NodeOf(op)) BuildTreeFromOperator(node);
    // As the root, the split multiplexer takes its tree with it; inside a larger tree, only its
    // own part is removed, since the operators have just been placed in trees again.
    if (root == mux) RemoveTree(root);
    else if (Vyk_RSTree* tree = FindTree(root)) tree->RemoveMuxAndChildren(mux);
}

namespace {

// Every select node names a connected selector and has both subtrees, and
// every leaf names a connected data input: only then can the split follow
// the tree without leaving half of it built.
bool IsSplittable(const Vyk_Node* mux, const Vyk_MacroMuxTreeBus* root) {
    std::vector<const Vyk_MacroMuxTreeBus*> pending{root};
    while (!pending.empty()) {
        const Vyk_MacroMuxTreeBus* node = pending.back();
        pending.pop_back();
        // Missing subtrees are pushed like the others and caught here by the null test, which is
        // why the children are not checked when pushed.
        if (!node || !node->Id() || !Q::SignalOn(mux, node->Id()->GetName())) return false;
        if (node->GetType() == Vyk_MacroMuxTreeBus::TYPE_LEAF) continue;
        if (node->GetType() != Vyk_MacroMuxTreeBus::TYPE_SELECT) return false;
        pending.push_back(node->Then());
        pending.push_back(node->Else());
    }
    return true;
}

}  // namespace

// The select nodes of the wide multiplexer become 2-to-1 multiplexers in
// the same tree shape, Else side first, all named after it. The top one
// drives the wide multiplexer's own result signal, which keeps its name.
Vyk_Edge* Vyk_ResourceSharing::SplitMux(Vyk_Node* mux) {
    // Walks the select tree with an explicit stack and builds a multiplexer once both of its
    // inputs exist. A tree with four leaves and three select nodes gives three 2-to-1
    // multiplexers. Null is returned before anything is created if the tree cannot be followed.
    const Vyk_MacroMux* macro = Q::MuxOf(mux);
    Vyk_Edge_Ptr output = Q::GetOutputSignal(mux);
    if (!macro || !output || !macro->GetMuxTree() || !IsSplittable(mux, macro->GetMuxTree())) return nullptr;
    Vyk_HierBlock* block = mux->GetBlock();
    Vyk_Node* definition = static_cast<Vyk_Inst*>(mux)->GetDefinition();
    Vyk_Node* split =
        Builder::CreateMux2Macro(block, macro->GetWidth(), macro->GetStyle(), definition->GetName() + "_split");
    // Holds the signal that carries the value of each finished tree node: the data input itself
    // for a leaf, the output of the new multiplexer for a select node.
    std::unordered_map<const Vyk_MacroMuxTreeBus*, Vyk_Edge_Ptr> value;
    std::vector<std::pair<const Vyk_MacroMuxTreeBus*, bool>> pending{{macro->GetMuxTree(), false}};
    while (!pending.empty()) {
        const Vyk_MacroMuxTreeBus* node = pending.back().first;
        const bool expanded = pending.back().second;
        pending.pop_back();
        if (node->GetType() == Vyk_MacroMuxTreeBus::TYPE_LEAF) {
            value[node] = Q::SignalOn(mux, node->Id()->GetName());
        } else if (!expanded) {
            // The node goes back on the stack marked as expanded, beneath its children. Being last
            // in, the Else child comes off first, and the node returns only when both subtrees
            // have their entries in the value map.
            pending.emplace_back(node, true);
            pending.emplace_back(node->Then(), false);
            pending.emplace_back(node->Else(), false);
        } else {
            Vyk_Inst* two = block->CreateBlockInst(mux->GetName(), split);
            Vyk_Edge_Ptr result = Builder::CreateTypedEdge(two->GetName() + "_split", block, output->GetHdlType(),
                                                           output->GetSourceInfo());
            // The selector is still read from the wide multiplexer's port, so that multiplexer has
            // to stay connected until the loop is over.
            Builder::WireMuxInstance(two, value[node->Then()].get(), value[node->Else()].get(),
                                     Q::SignalOn(mux, node->Id()->GetName()), result.get());
            value[node] = result;
        }
    }
    Vyk_Edge* top = value[macro->GetMuxTree()].get();
    // The wide multiplexer lets go of its result before the top signal is joined to it; otherwise
    // the result would have both the old and the new driver.
    mux->DisconnectNodeWithoutDelete();
    Vyk_Edge* kept = output.get();
    Vyk_Edge_Utility::JoinCopy(Vyk_Edge_Ptr(top), output, false);
    return kept;
}
