#include "equivalence/vykevalfsm.h"

#include "equivalence/vykevalbits.h"
#include "macro/vykmacrofsm.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace VykEval {
namespace {
namespace B = VykEvalBits;

// [active] for one control value.
char ActiveLevel(char value, Vyk_Polarity polarity) {
    if (!B::IsKnown(value)) return 'X';
    return polarity == Vyk_MacroBas::POL_LOW ? B::Not(value) : value;
}

// The states the machine may be in, by list position.
using StateSet = std::vector<bool>;

StateSet Union(StateSet a, const StateSet& b) {
    for (size_t i = 0; i < a.size(); ++i) a[i] = a[i] || b[i];
    return a;
}

// [unknowns] A condition's value (three-valued) from the inputs' values,
// walked without recursion.
char EvaluateCondition(const DomFctTree* tree, const std::map<int, char>& inputs) {
    if (!tree) return 'X';
    std::map<const DomFctTree*, char> value;
    std::vector<std::pair<const DomFctTree*, bool>> pending{{tree, false}};
    while (!pending.empty()) {
        const auto [node, sonsDone] = pending.back();
        pending.pop_back();
        if (!sonsDone && node->GetNbSons() > 0) {
            pending.push_back({node, true});
            for (int i = 1; i <= node->GetNbSons(); ++i) pending.push_back({node->GetSon(i), false});
            continue;
        }
        std::vector<char> sons;
        for (int i = 1; i <= node->GetNbSons(); ++i) sons.push_back(value[node->GetSon(i)]);
        char result = 'X';
        switch (node->GetType()) {
        case DomFctTree::KIND_CONST: result = node->GetValue() ? '1' : '0'; break;
        case DomFctTree::KIND_LEAF:
            if (sons.size() == 1) {
                result = sons[0];
            } else {
                const auto found = inputs.find(node->GetVarId());
                result = found == inputs.end() ? 'X' : found->second;
            }
            break;
        case DomFctTree::KIND_NOT: result = sons.size() == 1 ? B::Not(sons[0]) : 'X'; break;
        case DomFctTree::KIND_AND:
            result = '1';
            for (char son : sons) result = B::And(result, son);
            break;
        case DomFctTree::KIND_OR:
            result = '0';
            for (char son : sons) result = B::Or(result, son);
            break;
        case DomFctTree::KIND_XOR:
            result = '0';
            for (char son : sons) result = B::Xor(result, son);
            break;
        case DomFctTree::KIND_MUX:
            if (sons.size() == 3)
                result = sons[0] == '1' ? sons[1] : sons[0] == '0' ? sons[2] : B::Merge(sons[1], sons[2]);
            break;
        default: break;
        }
        value[node] = result;
    }
    return value[tree];
}

// The input ids a condition reads, walked without recursion.
void CollectInputIds(const DomFctTree* tree, std::set<int>& ids) {
    std::vector<const DomFctTree*> pending{tree};
    while (!pending.empty()) {
        const DomFctTree* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->GetType() == DomFctTree::KIND_LEAF && node->GetNbSons() == 0) ids.insert(node->GetVarId());
        for (int i = 1; i <= node->GetNbSons(); ++i) pending.push_back(node->GetSon(i));
    }
}

// [unknowns] The machine follows [fsm.next] for every value the unknown
// inputs may take: the conditions are resolved together, for each value
// of the unknown inputs they read, rather than each on its own (two
// conditions that are unknown alone may never hold at once). Beyond this
// many unknown inputs the conditions are read three-valued, which may
// only know less.
const size_t kMaxResolvedInputs = 10;

// The unknown inputs the trees read; more than kMaxResolvedInputs means
// too many to resolve.
std::vector<int> UnknownInputs(const std::vector<const DomFctTree*>& trees, const std::map<int, char>& inputs) {
    std::set<int> read;
    for (const DomFctTree* tree : trees) CollectInputIds(tree, read);
    std::vector<int> unknown;
    for (int id : read) {
        const auto found = inputs.find(id);
        if (found == inputs.end() || !B::IsKnown(found->second)) unknown.push_back(id);
    }
    return unknown;
}

// The inputs with the unknown ones set by the bits of value.
std::map<int, char> Resolved(std::map<int, char> inputs, const std::vector<int>& unknown, unsigned value) {
    for (size_t i = 0; i < unknown.size(); ++i) inputs[unknown[i]] = (value >> i) & 1u ? '1' : '0';
    return inputs;
}

