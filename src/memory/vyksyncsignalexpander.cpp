/*
 * Moves a synchronous reset, set, constant load or clock enable out of the multiplexers in front
 * of a register and onto a control pin of that register. The base class matches a register fed by
 * a multiplexer, and IsOk searches the tree for a control value without rewiring it. Generate then
 * walks the tree again, takes out the multiplexers that deliver the value, builds the condition
 * that selected them and recreates the register with that condition on the new pin. The four
 * derived classes decide which registers match, what counts as a control value and which pin is
 * enabled. IsOk has to run before Generate for the same register, because it sets the use flags
 * and the remembered constant that the walk reads.
 */
#include "memory/vyksyncsignalexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacronode.h"
#include "macro/vykpatutils.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdlrange.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykproperties.h"
#include "port/vykmsg.h"
#include "sequential/fsm/vykfsmcefilter.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "utility/graph/vykffloopbackutil.h"
#include "utility/macrogen/vykregisterutil.h"
#include "utility/mux/vykmuxbasictree.h"

#include <set>
#include <utility>
#include <vector>
#include "util/vykutil.h"

namespace Op = Vyk_HdlOperator;

namespace {
const char* const kSource = "memory/vyksyncsignalexpander";
const char* const kRevision = "$Revision: 1.1 $";

// Shared by the four extractors for the blocks of a run.
Vyk_RunValue<int> s_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);
Vyk_RunParam s_useCeMark(Vyk_RunMoment::FLOW_RUN, Vyk_Param::USE_CE_MARK);
Vyk_RunParam s_oldFanout(Vyk_RunMoment::FLOW_RUN, Vyk_Param::CE_OLDFANOUT);

// A tree deeper than this keeps its deeper branches as data.
const int kMaxWalkDepth = 2048;

// The clock-enable extractor gives up on trees with more expanded inputs.
const int32_t kMaxExpandedInputs = 1000;
// Limits the multiplexers ResolveFanout copies for one register, unless OLD_CLKEN_SEARCH is on.
// The test is "greater than", so copy 1001 is still made and the next one is refused.
const int kMaxDuplications = 1000;

// A multiplexer whose selector is open passes any input at any step: it
// tells no condition, so the walk takes its output as plain data.
Op::MuxCompact* MuxSource(const Vyk_Edge* signal) {
    auto* mux = Vyk_SoleDriver<Op::MuxCompact>(signal);
    return mux && mux->ControlPinsConnected() ? mux : nullptr;
}

// WalkControl calls this before it knows whether the driver is a multiplexer, so node may be null
// here.
bool HasCombLoop(const Vyk_Node* node) { return Vyk_Prop::COMB_LOOP.IsSet(node); }

bool IsKept(const Vyk_Edge* signal) { return Vyk_IsKeptSignal(signal); }

// Any character but '0' and '1' reads as an unknown bit: a control value
// may take it as either value, whichever way the constant was written. A
// 'Z' too: a register cannot hold a high impedance, so what it loads there
// reads unknown.
bool ReadsUnknown(char bit) { return bit != '0' && bit != '1'; }

// The bit text of a constant signal.
bool ConstantText(const Vyk_Edge_Ptr& signal, std::string& text) {
    // A vector constant gives its whole text and a single bit gives one character. On false, the
    // caller's text is left as it was.
    auto* constant = Vyk_SoleDriver<Op::Const>(signal.get());
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.HasVectorValue()) text = value.GetVectorValue();
    else if (value.GetType().GetType() == Vyk_HdlType::BIT) text = std::string(1, value.GetBitValue());
    else return false;
    return true;
}

// True unless both are constants and `kept` differs from `other` at a bit
// `other` defines. Signals that are not constants (a register's own output
// fed back) stand for each other.
bool StandsFor(const Vyk_Edge_Ptr& kept, const Vyk_Edge_Ptr& other) {
    if (kept == other) return true;
    std::string keptText, otherText;
    if (!ConstantText(kept, keptText) || !ConstantText(other, otherText)) return true;
    if (keptText.size() != otherText.size()) return false;
    // The test is one-sided. "10" stands for "1X", because the X may be read as 0, but "1X" does
    // not stand for "10", whose second bit is defined.
    for (size_t i = 0; i < otherText.size(); ++i)
        if (!ReadsUnknown(otherText[i]) && keptText[i] != otherText[i]) return false;
    return true;
}

// Counts the nesting of WalkControl for as long as the guard lives, so that each of its many
// returns brings the depth down again.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }

private:
    int& m_depth;
};

std::unique_ptr<Vyk_FFforBasicInf> FFPattern(const char* suffix,
                                             std::initializer_list<Vyk_PatternMacroCheck<Vyk_Macroff>*> checks) {
    auto node = std::make_unique<Vyk_FFforBasicInf>(suffix);
    for (Vyk_PatternMacroCheck<Vyk_Macroff>* check : checks) node->AppendCheck(check);
    return node;
}

}  // namespace

// ---------------------------------------------------------------- checks

