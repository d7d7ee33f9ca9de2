/*
 * Builds the transitions one state at a time by evaluating the register's input logic with that
 * state's code put in. The register controls are taken first and leave a remaining condition, with
 * which the next-state tree is then walked. Branches add their selection to the condition on the
 * way down, and a leaf gives the target state. State comparisons and state bits become constants
 * for the state at hand, so the condition trees are left with inputs. The states must be in the
 * machine before BuildTransitions, which lists them once at its start.
 */
#include "sequential/fsm/vykfsmtransitionbuilder.h"

#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "sequential/fsm/vykfsmcondtree.h"
#include "sequential/fsm/vykfsmnodeclass.h"
#include "sequential/fsm/vykfsmstatecollector.h"
#include "sequential/fsm/vykfsmstatecondition.h"

#include <map>
#include <set>

namespace Op = Vyk_HdlOperator;
using NodeClass = Vyk_FsmNodeClass;

void Vyk_FsmTransitionBuilder::BuildTransitions(Vyk_Edge* nextState) {
    std::vector<std::pair<int, std::string>> states;
    // Ids and codes are copied first, so the loop below does not run over the machine's own
    // records while transitions are added to it.
    for (const auto& state : m_fsm->GetStates().GetRecords()) states.emplace_back(state->GetId(), state->GetCode());
    for (const auto& state : states) {
        // Constant 1: no control has acted yet. Without control inputs the tree gets this
        // condition unchanged.
        Vyk_FctTreePtr remaining = Vyk_FsmCond::Const(1);
        AddControlTransitions(state.first, state.second, remaining);
        BuildStateTransitions(state.first, state.second, nextState, std::move(remaining));
    }
    // Runs once after the last state, since several leaves can add conditions for the same pair of
    // states.
    m_fsm->MinimizeTransitions(m_candidate.maxProductTerms, m_candidate.maxInputs);
}

// The first control of the list wins; the next-state tree is reached only
// while no control acts.
void Vyk_FsmTransitionBuilder::AddControlTransitions(int state, const std::string& code, Vyk_FctTreePtr& remaining) {
    // With an active-high clear c followed by an active-high set s, the clear transition takes c,
    // the set transition takes s and not c, and the tree is left with not c and not s.
    for (const Vyk_FsmCandidate::ControlInput& entry : m_candidate.controlInputs) {
        Vyk_Port* port = m_candidate.RegisterInput(entry.first);
        Vyk_FctTreePtr c = EvaluateCondition(port ? port->GetEdge() : nullptr, code);
        // A clock enable names when the register may change, so the stay
        // transition is taken while it is inactive.
        const bool isEnable = entry.first == m_candidate.reg->GetNameClkEn();
        // For an active-high enable e the stay condition is not e, so the tree is inverted below;
        // for another polarity it is e itself.
        const bool stayWhileHigh = isEnable && m_candidate.reg->GetPolClkEn() != Vyk_MacroBas::POL_HIGH;
        const bool actsWhileLow = !isEnable && IsActiveLow(entry.first);
        if ((isEnable && !stayWhileHigh) || actsWhileLow) c = Vyk_FsmCond::Invert(std::move(c));
        // An empty target is the clock enable's entry and leads back to the same state.
        const int target = entry.second.empty() ? state : m_fsm->GetStateId(entry.second);
        // Both trees are copied because And takes over its arguments and the next step still needs
        // them: remaining and c are used up only when the new remaining condition is made.
        Vyk_FctTreePtr taken = Vyk_FsmCond::And(Vyk_FsmCond::Copy(remaining.get()), Vyk_FsmCond::Copy(c.get()));
        m_fsm->AddTransition(state, target, taken.get());
        remaining = Vyk_FsmCond::And(std::move(remaining), Vyk_FsmCond::Invert(std::move(c)));
    }
}

bool Vyk_FsmTransitionBuilder::IsActiveLow(const std::string& portName) const {
    const Vyk_Macroff* reg = m_candidate.reg;
    // Only POL_LOW inverts a control; another polarity reads as active high.
    if (portName == reg->GetNameSSet()) return reg->GetPolSSet() == Vyk_MacroBas::POL_LOW;
    if (portName == reg->GetNameSConst()) return reg->GetPolSConst() == Vyk_MacroBas::POL_LOW;
    if (portName == reg->GetNameSClear()) return reg->GetPolSClear() == Vyk_MacroBas::POL_LOW;
    return false;
}