// Every resolution of the unknown inputs the trees read (the inputs as
// they are when there are too many).
std::vector<std::map<int, char>> Resolutions(const std::vector<const DomFctTree*>& trees,
                                             const std::map<int, char>& inputs) {
    const std::vector<int> unknown = UnknownInputs(trees, inputs);
    if (unknown.size() > kMaxResolvedInputs) return {inputs};
    std::vector<std::map<int, char>> all;
    for (unsigned value = 0; value < (1u << unknown.size()); ++value) all.push_back(Resolved(inputs, unknown, value));
    return all;
}

// [fsm.codes] Codes, display names and attributes are not read: the
// machine's function is its states, transitions, activations and pins.
class FsmCell : public Cell {
public:
    FsmCell(const Vyk_MacroFsm& fsm, const MacroPinResolver& pinOf, std::string& note) {
        ReadStates(fsm);
        ReadPins(fsm, pinOf);
        ReadTransitions(fsm);
        ReadOutputs(fsm, pinOf);
        m_state = StateOf(fsm.GetPowerUpStateId());
        if (m_positions.empty()) note = "state machine without states";
        // The outputs follow the inputs with the gates; only an
        // asynchronous reset changes the state in a turn.
        settlesWithGates = !m_outputs.empty();
        actsInTurns = m_async && m_reset >= 0;
    }

    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        m_last = m_state;
        // [fsm.reset] An asynchronous reset holds the reset state without
        // an edge.
        if (m_async && m_reset >= 0)
            m_last = Forced(m_last, ActiveLevel(in.Bit(static_cast<size_t>(m_reset)), m_resetPol));
        Show(m_last, in, out);
    }
    void Pass(const PinValues& in, std::vector<std::string>& out) const override { Show(m_state, in, out); }
    std::vector<size_t> PassPins() const override {
        std::vector<size_t> pins;
        for (const auto& input : m_inputPins) pins.push_back(static_cast<size_t>(input.second));
        return pins;
    }
    uint64_t HiddenState() const override {
        std::string states;
        for (bool member : m_state) states += member ? '1' : '0';
        return B::Digest(states, 0x46534dULL);
    }
    void Commit() override { m_state = m_last; }
    void CommitMerged() override { m_state = Union(m_state, m_last); }

    // [fsm.clock] [fsm.enable] [fsm.reset]
    bool Sample(const PinValues& before, const PinValues& now) override {
        if (m_clock < 0) return false;
        const char clock = now.Bit(static_cast<size_t>(m_clock));
        const int edge = EdgeOf(m_seen, clock, m_clockPol);
        m_seen = clock;
        if (edge == 0) return false;
        StateSet next = Next(m_state, InputValues(before));
        const char enable = m_enable < 0 ? '1' : ActiveLevel(before.Bit(static_cast<size_t>(m_enable)), m_enablePol);
        next = enable == '1' ? next : enable == '0' ? m_state : Union(m_state, next);
        // An asynchronous reset as it stood before the edge holds the
        // machine too, also when the edge itself releases it.
        if (m_reset >= 0) next = Forced(next, ActiveLevel(before.Bit(static_cast<size_t>(m_reset)), m_resetPol));
        m_pending = edge == 1 ? next : Union(m_state, next);
        return true;
    }
    void ApplySample() override { m_state = m_pending; }
    void ApplySampleMerged() override { m_state = Union(m_state, m_pending); }
    std::vector<size_t> ClockPins() const override {
        if (m_clock < 0) return {};
        return {static_cast<size_t>(m_clock)};
    }
    // [fsm.powerup] [fsm.reset] "Any state" to start in or to reset to is
    // one state in a resolved run.
    void Resolve(Resolver& resolver) override {
        m_state = OneOf(m_state, resolver);
        m_resetState = OneOf(m_resetState, resolver);
    }