Vyk_PatternErrorCode Vyk_FFNoAsyncCheck::Check(Vyk_Inst*, Vyk_Macroff* macro) {
    // An asynchronous flag alone does not fail the register: one of the reset, set or constant
    // pins must exist too. Synchronous pins pass here and are left to the other checks.
    const Vyk_MacropiperegWithSet* pipe = macro->GetPipeReg();
    const bool fails = pipe->IsAsyncRst() && (pipe->GetPortRst() || pipe->GetPortSet() || pipe->GetPortCst());
    return Vyk_PatternErrorCode(!fails, "FF has an asynchronous set, reset or const");
}

Vyk_PatternErrorCode Vyk_FFNoRstCheck::Check(Vyk_Inst*, Vyk_Macroff* macro) {
    return Vyk_PatternErrorCode(macro->GetPipeReg()->GetPortRst() == nullptr, "FF has a reset");
}

Vyk_PatternErrorCode Vyk_FFNoSetCheck::Check(Vyk_Inst*, Vyk_Macroff* macro) {
    return Vyk_PatternErrorCode(macro->GetPipeReg()->GetPortSet() == nullptr, "FF has a set");
}

Vyk_PatternErrorCode Vyk_FFNoCstCheck::Check(Vyk_Inst*, Vyk_Macroff* macro) {
    return Vyk_PatternErrorCode(macro->GetPipeReg()->GetPortCst() == nullptr, "FF has a const");
}

Vyk_PatternErrorCode Vyk_FFNoCeCheck::Check(Vyk_Inst*, Vyk_Macroff* macro) {
    return Vyk_PatternErrorCode(macro->GetPipeReg()->GetPortCe() == nullptr, "FF has a ce");
}

// ------------------------------------------------------------- the base

Vyk_SyncSignalExpander::Vyk_SyncSignalExpander(const Port::StringBase<char>& name)
    : Vyk_PatternRootExpander(name), m_constants(new Vyk_Graph) {
    // The two constants live in a private graph, so the walk can use them as markers for "always"
    // and "never" without adding anything to the design. They are recognised by comparing signals,
    // not values: another constant 1 is not m_true.
    Vyk_HierBlock* block = m_constants->CreateBlockTop("conditions");
    const Vyk_SourceInfo::Pointer none = Vyk_SourceInfo::Library::CreatePointer("", 0);
    m_true = Op::Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), none, block);
    m_false = Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), none, block);
}

Vyk_SyncSignalExpander::~Vyk_SyncSignalExpander() {
    // The handles are released here, while the graph that holds the constants still exists;
    // members are destroyed only after this body.
    m_condition.Reset();
    m_inverted.clear();
    m_true.Reset();
    m_false.Reset();
}

// Describes D fed by a multiplexer, with a slice possibly in between; without one, GetSlice
// returns null. The derived constructors call this rather than the base constructor, because
// BuildFFPattern is virtual and would not reach the derived version from there.
void Vyk_SyncSignalExpander::BuildPattern() {
    m_root = SetPatternRoot(BuildFFPattern());
    m_slice = new Vyk_ModularHdlOp<Op::Slice>(true, "");
    m_mux = new Vyk_ModularHdlOp<Op::MuxCompact>(false, "");
    m_root->AddChild(Vyk_PatternBus("D", false), m_slice);
    m_slice->AddChild(Vyk_PatternBus("base", false), m_mux);
    m_root->SetExpander(this);
}

Vyk_Node* Vyk_SyncSignalExpander::GetRegister() const { return m_root ? m_root->GetNode() : nullptr; }

Vyk_Edge_Ptr Vyk_SyncSignalExpander::GetRegisterOutput() const {
    Vyk_Node* inst = GetRegister();
    Vyk_Port* q = inst ? Vyk_MacroNode(inst).SecureGetOutPortByName("Q", -1) : nullptr;
    return q ? Vyk_Edge_Ptr(q->GetEdge()) : Vyk_Edge_Ptr();
}

Op::Slice* Vyk_SyncSignalExpander::GetSlice() const {
    return m_slice ? dynamic_cast<Op::Slice*>(m_slice->GetNode()) : nullptr;
}

// By default no tree is refused for its size; the clock-enable kind overrides this.
bool Vyk_SyncSignalExpander::IsTooComplex(Vyk_Node*) { return false; }

