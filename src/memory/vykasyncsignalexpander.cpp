#include "memory/vykasyncsignalexpander.h"

#include "inference/vykconstis0check.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacronode.h"
#include "macro/vykmacroprint.h"
#include "macromsg/vykffprintobj.h"
#include "memory/vykregisterutil.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

#include <cstdlib>

namespace {
int s_nameCounter = 0;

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
    AggregateSameSignal(const char* suffix, Vyk_AggregateSameSignalCheck*& check)
        : Vyk_ModularHdlOp(true, std::string("_SameInput") + suffix) {
        check = new Vyk_AggregateSameSignalCheck;
        AppendCheck(check);
    }
};
}  // namespace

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
    : Vyk_PatternExpander("UndefinedName") {
    SetName(name);
    BuildPattern();
}

Vyk_ASyncSignalExpander::~Vyk_ASyncSignalExpander() { delete m_root; }

void Vyk_ASyncSignalExpander::BuildPattern() {
    m_root = new Vyk_AnaPatternNode<Vyk_HdlOperator::Dffrs>(false, "DFFRS");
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

Vyk_Edge_Ptr Vyk_ASyncSignalExpander::SkipInverterChain(const Vyk_Edge_Ptr& signal, int& polarity) {
    return VykRegisterUtil::SkipInverterChain(signal, polarity);
}

// A control serves every bit when it is the constant 0, an Aggregate of one
// one-bit signal, or itself one bit wide (the operator then applies it to
// every bit).
bool Vyk_ASyncSignalExpander::IsCommonControl(bool reset) const {
    if ((reset ? m_zeroReset : m_zeroSet)->GetNode()) return true;
    if ((reset ? m_sameReset : m_sameSet)->GetNode()) {
        const Vyk_Edge_Ptr common = (reset ? m_sameResetCheck : m_sameSetCheck)->GetCommonSignal();
        return common && common->GetWidth() == 1;
    }
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    const Vyk_Edge_Ptr control = reset ? n->GetReset() : n->GetSet();
    return !control || control->GetWidth() == 1;
}

Vyk_PatternErrorCode Vyk_ASyncSignalExpander::IsOk() {
    DbgIsOk();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    if (!n) return Vyk_PatternErrorCode(false, "No FF HdlOperator found");
    const Vyk_Edge_Ptr q = n->GetOutput();
    if (!q) return Vyk_PatternErrorCode(false, "FF is not connected");
    // Every register wider than one bit has both controls judged, whatever
    // its type: a control per bit cannot go to a one-bit port.
    if (q->GetWidth() > 1) {
        if (!IsCommonControl(false)) return Vyk_PatternErrorCode(false, "Unsupported operator on async set");
        if (!IsCommonControl(true)) return Vyk_PatternErrorCode(false, "Unsupported operator on async reset");
    }
    return Vyk_PatternErrorCode(true, "");
}

Vyk_Edge_Ptr Vyk_ASyncSignalExpander::ControlSignal(bool reset) const {
    if ((reset ? m_sameReset : m_sameSet)->GetNode())
        return (reset ? m_sameResetCheck : m_sameSetCheck)->GetCommonSignal();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    return reset ? n->GetReset() : n->GetSet();
}

bool Vyk_ASyncSignalExpander::Generate() {
    DbgGenerate();
    Vyk_HdlOperator::Dffrs* n = DffrsOf(m_root);
    Vyk_HierBlock* block = n->GetBlock();
    const Vyk_Edge_Ptr q = n->GetOutput();
    const Vyk_Edge_Ptr data = n->GetData();
    int left = 0, right = 0;
    VykRegisterUtil::MacroBounds(q.get(), left, right);

    std::string init = VykRegisterUtil::InitValueText(q.get());
    if (q->GetProperty("init", 1, false)) q->RemoveProperty("init");

    Vyk_Macro* macroBlock = block->GetGraph()->CreateBlockMacro("FF");
    auto* reg =
        new Vyk_Macroff(left, right, Vyk_MacroBas::MACRO_FF, init, macroBlock, Vyk_MacroBas::PORT_STYLE_BUS);
    int clockPolarity = Vyk_MacroBas::POL_HIGH;
    const Vyk_Edge_Ptr clock = SkipInverterChain(n->GetClock(), clockPolarity);
    const bool noReset = m_zeroReset->GetNode() != nullptr || !n->GetReset();
    const bool noSet = m_zeroSet->GetNode() != nullptr || !n->GetSet();
    const int none = Vyk_MacroBas::POL_NONE, high = Vyk_MacroBas::POL_HIGH;
    reg->GetPipeReg()->SetPipeReg(clockPolarity, none, noReset ? none : high, noSet ? none : high, none,
                                  !(noReset && noSet));
    reg->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_MacroBridge::SetExpansion(macroBlock, reg);

    const std::string former = VykRegisterUtil::RenameAside(n, "asyncoptfake%d", s_nameCounter);
    Vyk_Inst* inst = block->CreateBlockInst(VykRegisterUtil::InstanceNameOf(former), macroBlock);
    Vyk_MacroNode view(inst);
    if (Vyk_MacroBitPortWithPol* rst = reg->GetPipeReg()->GetPortRst())
        view.ConnectInPortToEdge(rst->GetName(), ControlSignal(true), false);
    if (Vyk_MacroBitPortWithPol* set = reg->GetPipeReg()->GetPortSet())
        view.ConnectInPortToEdge(set->GetName(), ControlSignal(false), false);
    n->DisconnectNodeWithoutDelete();
    view.ConnectInPortToEdge(reg->GetNameDin(), data, false);
    view.ConnectOutPortToEdge(reg->GetNameDout(), q, false);
    view.ConnectInPortToEdge(reg->GetPortClk()->GetName(), clock, false);
    VykRegisterUtil::CopyHdlInfoToPort(inst->GetInPortByName(reg->GetNameDin()), data.get());
    VykRegisterUtil::CopyHdlInfoToPort(inst->GetOutPortByName(reg->GetNameDout()), q.get());

    const Vyk_SourceInfo::Pointer src = q->GetSourceInfo();
    if (src) {
        macroBlock->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
        inst->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    }
    if (Vyk_MacroPrint* messages = Vyk_MacroPrint::GetInstance())
        messages->Add(new Vyk_FFPrintObj(0, block->GetName(), q->GetName(), std::abs(right - left) + 1));
    return true;
}
