/*
 * Converts a state machine between its netlist arguments and a Vyk_MacroFsm. Build reads the
 * states, inputs and outputs first, because transitions, activations and special states refer to
 * them by list position; the vectors filled by those first steps turn positions into ids or names.
 * Describe goes the other way, turning ids back into positions and leaving out many values that
 * equal a default. Reading gives up by throwing Vyk_TextFailure through Fail, whereas Describe
 * returns false with a reason when a condition cannot be written.
 */
#include "netlisttext/vyktextfsm.h"

#include "macro/vykmacrofsm.h"
#include "netlisttext/vyktextfsmcondition.h"
#include "netlisttext/vyktextlexer.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

// Being noreturn, it lets callers use a value right after a failed check without a return of their
// own.
[[noreturn]] void Fail(const Vyk_TextLocation& loc, const std::string& message) { throw Vyk_TextFailure(loc, message); }

// A list position written in an item; `what` names the list.
int Position(const std::string& text, int count, const Vyk_TextLocation& loc, const std::string& what) {
    // Blanks are dropped first, so "0 -> 1" gives the same positions as "0->1".
    std::string digits;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    }
    // Seven digits at most keep std::stoi from overflowing. A sign is not a digit, so "-1" fails
    // here and the result is never negative.
    if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
        Fail(loc, "'" + text + "' is not a position in the " + what + " list");
    const int position = std::stoi(digits);
    // Positions count from 0: in a list of 3 entries, 2 is the last one accepted.
    if (position >= count)
        Fail(loc, what + " " + digits + " is past the end of the " + what + " list (" + std::to_string(count) + ")");
    return position;
}

// -1 stays none; anything else is a position of the list.
int OptionalPosition(int value, const std::vector<int>& ids, const Vyk_TextLocation& loc, const std::string& what) {
    // Unlike Position, this takes a number already parsed and returns the id, not the position.
    // With ids {4, 7}, 1 gives 7, -1 gives -1, and both 2 and -2 fail.
    if (value == -1) return -1;
    if (value < 0 || value >= static_cast<int>(ids.size()))
        Fail(loc, what + " " + std::to_string(value) + " is not a position of the list (" + std::to_string(ids.size()) +
                      " entries)");
    return ids[static_cast<size_t>(value)];
}

// "HEAD: CONDITION" split at the first ':'.
std::pair<std::string, std::string> SplitCondition(const Vyk_TextValue& item) {
    // Only the first ':' splits, so a later one stays in the condition. "0->1: 1" gives "0->1" and
    // " 1", the leading blank included.
    const size_t colon = item.text.find(':');
    if (colon == std::string::npos) Fail(item.loc, "'" + item.text + "' has no ':' before its condition");
    return {item.text.substr(0, colon), item.text.substr(colon + 1)};
}

// Fills ids so that ids[i] is the id of the i-th listed state. The later steps index it with
// positions from the text, so it must keep the order of the list.
void ReadStates(const Vyk_TextFsm::Arguments& a, Vyk_MacroFsm& fsm, std::vector<int>& ids) {
    std::set<std::string> seen;
    for (const Vyk_TextValue* state : a.states) {
        if (!seen.insert(state->text).second) Fail(state->loc, "state \"" + state->text + "\" is listed twice");
        ids.push_back(fsm.AddState(state->text));
    }
    const std::pair<const std::vector<const Vyk_TextValue*>*, const char*> lists[] = {{&a.codes, "codes"},
                                                                                      {&a.stateNames, "state_names"}};
    // Both lists are optional, but one that is present needs an entry for each state, since
    // entries are matched by position. The loops below index ids without a check of their own and
    // rely on this.
    for (const auto& list : lists) {
        if (!list.first->empty() && list.first->size() != ids.size())
            Fail(a.loc, std::string(list.second) + " lists " + std::to_string(list.first->size()) + " entries for " +
                            std::to_string(ids.size()) + " states");
    }
    for (size_t i = 0; i < a.codes.size(); ++i) fsm.GetStates().FindFromId(ids[i])->SetCode(a.codes[i]->text);
    for (size_t i = 0; i < a.stateNames.size(); ++i) fsm.GetStates().FindFromId(ids[i])->SetName(a.stateNames[i]->text);
}