Vyk_PatternErrorCode Vyk_SyncSignalExpander::IsOk() {
    DbgIsOk();
    // The flags start at 1 for every register and are cleared by the properties on its output.
    // IsControlValue reads them during both the search and the walk, and they end up on the
    // register's macro.
    m_useCe = m_useSSet = m_useSClear = 1;
    Vyk_Node* inst = GetRegister();
    if (!inst) return Vyk_PatternErrorCode(false, "No FF found");
    auto* mux = dynamic_cast<Op::MuxCompact*>(m_mux->GetNode());
    if (!mux) return Vyk_PatternErrorCode(false, "No Mux found on FF input");
    const Vyk_Edge_Ptr output = GetRegisterOutput();
    if (output) {
        if (Vyk_Prop::USE_CLOCK_ENABLE.IsOff(output)) m_useCe = 0;
        if (Vyk_Prop::USE_SYNC_SET.IsOff(output)) m_useSSet = 0;
        if (Vyk_Prop::USE_SYNC_RESET.IsOff(output)) m_useSClear = 0;
    } else {
        Port::Message("Vyk", kSource, __LINE__, kRevision).Status("ET una flip flop de moins ;-)\n");
    }
    if (!MayExtract()) return Vyk_PatternErrorCode(false, "Cannot extract signal without hindering other inferences");
    if (IsTooComplex(inst)) return Vyk_PatternErrorCode(false, "Ce too complex");
    // With a slice, the search must start at the multiplexer's output, since D itself is driven by
    // the slice. No pin is passed then, so a shared multiplexer output behind a slice ends the
    // search without a result.
    const bool found = GetSlice() ? HasControl(nullptr, mux->GetOutput())
                                  : HasControl(Vyk_MacroNode(inst).SecureGetInPortByName("D", -1), Vyk_Edge_Ptr());
    if (found) return Vyk_PatternErrorCode(true, "");
    // No register will be rebuilt in this case, so the flags are stored on the existing macro.
    if (auto* macro = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(inst))) {
        macro->SetUseClkEn(m_useCe);
        macro->SetUseSSet(m_useSSet);
        macro->SetUseSClear(m_useSClear);
    }
    return Vyk_PatternErrorCode(false, "No ctl signal found in the muxes");
}

// Returns true whether or not a control was moved. The order matters: the walk first rewires D and
// yields the condition, then the register is described, given its new pin and recreated.
bool Vyk_SyncSignalExpander::Generate() {
    DbgGenerate();
    m_dupCount = 0;
    Vyk_Node* inst = GetRegister();
    Vyk_HierBlock* block = inst->GetBlock();
    m_condition = IsTooComplex(inst) ? m_false : WalkControl(Vyk_MacroNode(inst).SecureGetInPortByName("D", -1));

    auto* oldMacro = dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(inst));
    // IsOk's answer does not guarantee a condition. The search looks into multiplexers of any
    // size, while the walk may stop at a wide one it is not allowed to split, and m_false then
    // leaves the register in place.
    if (m_condition && m_condition != m_false && oldMacro) {
        // The register as it is, with the one control more.
        Vyk_MacroInstanceGen::RegisterSpec spec = VykRegisterUtil::DescribeRegisterMacro(inst, *oldMacro);
        // This must come before CreateRegister: it sets the polarity of the new control in the
        // spec and returns the name of the pin to connect below.
        const std::string portName = EnableSyncPort(spec);
        // The old instance gives up its name first, so that the new one can take it.
        spec.instanceName = VykRegisterUtil::RenameAside(inst, "syncfake%d", s_nameCounter);
        if (Vyk_Inst* rebuilt = Vyk_MacroInstanceGen(inst).CreateRegister(spec)) {
            // The register that replaces another carries its source on the
            // instance only: its macro block stays without one, and so does
            // the block's bit-level form.
            if (const Vyk_SourceInfo::Pointer src = inst->GetSourceInfo())
                rebuilt->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
            // m_true belongs to the private graph and cannot drive a pin of the design, so a
            // constant 1 is made in the register's own block.
            if (m_condition == m_true) {
                const Vyk_SourceInfo::Pointer none = Vyk_SourceInfo::Library::CreatePointer("", 0);
                m_condition = Op::Const::Create(Vyk_HdlConst("1", Vyk_HdlType::Bit()), none, block);
            }
            if (Vyk_Port* pin = rebuilt->GetInPortByName(portName)) m_condition->ConnectToPort(pin);
            auto* macro = static_cast<Vyk_Macroff*>(Vyk_MacroBridge::GetExpansion(rebuilt));
            macro->SetUseClkEn(m_useCe);
            macro->SetUseSSet(m_useSSet);
            macro->SetUseSClear(m_useSClear);
        }
    }
    // Conditions and cached inverters belong to this one register; the next one starts with none.
    m_condition.Reset();
    m_inverted.clear();
    return true;
}

// ------------------------------------------------------------- the walk

bool Vyk_SyncSignalExpander::HasControl(Vyk_Port* pin, const Vyk_Edge_Ptr& signal) {
    // Depth first, each multiplexer's own inputs before its sub-trees, as
    // a recursion would go; a signal met again has its answer already.
    std::vector<std::pair<Vyk_Port*, Vyk_Edge_Ptr>> stack{{pin, signal}};
    std::set<const Vyk_Edge*> seen;
    while (!stack.empty()) {
        Vyk_Port* at = stack.back().first;
        // When a pin is known, the signal is read from it; the stored signal serves only the
        // starting point without a pin.
        Vyk_Edge_Ptr s = at ? Vyk_Edge_Ptr(at->GetEdge()) : stack.back().second;
        stack.pop_back();
        if (!s || !seen.insert(s.get()).second) continue;
        Op::MuxCompact* mux = MuxSource(s.get());
        if (!mux || HasCombLoop(mux)) continue;
        // A shared multiplexer counts only if ResolveFanout says this pin could get a copy of its
        // own, and that yes ends the search without looking at the inputs. Passing false keeps the
        // question free of changes.
        if (s->GetNbDstPorts() >= 2) {
            if (at && ResolveFanout(at, mux, false)) return true;
            continue;
        }
        if (IsKept(s.get())) continue;
        const std::vector<Vyk_Edge_Ptr> inputs = mux->GetMuxInputs();
        for (const Vyk_Edge_Ptr& input : inputs)
            if (IsControlValue(input, mux)) return true;
        // Pushed from last to first, so that input 0 is popped first.
        for (size_t i = inputs.size(); i-- > 0;)
            stack.emplace_back(mux->GetMuxInputPort(static_cast<int>(i)), Vyk_Edge_Ptr());
    }
    return false;
}

