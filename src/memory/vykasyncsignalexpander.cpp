/*
 * Matches a Dffrs together with what drives its reset and set, and builds a register macro from it
 * when both controls can be used. The constructor sets up the pattern; matching then binds its
 * nodes and runs the checks, which keep the signal found behind an Aggregate. IsOk reads those
 * bindings to accept or refuse the register, and Generate reads them again to pick the control
 * signals. Generate uses the Dffrs without a null test, so IsOk has to succeed first.
 */
#include "memory/vykasyncsignalexpander.h"

#include "inference/vykconstis0check.h"
#include "util/vykrunvalue.h"
#include "utility/macrogen/vykregisterutil.h"

namespace {
// Shared by all expanders here, so the numbers put into "asyncoptfake%d" do not restart with each
// new expander.
Vyk_RunValue<int> s_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);

// Null both for a null pattern node and for one bound to nothing or to another operator.
Vyk_HdlOperator::Dffrs* DffrsOf(Vyk_PatternTree* node) {
    return dynamic_cast<Vyk_HdlOperator::Dffrs*>(node ? node->GetNode() : nullptr);
}

class Const0Pattern : public Vyk_ModularHdlOp<Vyk_HdlOperator::Const> {
public:
    explicit Const0Pattern(const char* suffix) : Vyk_ModularHdlOp(true, std::string("_zero") + suffix) {
        AppendCheck(new Vyk_ConstIs0Check);
    }
};

class AggregateSameSignal : public Vyk_ModularHdlOp<Vyk_HdlOperator::Aggregate> {
public:
    // Hands the check back through the reference, because the expander later asks it for the
    // common signal.
    AggregateSameSignal(const char* suffix, Vyk_AggregateSameSignalCheck*& check)
        : Vyk_ModularHdlOp(true, std::string("_SameInput") + suffix) {
        check = new Vyk_AggregateSameSignalCheck;
        AppendCheck(check);
    }
};
}  // namespace

// Compares each input with input 0. For inputs a, a, b it stops at index 2 and clears m_common, so
// a failed check leaves no stale signal; a single input passes.
Vyk_PatternErrorCode Vyk_AggregateSameSignalCheck::Check(Vyk_Node*, Vyk_HdlOperator::Aggregate* aggregate) {
    m_common = aggregate->GetInput(0);
    for (int i = 1; i < aggregate->GetNbInputPorts(); ++i) {
        if (aggregate->GetInput(i) != m_common) {
            m_common.Reset();
            return Vyk_PatternErrorCode(false, "Aggregate inputs are not all the same");
        }
    }
    return Vyk_PatternErrorCode(true, "");
}

Vyk_ASyncSignalExpander::Vyk_ASyncSignalExpander(const Port::StringBase<char>& name)
    : Vyk_PatternRootExpander("UndefinedName") {
    SetName(name);
    BuildPattern();
}

Vyk_ASyncSignalExpander::~Vyk_ASyncSignalExpander() = default;

// Reset and Set each get two alternative children, a constant 0 and an Aggregate, so later code
// must test GetNode() to learn which one was bound. The two Aggregate patterns also fill in
// m_sameSetCheck and m_sameResetCheck.
void Vyk_ASyncSignalExpander::BuildPattern() {
    m_root = SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Vyk_HdlOperator::Dffrs>>(false, "DFFRS"));
    m_zeroSet = new Const0Pattern("_Set");
    m_zeroReset = new Const0Pattern("_Reset");
    m_sameSet = new AggregateSameSignal("_Set", m_sameSetCheck);
    m_sameReset = new AggregateSameSignal("_Rst", m_sameResetCheck);
    const auto conversion = Vyk_PatternBus::IN_EXTENSION_CONVERSION;
    m_root->AddChild(Vyk_PatternBus("Reset", false, conversion), m_zeroReset);
    m_root->AddChild(Vyk_PatternBus("Set", false, conversion), m_zeroSet);
    m_root->AddChild(Vyk_PatternBus("Reset", false), m_sameReset);
    m_root->AddChild(Vyk_PatternBus("Set", false), m_sameSet);
    m_root->SetExpander(this);
}