void ReadInputsAndOutputs(const Vyk_TextFsm::Arguments& a, Vyk_MacroFsm& fsm, std::vector<int>& inputIds,
                          std::vector<std::string>& outputNames) {
    // Every input and output is a pin named after it: a name shared with a
    // control pin or with another input or output would make two pins one.
    const auto checkPinName = [](const Vyk_TextValue* item, const char* what) {
        if (Vyk_MacroFsm::IsControlPinName(item->text))
            Fail(item->loc, std::string(what) + " \"" + item->text + "\" has the name of a control pin");
    };
    // The set first collects the inputs, is copied to inputs for the clash test, and is then
    // emptied to find repeated outputs.
    std::set<std::string> seen;
    for (const Vyk_TextValue* input : a.inputs) {
        checkPinName(input, "input");
        if (!seen.insert(input->text).second) Fail(input->loc, "input \"" + input->text + "\" is listed twice");
        inputIds.push_back(fsm.AddInput(input->text));
    }
    const std::set<std::string> inputs = seen;
    std::map<std::string, bool> mealy;
    for (const Vyk_TextValue* name : a.mealy) mealy[name->text] = true;
    seen.clear();
    for (const Vyk_TextValue* output : a.outputs) {
        checkPinName(output, "output");
        if (inputs.count(output->text)) Fail(output->loc, "output \"" + output->text + "\" is also an input");
        if (!seen.insert(output->text).second) Fail(output->loc, "output \"" + output->text + "\" is listed twice");
        // Erasing does two jobs: it tells whether this output is listed in mealy, and it leaves in
        // the map only names that match no output. With outputs a, b and mealy b, c, output b is
        // added as mealy and c is left over.
        fsm.AddOutput(output->text, mealy.erase(output->text) != 0);
        outputNames.push_back(output->text);
    }
    // Walks the list rather than the map so that the error carries the place of the first
    // unmatched name in the text.
    for (const Vyk_TextValue* name : a.mealy) {
        if (mealy.count(name->text)) Fail(name->loc, "mealy names \"" + name->text + "\", which is not an output");
    }
}

void ReadTransitions(const Vyk_TextFsm::Arguments& a, Vyk_MacroFsm& fsm, const std::vector<int>& stateIds,
                     const std::vector<int>& inputIds) {
    const int nbStates = static_cast<int>(stateIds.size());
    for (const Vyk_TextValue* item : a.transitions) {
        const auto parts = SplitCondition(*item);
        // The arrow is searched only in the part before the ':', so nothing in the condition can
        // be taken for it. In "0->2: 1" it is found at 1, giving "0" for from and "2" for to.
        const size_t arrow = parts.first.find("->");
        if (arrow == std::string::npos) Fail(item->loc, "a transition is \"FROM->TO: CONDITION\"");
        const int from = Position(parts.first.substr(0, arrow), nbStates, item->loc, "state");
        const int to = Position(parts.first.substr(arrow + 2), nbStates, item->loc, "state");
        Vyk_FctTreePtr cond = Vyk_TextFsmCondition::Read(parts.second, inputIds, item->loc);
        fsm.AddTransition(stateIds[static_cast<size_t>(from)], stateIds[static_cast<size_t>(to)], cond.get());
    }
}

void ReadActivations(const Vyk_TextFsm::Arguments& a, Vyk_MacroFsm& fsm, const std::vector<int>& stateIds,
                     const std::vector<int>& inputIds, const std::vector<std::string>& outputNames) {
    for (const Vyk_TextValue* item : a.activations) {
        const auto parts = SplitCondition(*item);
        // In "1@0: 1" the output at position 1 is activated in the state at position 0; the output
        // comes first in the text.
        const size_t at = parts.first.find('@');
        if (at == std::string::npos) Fail(item->loc, "an activation is \"OUTPUT@STATE: CONDITION\"");
        const int output =
            Position(parts.first.substr(0, at), static_cast<int>(outputNames.size()), item->loc, "output");
        const int state = Position(parts.first.substr(at + 1), static_cast<int>(stateIds.size()), item->loc, "state");
        Vyk_FctTreePtr cond = Vyk_TextFsmCondition::Read(parts.second, inputIds, item->loc);
        // The state is passed by id but the output by name, which is why ReadInputsAndOutputs
        // collects names for outputs and ids for inputs.
        fsm.AddOutputActivateCond(stateIds[static_cast<size_t>(state)], outputNames[static_cast<size_t>(output)],
                                  cond.get());
    }
}

