/*
 * Moves inverters out of the control pins of one register macro instance. InitPatternExpander
 * builds a pattern from the macro's ports, IsOk checks that the macro can be changed in place, and
 * Generate flips the polarity of a pin whose inverter was bound and connects the pin to the
 * inverter's input. m_ports and m_inverters are filled in the same order, so an index means the
 * same pin in both.
 */
#include "memory/vykpolarityexpander.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacronode.h"
#include "macro/vykpatutils.h"
#include "netlist/vykinst.h"

Vyk_PolarityExpander::Vyk_PolarityExpander(const Port::StringBase<char>& name)
    : Vyk_PatternRootExpander("UndefinedName") {
    SetName(Port::StringBase<char>("PolarityExpander" + name.str()));
}

Vyk_PolarityExpander::~Vyk_PolarityExpander() = default;

Vyk_PatternTreeAbst* Vyk_PolarityExpander::InitPatternExpander(Vyk_Node* node) {
    auto* inst = dynamic_cast<Vyk_Inst*>(node);
    auto* reg = inst ? dynamic_cast<Vyk_Macroff*>(Vyk_PatternUtils::GetMacroBase(inst)) : nullptr;
    if (!reg) return nullptr;
    ClearPatternRoot();
    // Clearing the base's root would leave this view pointing at the old pattern, and IsOk tests
    // it, so it is null until BuildPattern sets it.
    m_root = nullptr;
    BuildPattern(reg->GetPipeReg()->GetMacroPorts());
    return Vyk_PatternExpander::InitPatternExpander(node);
}

void Vyk_PolarityExpander::BuildPattern(const std::vector<Vyk_MacroBitPortWithPol*>& ports) {
    m_root = SetPatternRoot(std::make_unique<Vyk_BasicFFPattern>(false, "_FF", false));
    m_inverters.clear();
    m_ports = ports;
    for (Vyk_MacroBitPortWithPol* port : ports) {
        auto* inverter = new Vyk_AnaPatternNode<Vyk_HdlOperator::Not>(true, "Not" + port->GetName());
        m_inverters.push_back(inverter);
        m_root->AddChild(Vyk_PatternBus(port->GetName(), false), inverter);
    }
    m_root->SetExpander(this);
    DbgCreate();
}

Vyk_PatternErrorCode Vyk_PolarityExpander::IsOk() {
    DbgIsOk();
    auto* inst = m_root ? dynamic_cast<Vyk_Inst*>(m_root->GetNode()) : nullptr;
    if (!inst) return Vyk_PatternErrorCode(false, "No FF found");
    // Generate changes the macro object in place: it must serve this
    // instance alone.
    if (!inst->GetDefinition() || inst->GetDefinition()->GetNbInstanciatedBy() >= 2)
        return Vyk_PatternErrorCode(false, "FF is multiinstantiated");
    return Vyk_PatternErrorCode(true, "");
}

bool Vyk_PolarityExpander::Generate() {
    DbgGenerate();
    // m_root is used unchecked here, so IsOk must have accepted the candidate first.
    Vyk_MacroNode view(m_root->GetNode());
    for (size_t i = 0; i < m_ports.size() && i < m_inverters.size(); ++i) {
        auto* inverter = dynamic_cast<Vyk_HdlOperator::Not*>(m_inverters[i]->GetNode());
        Vyk_MacroBitPortWithPol* port = m_ports[i];
        const Vyk_Polarity polarity = port->GetPol();
        if (!inverter || (polarity != Vyk_MacroBas::POL_HIGH && polarity != Vyk_MacroBas::POL_LOW)) continue;
        // An active-high pin behind an inverter of a signal acts when that signal is 0; reading
        // the signal directly with POL_LOW keeps that.
        port->SetPol(polarity == Vyk_MacroBas::POL_HIGH ? Vyk_MacroBas::POL_LOW : Vyk_MacroBas::POL_HIGH);
        Vyk_Port* pin = view.SecureGetInPortByName(port->GetName(), -1);
        if (!pin) continue;
        if (Vyk_Edge* old = pin->GetEdge()) old->DisconnectFromPort(pin);
        if (Vyk_Edge_Ptr input = inverter->GetInput()) input->ConnectToPort(pin);
    }
    return true;
}