// Returns the condition under which the pin receives the control value and removes the
// multiplexers that delivered it; m_false means nothing was found. For D = s ? 0 : x, the reset
// walk returns s and leaves D connected to x.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::WalkControl(Vyk_Port* pin) {
    DepthGuard guard(m_depth);
    if (!pin || m_depth > kMaxWalkDepth) return m_false;
    Vyk_Edge_Ptr s(pin->GetEdge());
    // A signal without exactly one driver cannot be traced to one source, and a kept signal must
    // stay, so both remain plain data.
    if (!s || s->GetNbSrcPorts() != 1 || IsKept(s.get())) return m_false;
    Op::MuxCompact* mux = MuxSource(s.get());
    if (HasCombLoop(mux)) return m_false;
    // Bypassing a shared multiplexer would take the value from its other readers. ResolveFanout
    // may instead give this pin a private copy, which is why the signal and the multiplexer are
    // read again afterwards.
    if (s->GetNbDstPorts() >= 2) {
        if (!ResolveFanout(pin, mux, true)) return m_false;
        s = pin->GetEdge();
        if (!s) return m_false;
        mux = MuxSource(s.get());
    }
    if (mux && mux->GetNbInputs() == 2 && mux->GetNbSelectors() == 1) {
        Vyk_Port* pin0 = mux->GetMuxInputPort(0);
        Vyk_Port* pin1 = mux->GetMuxInputPort(1);
        const Vyk_Edge_Ptr in0 = mux->GetMuxInput(0), in1 = mux->GetMuxInput(1);
        const bool c1 = IsControlValue(in1, nullptr);
        const bool c0 = IsControlValue(in0, nullptr);
        // When both inputs are the same signal or both are control values, the selector decides
        // nothing, so one input can replace the multiplexer.
        if (in0 == in1 || (c0 && c1)) return RemoveRedundantMux(mux, pin0, pin1, s);
        // The flags are passed with c1 before c0, the reverse of the pins.
        return WalkSelector(mux, pin0, pin1, c1, c0);
    }
    // Only the slice found by the pattern is crossed, because ConstMatches cuts constants by the
    // bounds of that slice.
    auto* slice = Vyk_SoleDriver<Op::Slice>(s.get());
    if (slice && slice == GetSlice()) {
        if (MuxSource(slice->GetBase().get())) return WalkControl(slice->GetBasePort());
        return m_false;
    }
    return SplitWideMux(pin, mux);
}

// Turns a multiplexer with more than two inputs into a tree of two-input ones and walks the same
// pin again, so that the two-input case handles it. The cut is made only if a direct input is a
// control value. Drivers that are not multiplexers arrive here too, with mux null, and end the
// walk.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::SplitWideMux(Vyk_Port* pin, Op::MuxCompact* mux) {
    if (!mux || !AllowMuxSplit()) return m_false;
    bool any = false;
    for (const Vyk_Edge_Ptr& input : mux->GetMuxInputs())
        if (IsControlValue(input, mux)) {
            any = true;
            break;
        }
    // A multiplexer the builder cannot cut (an open data input) would come
    // back here for ever.
    if (!any || !ReplaceByBinaryTree(pin->GetEdge(), mux)) return m_false;
    // Once replaced, the old multiplexer must stop reading its inputs. Each would otherwise count
    // one reader too many and look shared to the walk, which stops at such signals.
    if (!mux->GetOutputPort() || !mux->GetOutputPort()->GetEdge()) {
        for (int i = 0; i < mux->GetNbInPorts(); ++i) {
            Vyk_Port* in = mux->GetInPort(i);
            if (in && in->GetEdge()) in->GetEdge()->DisconnectFromPort(in);
        }
    }
    return WalkControl(pin);
}

bool Vyk_SyncSignalExpander::ReplaceByBinaryTree(const Vyk_Edge_Ptr& output, Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr tree = BuildBinaryMuxTree(output, mux->GetSelectors(), mux->GetMuxInputs(), 0, mux);
    if (!tree || tree == output) return false;
    // The old driver is taken off before the tree is joined, so that the signal does not end up
    // with two. If the join fails, the driver is put back and the caller sees no change.
    output->DisconnectFromPort(mux->GetOutputPort());
    if (Vyk_Edge_Utility::JoinCopy(tree, output, false, mux)) return true;
    output->ConnectToPort(mux->GetOutputPort());
    return false;
}