void ReadAttributes(const Vyk_TextFsm::Arguments& a, Vyk_MacroFsm& fsm, const std::vector<int>& stateIds,
                    const std::vector<int>& inputIds) {
    fsm.SetCodeLength(a.width);
    // An empty name leaves whatever the constructor set.
    if (!a.hierName.empty()) fsm.SetHierName(a.hierName);
    if (!a.signal.empty()) fsm.SetStateSignalName(a.signal);
    // These four take positions in the text and are stored as ids, so the id vectors must be
    // complete by now. The three states look in stateIds, the reset input in inputIds.
    fsm.SetResetStateId(OptionalPosition(a.resetState, stateIds, a.loc, "reset_state"));
    fsm.SetPowerUpStateId(OptionalPosition(a.powerUpState, stateIds, a.loc, "powerup_state"));
    fsm.SetRecoveryStateId(OptionalPosition(a.recoveryState, stateIds, a.loc, "recovery_state"));
    fsm.SetResetInputId(OptionalPosition(a.resetInput, inputIds, a.loc, "reset_input"));
    fsm.SetSafeImplementation(a.safe);
    fsm.SetStyle(a.style);
    fsm.SetFFType(a.ffType);
    fsm.SetCodingMethod(a.coding);
    fsm.SetCodingMethodName(a.codingName);
    fsm.SetOptLevel(a.optLevel);
    // Without a pipe the machine gets no SetPipeReg call, so nothing may be added below this line
    // that every machine needs.
    if (!a.hasPipe) return;
    Vyk_MacropiperegWithSet pipe;
    // Here pipeClr and pipeSet come before rst, unlike the order in which
    // DescribePipeAndAttributes writes them.
    pipe.SetPipeReg(a.clk, a.ce, a.pipeClr, a.pipeSet, a.rst, a.async);
    fsm.SetPipeReg(pipe);
}

// --- Writing ------------------------------------------------------------------

std::string IntText(int value) { return std::to_string(value); }
// Polarities are written by their codes.
std::string IntText(Vyk_Polarity polarity) { return IntText(static_cast<int>(polarity)); }

// The inverse of the id vectors used in reading: records with ids 4 and 7 give 4 -> 0 and 7 -> 1.
// Ids need not match positions, so they must go through this map before being written.
std::map<int, int> Positions(const StateContainer& records) {
    std::map<int, int> positions;
    for (int i = 0; i < records.Size(); ++i) positions[records.At(i)->GetId()] = i;
    return positions;
}

void DescribeStates(const Vyk_MacroFsm& fsm, Args& out) {
    std::vector<std::string> keys, codes, names;
    bool codesDiffer = false, namesDiffer = false;
    for (const auto& state : fsm.GetStates().GetRecords()) {
        keys.push_back(state->GetKey());
        codes.push_back(state->GetCode());
        names.push_back(state->GetName());
        // One state that differs from its key is enough to write the whole list, because
        // ReadStates wants an entry for each state. With keys A, B and codes A, 01, both codes are
        // written.
        codesDiffer = codesDiffer || state->GetCode() != state->GetKey();
        namesDiffer = namesDiffer || state->GetName() != state->GetKey();
    }
    if (!keys.empty()) out.emplace_back("states", Vyk_TextLexer::QuoteList(keys));
    if (codesDiffer) out.emplace_back("codes", Vyk_TextLexer::QuoteList(codes));
    if (namesDiffer) out.emplace_back("state_names", Vyk_TextLexer::QuoteList(names));
}

// The order written here gives the positions that conditions, activations and reset_input refer
// to.
void DescribeInputsAndOutputs(const Vyk_MacroFsm& fsm, Args& out) {
    std::vector<std::string> inputs, outputs, mealy;
    for (const auto& input : fsm.GetInputs().GetRecords()) inputs.push_back(input->GetName());
    for (const auto& output : fsm.GetOutputs().GetRecords()) {
        outputs.push_back(output->GetKey());
        if (output->IsMealy()) mealy.push_back(output->GetKey());
    }
    if (!inputs.empty()) out.emplace_back("inputs", Vyk_TextLexer::QuoteList(inputs));
    if (!outputs.empty()) out.emplace_back("outputs", Vyk_TextLexer::QuoteList(outputs));
    if (!mealy.empty()) out.emplace_back("mealy", Vyk_TextLexer::QuoteList(mealy));
}

