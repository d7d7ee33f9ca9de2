#include "basicopt/resourcesharing/vykrsfaninmemo.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "basicopt/resourcesharing/vykrstree.h"
#include "netlist/vykedge.h"
#include "netlist/vykport.h"

#include <utility>

namespace {

using Q = Vyk_RSNodeQueries;

// Beyond this many bottom nodes a tree keeps none: joining them would cost
// as much memory per node as the fan-in itself.
constexpr size_t kMaxBottoms = 64;

bool IsArithmetic(const Vyk_Node* node) { return Q::GetOperatorKind(node) != Vyk_RSNode::KIND_OTHER; }

}  // namespace

void Vyk_RSFaninMemo::Clear() {
    m_verdicts.clear();
    ForgetAll();
}

const Vyk_RSFaninMemo::Verdict* Vyk_RSFaninMemo::Find(const Vyk_Node* node) const {
    auto found = m_verdicts.find(node);
    return found != m_verdicts.end() && found->second.epoch == m_epoch ? &found->second : nullptr;
}

bool Vyk_RSFaninMemo::IsRemembered(const Vyk_Node* node) const { return Find(node) != nullptr; }

void Vyk_RSFaninMemo::Remember(const Vyk_Node* node, bool tree, Bottoms bottoms) {
    m_verdicts[node] = Verdict{tree, tree ? std::move(bottoms) : nullptr, m_epoch};
}

// Inputs are answered before the node that reads them, with an explicit
// stack: a fan-in can be a chain of thousands of multiplexers. The set of
// nodes being answered is made per question: a set kept across questions
// would cost its largest size to empty at every question.
Vyk_RSFaninMemo::Answer Vyk_RSFaninMemo::Ask(const Vyk_Edge* output) {
    if (!output || output->GetNbSrcPorts() != 1) return NOT_TREE;
    const Vyk_Node* top = output->GetSrcPort(0)->GetNode();
    if (!IsArithmetic(top)) return TREE;
    Answering answering;
    std::vector<Pending> stack(1);
    stack.back().node = top;
    while (!stack.empty()) {
        if (!stack.back().expanded) {
            if (Find(stack.back().node)) {
                stack.pop_back();
            } else if (!Expand(stack.back(), stack, answering)) {
                RememberLoop(answering);
                return NOT_TREE;
            }
            continue;
        }
        if (!Conclude(stack.back())) return WALK_IN_FULL;
        answering.erase(stack.back().node);
        stack.pop_back();
    }
    return Find(top)->tree ? TREE : NOT_TREE;
}

bool Vyk_RSFaninMemo::Expand(Pending& pending, std::vector<Pending>& stack, Answering& answering) {
    pending.expanded = true;
    answering.insert(pending.node);
    for (Vyk_Port* port : Q::GetDataInputPorts(pending.node)) {
        const Vyk_Edge* signal = port->GetEdge();
        if (!signal) continue;
        if (signal->GetNbSrcPorts() != 1) {
            pending.driven = false;
            continue;
        }
        const Vyk_Node* source = signal->GetSrcPort(0)->GetNode();
        if (!IsArithmetic(source)) continue;
        if (answering.count(source)) return false;
        pending.inputs.push_back(source);
    }
    std::vector<const Vyk_Node*> unanswered;
    for (const Vyk_Node* input : pending.inputs)
        if (!Find(input)) unanswered.push_back(input);
    // `pending` is an element of the stack: nothing of it is used past here.
    for (const Vyk_Node* input : unanswered) {
        stack.emplace_back();
        stack.back().node = input;
    }
    return true;
}

bool Vyk_RSFaninMemo::Conclude(const Pending& pending) {
    bool tree = pending.driven;
    bool bottomsKept = true;
    for (const Vyk_Node* input : pending.inputs) {
        const Verdict* verdict = Find(input);
        tree = tree && verdict->tree;
        bottomsKept = bottomsKept && verdict->bottoms;
    }
    if (!tree) {
        Remember(pending.node, false, nullptr);
    } else if (pending.inputs.empty()) {
        Remember(pending.node, true, std::make_shared<const std::vector<const Vyk_Node*>>(1, pending.node));
    } else if (pending.inputs.size() == 1) {
        // The input's fan-in cannot hold the node: that would be a loop.
        Remember(pending.node, true, Find(pending.inputs.front())->bottoms);
    } else if (!bottomsKept) {
        return false;
    } else {
        bool disjoint = true;
        Bottoms joined = JoinBottoms(pending.inputs, disjoint);
        Remember(pending.node, disjoint, joined->size() > kMaxBottoms ? nullptr : std::move(joined));
    }
    return true;
}

Vyk_RSFaninMemo::Bottoms Vyk_RSFaninMemo::JoinBottoms(const std::vector<const Vyk_Node*>& inputs,
                                                      bool& disjoint) const {
    auto joined = std::make_shared<std::vector<const Vyk_Node*>>();
    std::unordered_set<const Vyk_Node*> seen;
    for (const Vyk_Node* input : inputs)
        for (const Vyk_Node* bottom : *Find(input)->bottoms) {
            disjoint = seen.insert(bottom).second && disjoint;
            joined->push_back(bottom);
        }
    return joined;
}

// Every node being answered has the loop in its fan-in.
void Vyk_RSFaninMemo::RememberLoop(const Answering& answering) {
    for (const Vyk_Node* node : answering) Remember(node, false, nullptr);
}