void Vyk_FsmTransitionBuilder::BuildStateTransitions(int state, const std::string& code, Vyk_Edge* signal,
                                                     Vyk_FctTreePtr cond) {
    // A work item pairs a signal with the condition under which the register loads it. An explicit
    // stack replaces recursion, so deep multiplexer trees do not use up the call stack.
    std::vector<Work> pending;
    pending.push_back(Work{signal, std::move(cond)});
    while (!pending.empty()) {
        Work work = std::move(pending.back());
        pending.pop_back();
        // The state signal gets no driver here, so it goes to AddLeafTransition as a stay
        // transition instead of being followed further.
        Vyk_Node* driver = work.signal == m_candidate.StateSignal() ? nullptr : Vyk_SoleDriver(work.signal);
        std::vector<Work> branches;
        switch (NodeClass::Classify(driver)) {
        case NodeClass::MUX: ExpandMux(driver, code, work, branches); break;
        case NodeClass::ENCODER: ExpandEncoder(driver, code, work, branches); break;
        default: AddLeafTransition(state, code, work); break;
        }
        // Last first, so that the first branch is walked first.
        for (auto branch = branches.rbegin(); branch != branches.rend(); ++branch)
            pending.push_back(std::move(*branch));
    }
}

// Data inputs reading the same signal form one group, whose condition is
// the or of their selector codes; groups go in the order of their names.
void Vyk_FsmTransitionBuilder::ExpandMux(const Vyk_Node* mux, const std::string& code, Work& work,
                                         std::vector<Work>& branches) {
    const int n = NodeClass::NbSelectors(mux);
    std::vector<Vyk_FctTreePtr> bits;  // bit k of an input number is selector n - 1 - k
    for (int k = 0; k < n; ++k)
        bits.push_back(EvaluateCondition(NodeClass::SelectorPort(mux, n - 1 - k)->GetEdge(), code));
    // Keyed by name and not by pointer, so the order of the transitions is the same from run to
    // run. Data inputs without a signal join no group.
    std::map<std::string, std::vector<int>> groups;
    std::map<std::string, Vyk_Edge*> signals;
    for (int i = 0; i < NodeClass::NbDataInputs(mux); ++i) {
        Vyk_Edge* data = NodeClass::DataInputPort(mux, i)->GetEdge();
        if (!data) continue;
        groups[data->GetName()].push_back(i);
        signals[data->GetName()] = data;
    }
    bool stop = false;
    // Input numbers exclude one another, so once a group's selection is constant 1 no other group
    // can be chosen and the loop stops.
    for (auto group = groups.begin(); group != groups.end() && !stop; ++group) {
        std::vector<Vyk_FctTreePtr> products;
        for (int i : group->second) {
            std::vector<Vyk_FctTreePtr> literals;
            // With two selectors, input 2 (binary 10) negates bits[0], which is selector 1, and
            // copies bits[1], which is selector 0: the product is selector 0 and not selector 1.
            for (int k = 0; k < n; ++k)
                literals.push_back((i >> k) & 1 ? Vyk_FsmCond::Copy(bits[static_cast<size_t>(k)].get())
                                                : Vyk_FsmCond::Negation(bits[static_cast<size_t>(k)].get()));
            products.push_back(Vyk_FsmCond::And(std::move(literals)));
        }
        // If inputs 0 and 1 of a two-selector multiplexer read the same signal, the or of their
        // products reduces to not selector 0.
        Vyk_FctTreePtr selection = Vyk_FsmCond::Minimize(Vyk_FsmCond::Or(std::move(products)),
                                                         m_candidate.maxProductTerms, m_candidate.maxInputs);
        AddBranch(signals[group->first], work.cond, std::move(selection), branches, stop);
    }
}

// The first selector that holds wins. The last input of a priority
// encoder is taken when no earlier selector holds, whatever its own.
void Vyk_FsmTransitionBuilder::ExpandEncoder(const Vyk_Node* encoder, const std::string& code, Work& work,
                                             std::vector<Work>& branches) {
    const auto* op = Op::KindCast<const Op::Encoder>(encoder);
    const int c = NodeClass::NbSelectors(encoder);
    std::vector<Vyk_FctTreePtr> selectors;
    for (int i = 0; i < c; ++i) {
        // For a priority encoder with three selectors the selections are s0, then s1 and not s0,
        // then not s0 and not s1; the third selector itself is not evaluated.
        const bool fallThrough = op->IsPriorityEncoder() && i == c - 1;
        selectors.push_back(fallThrough ? Vyk_FsmCond::Const(1)
                                        : EvaluateCondition(NodeClass::SelectorPort(encoder, i)->GetEdge(), code));
    }
    for (int i = 0; i < c && i < NodeClass::NbDataInputs(encoder); ++i) {
        std::vector<Vyk_FctTreePtr> terms;
        terms.push_back(Vyk_FsmCond::Copy(selectors[static_cast<size_t>(i)].get()));
        for (int j = 0; j < i; ++j) terms.push_back(Vyk_FsmCond::Negation(selectors[static_cast<size_t>(j)].get()));
        Vyk_FctTreePtr selection = Vyk_FsmCond::Minimize(Vyk_FsmCond::And(std::move(terms)),
                                                         m_candidate.maxProductTerms, m_candidate.maxInputs);
        // The flag is local to each turn and does not end the loop. After a selector that is
        // constant 1, the later selections contain its negation, a constant 0.
        bool stop = false;
        AddBranch(NodeClass::DataInputPort(encoder, i)->GetEdge(), work.cond, std::move(selection), branches, stop);
    }
}