// Returns false as soon as a condition cannot be written, and then adds neither list to out.
bool DescribeConditions(const Vyk_MacroFsm& fsm, Args& out, std::string* reason) {
    const std::map<int, int> states = Positions(fsm.GetStates());
    const std::map<int, int> inputs = Positions(fsm.GetInputs());
    std::vector<std::string> transitions, activations;
    for (const Vyk_FsmTransition& t : fsm.GetTransitions()) {
        std::string cond;
        if (!Vyk_TextFsmCondition::Write(t.GetCond(), inputs, &cond, reason)) return false;
        // With the positions 4 -> 0 and 7 -> 1, a transition from id 7 to id 4 is written "1->0: "
        // and its condition. Each id must belong to a listed state, as at() throws
        // std::out_of_range otherwise.
        transitions.push_back(IntText(states.at(t.GetFrom())) + "->" + IntText(states.at(t.GetTo())) + ": " + cond);
    }
    const StateContainer& outputs = fsm.GetOutputs();
    for (int i = 0; i < outputs.Size(); ++i) {
        // Each output gives one entry for every state its activation lists, so an output active in
        // two states appears twice.
        const Vyk_FsmEquation& activation = outputs.At(i)->GetActivation();
        for (int stateId : activation.GetStateIds()) {
            std::string cond;
            if (!Vyk_TextFsmCondition::Write(activation.GetCond(stateId), inputs, &cond, reason)) return false;
            activations.push_back(IntText(i) + "@" + IntText(states.at(stateId)) + ": " + cond);
        }
    }
    if (!transitions.empty()) out.emplace_back("transitions", Vyk_TextLexer::QuoteList(transitions));
    if (!activations.empty()) out.emplace_back("activations", Vyk_TextLexer::QuoteList(activations));
    return true;
}

void DescribeSpecialStates(const Vyk_MacroFsm& fsm, Args& out) {
    const std::map<int, int> states = Positions(fsm.GetStates());
    const std::map<int, int> inputs = Positions(fsm.GetInputs());
    const std::pair<const char*, int> specials[] = {{"reset_state", fsm.GetResetStateId()},
                                                    {"powerup_state", fsm.GetPowerUpStateId()},
                                                    {"recovery_state", fsm.GetRecoveryStateId()}};
    for (const auto& special : specials) {
        // An id that matches no state, such as -1 for none, is not found and its argument is left
        // out.
        const auto found = states.find(special.second);
        if (found != states.end()) out.emplace_back(special.first, IntText(found->second));
    }
    const auto resetInput = inputs.find(fsm.GetResetInputId());
    if (resetInput != inputs.end()) out.emplace_back("reset_input", IntText(resetInput->second));
    if (fsm.IsSafeImplementation()) out.emplace_back("safe", "true");
}

void DescribePipeAndAttributes(const Vyk_MacroFsm& fsm, Args& out) {
    // A null pipe writes none of these arguments. With a pipe, clk, ce, rst and async are written
    // whatever their value, while pipe_clr and pipe_set appear only when their polarity is not
    // POL_NONE.
    if (const Vyk_MacropiperegWithSet* pipe = fsm.GetPipeReg()) {
        // The names do not line up with the getters: rst is written from GetPolCst, and pipe_clr
        // further down from GetPolRst.
        out.insert(out.end(), {{"clk", IntText(pipe->GetPolClk())},
                               {"ce", IntText(pipe->GetPolCe())},
                               {"rst", IntText(pipe->GetPolCst())},
                               {"async", pipe->IsAsyncRst() ? "true" : "false"}});
        if (pipe->GetPolRst() != Vyk_MacroBas::POL_NONE) out.emplace_back("pipe_clr", IntText(pipe->GetPolRst()));
        if (pipe->GetPolSet() != Vyk_MacroBas::POL_NONE) out.emplace_back("pipe_set", IntText(pipe->GetPolSet()));
    }
    // Each value equal to the one tested here is left out, so the reader has to assume the same
    // value when the argument is absent, for instance "D" for ff_type and 1 for opt_level.
    if (fsm.GetStyle() != Vyk_MacroFsm::STYLE_AUTO) out.emplace_back("style", IntText(fsm.GetStyle()));
    if (fsm.GetFFType() != "D") out.emplace_back("ff_type", Vyk_TextLexer::Quote(fsm.GetFFType()));
    if (fsm.GetCodingMethod() != 0) out.emplace_back("coding", IntText(fsm.GetCodingMethod()));
    if (!fsm.GetCodingMethodName().empty())
        out.emplace_back("coding_name", Vyk_TextLexer::Quote(fsm.GetCodingMethodName()));
    if (fsm.GetOptLevel() != 1) out.emplace_back("opt_level", IntText(fsm.GetOptLevel()));
}

}  // namespace