// Collects the control condition from both branches as (not s and c0) or (s and c1). For D = s ? q
// : (t ? q : d), the clock-enable walk gives s or (not s and t), and D is left with d. The two
// flags are unused because the pins are tested again.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::WalkSelector(Op::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool, bool) {
    const Vyk_Edge_Ptr s = mux->GetSelector(0);
    Vyk_Edge_Ptr c0, c1;
    // The branch holding the control value goes last: processing it takes
    // the multiplexer away.
    if (IsControlValue(pin0->GetEdge(), nullptr)) {
        c1 = ProcessMuxInput(pin1, mux);
        c0 = ProcessMuxInput(pin0, mux);
    } else {
        c0 = ProcessMuxInput(pin0, mux);
        c1 = ProcessMuxInput(pin1, mux);
    }
    const Vyk_Edge_Ptr low = AndCondition(NotCondition(s), c0);
    const Vyk_Edge_Ptr high = AndCondition(s, c1);
    return OrCondition(low, high);
}

// Stops at the first multiplexer that has the control value as a direct input and leaves whatever
// lies behind the other input as data. For D = s ? 0 : (t ? 0 : x), it returns s and D keeps t ? 0
// : x. Only when neither input is a control value does it go into both branches.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::StoppingWalkSelector(Op::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1,
                                                          bool c0) {
    // The selector is read first, because BypassMux may disconnect the multiplexer from all its
    // signals.
    const Vyk_Edge_Ptr s = mux->GetSelector(0);
    if (c0) {
        BypassMux(pin0->GetEdge(), mux);
        return NotCondition(s);
    }
    if (c1) {
        BypassMux(pin1->GetEdge(), mux);
        return s;
    }
    const Vyk_Edge_Ptr low = ProcessMuxInput(pin0, mux);
    const Vyk_Edge_Ptr high = ProcessMuxInput(pin1, mux);
    const Vyk_Edge_Ptr f = AndCondition(s, high);
    const Vyk_Edge_Ptr l = AndCondition(NotCondition(s), low);
    return OrCondition(l, f);
}

// A control value makes its branch's condition m_true and removes the multiplexer; another signal
// is walked further through its pin.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::ProcessMuxInput(Vyk_Port* pin, Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr signal(pin->GetEdge());
    if (IsControlValue(signal, nullptr)) {
        BypassMux(signal, mux);
        return m_true;
    }
    return WalkControl(pin);
}

// Connects the reader of the multiplexer's output to the input that is not the control value. Only
// the first reader is moved, and the multiplexer is disconnected only if that reader was the sole
// one.
void Vyk_SyncSignalExpander::BypassMux(const Vyk_Edge_Ptr& input, Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr o = mux->GetOutput();
    if (!o || o->GetNbDstPorts() == 0) return;
    Vyk_Port* reader = o->GetDstPort(0);
    // The other input must be fetched before the disconnect below, after which the multiplexer no
    // longer has it.
    const Vyk_Edge_Ptr other = input == mux->GetMuxInput(0) ? mux->GetMuxInput(1) : mux->GetMuxInput(0);
    if (o->GetNbDstPorts() == 1) mux->DisconnectNodeWithoutDelete();
    o->RemoveProperty(Vyk_Prop::MUX_EXTRACT);
    o->DisconnectFromPort(reader);
    if (!other) return;
    other->ConnectToPort(reader);
    Vyk_PropertyHelper::CopyProperties(other.get(), o.get());
}

// Drops a multiplexer whose selector has no effect, then continues from the pin that read it. For
// inputs "0X" and "00" the second is kept; for "0X" and "X0" neither covers the other, so the
// multiplexer stays and the result is m_false.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::RemoveRedundantMux(Op::MuxCompact* mux, Vyk_Port*, Vyk_Port*,
                                                        const Vyk_Edge_Ptr& output) {
    if (output->GetNbDstPorts() >= 2)
        Port::Message("Vyk", kSource, __LINE__, kRevision).Status("Error not multiple fanout allwed here\n");
    if (output->GetNbDstPorts() == 0) return m_false;
    Vyk_Port* reader = output->GetDstPort(0);
    const Vyk_Edge_Ptr in0 = mux->GetMuxInput(0), in1 = mux->GetMuxInput(1);
    // The input kept stands for both: it must load a known bit wherever
    // the other does ('X' is any value, not the other's value).
    if (StandsFor(in1, in0)) BypassMux(in0, mux);
    else if (StandsFor(in0, in1)) BypassMux(in1, mux);
    else return m_false;
    return WalkControl(reader);
}

// By default a shared multiplexer is never entered, which holds for reset, set and constant; the
// clock-enable kind overrides this.
bool Vyk_SyncSignalExpander::ResolveFanout(Vyk_Port*, Op::MuxCompact*, bool) { return false; }

// Keeps one inverter per signal, so that a selector tested at several levels does not get a new
// gate each time. A cached inverter that has left its block is made anew.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::NotCondition(const Vyk_Edge_Ptr& x) {
    if (x == m_true) return m_false;
    if (x == m_false) return m_true;
    Vyk_Edge_Ptr& inverse = m_inverted[x];
    if (!inverse || !inverse->IsInBlock()) inverse = Op::Not::Create(x, x->GetSourceInfo(), false);
    return inverse;
}