private:
    struct Transition {
        size_t to;
        Vyk_FctTreePtr cond;
    };
    struct Output {
        bool mealy = false;
        // By state position: the activation condition (null: never).
        std::vector<Vyk_FctTreePtr> active;
    };

    void ReadStates(const Vyk_MacroFsm& fsm) {
        const StateContainer& states = fsm.GetStates();
        for (int i = 0; i < states.Size(); ++i) m_positions[states.At(i)->GetId()] = static_cast<size_t>(i);
        m_resetState = StateOf(fsm.GetResetStateId());
        m_safe = fsm.IsSafeImplementation() && m_positions.count(fsm.GetRecoveryStateId());
        m_recovery = StateOf(fsm.GetRecoveryStateId());
    }

    // [fsm.pins]
    void ReadPins(const Vyk_MacroFsm& fsm, const MacroPinResolver& pinOf) {
        const auto pin = [&](int id) -> int {
            const Vyk_MacroPort* port = fsm.GetMacroPort(id);
            if (!port) return -1;
            inputs.push_back(pinOf(id, port->GetName(), 1));
            return static_cast<int>(inputs.size()) - 1;
        };
        m_clock = pin(Vyk_MacroFsm::PORT_CLK);
        m_clockPol = fsm.GetClockPol();
        m_enable = pin(Vyk_MacroFsm::PORT_CE);
        m_enablePol = fsm.GetClockEnablePol();
        m_reset = pin(Vyk_MacroFsm::PORT_RST);
        m_resetPol = fsm.GetResetPol();
        m_async = !fsm.IsResetSynchronous();
        for (const auto& input : fsm.GetInputs().GetRecords()) {
            const int index = pin(Vyk_MacroFsm::PORT_INPUT_BASE + input->GetId());
            if (index >= 0) m_inputPins.emplace_back(input->GetId(), index);
        }
        const int resetInput = fsm.GetResetInputId();
        if (m_reset >= 0 && resetInput != -1) m_inputPins.emplace_back(resetInput, m_reset);
    }

    void ReadTransitions(const Vyk_MacroFsm& fsm) {
        m_transitions.resize(m_positions.size());
        for (const Vyk_FsmTransition& t : fsm.GetTransitions()) {
            if (!m_positions.count(t.GetFrom()) || !m_positions.count(t.GetTo())) continue;
            m_transitions[m_positions[t.GetFrom()]].push_back({m_positions[t.GetTo()], FctTreeOwnedCopy(t.GetCond())});
        }
    }

    void ReadOutputs(const Vyk_MacroFsm& fsm, const MacroPinResolver& pinOf) {
        for (const auto& record : fsm.GetOutputs().GetRecords()) {
            const Vyk_MacroPort* port = fsm.GetMacroPort(Vyk_MacroFsm::PORT_OUTPUT_BASE + record->GetId());
            if (!port) continue;
            Output output;
            output.mealy = record->IsMealy();
            output.active.resize(m_positions.size());
            for (const auto& entry : m_positions)
                output.active[entry.second] = FctTreeOwnedCopy(record->GetActivation().GetCond(entry.first));
            m_outputs.push_back(std::move(output));
            outputs.push_back(pinOf(port->GetId(), port->GetName(), 1));
        }
    }

    // [fsm.powerup] A state id as a set: none (-1) may be any state.
    StateSet StateOf(int id) const {
        StateSet set(m_positions.size(), id == -1 || !m_positions.count(id));
        if (id != -1 && m_positions.count(id)) set[m_positions.at(id)] = true;
        return set;
    }
    StateSet Any() const { return StateSet(m_positions.size(), true); }
    static StateSet OneOf(const StateSet& states, Resolver& resolver) {
        std::vector<size_t> members;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s]) members.push_back(s);
        if (members.size() < 2) return states;
        size_t choice = 0;
        if (!resolver.Pick(members.size(), choice)) return states;
        StateSet one(states.size(), false);
        one[members[choice]] = true;
        return one;
    }

    StateSet Forced(const StateSet& value, char active) const {
        if (active == '1') return m_resetState;
        if (active == '0') return value;
        return Union(value, m_resetState);
    }

    // [fsm.moore] [fsm.mealy] The outputs in the states, from the inputs.
    void Show(const StateSet& states, const PinValues& in, std::vector<std::string>& out) const {
        const std::map<int, char> inputs = InputValues(in);
        for (size_t i = 0; i < m_outputs.size(); ++i) {
            const Output& output = m_outputs[i];
            out[i] =
                std::string(1, output.mealy ? MealyValue(output, states, inputs) : OutputValue(output, states, inputs));
        }
    }

    std::map<int, char> InputValues(const PinValues& in) const {
        std::map<int, char> values;
        for (const auto& input : m_inputPins) values[input.first] = in.Bit(static_cast<size_t>(input.second));
        return values;
    }

    std::vector<const DomFctTree*> Conditions(size_t state) const {
        std::vector<const DomFctTree*> trees;
        for (const Transition& t : m_transitions[state]) trees.push_back(t.cond.get());
        return trees;
    }

    // [fsm.next] The states the machine may go to from one state, over
    // every value of the unknown inputs.
    StateSet NextFrom(size_t state, const std::map<int, char>& inputs) const {
        StateSet next(m_positions.size(), false);
        for (const auto& resolved : Resolutions(Conditions(state), inputs))
            next = Union(next, NextFromResolved(state, resolved));
        return next;
    }

    // The states the machine may go to from one state, each condition read
    // three-valued.
    StateSet NextFromResolved(size_t state, const std::map<int, char>& inputs) const {
        StateSet targets(m_positions.size(), false);
        int sure = -1;
        bool several = false;
        size_t possible = 0;
        for (const Transition& t : m_transitions[state]) {
            const char holds = EvaluateCondition(t.cond.get(), inputs);
            if (holds == '0') continue;
            if (!targets[t.to]) ++possible;
            targets[t.to] = true;
            if (holds != '1') continue;
            several = several || (sure != -1 && sure != static_cast<int>(t.to));
            sure = static_cast<int>(t.to);
        }
        if (several || possible > 1) return Any();
        if (sure == -1) return Union(targets, m_safe ? m_recovery : Any());
        return targets;
    }

    StateSet Next(const StateSet& current, const std::map<int, char>& inputs) const {
        StateSet next(m_positions.size(), false);
        for (size_t s = 0; s < current.size(); ++s) {
            if (current[s]) next = Union(next, NextFrom(s, inputs));
        }
        return next;
    }

    static char Merged(char value, char here) { return value == 0 ? here : B::Merge(value, here); }

    // An activation condition over every value of the unknown inputs.
    char ActivationValue(const Output& output, size_t state, const std::map<int, char>& inputs) const {
        const DomFctTree* active = output.active[state].get();
        if (!active) return '0';
        char value = 0;
        for (const auto& resolved : Resolutions({active}, inputs))
            value = Merged(value, EvaluateCondition(active, resolved));
        return value;
    }

    // [fsm.moore] The output over every state of the set.
    char OutputValue(const Output& output, const StateSet& states, const std::map<int, char>& inputs) const {
        char value = 0;
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s]) value = Merged(value, ActivationValue(output, s, inputs));
        return value == 0 ? 'X' : value;
    }

    // [fsm.mealy] The output of the state each current state goes to, the
    // inputs resolved once for both: the state and the activation read
    // the same values.
    char MealyValue(const Output& output, const StateSet& current, const std::map<int, char>& inputs) const {
        char value = 0;
        for (size_t s = 0; s < current.size(); ++s) {
            if (!current[s]) continue;
            std::vector<const DomFctTree*> trees = Conditions(s);
            for (const Vyk_FctTreePtr& active : output.active) trees.push_back(active.get());
            for (const auto& resolved : Resolutions(trees, inputs)) {
                const StateSet next = NextFromResolved(s, resolved);
                for (size_t t = 0; t < next.size(); ++t)
                    if (next[t]) value = Merged(value, ActivationValue(output, t, resolved));
            }
        }
        return value == 0 ? 'X' : value;
    }

    std::map<int, size_t> m_positions;
    std::vector<std::vector<Transition>> m_transitions;  // by state position
    std::vector<Output> m_outputs;
    std::vector<std::pair<int, int>> m_inputPins;  // input id, input pin
    StateSet m_resetState, m_recovery, m_state, m_last, m_pending;
    bool m_safe = false;
    bool m_async = false;
    int m_clock = -1, m_enable = -1, m_reset = -1;
    Vyk_Polarity m_clockPol = Vyk_MacroBas::POL_NONE, m_enablePol = Vyk_MacroBas::POL_NONE,
                 m_resetPol = Vyk_MacroBas::POL_NONE;
    char m_seen = 'X';
};

}  // namespace

std::unique_ptr<Cell> MakeFsmCell(const Vyk_MacroFsm& fsm, const MacroPinResolver& pinOf, std::string& note) {
    return std::make_unique<FsmCell>(fsm, pinOf, note);
}

}  // namespace VykEval