// Holds every name that Describe can write; a new argument has to be added in both places. The
// list is built on the first call and shared by later ones.
const std::vector<std::string>& Vyk_TextFsm::ArgumentNames() {
    static const std::vector<std::string> names = {
        "name",           "hier_name",   "signal", "width",       "states",      "codes",       "state_names",
        "inputs",         "outputs",     "mealy",  "transitions", "activations", "reset_state", "powerup_state",
        "recovery_state", "reset_input", "safe",   "clk",         "ce",          "rst",         "async",
        "pipe_clr",       "pipe_set",    "style",  "ff_type",     "coding",      "coding_name", "opt_level"};
    return names;
}

Vyk_MacroFsm* Vyk_TextFsm::Build(const Arguments& a, Vyk_Macro* macroBlock) {
    // Each input and output is a port of the macro block; a hostile text
    // must not make millions of them.
    const size_t kMaxEntries = 65536;
    // Inputs and outputs share one limit, while states have their own: 40000 inputs with 30000
    // outputs make 70000 and fail. The test comes before the machine is created.
    if (a.states.size() > kMaxEntries || a.inputs.size() + a.outputs.size() > kMaxEntries)
        Fail(a.loc, "the state machine lists more than " + std::to_string(kMaxEntries) + " states or pins");
    // Any step below may throw; the unique_ptr then deletes the half built machine. The caller
    // gets the pointer only through release, once all steps have passed.
    std::unique_ptr<Vyk_MacroFsm> fsm(new Vyk_MacroFsm(a.name, macroBlock));
    std::vector<int> stateIds, inputIds;
    std::vector<std::string> outputNames;
    // The first two steps fill the vectors that the last three read, so they must run first.
    ReadStates(a, *fsm, stateIds);
    ReadInputsAndOutputs(a, *fsm, inputIds, outputNames);
    ReadTransitions(a, *fsm, stateIds, inputIds);
    ReadActivations(a, *fsm, stateIds, inputIds, outputNames);
    ReadAttributes(a, *fsm, stateIds, inputIds);
    return fsm.release();
}

bool Vyk_TextFsm::Describe(const Vyk_MacroFsm& fsm, Args& out, std::string* reason) {
    // The assignment drops whatever out held before. If a condition fails later, out keeps the
    // arguments gathered so far, so it is complete only when the result is true.
    out = {{"name", Vyk_TextLexer::Quote(fsm.GetFsmName())}};
    // Left out when it equals the name, which pairs with ReadAttributes skipping an empty
    // hier_name.
    if (fsm.GetHierName() != fsm.GetFsmName()) out.emplace_back("hier_name", Vyk_TextLexer::Quote(fsm.GetHierName()));
    if (!fsm.GetStateSignalName().empty()) out.emplace_back("signal", Vyk_TextLexer::Quote(fsm.GetStateSignalName()));
    if (fsm.GetCodeLength() != 0) out.emplace_back("width", IntText(fsm.GetCodeLength()));
    DescribeStates(fsm, out);
    DescribeInputsAndOutputs(fsm, out);
    if (!DescribeConditions(fsm, out, reason)) return false;
    DescribeSpecialStates(fsm, out);
    DescribePipeAndAttributes(fsm, out);
    return true;
}
