/*
 * Collects the states and inputs of a state machine, then renders them as DOT text on request.
 * Each state holds the equation of its incoming transitions, so arrows are found from their target
 * and drawn from the source state to the owner.
 */
#include "core/vykdot.h"

#include "netlist/vykfcttreeowner.h"
#include "port/vykfile.h"

#include <vector>

namespace {

// A DOT string literal.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // A newline becomes backslash and n here, ahead of the escaping below, which would double
        // that backslash.
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The condition's text with its input ids named.
std::string ConditionText(const DomFctTree* cond, const Vyk_Dot::Id2String& names) {
    // Names are written into the leaves, so this works on a copy and leaves the caller's tree
    // unchanged.
    Vyk_FctTreePtr copy = FctTreeOwnedCopy(cond);
    std::vector<DomFctTree*> pending{copy.get()};
    while (!pending.empty()) {
        DomFctTree* node = pending.back();
        pending.pop_back();
        if (node->GetVarKind() == DomFctTree::VAR_ID) node->SetVarName(names.Name(node->GetVarId()));
        for (int i = 1; i <= node->GetNbSons(); ++i) pending.push_back(node->GetSon(i));
    }
    return FctTreeToString(copy.get());
}

std::string StateNode(int id) { return "state" + std::to_string(id); }

}  // namespace

std::string Vyk_Dot::Id2String::Name(int id) const { return "i" + std::to_string(id); }

void Vyk_Dot::FSM::AddState(int id, const Vyk_FsmEquation* equation, const std::string& label) {
    // A null equation is stored as a default-constructed one, so ToText needs no null check.
    m_states.push_back(State{id, label, equation ? *equation : Vyk_FsmEquation()});
}

void Vyk_Dot::FSM::AddInput(int id) { m_inputs.push_back(id); }

std::string Vyk_Dot::FSM::ToText(const std::string& name, const Id2String& names) const {
    std::string text = "digraph " + Quoted(name) + " {\n";
    for (const State& state : m_states) {
        const std::string label = state.label.empty() ? StateNode(state.id) : state.label;
        text += "  " + StateNode(state.id) + " [label=" + Quoted(label) + "];\n";
    }
    for (int id : m_inputs)
        text += "  input" + std::to_string(id) + " [shape=box, label=" + Quoted(names.Name(id)) + "];\n";
    for (const State& state : m_states) {
        for (int from : state.equation.GetStateIds()) {
            const DomFctTree* cond = state.equation.GetCond(from);
            // A constant 0 condition can never fire and gets no arrow; a constant 1 gets one
            // without a label. If state 2 lists state 1 under constant 1, the line is "state1 ->
            // state2;".
            if (!cond || cond->IsConst(0)) continue;
            text += "  " + StateNode(from) + " -> " + StateNode(state.id);
            if (!cond->IsConst(1)) text += " [label=" + Quoted(ConditionText(cond, names)) + "]";
            text += ";\n";
        }
    }
    return text + "}\n";
}

bool Vyk_Dot::FSM::Write(const std::string& name, const Id2String& names) const {
    Port::File file;
    // The name is used unescaped as the path stem, while ToText quotes it as the graph name.
    if (!file.open((name + ".dot").c_str(), Port::File::Write)) return false;
    return file.write(ToText(name, names));
}
