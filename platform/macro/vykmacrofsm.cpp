/*
 * Builds and edits a finite state machine whose states, inputs and outputs are records known by
 * id, and whose transitions and activations are condition trees over input ids. Edits to states,
 * transitions and activations clear a validity flag, and GetStates or GetOutputs then rebuilds the
 * equations before handing out the records. Reset handling runs in two steps:
 * ExtractResetFromEquations picks the input and the state, and RemoveResetFromFSM then strips that
 * input from the transitions. Pins follow from the pipe register and the record lists through
 * DescribePorts, and UpdatePorts carries them over to the netlist block.
 */
#include "macro/vykmacrofsm.h"

#include "boolfn/vykalgmin.h"
#include "netlist/vykedge.h"
#include "netlist/vykmacro.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {
const char* const kSource = "macro/vykmacrofsm";
const char* const kRevision = "$Revision: 1.1 $";

Vyk_AlgMin* Minimiser() {
    // A shared minimiser wins whenever one exists. Otherwise a local one is built on the first
    // such call and kept, and the instance is asked for again in case one is registered by then.
    if (Vyk_AlgMin* shared = Vyk_AlgMin::GetInstance()) return shared;
    static Vyk_AlgMin own;
    return Vyk_AlgMin::GetInstance() ? Vyk_AlgMin::GetInstance() : &own;
}

Vyk_FctTreePtr ConstTree(int value) { return Vyk_FctTreePtr(FctTreeFromConst(value)); }

// The minimised tree, or the tree with its constants folded when the
// minimiser refuses it.
Vyk_FctTreePtr Minimised(Vyk_FctTreePtr tree, int maxProductTerms, int maxInputs) {
    // Folding works on the tree in place and comes first, so a condition that is already constant
    // skips the minimiser altogether.
    FctTreeSymplifyConst(tree.get());
    if (tree->IsConst()) return tree;
    bool changed = false;
    Vyk_FctTreePtr minimised(Minimiser()->Minimize(tree.get(), maxProductTerms, maxInputs, false, changed));
    // The result owns its tree in both cases: a null from the minimiser hands the folded input
    // tree back, so callers need no null check.
    return minimised ? std::move(minimised) : std::move(tree);
}

// Whether the tree is 1 whatever its variables; false when the minimiser
// cannot tell.
bool IsTautology(const DomFctTree* tree) {
    // When the minimiser refuses, the folded tree comes back and is not the constant 1 unless
    // folding alone made it so. This is how "cannot tell" turns into false.
    Vyk_FctTreePtr result = Minimised(FctTreeOwnedCopy(tree), -1, Vyk_AlgMin::MaxInputsAtAll());
    return result->IsConst(1);
}

// A copy of the tree with the input read as a constant, constants folded.
Vyk_FctTreePtr WithInputAs(const DomFctTree* tree, int inputId, const DomFctTree* value) {
    // The substitution is done on a copy, so the caller's condition stays as it was. The value may
    // be a whole tree and not just a constant: ReplaceInputByMooreOutput passes an output's
    // condition here.
    Vyk_FctTreePtr copy = FctTreeOwnedCopy(tree);
    Vyk_FctTreePtr leaf(FctTreeFromVar(inputId));
    FctTreeReplaceVar(copy.get(), leaf.get(), value);
    FctTreeSymplifyConst(copy.get());
    return copy;
}

// Adds to the set without emptying it, so one set can gather the ids of many conditions. A null
// tree adds nothing, which lets callers pass the condition of a state that has none.
void CollectVarIds(const DomFctTree* tree, std::set<int>& ids) {
    if (!tree) return;
    for (const DomFctTree* leaf : FctTreeGetVars(tree)) {
        if (leaf->GetVarKind() == DomFctTree::VAR_ID) ids.insert(leaf->GetVarId());
    }
}

void CollectEquationVarIds(const Vyk_FsmEquation& equation, std::set<int>& ids) {
    for (int stateId : equation.GetStateIds()) CollectVarIds(equation.GetCond(stateId), ids);
}