// Creates a gate only when neither side is a marker constant and the two differ;
// AndCondition(m_true, s) is simply s.
Vyk_Edge_Ptr Vyk_SyncSignalExpander::AndCondition(const Vyk_Edge_Ptr& x, const Vyk_Edge_Ptr& y) const {
    if (x == m_true) return y;
    if (y == m_true) return x;
    if (x == m_false || y == m_false) return m_false;
    // A tree that tests one selector at every level gives x and x.
    if (x == y) return x;
    return Op::AndN::Create({x, y}, x->GetSourceInfo(), false);
}

Vyk_Edge_Ptr Vyk_SyncSignalExpander::OrCondition(const Vyk_Edge_Ptr& x, const Vyk_Edge_Ptr& y) const {
    if (x == m_false) return y;
    if (y == m_false) return x;
    if (x == m_true || y == m_true) return m_true;
    if (x == y) return x;
    return Op::OrN::Create({x, y}, x->GetSourceInfo(), false);
}

// True when every bit of the constant is a or b; with b = 'X', every unknown character is
// accepted. Against '0' and 'X', "0X0" matches and "010" does not. The text returned is already
// cut to the slice and is meaningful only on true.
bool Vyk_SyncSignalExpander::ConstMatches(const Vyk_Edge_Ptr& signal, char a, char b, std::string& text) const {
    text.clear();
    auto* constant = Vyk_SoleDriver<Op::Const>(signal.get());
    if (!constant) return false;
    const Vyk_HdlConst value = constant->GetConst();
    if (value.HasVectorValue()) {
        text = value.GetVectorValue();
        if (Op::Slice* slice = GetSlice()) {
            // Positions of the slice's bounds, counted from the left of the
            // constant.
            const Vyk_HdlType positions =
                Vyk_HdlType::BitVector(static_cast<long>(text.size()), Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
            const Vyk_HdlType base = slice->GetBasePort() ? slice->GetBasePort()->GetHdlType() : Vyk_HdlType();
            const long p1 = Vyk_HdlType_Utility::ConvertIndexWithType(slice->GetLeft(), base, positions);
            const long p2 = Vyk_HdlType_Utility::ConvertIndexWithType(slice->GetRight(), base, positions);
            // A negative position means that a bound lies outside the base, so there are no bits
            // to compare.
            if (p1 < 0 || p2 < 0) return false;
            // For a base of 7 downto 0 and a slice of 5 downto 4, the positions are 2 and 3, and
            // "00110000" is cut to "11". The swap covers a slice that runs the other way.
            const long from = p1 < p2 ? p1 : p2, to = p1 < p2 ? p2 : p1;
            text = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
        }
    } else if (value.GetType().GetType() == Vyk_HdlType::BIT) {
        text = std::string(1, value.GetBitValue());
    } else {
        return false;
    }
    for (char c : text)
        if (c != a && c != b && !(b == 'X' && ReadsUnknown(c))) return false;
    return !text.empty();
}

// ----------------------------------------------------------- the kinds

Vyk_SyncRstExpander::Vyk_SyncRstExpander() : Vyk_SyncSignalExpander("SyncRstExpander") { BuildPattern(); }
Vyk_SyncRstExpander::~Vyk_SyncRstExpander() = default;

bool Vyk_SyncRstExpander::AllowMuxSplit() const { return Vyk_Param::SPLIT_MUX_RST.IsOn(); }

// Clearing asyncControls does not alter an existing pin, because the pattern has already refused
// registers with asynchronous ones.
std::string Vyk_SyncRstExpander::EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) {
    spec.polReset = Vyk_MacroBas::POL_HIGH;
    spec.asyncControls = false;
    return Vyk_Macropipereg::NAME_SCLR;
}

// Unknown bits count as zeros here, so a constant such as "0X0" is a reset value. A register whose
// reset use is switched off has no control value at all.
bool Vyk_SyncRstExpander::IsControlValue(const Vyk_Edge_Ptr& signal, Op::MuxCompact*) {
    std::string text;
    return m_useSClear && ConstMatches(signal, '0', 'X', text);
}

// The checks fix the order in which controls can be extracted. Reset accepts none of the four
// pins, set accepts a reset, constant accepts reset and set, and clock enable refuses only another
// enable. A register that gets its enable first can no longer take the others.
std::unique_ptr<Vyk_FFforBasicInf> Vyk_SyncRstExpander::BuildFFPattern() {
    return FFPattern("_NoAsyncRstSetConstCe", {new Vyk_FFNoAsyncCheck, new Vyk_FFNoRstCheck, new Vyk_FFNoSetCheck,
                                               new Vyk_FFNoCstCheck, new Vyk_FFNoCeCheck});
}

Vyk_Edge_Ptr Vyk_SyncRstExpander::WalkSelector(Op::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1, bool c0) {
    return StoppingWalkSelector(mux, pin0, pin1, c1, c0);
}

Vyk_SyncSetExpander::Vyk_SyncSetExpander() : Vyk_SyncSignalExpander("SyncSetExpander") { BuildPattern(); }
Vyk_SyncSetExpander::~Vyk_SyncSetExpander() = default;

bool Vyk_SyncSetExpander::AllowMuxSplit() const { return Vyk_Param::SPLIT_MUX_SET.IsOn(); }