bool Vyk_ASyncSignalExpander::HandlesOpenControlPin(const Vyk_HdlOperator::Base&, const std::string&) const {
    return true;
}

Vyk_Edge_Ptr Vyk_ASyncSignalExpander::SkipInverterChain(const Vyk_Edge_Ptr& signal, Vyk_Polarity& polarity) {
    return VykRegisterUtil::SkipInverterChain(signal, polarity);
}

// A control serves every bit when it is the constant 0, an Aggregate of one
// one-bit signal, or itself one bit wide (the operator then applies it to
// every bit).
bool Vyk_ASyncSignalExpander::IsCommonControl(bool reset) const {
    if ((reset ? m_zeroReset : m_zeroSet)->GetNode()) return true;
    if ((reset ? m_sameReset : m_sameSet)->GetNode()) {
        const Vyk_Edge_Ptr common = (reset ? m_sameResetCheck : m_sameSetCheck)->GetCommonSignal();
        // Eight copies of a one-bit signal pass; two copies of a four-bit bus are refused, since
        // the common signal is still four bits wide. The null test covers an Aggregate whose
        // inputs are all null, which the check itself accepts.
        return common && common->GetHdlType().GetCardinalityStatic() == 1;
    }
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    const Vyk_Edge_Ptr control = reset ? n->GetReset() : n->GetSet();
    // A missing control never acts, so it suits every bit.
    return !control || control->GetHdlType().GetCardinalityStatic() == 1;
}

Vyk_PatternErrorCode Vyk_ASyncSignalExpander::IsOk() {
    DbgIsOk();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    if (!n) return Vyk_PatternErrorCode(false, "No FF HdlOperator found");
    const Vyk_Edge_Ptr q = n->GetOutput();
    if (!q) return Vyk_PatternErrorCode(false, "FF is not connected");
    // Every register wider than one bit has both controls judged, whatever
    // its type: a control per bit cannot go to a one-bit port.
    if (q->GetHdlType().GetCardinalityStatic() > 1) {
        // Set is judged before reset, so when both are unsuitable the message names the set. A
        // one-bit register skips both tests.
        if (!IsCommonControl(false)) return Vyk_PatternErrorCode(false, "Unsupported operator on async set");
        if (!IsCommonControl(true)) return Vyk_PatternErrorCode(false, "Unsupported operator on async reset");
    }
    return Vyk_PatternErrorCode(true, "");
}

Vyk_Edge_Ptr Vyk_ASyncSignalExpander::ControlSignal(bool reset) const {
    // Behind an Aggregate, the single repeated signal is taken in place of the bus it forms.
    if ((reset ? m_sameReset : m_sameSet)->GetNode())
        return (reset ? m_sameResetCheck : m_sameSetCheck)->GetCommonSignal();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    return reset ? n->GetReset() : n->GetSet();
}

bool Vyk_ASyncSignalExpander::Generate() {
    DbgGenerate();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    // A control tied to constant 0 counts as absent, just like an open one. With reset at 0 and
    // set driven, hasReset is false, hasSet is true, and only controls.set is filled.
    const bool noReset = m_zeroReset->GetNode() != nullptr || !n->GetReset();
    const bool noSet = m_zeroSet->GetNode() != nullptr || !n->GetSet();
    VykRegisterUtil::RegisterControls controls;
    controls.hasReset = !noReset;
    controls.hasSet = !noSet;
    if (controls.hasReset) controls.reset = ControlSignal(true);
    if (controls.hasSet) controls.set = ControlSignal(false);
    return VykRegisterUtil::BuildRegisterMacro(n, controls, "asyncoptfake%d", s_nameCounter) != nullptr;
}
