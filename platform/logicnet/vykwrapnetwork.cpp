/*
 * Builds a logic network as a growing list of nodes and answers whether an output is constant.
 * Callers make inputs and gates, tie nodes to outputs with SetDriver, then ask; the first question
 * after a change builds decision diagrams for all the outputs at once, and later questions read
 * the kept result. Nodes name their fanins by index into the list. Save and Restore work as a
 * stack over the node count and the outputs, names and substitutions.
 */
#include "logicnet/vykwrapnetwork.h"

#include "boolfn/vykbdd.h"
#include "boolfn/vykstepbudget.h"
#include "logicnet/vykscriptwords.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"

namespace LogicNet {

namespace {

Port::Message WrapMessage(int line) {
    return Port::Message("Vyk", "logicnet/vykwrapnetwork", line, "$Revision: 1.1 $");
}

}  // namespace

WrapNetwork::WrapNetwork(long stepLimit) : m_stepLimit(stepLimit) {}

WrapNetwork::~WrapNetwork() = default;

void WrapNetwork::NewNetwork() {
    m_nodes.clear();
    m_state = State();
    // Saved levels go too, so a Restore after this does nothing.
    m_saved.clear();
    Changed();
}

void WrapNetwork::Release() { NewNetwork(); }

AbcI::Output WrapNetwork::FindOutput(const std::string& name) {
    auto it = m_state.outputByName.find(name);
    return it == m_state.outputByName.end() ? AbcI::kNone : it->second;
}

AbcI::Node WrapNetwork::CreateInput(const std::string& name) {
    auto it = m_state.inputByName.find(name);
    if (it != m_state.inputByName.end()) return it->second;
    AbcI::Node node = Add(Kind::Input, AbcI::kNone, AbcI::kNone, AbcI::kNone);
    // Variables count inputs, not nodes: an input made after one input and two gates is node 3 but
    // variable 1.
    m_nodes[node].var = m_state.inputCount++;
    m_nodes[node].name = name;
    m_state.inputByName[name] = node;
    return node;
}

AbcI::Output WrapNetwork::CreateOutput(const std::string& name) {
    auto it = m_state.outputByName.find(name);
    if (it != m_state.outputByName.end()) return it->second;
    AbcI::Output output = static_cast<AbcI::Output>(m_state.outputs.size());
    // Without a driver the output reads not constant.
    m_state.outputs.push_back({name, AbcI::kNone});
    m_state.outputByName[name] = output;
    Changed();
    return output;
}

void WrapNetwork::SetDriver(AbcI::Node node, AbcI::Output output) {
    if (output < 0 || output >= static_cast<int>(m_state.outputs.size()) || !Valid(node)) return;
    m_state.outputs[output].driver = node;
    Changed();
}

AbcI::Node WrapNetwork::ConstOne() { return Add(Kind::One, AbcI::kNone, AbcI::kNone, AbcI::kNone); }
AbcI::Node WrapNetwork::ConstZero() { return Add(Kind::Zero, AbcI::kNone, AbcI::kNone, AbcI::kNone); }

AbcI::Node WrapNetwork::Mux(AbcI::Node select, AbcI::Node a, AbcI::Node b) {
    if (!Valid(select) || !Valid(a) || !Valid(b)) return AbcI::kNone;
    // The select is the first fanin, a the second and b the third; ComputeConstancy relies on this
    // order.
    return Add(Kind::Mux, select, a, b);
}

AbcI::Node WrapNetwork::And(AbcI::Node a, AbcI::Node b) {
    return Valid(a) && Valid(b) ? Add(Kind::And, a, b, AbcI::kNone) : AbcI::kNone;
}

AbcI::Node WrapNetwork::Or(AbcI::Node a, AbcI::Node b) {
    return Valid(a) && Valid(b) ? Add(Kind::Or, a, b, AbcI::kNone) : AbcI::kNone;
}

AbcI::Node WrapNetwork::Xor(AbcI::Node a, AbcI::Node b) {
    return Valid(a) && Valid(b) ? Add(Kind::Xor, a, b, AbcI::kNone) : AbcI::kNone;
}

AbcI::Node WrapNetwork::Not(AbcI::Node a) {
    return Valid(a) ? Add(Kind::Not, a, AbcI::kNone, AbcI::kNone) : AbcI::kNone;
}

// Callers check the fanins first, so a gate's fanins have lower indexes than the gate. The kept
// constancy stays good: no output reaches the new node before SetDriver or SubstituteInputs, which
// drop it.
AbcI::Node WrapNetwork::Add(Kind kind, AbcI::Node a, AbcI::Node b, AbcI::Node c) {
    m_nodes.push_back({kind, a, b, c, -1, std::string()});
    return static_cast<AbcI::Node>(m_nodes.size() - 1);
}

bool WrapNetwork::IsConstZero(AbcI::Output output) { return Constancy(output) == kZero; }
bool WrapNetwork::IsConstOne(AbcI::Output output) { return Constancy(output) == kOne; }

void WrapNetwork::Save() { m_saved.push_back({m_nodes.size(), m_state}); }

void WrapNetwork::Restore() {
    if (m_saved.empty()) return;
    // With 5 nodes at Save and 3 added since, the list is cut back to 5; indexes 5 to 7 are dead
    // and will be given to new nodes.
    m_nodes.resize(m_saved.back().nodeCount);
    m_state = std::move(m_saved.back().state);
    m_saved.pop_back();
    Changed();
}

// Adds to the substitutions in force, a later one for the same input replacing the earlier.
// Unknown names and invalid nodes are passed over. No gate is rewired: ComputeConstancy follows
// the replacement when it reaches the input.
void WrapNetwork::SubstituteInputs(const std::map<std::string, AbcI::Node>& byName) {
    for (const auto& entry : byName) {
        auto input = m_state.inputByName.find(entry.first);
        if (input == m_state.inputByName.end() || !Valid(entry.second)) continue;
        m_state.substitution[input->second] = entry.second;
    }
    Changed();
}

bool WrapNetwork::Execute(const std::string& command) {
    std::vector<std::string> words = ScriptWords(command);
    if (words.size() == 1 && words[0] == "fraig") {
        // Nothing is restructured; this only computes the constancy ahead of the questions.
        ComputeConstancy();
        return true;
    }
    if (words.size() == 2 && words[0] == "write_dot") return WriteDot(words[1]);
    WrapMessage(__LINE__).Error("Logic-network wrapper: command [%s] is not known; nothing was run.\n",
                                command.c_str());
    return false;
}

int WrapNetwork::Constancy(AbcI::Output output) {
    if (output < 0 || output >= static_cast<int>(m_state.outputs.size())) return kNotConst;
    // Changed() empties the list, so a size unlike that of the outputs means the answers are out
    // of date.
    if (m_constancy.size() != m_state.outputs.size()) ComputeConstancy();
    return m_constancy[output];
}

// Diagrams of every output under the substitutions in force. Nodes are
// evaluated with an explicit stack (cones may be deep). An input that is
// substituted takes its replacement's function; a substitution that leads
// back to the input itself leaves that input free.
void WrapNetwork::ComputeConstancy() {
    // Filled first, so an output that is skipped or refused below already reads not constant, and
    // the full-sized list is not computed again until something changes.
    m_constancy.assign(m_state.outputs.size(), kNotConst);
    if (!bfun::BddManager::Ensure() || !bfun::BddManager::EnsureVars(m_state.inputCount)) return;
    std::vector<bfun::CuBdd> value(m_nodes.size());
    std::vector<char> state(m_nodes.size(), 0);  // 0 new, 1 open, 2 done
    // One budget per output: the functions of nodes already done are kept
    // for the next outputs and not paid again.
    bfun::StepBudget budget(m_stepLimit);
    auto substituted = [this](AbcI::Node node) {
        auto it = m_state.substitution.find(node);
        return it == m_state.substitution.end() ? AbcI::kNone : it->second;
    };
    for (size_t o = 0; o < m_state.outputs.size(); ++o) {
        AbcI::Node root = m_state.outputs[o].driver;
        if (!Valid(root)) continue;
        budget.Renew();
        bool refused = false;
        std::vector<AbcI::Node> stack{root};
        while (!stack.empty() && !refused) {
            AbcI::Node n = stack.back();
            // A node with two readers can be stacked twice. With x at 0, Not(x) at 1 and And(0, 1)
            // at 2, the stack grows to 2, 0, 1, 0; the top 0 is finished first and the lower copy
            // is dropped here.
            if (state[n] == 2) {
                stack.pop_back();
                continue;
            }
            const NodeRec& rec = m_nodes[n];
            std::vector<AbcI::Node> children;
            AbcI::Node replacement = rec.kind == Kind::Input ? substituted(n) : AbcI::kNone;
            if (replacement != AbcI::kNone && state[replacement] != 1) children.push_back(replacement);
            for (AbcI::Node child : {rec.a, rec.b, rec.c})
                if (child != AbcI::kNone) children.push_back(child);
            if (state[n] == 0) {
                if (!budget.Charge()) {
                    refused = true;
                    break;
                }
                state[n] = 1;
                for (AbcI::Node child : children)
                    if (state[child] == 0) stack.push_back(child);
                continue;
            }
            stack.pop_back();
            state[n] = 2;
            switch (rec.kind) {
            case Kind::Zero: value[n] = bfun::CuBdd::zero(); break;
            case Kind::One: value[n] = bfun::CuBdd::one(); break;
            case Kind::Input:
                value[n] = replacement != AbcI::kNone && state[replacement] == 2 ? value[replacement]
                                                                                 : bfun::CuBdd::var(rec.var);
                break;
            case Kind::And: value[n] = budget.And(value[rec.a], value[rec.b]); break;
            case Kind::Or: value[n] = budget.Or(value[rec.a], value[rec.b]); break;
            case Kind::Xor: value[n] = budget.Xor(value[rec.a], value[rec.b]); break;
            case Kind::Not: value[n] = budget.Not(value[rec.a]); break;
            // Ite takes the value for select 1 first, so rec.c comes before rec.b.
            case Kind::Mux: value[n] = budget.Ite(value[rec.a], value[rec.c], value[rec.b]); break;
            }
            // A null diagram ends this output as a refused charge does, before another node is
            // built from it.
            if (value[n].isNull()) refused = true;
        }
        // Nodes left open would be taken on their next visit as having their children ready, so
        // all marks are cleared. Functions finished for earlier outputs go too, and are charged
        // again if needed.
        if (refused) {
            // Start afresh for the next output; this one reads "not constant".
            value.assign(m_nodes.size(), bfun::CuBdd());
            state.assign(m_nodes.size(), 0);
            continue;
        }
        // And(x, Not(x)) comes out as the zero diagram and gives kZero; an output that is just x
        // matches neither test and keeps kNotConst.
        if (value[root].isZero()) m_constancy[o] = kZero;
        else if (value[root].isOne()) m_constancy[o] = kOne;
    }
}

bool WrapNetwork::WriteDot(const std::string& file) const {
    Port::File out;
    if (!out.open(file.c_str(), Port::File::Write)) {
        WrapMessage(__LINE__).Error("Logic-network wrapper: cannot write [%s].\n", file.c_str());
        return false;
    }
    // Indexed by Kind, so the order must follow the enum; the input's entry is blank because its
    // name is used.
    static const char* const kLabels[] = {"0", "1", "", "AND", "OR", "XOR", "NOT", "MUX"};
    out.write("digraph network {\n");
    for (size_t n = 0; n < m_nodes.size(); ++n) {
        const NodeRec& rec = m_nodes[n];
        std::string label = rec.kind == Kind::Input ? rec.name : kLabels[static_cast<int>(rec.kind)];
        std::string quoted;
        for (char c : label) {
            // Quotes and backslashes would otherwise end or alter the quoted label: a"b is written
            // a\"b.
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        out.printf("  n%zu [label=\"%s\"];\n", n, quoted.c_str());
        if (rec.a != AbcI::kNone) out.printf("  n%d -> n%zu;\n", rec.a, n);
        if (rec.b != AbcI::kNone) out.printf("  n%d -> n%zu;\n", rec.b, n);
        if (rec.c != AbcI::kNone) out.printf("  n%d -> n%zu;\n", rec.c, n);
    }
    for (const auto& entry : m_state.substitution)
        out.printf("  n%d -> n%d [style=dashed];\n", entry.second, entry.first);
    // Outputs have their own numbering; the prefix o keeps output 0 apart from node 0.
    for (size_t o = 0; o < m_state.outputs.size(); ++o) {
        std::string quoted;
        for (char c : m_state.outputs[o].name) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        out.printf("  o%zu [shape=box,label=\"%s\"];\n", o, quoted.c_str());
        if (m_state.outputs[o].driver != AbcI::kNone) out.printf("  n%d -> o%zu;\n", m_state.outputs[o].driver, o);
    }
    out.write("}\n");
    return true;
}

}  // namespace LogicNet