std::string Vyk_SyncSetExpander::EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) {
    spec.polSet = Vyk_MacroBas::POL_HIGH;
    spec.asyncControls = false;
    return Vyk_Macropipereg::NAME_SSET;
}

bool Vyk_SyncSetExpander::IsControlValue(const Vyk_Edge_Ptr& signal, Op::MuxCompact*) {
    std::string text;
    return m_useSSet && ConstMatches(signal, '1', 'X', text);
}

// FFNoRstCheck is absent on purpose of the match: a register with a synchronous reset can still
// receive a set.
std::unique_ptr<Vyk_FFforBasicInf> Vyk_SyncSetExpander::BuildFFPattern() {
    return FFPattern("_NoAsyncSetConstCe",
                     {new Vyk_FFNoAsyncCheck, new Vyk_FFNoSetCheck, new Vyk_FFNoCstCheck, new Vyk_FFNoCeCheck});
}

Vyk_Edge_Ptr Vyk_SyncSetExpander::WalkSelector(Op::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1, bool c0) {
    return StoppingWalkSelector(mux, pin0, pin1, c1, c0);
}

Vyk_SyncCstExpander::Vyk_SyncCstExpander() : Vyk_SyncSignalExpander("SyncCstExpander") { BuildPattern(); }
Vyk_SyncCstExpander::~Vyk_SyncCstExpander() = default;

// Each register is judged against its own constant: the one remembered for
// the previous register is forgotten.
Vyk_PatternErrorCode Vyk_SyncCstExpander::IsOk() {
    m_constant.clear();
    return Vyk_SyncSignalExpander::IsOk();
}

// EnableSyncPort clears the constant only when a register is rebuilt, so it is cleared here for
// the other outcomes as well.
bool Vyk_SyncCstExpander::Generate() {
    const bool done = Vyk_SyncSignalExpander::Generate();
    m_constant.clear();
    return done;
}

bool Vyk_SyncCstExpander::AllowMuxSplit() const { return Vyk_Param::SPLIT_MUX_CST.IsOn(); }

// A register that feeds a multiplier is left to the multiplier inference.
bool Vyk_SyncCstExpander::MayExtract() {
    // Both forms of multiplier are recognised, the plain operator and the macro instance. One such
    // reader is enough to refuse, and a register without an output signal is let through.
    const Vyk_Edge_Ptr q = GetRegisterOutput();
    if (!q) return true;
    for (Vyk_Port* reader : q->GetDstPorts()) {
        Vyk_Node* node = reader->GetNode();
        if (dynamic_cast<Op::Mult2*>(node)) return false;
        auto* inst = dynamic_cast<Vyk_Inst*>(node);
        if (inst && dynamic_cast<Vyk_MacroMult*>(Vyk_PatternUtils::GetMacroBase(inst))) return false;
    }
    return true;
}

std::string Vyk_SyncCstExpander::EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) {
    spec.polConstant = Vyk_MacroBas::POL_HIGH;
    spec.asyncControls = false;
    // The constant goes into the spec before it is forgotten on the next line.
    spec.constantValue = m_constant;
    m_constant.clear();
    return Vyk_Macropipereg::NAME_SCONST;
}

// The first fully defined constant met becomes the register's constant, and only equal ones count
// after it. With inputs x, "1010" and "0110", "1010" is taken and "0110" stays data. The search in
// IsOk usually sets it, and the walk then looks for the same value.
bool Vyk_SyncCstExpander::IsControlValue(const Vyk_Edge_Ptr& signal, Op::MuxCompact*) {
    std::string text;
    if (!ConstMatches(signal, '1', '0', text)) return false;
    if (m_constant.empty()) m_constant = text;
    return text == m_constant;
}

std::unique_ptr<Vyk_FFforBasicInf> Vyk_SyncCstExpander::BuildFFPattern() {
    return FFPattern("_NoAsyncConstCe", {new Vyk_FFNoAsyncCheck, new Vyk_FFNoCstCheck, new Vyk_FFNoCeCheck});
}

Vyk_Edge_Ptr Vyk_SyncCstExpander::WalkSelector(Op::MuxCompact* mux, Vyk_Port* pin0, Vyk_Port* pin1, bool c1, bool c0) {
    return StoppingWalkSelector(mux, pin0, pin1, c1, c0);
}

Vyk_SyncCeExpander::Vyk_SyncCeExpander() : Vyk_SyncSignalExpander("SyncCeExpander") { BuildPattern(); }
Vyk_SyncCeExpander::~Vyk_SyncCeExpander() = default;

// The enable condition the walk builds is the hold condition, so the pin
// is active low.
std::string Vyk_SyncCeExpander::EnableSyncPort(Vyk_MacroInstanceGen::RegisterSpec& spec) {
    spec.polEnable = Vyk_MacroBas::POL_LOW;
    return Vyk_Macropipereg::NAME_CE;
}

// A register that already has a clock enable is not matched: its pin is
// driven, and a second condition has nowhere to go.
std::unique_ptr<Vyk_FFforBasicInf> Vyk_SyncCeExpander::BuildFFPattern() { return FFPattern("", {new Vyk_FFNoCeCheck}); }