void ReportUnreachedState(const std::string& fsmName, const std::string& stateName) {
    Port::Message("Vyk", kSource, __LINE__, kRevision)
        .Info("State <%s> of finite state machine <%s> is never reached.\n", stateName.c_str(), fsmName.c_str());
}

}  // namespace

Vyk_MacroFsm::Vyk_MacroFsm(const std::string& name, Vyk_Macro* macroBlock) : Vyk_MacroBas(macroBlock), m_name(name) {}

// Each field is copied by name here, so a new field must be added to this list or the copy
// silently starts with its default. The pipe register is duplicated, so the two machines do not
// share one. The validity flag is left out on purpose: it starts false, and the copy derives its
// own equations on first read.
Vyk_MacroFsm::Vyk_MacroFsm(const Vyk_MacroFsm& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_name(other.m_name),
      m_hierName(other.m_hierName),
      m_stateSignal(other.m_stateSignal),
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

// --- States -----------------------------------------------------------------

int Vyk_MacroFsm::AddState(const std::string& name) {
    MarkDirty();
    return m_states.Add(name)->GetId();
}

int Vyk_MacroFsm::GetStateId(const std::string& name) const {
    const FsmState* state = m_states.FindFromName(name);
    return state ? state->GetId() : -1;
}

bool Vyk_MacroFsm::AddCode(const std::string& stateName, const std::string& code) {
    FsmState* state = m_states.FindFromName(stateName);
    if (!state) return false;
    // The equations are indexed by state id and not by code, so a new code leaves them valid and
    // the flag is not cleared.
    state->SetCode(code);
    return true;
}

bool Vyk_MacroFsm::AddStateName(const std::string& displayName, const std::string& code) {
    // The lookup goes by code, so the code must be in place first. For example AddState("S1"),
    // AddCode("S1", "01") and then AddStateName("IDLE", "01") shows S1 as IDLE; with the last two
    // swapped, no state has the code "01" yet and the result is false.
    FsmState* state = m_states.FindFromCode(code);
    if (!state) return false;
    state->SetName(displayName);
    return true;
}

const StateContainer& Vyk_MacroFsm::GetStates() const {
    RefreshDerived();
    return m_states;
}

bool Vyk_MacroFsm::RemoveState(int id) {
    // An unknown id leaves the machine untouched. Past this point the state is gone, and
    // everything that refers to its id has to go with it.
    if (!m_states.Remove(id)) return false;
    // A transition left with a missing end would still feed RefreshDerived, which would put a
    // state that no longer exists into the equations of others.
    m_transitions.erase(
        std::remove_if(m_transitions.begin(), m_transitions.end(),
                       [id](const Vyk_FsmTransition& t) { return t.GetFrom() == id || t.GetTo() == id; }),
        m_transitions.end());
    for (const auto& output : m_outputs.GetRecords()) output->GetActivation().RemoveState(id);
    for (int* special : {&m_resetStateId, &m_powerUpStateId, &m_recoveryStateId}) {
        if (*special == id) *special = -1;
    }
    MarkDirty();
    return true;
}

int Vyk_MacroFsm::GetCodeLength() const {
    // A machine may have no state yet; its code length is then the one set
    // for it (the state register's width), not that of a first state.
    const FsmState* first = m_states.At(0);
    // The length is the number of characters in the code text, so a first state with code "010"
    // gives 3.
    return first ? static_cast<int>(first->GetCode().size()) : m_codeLength;
}

// --- Inputs -----------------------------------------------------------------

int Vyk_MacroFsm::AddInput(const std::string& name) {
    MarkDirty();
    return m_inputs.Add(name)->GetId();
}

int Vyk_MacroFsm::GetInputId(const std::string& name) const {
    const FsmState* input = m_inputs.FindFromName(name);
    return input ? input->GetId() : -1;
}

// --- Transitions --------------------------------------------------------------

bool Vyk_MacroFsm::AddTransition(int from, int to, const DomFctTree* cond) {
    // Both ends must already exist, so states are added before their transitions. This keeps every
    // transition added here between known states.
    if (!m_states.FindFromId(from) || !m_states.FindFromId(to)) return false;
    m_transitions.emplace_back(from, to, cond ? FctTreeOwnedCopy(cond) : ConstTree(1));
    MarkDirty();
    return true;
}

std::uint16_t Vyk_MacroFsm::GetNbTransition() const { return static_cast<std::uint16_t>(m_transitions.size()); }

// Works in two passes, joining first and minimising after, so that the minimiser sees the whole
// condition between two states. With 0->1 under a, 0->2 under b and 0->1 under c, the list becomes
// 0->1 under a or c, followed by 0->2 under b.
void Vyk_MacroFsm::MinimizeTransitions(int maxProductTerms, int maxInputs) {
    std::vector<Vyk_FsmTransition> joined;
    // Maps a (from, to) pair to an index in the joined list. An index stays right when the vector
    // grows and moves its elements; a pointer or reference kept across a push_back would not.
    std::map<std::pair<int, int>, size_t> position;
    for (Vyk_FsmTransition& transition : m_transitions) {
        const auto key = std::make_pair(transition.GetFrom(), transition.GetTo());
        const auto found = position.find(key);
        if (found == position.end()) {
            position.emplace(key, joined.size());
            joined.push_back(std::move(transition));
            continue;
        }
        Vyk_FsmTransition& first = joined[found->second];
        // Both conditions are taken out and released into the new OR tree, which becomes their
        // owner. The first transition has no condition of its own until SetCond puts the joined
        // one back.
        first.SetCond(Vyk_FctTreePtr(
            FctTreeFromBinOpTree(DomFctTree::KIND_OR, first.TakeCond().release(), transition.TakeCond().release())));
    }
    m_transitions.clear();
    for (Vyk_FsmTransition& transition : joined) {
        transition.SetCond(Minimised(transition.TakeCond(), maxProductTerms, maxInputs));
        // Tested after minimising, as a condition such as a and not a may turn out to be 0 only
        // then.
        if (!transition.IsNever()) m_transitions.push_back(std::move(transition));
    }
    MarkDirty();
}

// --- Outputs ------------------------------------------------------------------

int Vyk_MacroFsm::AddOutput(const std::string& name, bool isMealy) {
    // The type asked for is ignored when the name exists: an output first added as Moore stays
    // Moore even if it is added again with isMealy set.
    if (FsmState* existing = m_outputs.FindFromName(name)) return existing->GetId();
    MarkDirty();
    FsmState* output = m_outputs.Add(name);
    output->SetOutputType(isMealy ? FsmState::OUTPUT_MEALY : FsmState::OUTPUT_MOORE);
    return output->GetId();
}

bool Vyk_MacroFsm::IsAlreadyAddedOutput(const std::string& name) const { return m_outputs.FindFromName(name); }

bool Vyk_MacroFsm::AddOutputActivateCond(int stateId, const std::string& outputName, const DomFctTree* cond) {
    FsmState* output = m_outputs.FindFromName(outputName);
    if (!output || !m_states.FindFromId(stateId)) return false;
    // A missing condition means the output is active in that state whatever the inputs are.
    output->GetActivation().TakeCond(stateId, cond ? FctTreeOwnedCopy(cond) : ConstTree(1));
    MarkDirty();
    return true;
}

bool Vyk_MacroFsm::RemoveOutput(const std::string& name) {
    const FsmState* output = m_outputs.FindFromName(name);
    if (!output || !m_outputs.Remove(output->GetId())) return false;
    // Has to follow the removal, because DescribePorts walks the output list to decide which pins
    // there are.
    RefreshMacroPorts();
    MarkDirty();
    return true;
}

const StateContainer& Vyk_MacroFsm::GetOutputs() const {
    RefreshDerived();
    return m_outputs;
}

// --- Pipe register --------------------------------------------------------------

void Vyk_MacroFsm::SetPipeReg(const Vyk_MacropiperegWithSet& pipeReg) {
    m_pipeReg = std::make_unique<Vyk_MacropiperegWithSet>(pipeReg);
    RefreshMacroPorts();
}

// Null takes the register away. The polarities then read POL_NONE, and the control pins are no
// longer described.
void Vyk_MacroFsm::SetPipeReg(const Vyk_MacropiperegWithSet* pipeReg) {
    if (pipeReg) {
        SetPipeReg(*pipeReg);
        return;
    }
    m_pipeReg.reset();
    RefreshMacroPorts();
}

Vyk_MacroBas::Polarity Vyk_MacroFsm::GetClockPol() const { return m_pipeReg ? m_pipeReg->GetPolClk() : POL_NONE; }
Vyk_MacroBas::Polarity Vyk_MacroFsm::GetClockEnablePol() const { return m_pipeReg ? m_pipeReg->GetPolCe() : POL_NONE; }
Vyk_MacroBas::Polarity Vyk_MacroFsm::GetResetPol() const { return m_pipeReg ? m_pipeReg->GetPolCst() : POL_NONE; }
// A machine without a pipe register counts as synchronous, so GetNameRst answers with the
// synchronous pin name for it.
bool Vyk_MacroFsm::IsResetSynchronous() const { return !m_pipeReg || !m_pipeReg->IsAsyncRst(); }

// --- Reset extraction -----------------------------------------------------------

bool Vyk_MacroFsm::CanTakeResetFromEquations() const {
    // A Mealy output reads the transitions, reset ones included, and a
    // reset pin acts whatever the clock enable does: either would see a
    // difference once the reset leaves the transitions.
    if (m_resetStateId != -1 || m_states.IsEmpty() || GetClockEnablePol() != POL_NONE) return false;
    for (const auto& output : m_outputs.GetRecords()) {
        if (output->IsMealy()) return false;
    }
    return true;
}

// Fixes the input at the level and looks, for each state, for a transition that is then certain to
// be taken. With level 1, a condition "r or a" becomes 1 and counts, while "r and a" becomes a and
// does not. Each transition is tested by itself: a state going to the same target under "r and a"
// and under "r and not a" is recognised only after MinimizeTransitions has joined the two.
int Vyk_MacroFsm::StateEveryStateGoesToWhen(int inputId, int level) const {
    Vyk_FctTreePtr value = ConstTree(level);
    int target = -1;
    for (int stateId : m_states.GetIds()) {
        int found = -1;
        for (const Vyk_FsmTransition& transition : m_transitions) {
            if (transition.GetFrom() != stateId) continue;
            if (!IsTautology(WithInputAs(transition.GetCond(), inputId, value.get()).get())) continue;
            found = transition.GetTo();
            break;
        }
        // One state without a certain transition, or two states that disagree on the target, rules
        // out this input at this level.
        if (found == -1 || (target != -1 && found != target)) return -1;
        target = found;
    }
    return target;
}

// Takes the first input, in list order, that qualifies, trying the high level before the low one.
// The transitions are left as they are; RemoveResetFromFSM has to be called afterwards to take the
// reset out of them.
bool Vyk_MacroFsm::ExtractResetFromEquations() {
    if (!CanTakeResetFromEquations()) return false;
    std::set<int> readByOutputs;
    for (const auto& output : m_outputs.GetRecords()) CollectEquationVarIds(output->GetActivation(), readByOutputs);
    for (int inputId : m_inputs.GetIds()) {
        // RemoveResetFromFSM rewrites transitions and not activations, so an output reading this
        // input would go on reading it after it had lost its own input pin.
        if (readByOutputs.count(inputId)) continue;
        for (int level : {1, 0}) {
            const int target = StateEveryStateGoesToWhen(inputId, level);
            if (target == -1) continue;
            SetResetStateId(target);
            SetResetInputId(inputId);
            if (!m_pipeReg) m_pipeReg = std::make_unique<Vyk_MacropiperegWithSet>();
            // An existing pipe register keeps its other settings; only the constant pin's kind and
            // level change. An input that forces the state at level 0 gives an active-low pin.
            m_pipeReg->SetAsyncRst(false);
            m_pipeReg->SetPolCst(level ? POL_HIGH : POL_LOW);
            // Comes after the reset input id and the polarity are set, since DescribePorts needs
            // both to leave the input out and show the reset pin instead.
            RefreshMacroPorts();
            MarkDirty();
            return true;
        }
    }
    return false;
}

// Does nothing unless a reset input is recorded and still in the list. The input's record itself
// stays, and its id goes on marking it as the reset.
void Vyk_MacroFsm::RemoveResetFromFSM() {
    if (m_resetInputId == -1 || !m_inputs.FindFromId(m_resetInputId)) return;
    // The level at which the reset does nothing: 1 for an active-low pin, 0 otherwise.
    const int inactive = GetResetPol() == POL_LOW ? 1 : 0;
    Vyk_FctTreePtr value = ConstTree(inactive);
    std::vector<Vyk_FsmTransition> kept;
    for (Vyk_FsmTransition& transition : m_transitions) {
        // For an active-high reset r, a transition under r folds to 0 and is dropped below, while
        // one under "not r and a" is kept with the condition a.
        transition.SetCond(WithInputAs(transition.GetCond(), m_resetInputId, value.get()));
        if (!transition.IsNever()) kept.push_back(std::move(transition));
    }
    m_transitions = std::move(kept);
    MarkDirty();
}

std::set<int> Vyk_MacroFsm::InputsReadByConditions() const {
    std::set<int> ids;
    for (const Vyk_FsmTransition& transition : m_transitions) CollectVarIds(transition.GetCond(), ids);
    for (const auto& output : m_outputs.GetRecords()) CollectEquationVarIds(output->GetActivation(), ids);
    return ids;
}

// Follows the input pin back through its net to the one port driving it, and accepts that port
// only if it sits on the same instance. Null is the answer for an unconnected pin, a net without a
// sole driver, a driver on another node, or a Mealy output. The pin names have to match the record
// names for the lookups to work.
const FsmState* Vyk_MacroFsm::MooreOutputDriving(const Vyk_Node* instance, const std::string& inputName) const {
    const Vyk_Port* port = instance->GetInPortByName(inputName);
    const Vyk_Edge* edge = port ? port->GetEdge() : nullptr;
    const Vyk_Port* source = Vyk_SoleDriverPort(edge);
    if (!source || source->GetNode() != instance) return nullptr;
    const FsmState* output = m_outputs.FindFromName(source->GetName());
    return output && !output->IsMealy() ? output : nullptr;
}

bool Vyk_MacroFsm::ReplaceInputByMooreOutput(int inputId, const FsmState& output) {
    // The activation conditions are indexed by state, so only transitions,
    // which know their current state, can take the output's value in.
    std::set<int> readByOutputs;
    for (const auto& record : m_outputs.GetRecords()) CollectEquationVarIds(record->GetActivation(), readByOutputs);
    // Refused before any transition is touched, so false means nothing has changed. This also
    // covers an output whose own condition reads the input it drives, where the replacement would
    // bring the input back.
    if (readByOutputs.count(inputId)) return false;
    Vyk_FctTreePtr zero = ConstTree(0);
    for (Vyk_FsmTransition& transition : m_transitions) {
        // A state without an activation condition has the output at 0. If the output is active in
        // state 1 alone and drives input q, then "q and a" becomes a on transitions leaving state
        // 1 and 0 on those leaving other states.
        const DomFctTree* value = output.GetActivation().GetCond(transition.GetFrom());
        transition.SetCond(WithInputAs(transition.GetCond(), inputId, value ? value : zero.get()));
    }
    return true;
}

void Vyk_MacroFsm::RemoveLoopbackInputs(const Vyk_Node* instance) {
    if (instance) {
        for (int inputId : m_inputs.GetIds()) {
            // The reset input is exempt here and in the removal below. After RemoveResetFromFSM no
            // transition reads it, yet its record must remain for the reset input id to refer to.
            if (inputId == m_resetInputId) continue;
            const FsmState* output = MooreOutputDriving(instance, m_inputs.FindFromId(inputId)->GetName());
            if (output) ReplaceInputByMooreOutput(inputId, *output);
        }
    }
    // Gathered after the replacements, so that an input they have substituted everywhere counts as
    // unread and is removed.
    const std::set<int> read = InputsReadByConditions();
    for (int inputId : m_inputs.GetIds()) {
        if (inputId != m_resetInputId && !read.count(inputId)) m_inputs.Remove(inputId);
    }
    RefreshMacroPorts();
    MarkDirty();
}

// --- Reachability -----------------------------------------------------------------

std::vector<int> Vyk_MacroFsm::GetUnreachedStates() const {
    std::vector<int> unreached;
    // Without a starting state the search would reach nothing and report the whole machine as
    // unreached, so the answer is an empty list instead.
    if (m_resetStateId == -1 && m_powerUpStateId == -1) return unreached;
    std::map<int, std::vector<int>> successors;
    for (const Vyk_FsmTransition& transition : m_transitions) {
        if (!transition.IsNever()) successors[transition.GetFrom()].push_back(transition.GetTo());
    }
    std::set<int> reached;
    std::vector<int> pending;
    for (int start : {m_resetStateId, m_powerUpStateId}) {
        // The insert also keeps a state that is both reset and power-up state from being queued
        // twice.
        if (start != -1 && m_states.FindFromId(start) && reached.insert(start).second) pending.push_back(start);
    }
    // A state is queued only when it first enters the reached set, so loops between states end.
    // With reset state 0 and transitions 0->1, 1->0 and 2->1, states 0 and 1 are reached and 2 is
    // returned: leading to a reached state does not make a state reached.
    while (!pending.empty()) {
        const int state = pending.back();
        pending.pop_back();
        for (int next : successors[state]) {
            if (reached.insert(next).second) pending.push_back(next);
        }
    }
    for (int id : m_states.GetIds()) {
        if (!reached.count(id)) unreached.push_back(id);
    }
    return unreached;
}

int Vyk_MacroFsm::RemoveUnreachedStates() {
    const std::vector<int> unreached = GetUnreachedStates();
    if (unreached.empty()) return 0;
    // One pass over the lists for all of them: a large machine may lose
    // many states at once.
    const std::set<int> gone(unreached.begin(), unreached.end());
    m_states.Remove(gone);
    m_transitions.erase(std::remove_if(m_transitions.begin(), m_transitions.end(),
                                       [&gone](const Vyk_FsmTransition& t) {
                                           return gone.count(t.GetFrom()) || gone.count(t.GetTo());
                                       }),
                        m_transitions.end());
    // Activation conditions are stored per state inside each output, so they are cleared
    // separately from the state list.
    for (const auto& output : m_outputs.GetRecords()) {
        for (int id : unreached) output->GetActivation().RemoveState(id);
    }
    // The recovery state is not a starting point of the search, so it can be among the removed
    // states and its id must then be reset.
    for (int* special : {&m_resetStateId, &m_powerUpStateId, &m_recoveryStateId}) {
        if (gone.count(*special)) *special = -1;
    }
    MarkDirty();
    return static_cast<int>(unreached.size());
}

void Vyk_MacroFsm::ReportUnreachedStates() const {
    // The ids come from the machine's own state list, so each lookup finds a record.
    for (int id : GetUnreachedStates()) ReportUnreachedState(GetHierName(), m_states.FindFromId(id)->GetName());
}

void Vyk_MacroFsm::ReportUnreachedStates(const std::string& fsmName, const std::vector<std::string>& stateNames) {
    for (const std::string& name : stateNames) ReportUnreachedState(fsmName, name);
}

// --- Ports --------------------------------------------------------------------------

void Vyk_MacroFsm::UpdatePorts() {
    // Runs first, so that the node ports gathered below are those of the current pins. Without a
    // block there is nothing further to bring in line.
    GeneratePorts(GetPortStyle());
    Vyk_Macro* block = GetMacroBlock();
    if (!block) return;
    std::set<const Vyk_Port*> described;
    for (const Vyk_MacroPort* port : GetMacroPorts()) {
        for (const Vyk_Port* nodePort : port->GetNodePorts()) described.insert(nodePort);
    }
    // Ports are collected before they are deleted, because deleting inside the counting loop would
    // change the block's port list while it is being walked by index.
    std::vector<Vyk_Port*> stale;
    for (int i = 0; i < block->GetNbPorts(); ++i) {
        if (!described.count(block->GetPort(i))) stale.push_back(block->GetPort(i));
    }
    for (Vyk_Port* port : stale) block->DeletePortFromNode(port);
}

std::string Vyk_MacroFsm::GetNameClk() const { return Vyk_Macropipereg::NAME_CLK; }
std::string Vyk_MacroFsm::GetNameClkEn() const { return Vyk_Macropipereg::NAME_CE; }
std::string Vyk_MacroFsm::GetNameRst() const {
    // The reset pin's name depends on its kind, so switching between synchronous and asynchronous
    // reset also changes which pin name the machine uses.
    return IsResetSynchronous() ? Vyk_Macropipereg::NAME_SCONST : Vyk_Macropipereg::NAME_ACONST;
}

bool Vyk_MacroFsm::IsControlPinName(const std::string& name) {
    return name == Vyk_Macropipereg::NAME_CLK || name == Vyk_Macropipereg::NAME_CE ||
           name == Vyk_Macropipereg::NAME_SCONST || name == Vyk_Macropipereg::NAME_ACONST;
}

bool Vyk_MacroFsm::HasResetPin() const { return GetResetPol() != POL_NONE; }

void Vyk_MacroFsm::DescribePorts() {
    if (m_pipeReg) {
        // The pins are made anew under the machine's own port ids, taking just name and polarity
        // from the pipe register. A pin the register lacks is skipped.
        const std::pair<int, const Vyk_MacroBitPortWithPol*> pins[] = {{PORT_CLK, m_pipeReg->GetPortClk()},
                                                                       {PORT_CE, m_pipeReg->GetPortCe()},
                                                                       {PORT_RST, m_pipeReg->GetPortCst()}};
        for (const auto& pin : pins) {
            if (pin.second)
                AddMacroPort(new Vyk_MacroBitPortWithPol(pin.first, pin.second->GetName(), pin.second->GetPol()));
        }
    }
    for (const auto& input : m_inputs.GetRecords()) {
        // The reset input reaches the machine through the reset pin.
        if (input->GetId() == m_resetInputId && HasResetPin()) continue;
        // The id is built from the record id, not the position in the list: input 3 gets 0x10003
        // and output 3 gets 0x20003. The bases keep the two ranges apart as long as record ids
        // stay below 0x10000.
        AddInPort(PORT_INPUT_BASE + input->GetId(), input->GetName(), 1);
    }
    for (const auto& output : m_outputs.GetRecords())
        AddOutPort(PORT_OUTPUT_BASE + output->GetId(), output->GetName(), 1);
}

// --- Derived equations ----------------------------------------------------------------

void Vyk_MacroFsm::RefreshDerived() const {
    // Reading twice without a change in between costs nothing, and a series of edits is paid for
    // once, at the next read.
    if (m_derivedValid) return;
    m_derivedValid = true;
    // Groups the transitions by the state they lead to, each condition filed under the state it
    // leaves. Transitions 0->2 under a and 1->2 under b give state 2 an equation with a for state
    // 0 and b for state 1.
    std::map<int, Vyk_FsmEquation> entering;
    for (const Vyk_FsmTransition& transition : m_transitions) {
        entering[transition.GetTo()].AddCond(transition.GetFrom(), transition.GetCond());
    }
    const std::vector<int> stateIds = m_states.GetIds();
    for (const auto& state : m_states.GetRecords()) {
        // A state that no transition enters gets an empty equation, as the map creates one on
        // lookup. Moving it out is fine because each state id is looked up once here.
        state->SetEquation(std::move(entering[state->GetId()]));
        int value = 0;
        const bool constant = state->GetEquation()->IsConstant(stateIds, value);
        state->SetConstant(constant, value);
    }
    for (const auto& output : m_outputs.GetRecords()) {
        // A Mealy output's equation stays indexed by the state the machine
        // goes to, as its activation is: outputs made from the equations of
        // Mealy outputs are Mealy outputs again.
        output->SetEquation(output->GetActivation());
        int value = 0;
        // Constancy is judged over the machine's full list of states, so adding or removing a
        // state can change the result even when the activation itself stays the same.
        const bool constant = output->GetEquation()->IsConstant(stateIds, value);
        output->SetConstant(constant, value);
    }
}