void Vyk_FsmTransitionBuilder::AddBranch(Vyk_Edge* signal, const Vyk_FctTreePtr& cond, Vyk_FctTreePtr selection,
                                         std::vector<Work>& branches, bool& stop) {
    if (!signal) return;
    if (Vyk_FsmCond::IsConst(selection.get(), 1)) {
        // The condition is copied because the sibling branches start from it too.
        branches.push_back(Work{signal, Vyk_FsmCond::Copy(cond.get())});
        stop = true;
    } else if (Vyk_FsmCond::IsConst(selection.get(), 0)) {
        // A selection that cannot hold still gives a branch, with constant 0 as its whole
        // condition, so the walk reaches its leaves as well.
        branches.push_back(Work{signal, std::move(selection)});
    } else {
        branches.push_back(Work{signal, Vyk_FsmCond::And(Vyk_FsmCond::Copy(cond.get()), std::move(selection))});
    }
}

void Vyk_FsmTransitionBuilder::AddLeafTransition(int state, const std::string& code, Work& work) {
    // The register loading its own value is a stay transition. The other leaves are constants and
    // aggregates; a signal of another kind adds no transition.
    if (work.signal == m_candidate.StateSignal()) {
        m_fsm->AddTransition(state, state, work.cond.get());
        return;
    }
    Vyk_Node* driver = Vyk_SoleDriver(work.signal);
    if (NodeClass::Classify(driver) == NodeClass::CONSTANT) {
        const std::string text = NodeClass::ConstText(Op::KindCast<Op::Const>(driver));
        // A constant with an unknown bit names no single state, so it gives no transition.
        if (text.find('X') == std::string::npos) m_fsm->AddTransition(state, m_fsm->GetStateId(text), work.cond.get());
        return;
    }
    if (NodeClass::Classify(driver) != NodeClass::AGGREGATE) return;
    Vyk_Edge* variable = nullptr;
    const std::string pattern = Vyk_FsmStateCollector::AggregatePattern(Op::KindCast<Op::Aggregate>(driver), &variable);
    // With only constant inputs the pattern is already the complete code.
    if (!variable) {
        m_fsm->AddTransition(state, m_fsm->GetStateId(pattern), work.cond.get());
        return;
    }
    // For the pattern "0A1B" with variable x, x leads to "0110" and not x to "0011". The codes are
    // formed as in the state collector, which is what lets GetStateId find them.
    Vyk_FctTreePtr value = EvaluateCondition(variable, code);
    Vyk_FctTreePtr whenOne = Vyk_FsmCond::And(Vyk_FsmCond::Copy(work.cond.get()), Vyk_FsmCond::Copy(value.get()));
    m_fsm->AddTransition(state, m_fsm->GetStateId(Vyk_FsmStateCollector::PatternCode(pattern, '1', '0')),
                         whenOne.get());
    // Inverting uses up the value, so this condition has to come after the copy made for whenOne.
    Vyk_FctTreePtr whenZero =
        Vyk_FsmCond::And(Vyk_FsmCond::Copy(work.cond.get()), Vyk_FsmCond::Invert(std::move(value)));
    m_fsm->AddTransition(state, m_fsm->GetStateId(Vyk_FsmStateCollector::PatternCode(pattern, '0', '1')),
                         whenZero.get());
}

Vyk_FctTreePtr Vyk_FsmTransitionBuilder::Variable(Vyk_Edge* signal) {
    if (!signal) return Vyk_FsmCond::Const(0);
    const std::string name = m_candidate.PinName(signal);
    // Looked up first, so a signal read in several conditions keeps one id; it is added only when
    // the input list does not have it yet.
    int id = m_fsm->GetInputId(name);
    if (id < 0) id = m_fsm->AddInput(name);
    return Vyk_FsmCond::Var(id);
}