// Exactly 1000 expanded inputs are still accepted. Both IsOk and Generate ask, and on a yes
// Generate skips the walk.
bool Vyk_SyncCeExpander::IsTooComplex(Vyk_Node* inst) { return AnalyseClockEnableTree(inst) > kMaxExpandedInputs; }

// The control value of a clock enable is the register's own output fed back, directly or, behind a
// slice, inside an aggregate. The multiplexer is passed only by the search and by the test before
// a split; elsewhere it is null.
bool Vyk_SyncCeExpander::IsControlValue(const Vyk_Edge_Ptr& signal, Op::MuxCompact* mux) {
    if (!m_useCe || !signal || Vyk_FsmCeFilter::SelectsByState(mux)) return false;
    auto* aggregate = Vyk_SoleDriver<Op::Aggregate>(signal.get());
    if (!aggregate) return signal == GetRegisterOutput();
    return FeedsBack(aggregate);
}

// Through a slice, the bits the slice takes must be the register's own
// output bits, each at its own place.
bool Vyk_SyncCeExpander::FeedsBack(const Op::Aggregate* aggregate) const {
    // Without a slice an aggregate is never taken as feedback, since there are no bounds to
    // compare its bits with.
    Op::Slice* slice = GetSlice();
    const Vyk_Edge_Ptr q = GetRegisterOutput();
    if (!slice || !q || !slice->GetBasePort() || !aggregate->GetOutputPort()) return false;
    const Vyk_HdlType base = slice->GetBasePort()->GetHdlType();
    const Vyk_HdlType out = aggregate->GetOutputPort()->GetHdlType();
    const Vyk_HdlType qType = q->GetHdlType();
    const long width = q->GetHdlType().GetCardinalityStatic();
    if (base.GetArrayNbElemStatic() != out.GetArrayNbElemStatic()) return false;
    // The slice's bits from its left bound on, numbered as the base numbers
    // them.
    const Vyk_HdlRange taken = Vyk_HdlRange::Between(slice->GetLeft(), slice->GetRight());
    // Take a two-bit q, a base of 7 downto 0, a slice of 5 downto 4 and an aggregate of a two-bit
    // a, q and a four-bit b. Position 0 is index 5, base position 2, which is bit 0 of q; position
    // 1 is index 4, base position 3, bit 1 of q. Both match, so the value is held.
    for (long position = 0; position < width; ++position) {
        // Positions, not indexes: the slice's base, the aggregate's output
        // and q may each number their bits otherwise (a negative index is
        // no failure).
        const long outPosition = base.GetPositionOfIndex(taken.IndexAt(position));
        long inInput = 0;
        const int k = outPosition < 0 ? -1 : aggregate->GetInputAtPosition(outPosition, inInput);
        Vyk_Port* port = k < 0 ? nullptr : aggregate->GetInputPort(k);
        if (!port || port->GetEdge() != q.get()) return false;
        const long expected = qType.GetType() == Vyk_HdlType::ARRAY ? position : 0;
        if (inInput != expected) return false;
    }
    return width > 0;
}

// With duplicate false this only answers whether a shared multiplexer may be entered; with true it
// also gives the pin a copy of its own, so that the other readers keep the original.
bool Vyk_SyncCeExpander::ResolveFanout(Vyk_Port* pin, Op::MuxCompact* mux, bool duplicate) {
    if (!mux || !pin) return false;
    const bool useMark = s_useCeMark.IsOn();
    const bool old = s_oldFanout.IsOn();
    if (useMark && duplicate && !Vyk_CeTree::IsLoopBack(mux)) return false;
    const Vyk_Edge_Ptr s(pin->GetEdge());
    if (!s) return false;
    // Unless the old fan-out rule is on, every reader of the signal must carry the loop-back mark;
    // a single unmarked reader refuses the copy.
    bool all = true;
    for (Vyk_Port* reader : s->GetDstPorts())
        if (!reader->GetNode() || !Vyk_CeTree::FF_LOOP_BACK.IsSet(reader->GetNode())) all = false;
    const bool ok = old || all;
    if (!Vyk_Param::OLD_CLKEN_SEARCH.IsOn() && m_dupCount > kMaxDuplications) return false;
    if (!ok || !duplicate) return ok;
    // The copy reads the same selectors and inputs as the original, so multiplexers behind it gain
    // a reader and are copied in turn when the walk reaches them.
    const Vyk_Edge_Ptr copy =
        Op::MuxCompact::Create(mux->GetSelectors(), mux->GetMuxInputs(), s->GetSourceInfo(), true);
    s->DisconnectFromPort(pin);
    copy->ConnectToPort(pin);
    ++m_dupCount;
    Vyk_Node* made = Vyk_SoleDriver(copy.get());
    // The copy needs the mark too, because it is now a reader of the deeper signals and the test
    // above would refuse them without it. If some reader was unmarked, the register's tree is
    // analysed again instead.
    if (all) {
        if (const Vyk_Property* mark = Vyk_CeTree::FF_LOOP_BACK.WholeProperty(mux)) made->CopyProperty(mark);
        Vyk_CeTree::RecordCeTreeMark(made);
    } else {
        AnalyseClockEnableTree(GetRegister());
    }
    return ok;
}
