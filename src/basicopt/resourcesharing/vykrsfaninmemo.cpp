#include "basicopt/resourcesharing/vykrsfaninmemo.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "basicopt/resourcesharing/vykrstree.h"
#include "netlist/vykedge.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

#include <utility>

namespace {

using Q = Vyk_RSNodeQueries;

// Up to this many bottom nodes a list is searched in place: most lists are
// a single node, and an index for each would cost more than the search.
constexpr size_t kIndexFrom = 16;

bool IsArithmetic(const Vyk_Node* node) { return Q::GetOperatorKind(node) != Vyk_RSNode::KIND_OTHER; }

}  // namespace

bool Vyk_RSFaninMemo::BottomList::HoldsWithin(const Vyk_Node* node, size_t size) const {
    if (indexed) {
        auto found = at.find(node);
        return found != at.end() && found->second < size;
    }
    for (size_t i = 0; i < size && i < nodes.size(); ++i)
        if (nodes[i] == node) return true;
    return false;
}

void Vyk_RSFaninMemo::BottomList::Append(const Vyk_Node* node, uint64_t stamp) {
    nodes.push_back(node);
    written.push_back(stamp);
    if (indexed) {
        at[node] = nodes.size() - 1;
    } else if (nodes.size() > kIndexFrom) {
        for (size_t i = 0; i < nodes.size(); ++i) at[nodes[i]] = i;
        indexed = true;
    }
}

void Vyk_RSFaninMemo::BottomList::CutTo(size_t size) {
    if (indexed)
        for (size_t i = size; i < nodes.size(); ++i) at.erase(nodes[i]);
    nodes.resize(size);
    written.resize(size);
}

// A cut below `size` is followed by writes at or past the cut before the
// list is as long again, and the last of them rewrites position size - 1.
bool Vyk_RSFaninMemo::Bottoms::IsIntact() const {
    return list && size > 0 && list->nodes.size() >= size && list->written[size - 1] <= stamp;
}

void Vyk_RSFaninMemo::Clear() {
    m_verdicts.clear();
    ForgetAll();
}

const Vyk_RSFaninMemo::Verdict* Vyk_RSFaninMemo::Find(const Vyk_Node* node) const {
    auto found = m_verdicts.find(node);
    return found != m_verdicts.end() && found->second.epoch == m_epoch ? &found->second : nullptr;
}

const Vyk_RSFaninMemo::Verdict* Vyk_RSFaninMemo::FindUsable(const Vyk_Node* node) const {
    const Verdict* verdict = Find(node);
    return verdict && (!verdict->tree || verdict->bottoms.IsIntact()) ? verdict : nullptr;
}

bool Vyk_RSFaninMemo::IsRemembered(const Vyk_Node* node) const { return Find(node) != nullptr; }

void Vyk_RSFaninMemo::Remember(const Vyk_Node* node, bool tree, Bottoms bottoms) {
    m_verdicts[node] = Verdict{tree, tree ? std::move(bottoms) : Bottoms(), m_epoch};
}

// Inputs are answered before the node that reads them, with an explicit
// stack: a fan-in can be a chain of thousands of multiplexers. The set of
// nodes being answered is made per question: a set kept across questions
// would cost its largest size to empty at every question.
Vyk_RSFaninMemo::Answer Vyk_RSFaninMemo::Ask(const Vyk_Edge* output) {
    const Vyk_Node* top = Vyk_SoleDriver(output);
    if (!top) return NOT_TREE;
    if (!IsArithmetic(top)) return TREE;
    Answering answering;
    std::vector<Pending> stack(1);
    stack.back().node = top;
    while (!stack.empty()) {
        if (!stack.back().expanded) {
            if (FindUsable(stack.back().node)) {
                stack.pop_back();
            } else if (!Expand(stack.back(), stack, answering)) {
                RememberLoop(answering);
                return NOT_TREE;
            }
            continue;
        }
        Conclude(stack.back());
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
        const Vyk_Node* source = Vyk_SoleDriver(signal);
        if (!source) {
            pending.driven = false;
            continue;
        }
        if (!IsArithmetic(source)) continue;
        if (answering.count(source)) return false;
        pending.inputs.push_back(source);
    }
    std::vector<const Vyk_Node*> unanswered;
    for (const Vyk_Node* input : pending.inputs)
        if (!FindUsable(input)) unanswered.push_back(input);
    // `pending` is an element of the stack: nothing of it is used past here.
    for (const Vyk_Node* input : unanswered) {
        stack.emplace_back();
        stack.back().node = input;
    }
    return true;
}

void Vyk_RSFaninMemo::Conclude(const Pending& pending) {
    // Remembered yet answered again: its list was cut below its bottom nodes.
    const bool lostBottoms = Find(pending.node) != nullptr;
    ++m_stamp;
    bool tree = pending.driven;
    for (const Vyk_Node* input : pending.inputs) tree = tree && Find(input)->tree;
    Bottoms bottoms;
    if (!tree) {
        // Nothing to keep.
    } else if (pending.inputs.empty()) {
        bottoms = Bottoms{std::make_shared<BottomList>(), 1, m_stamp};
        bottoms.list->Append(pending.node, m_stamp);
    } else if (pending.inputs.size() == 1) {
        // The input's fan-in cannot hold the node: that would be a loop.
        bottoms = Find(pending.inputs.front())->bottoms;
        tree = bottoms.IsIntact();
    } else {
        tree = JoinBottoms(pending.inputs, lostBottoms, bottoms);
    }
    Remember(pending.node, tree, std::move(bottoms));
}

// An input whose list was cut by the answer of another input shared its
// bottom nodes up to the cut with that input, and so does an input whose
// bottom nodes are a prefix of another's list: both show as a node met
// twice.
bool Vyk_RSFaninMemo::JoinBottoms(const std::vector<const Vyk_Node*>& inputs, bool onCopy, Bottoms& joined) {
    size_t widest = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!Find(inputs[i])->bottoms.IsIntact()) return false;
        if (Find(inputs[i])->bottoms.size > Find(inputs[widest])->bottoms.size) widest = i;
    }
    joined = Find(inputs[widest])->bottoms;
    if (onCopy) {
        auto copy = std::make_shared<BottomList>();
        for (size_t k = 0; k < joined.size; ++k) copy->Append(joined.list->nodes[k], m_stamp);
        joined.list = std::move(copy);
    }
    BottomList& list = *joined.list;
    list.CutTo(joined.size);
    joined.stamp = m_stamp;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (i == widest) continue;
        const Bottoms& other = Find(inputs[i])->bottoms;
        if (!other.IsIntact()) return false;
        for (size_t k = 0; k < other.size; ++k) {
            const Vyk_Node* bottom = other.list->nodes[k];
            if (list.HoldsWithin(bottom, joined.size)) return false;
            list.Append(bottom, m_stamp);
            ++joined.size;
        }
    }
    return true;
}

// Every node being answered has the loop in its fan-in.
void Vyk_RSFaninMemo::RememberLoop(const Answering& answering) {
    for (const Vyk_Node* node : answering) Remember(node, false, Bottoms());
}
