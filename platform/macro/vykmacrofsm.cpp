#include "macro/vykmacrofsm.h"

Vyk_MacroFsm::Vyk_MacroFsm(const std::string& name, Vyk_Macro* macroBlock) : Vyk_MacroBas(macroBlock), m_name(name) {}

Vyk_MacroFsm::Vyk_MacroFsm(const Vyk_MacroFsm& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_name(other.m_name),
      m_hierName(other.m_hierName),
      m_states(other.m_states),
      m_inputs(other.m_inputs),
      m_outputs(other.m_outputs),
      m_transitions(other.m_transitions),
      m_codeLength(other.m_codeLength),
      m_resetStateId(other.m_resetStateId),
      m_powerUpStateId(other.m_powerUpStateId),
      m_recoveryStateId(other.m_recoveryStateId),
      m_safe(other.m_safe),
      m_style(other.m_style),
      m_ffType(other.m_ffType),
      m_codingMethod(other.m_codingMethod),
      m_codingMethodName(other.m_codingMethodName),
      m_optLevel(other.m_optLevel),
      m_pipeReg(other.m_pipeReg ? std::make_unique<Vyk_MacropiperegWithSet>(*other.m_pipeReg) : nullptr),
      m_resetInputId(other.m_resetInputId) {
    RefreshMacroPorts();
}

Vyk_MacroFsm::~Vyk_MacroFsm() = default;

const std::string& Vyk_MacroFsm::GetHierName() const { return m_hierName.empty() ? m_name : m_hierName; }

int Vyk_MacroFsm::AddState(const std::string& name) {
    MarkDirty();
    return m_states.Add(name)->GetId();
}

int Vyk_MacroFsm::GetStateId(const std::string& name) const {
    const FsmState* state = m_states.FindFromName(name);
    return state ? state->GetId() : -1;
}

bool Vyk_MacroFsm::AddCode(const std::string&, const std::string&) { return false; }
bool Vyk_MacroFsm::AddStateName(const std::string&, const std::string&) { return false; }

const StateContainer& Vyk_MacroFsm::GetStates() const {
    RefreshDerived();
    return m_states;
}

bool Vyk_MacroFsm::RemoveState(int) { return false; }

int Vyk_MacroFsm::GetCodeLength() const {
    const FsmState* first = m_states.At(0);
    return first ? static_cast<int>(first->GetCode().size()) : m_codeLength;
}

int Vyk_MacroFsm::AddInput(const std::string& name) {
    MarkDirty();
    return m_inputs.Add(name)->GetId();
}

int Vyk_MacroFsm::GetInputId(const std::string& name) const {
    const FsmState* input = m_inputs.FindFromName(name);
    return input ? input->GetId() : -1;
}

bool Vyk_MacroFsm::RemoveInput(int) { return false; }

bool Vyk_MacroFsm::AddTransition(int, int, const DomFctTree*) { return false; }

std::uint16_t Vyk_MacroFsm::GetNbTransition() const { return static_cast<std::uint16_t>(m_transitions.size()); }

void Vyk_MacroFsm::MinimizeTransitions(int, int) {}

int Vyk_MacroFsm::AddOutput(const std::string& name, bool isMealy) {
    MarkDirty();
    FsmState* output = m_outputs.Add(name);
    output->SetOutputType(isMealy ? FsmState::OUTPUT_MEALY : FsmState::OUTPUT_MOORE);
    return output->GetId();
}

bool Vyk_MacroFsm::IsAlreadyAddedOutput(const std::string& name) const { return m_outputs.FindFromName(name); }

bool Vyk_MacroFsm::AddOutputActivateCond(int, const std::string&, const DomFctTree*) { return false; }

bool Vyk_MacroFsm::RemoveOutput(const std::string&) { return false; }

const StateContainer& Vyk_MacroFsm::GetOutputs() const {
    RefreshDerived();
    return m_outputs;
}

void Vyk_MacroFsm::SetPipeReg(const Vyk_MacropiperegWithSet& pipeReg) {
    m_pipeReg = std::make_unique<Vyk_MacropiperegWithSet>(pipeReg);
    RefreshMacroPorts();
}

void Vyk_MacroFsm::SetPipeReg(const Vyk_MacropiperegWithSet* pipeReg) {
    if (pipeReg) {
        SetPipeReg(*pipeReg);
        return;
    }
    m_pipeReg.reset();
    RefreshMacroPorts();
}

int Vyk_MacroFsm::GetClockPol() const { return m_pipeReg ? m_pipeReg->GetPolClk() : POL_NONE; }
int Vyk_MacroFsm::GetClockEnablePol() const { return m_pipeReg ? m_pipeReg->GetPolCe() : POL_NONE; }
int Vyk_MacroFsm::GetResetPol() const { return m_pipeReg ? m_pipeReg->GetPolCst() : POL_NONE; }
bool Vyk_MacroFsm::IsResetSynchronous() const { return !m_pipeReg || !m_pipeReg->IsAsyncRst(); }

bool Vyk_MacroFsm::ExtractResetFromEquations() { return false; }
void Vyk_MacroFsm::RemoveResetFromFSM() {}
void Vyk_MacroFsm::RemoveLoopbackInputs(const Vyk_Node*) {}

std::vector<int> Vyk_MacroFsm::GetUnreachedStates() const { return {}; }
int Vyk_MacroFsm::RemoveUnreachedStates() { return 0; }
void Vyk_MacroFsm::ReportUnreachedStates() const {}

void Vyk_MacroFsm::UpdatePorts() { GeneratePorts(GetPortStyle()); }

std::string Vyk_MacroFsm::GetNameClk() const { return Vyk_Macropipereg::NAME_CLK; }
std::string Vyk_MacroFsm::GetNameClkEn() const { return Vyk_Macropipereg::NAME_CE; }
std::string Vyk_MacroFsm::GetNameRst() const {
    return IsResetSynchronous() ? Vyk_Macropipereg::NAME_SCONST : Vyk_Macropipereg::NAME_ACONST;
}

void Vyk_MacroFsm::DescribePorts() {}

void Vyk_MacroFsm::RefreshDerived() const { m_derivedValid = true; }