// A leaf of a condition: a constant or an input, inverted as the chain of
// inverters above it says; or a conjunction (isAnd), whose inputs terms
// gets and which the caller inverts when invert says so.
Vyk_FctTreePtr Vyk_FsmTransitionBuilder::LeafCondition(Vyk_Edge* signal, const std::string& code, bool& isAnd,
                                                       bool& invert, std::vector<Vyk_Edge*>& terms) {
    isAnd = false;
    int inversions = 0;
    Vyk_Edge* behind = signal;
    // Stops the walk on a ring of inverters, which would otherwise not end.
    std::set<const Vyk_Edge*> passed;
    while (behind && passed.insert(behind).second) {
        auto* inverter = Vyk_SoleDriver<Op::Not>(behind);
        if (!inverter) break;
        ++inversions;
        behind = inverter->GetInput().get();
    }
    // Pairs of inverters cancel: three inverters over a read as not a, two as a.
    invert = inversions % 2 != 0;
    Vyk_FctTreePtr value;
    Vyk_Node* driver = Vyk_SoleDriver(behind);
    const Vyk_Edge* state = m_candidate.StateSignal();
    int statePort = 0;
    Op::Const* constant = nullptr;
    if (Vyk_FsmStateCondition::IsStateComparison(driver, state, statePort, constant)) {
        // An undecided value 'X' is read as 0, before the inversion is applied.
        value = Vyk_FsmCond::Const(Vyk_FsmStateCondition::ValueInState(driver, statePort, code) == '1');
    } else if (Vyk_FsmStateCondition::IsStateBit(driver, state)) {
        value = Vyk_FsmCond::Const(Vyk_FsmStateCondition::ValueInState(driver, 0, code) == '1');
    } else if (NodeClass::Classify(driver) == NodeClass::AND) {
        isAnd = true;
        const auto* conjunction = Op::KindCast<const Op::AndN>(driver);
        // Listed last to first, the order in which EvaluateCondition then takes them.
        for (int i = conjunction->GetNbInputPorts() - 1; i >= 0; --i)
            terms.push_back(conjunction->GetInputPort(i)->GetEdge());
        // The inversion is not applied yet: it belongs to the whole conjunction, so the caller
        // keeps it until the terms are joined.
        return nullptr;
    } else {
        value = Variable(behind);
    }
    return invert ? Vyk_FsmCond::Invert(std::move(value)) : std::move(value);
}

// A conjunction's inputs are evaluated from the last to the first.
// Conjunctions nest: the walk keeps one frame per open conjunction instead
// of one call per level.
Vyk_FctTreePtr Vyk_FsmTransitionBuilder::EvaluateCondition(Vyk_Edge* signal, const std::string& code) {
    if (!signal) return Vyk_FsmCond::Const(0);
    std::vector<CondFrame> frames;
    // A null result means that a frame has just been opened, so frames is not empty when the loop
    // reads its back. For not (a and b) one inverting frame collects b, then a, joins them and
    // inverts the result.
    Vyk_FctTreePtr done = OpenCondition(signal, code, frames);
    for (;;) {
        if (done) {
            if (frames.empty()) return done;
            frames.back().terms.push_back(std::move(done));
        }
        CondFrame& top = frames.back();
        if (top.next < top.inputs.size()) {
            // The input is read and next advanced before OpenCondition, which may push a frame and
            // so invalidate top; the loop fetches top again after that.
            Vyk_Edge* input = top.inputs[top.next++];
            // An input without a signal counts as 0, which makes the conjunction 0.
            done = input ? OpenCondition(input, code, frames) : Vyk_FsmCond::Const(0);
            continue;
        }
        // The joined tree becomes done, and the next turn hands it to the enclosing frame, or
        // returns it when this was the outermost one.
        done = Vyk_FsmCond::And(std::move(top.terms));
        if (top.invert) done = Vyk_FsmCond::Invert(std::move(done));
        frames.pop_back();
    }
}

// The tree of a leaf, or null after opening a frame for a conjunction.
Vyk_FctTreePtr Vyk_FsmTransitionBuilder::OpenCondition(Vyk_Edge* signal, const std::string& code,
                                                       std::vector<CondFrame>& frames) {
    bool isAnd = false;
    bool invert = false;
    std::vector<Vyk_Edge*> inputs;
    Vyk_FctTreePtr leaf = LeafCondition(signal, code, isAnd, invert, inputs);
    if (!isAnd) return leaf;
    // Conjunctions that read themselves loop: give up on the cone there.
    if (frames.size() >= kMaxConjunctionDepth) return Variable(signal);
    frames.push_back(CondFrame{invert, std::move(inputs), 0, {}});
    return nullptr;
}
