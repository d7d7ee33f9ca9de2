/*
 * Builds, copies, simplifies, compares and prints Boolean function trees. A node owns its sons,
 * and the building functions take over the trees they are given, freeing them when they fail. The
 * rewriting functions work in place: a node that must become one of its sons takes over that son's
 * content and the emptied son is deleted, so the address of a node, and of the root, survives the
 * rewrite. Walks use explicit stacks instead of recursion, so a very deep tree cannot exhaust the
 * call stack. Constants are expected to be 0 or 1, as inversion is computed as 1 - value.
 */
#include "netlist/vykfcttree.h"

#include "port/vykmsg.h"
#include "port/vykmsgtext.h"

#include <set>
#include <tuple>
#include <utility>

namespace {

const char* const kSource = "netlist/vykfcttree";
const char* const kRevision = "$Revision: 1.1 $";

// Calls visit(node) for every node, sons before their father. The visit may
// restructure the node and its sons (they are done), never its ancestors.
template <class Visit>
void PostOrder(DomFctTree* root, Visit visit) {
    if (!root) return;
    struct Frame {
        DomFctTree* node;
        // Position of the next son to enter, counted from 1 as GetSon does.
        int next;
    };
    std::vector<Frame> stack{{root, 1}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next <= top.node->GetNbSons()) {
            // The position advances before the push, because push_back may move the frames and
            // leave top dangling.
            DomFctTree* son = top.node->GetSon(top.next++);
            stack.push_back({son, 1});
        } else {
            DomFctTree* node = top.node;
            // The frame goes before the visit, which may change the node's son list; the father's
            // frame reads only the father's own list.
            stack.pop_back();
            visit(node);
        }
    }
}

// Calls visit(node) for every node, fathers before sons, sons in order.
template <class Node, class Visit>
void PreOrder(Node* root, Visit visit) {
    if (!root) return;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        visit(node);
        // Pushed last to first so that the first son is popped next. The list is read after the
        // visit.
        for (int pos = node->GetNbSons(); pos >= 1; --pos) stack.push_back(node->GetSon(pos));
    }
}

// Identity of a variable, for sets.
struct VarKey {
    int kind;
    const Vyk_Edge* edge;
    std::string name;
    int id;
    explicit VarKey(const DomFctTree& leaf)
        : kind(leaf.GetVarKind()), edge(leaf.GetEdge()), name(leaf.GetVarName()), id(leaf.GetVarId()) {}
    bool operator<(const VarKey& o) const {
        // Fields that do not belong to the kind hold the defaults set by ClearVar, so two keys of
        // one kind differ only by the field that matters.
        return std::tie(kind, edge, name, id) < std::tie(o.kind, o.edge, o.name, o.id);
    }
};

// Comparing instead of subtracting avoids overflow on distant values.
int CompareInts(long long a, long long b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareVars(const DomFctTree& a, const DomFctTree& b) {
    if (int c = CompareInts(a.GetVarKind(), b.GetVarKind())) return c;
    switch (a.GetVarKind()) {
    case DomFctTree::VAR_EDGE:
        if (a.GetEdge() == b.GetEdge()) return 0;
        // Ids come first so that the order does not depend on memory addresses; the pointer only
        // separates distinct signals that share an id.
        if (int c =
                CompareInts(static_cast<long long>(a.GetEdge()->GetId()), static_cast<long long>(b.GetEdge()->GetId())))
            return c;
        return a.GetEdge() < b.GetEdge() ? -1 : 1;
    case DomFctTree::VAR_NAME: return a.GetVarName().compare(b.GetVarName());
    case DomFctTree::VAR_ID: return CompareInts(a.GetVarId(), b.GetVarId());
    case DomFctTree::VAR_NONE: break;
    }
    return 0;
}

// Detaches the son at pos and frees every other son of the node, then the
// node takes over that son's content.
void ReplaceBySon(DomFctTree* node, int pos) {
    // The node keeps its address, so its father's list and any root pointer held by a caller stay
    // valid. Positions count from 1, and the son must exist.
    DomFctTree* keep = node->GetSon(pos);
    for (int i = 1; i <= node->GetNbSons(); ++i)
        if (i != pos) FctTreeFullFree(node->GetSon(i));
    node->GetSons()->Clear();
    node->TakeContentOf(keep);
    FctTreeSimpleFree(keep);
}

void FreeSons(DomFctTree* node) {
    for (void* son : node->GetSons()->Elements()) FctTreeFullFree(static_cast<DomFctTree*>(son));
    node->GetSons()->Clear();
}

void MakeConst(DomFctTree* node, int value) {
    // The value was passed by copy, so callers may compute it from a son that is freed here.
    FreeSons(node);
    node->ClearVar();
    node->SetType(DomFctTree::KIND_CONST);
    node->SetValue(value);
}

// The node becomes the NOT of its single remaining son.
void MakeNotOfSons(DomFctTree* node, std::vector<DomFctTree*> sons) {
    // The list is cleared without freeing, since the sons go back under the node. Sons left out of
    // the vector must have been freed by the caller.
    node->GetSons()->Clear();
    if (sons.size() == 1) {
        node->AddSon(sons.front());
    } else {
        // Several operands need an XOR between them and the NOT: 1 ^ a ^ b becomes !(a ^ b).
        DomFctTree* xorNode = FctTreeCreate();
        xorNode->SetType(DomFctTree::KIND_XOR);
        for (DomFctTree* son : sons) xorNode->AddSon(son);
        node->AddSon(xorNode);
    }
    node->SetType(DomFctTree::KIND_NOT);
}

void SetSonList(DomFctTree* node, const std::vector<DomFctTree*>& sons) {
    // Only the links are dropped: a former son missing from the new list must already be freed or
    // placed elsewhere.
    node->GetSons()->Clear();
    for (DomFctTree* son : sons) node->AddSon(son);
}

// A NOT over a NOT: the node takes the inner operand.
bool RemoveDoubleNot(DomFctTree* node) {
    // One pair goes per call, so !!!!a becomes !!a; StripWrappers repeats the call when all pairs
    // must go.
    if (node->GetType() != DomFctTree::KIND_NOT || node->GetNbSons() != 1) return false;
    DomFctTree* son = node->GetSon(1);
    if (son->GetType() != DomFctTree::KIND_NOT || son->GetNbSons() != 1) return false;
    DomFctTree* inner = son->GetSon(1);
    // The inner operand is detached first, so that it outlives the middle NOT.
    son->GetSons()->Clear();
    FctTreeSimpleFree(son);
    node->GetSons()->Clear();
    node->TakeContentOf(inner);
    FctTreeSimpleFree(inner);
    return true;
}

bool IsAssociative(char type) {
    // Only these kinds may be spliced into a father of the same kind; the sons of a selection have
    // fixed roles. The builders also use this test to accept an operator code.
    return type == DomFctTree::KIND_OR || type == DomFctTree::KIND_AND || type == DomFctTree::KIND_XOR;
}

// Takes away the unary wrappers at the node: a pass-through 'I', a '+',
// '*' or 'x' of one son, a double NOT.
void StripWrappers(DomFctTree* node) {
    // Ends because each turn deletes at least one node. A lone NOT stays, as it changes the value.
    for (;;) {
        const char type = node->GetType();
        if (node->GetNbSons() == 1 && (type == DomFctTree::KIND_LEAF || IsAssociative(type))) ReplaceBySon(node, 1);
        else if (!RemoveDoubleNot(node)) return;
    }
}

// Splices every son of the node's own kind (and theirs, in order) into the
// node's son list: each node moves once, so a long chain stays linear.
void FlattenSons(DomFctTree* node) {
    const char type = node->GetType();
    std::vector<DomFctTree*> result;
    std::vector<DomFctTree*> work;
    for (int pos = node->GetNbSons(); pos >= 1; --pos) work.push_back(node->GetSon(pos));
    // The work list now holds the sons; the node must not keep links to those merged and freed
    // below.
    node->GetSons()->Clear();
    while (!work.empty()) {
        DomFctTree* son = work.back();
        work.pop_back();
        // Stripping comes before the kind test, so that a wrapper does not hide a son of the same
        // kind: a + I(b + c) becomes a + b + c.
        StripWrappers(son);
        if (son->GetType() != type) {
            result.push_back(son);
            continue;
        }
        // Pushed in reverse so the grandsons come out in order, in the place of their father. A
        // son of this kind without sons simply vanishes, its value being the neutral one.
        for (int pos = son->GetNbSons(); pos >= 1; --pos) work.push_back(son->GetSon(pos));
        son->GetSons()->Clear();
        FctTreeSimpleFree(son);
    }
    SetSonList(node, result);
}

void FoldAndOr(DomFctTree* node) {
    // The absorbing constant decides the result alone: 0 for AND, 1 for OR. The other constant is
    // neutral and can be dropped.
    const int absorbing = node->GetType() == DomFctTree::KIND_AND ? 0 : 1;
    bool absorbed = false;
    std::vector<DomFctTree*> kept;
    for (void* elt : node->GetSons()->Elements()) {
        DomFctTree* son = static_cast<DomFctTree*>(elt);
        if (son->IsConst()) {
            if (son->GetValue() == absorbing) absorbed = true;
            FctTreeFullFree(son);
        } else {
            kept.push_back(son);
        }
    }
    // The list must lose the freed constants first, because MakeConst and ReplaceBySon free what
    // is still in it.
    SetSonList(node, kept);
    if (absorbed) MakeConst(node, absorbing);
    else if (kept.empty()) MakeConst(node, 1 - absorbing);
    else if (kept.size() == 1) ReplaceBySon(node, 1);
}

void FoldXor(DomFctTree* node) {
    int parity = 0;
    std::vector<DomFctTree*> kept;
    for (void* elt : node->GetSons()->Elements()) {
        DomFctTree* son = static_cast<DomFctTree*>(elt);
        if (son->IsConst()) {
            // Each 1 flips the result and each 0 leaves it, so a ^ 1 ^ 1 ends as a, and a ^ 1 as
            // !a.
            parity ^= son->GetValue();
            FctTreeFullFree(son);
        } else {
            kept.push_back(son);
        }
    }
    SetSonList(node, kept);
    if (kept.empty()) {
        MakeConst(node, parity);
    } else if (parity) {
        MakeNotOfSons(node, kept);
        // A single kept son may itself be a NOT: !a ^ 1 passes through !!a and ends as a.
        RemoveDoubleNot(node);
    } else if (kept.size() == 1) ReplaceBySon(node, 1);
}

// A selection with one constant branch becomes an AND or an OR:
// (s ? a : 0) = s * a, (s ? 1 : a) = s + a, (s ? 0 : a) = !s * a,
// (s ? a : 1) = !s + a.
void MuxToAndOr(DomFctTree* node, DomFctTree* sel, DomFctTree* constant, DomFctTree* other, bool constWhenOne) {
    const int value = constant->GetValue();
    FctTreeFullFree(constant);
    // True when the selection yields 0 for the value of s that the AND or OR would not: for (s ? 0
    // : a), constWhenOne is true and value is 0, so s is inverted and the result is !s * a. For (s
    // ? 1 : a) both sides are true and s stays as it is.
    if (constWhenOne != (value == 1)) {
        // Invert works in place, so sel still designates the operand; an already inverted selector
        // loses its double NOT.
        sel->Invert();
        RemoveDoubleNot(sel);
    }
    node->SetType(value ? DomFctTree::KIND_OR : DomFctTree::KIND_AND);
    SetSonList(node, {sel, other});
}

void FoldMux(DomFctTree* node) {
    // Son order is the one FctTreeFromMux sets: selector, value for 1, value for 0.
    DomFctTree* sel = node->GetSon(1);
    DomFctTree* whenOne = node->GetSon(2);
    DomFctTree* whenZero = node->GetSon(3);
    if (sel->IsConst()) {
        ReplaceBySon(node, sel->GetValue() ? 2 : 3);
    } else if (whenOne->IsConst() && whenZero->IsConst()) {
        if (whenOne->GetValue() == whenZero->GetValue()) {
            MakeConst(node, whenOne->GetValue());
        } else if (whenOne->GetValue()) {
            // (s ? 1 : 0) is s itself; the two constants are freed with the other sons.
            ReplaceBySon(node, 1);
        } else {
            // (s ? 0 : 1) is !s. MakeNotOfSons frees nothing, so the two constants go here.
            FctTreeFullFree(whenOne);
            FctTreeFullFree(whenZero);
            MakeNotOfSons(node, {sel});
            RemoveDoubleNot(node);
        }
    } else if (whenZero->IsConst()) {
        // Selector and remaining branch are not constant here, so the AND or OR that results needs
        // no further constant folding.
        MuxToAndOr(node, sel, whenZero, whenOne, false);
    } else if (whenOne->IsConst()) {
        MuxToAndOr(node, sel, whenOne, whenZero, true);
    }
}

void FoldNode(DomFctTree* node) {
    // Counts on sons already folded, which PostOrder provides: in a * 0 + b the AND becomes 0
    // first, then the OR drops it and the node ends as b. A NOT or a selection with an unexpected
    // number of sons is left as it is.
    switch (node->GetType()) {
    case DomFctTree::KIND_LEAF:
        if (node->GetNbSons() == 1) ReplaceBySon(node, 1);
        break;
    case DomFctTree::KIND_NOT:
        if (node->GetNbSons() != 1) break;
        if (node->GetSon(1)->IsConst()) MakeConst(node, 1 - node->GetSon(1)->GetValue());
        else RemoveDoubleNot(node);
        break;
    case DomFctTree::KIND_AND:
    case DomFctTree::KIND_OR: FoldAndOr(node); break;
    case DomFctTree::KIND_XOR: FoldXor(node); break;
    case DomFctTree::KIND_MUX:
        if (node->GetNbSons() == 3) FoldMux(node);
        break;
    default: break;
    }
}

// Takes a single-son NOT or pass-through 'I' away, toggling inv for a NOT;
// repeats while the node is one.
bool StripUnary(DomFctTree* node, bool inv) {
    // The returned flag is the inversion still owed to what the node has become: !!!a with inv
    // false leaves a and returns true.
    for (;;) {
        const char type = node->GetType();
        const bool unary = node->GetNbSons() == 1 && (type == DomFctTree::KIND_NOT || type == DomFctTree::KIND_LEAF);
        if (!unary) return inv;
        if (type == DomFctTree::KIND_NOT) inv = !inv;
        ReplaceBySon(node, 1);
    }
}

// Printed without parentheses around it: constants, leaves, NOTs (which
// parenthesise their operand) and selections (which carry their own).
bool IsAtomic(const DomFctTree* node) {
    const char type = node->GetType();
    const int nb = node->GetNbSons();
    return type == DomFctTree::KIND_CONST || node->IsLeaf() || (type == DomFctTree::KIND_NOT && nb == 1) ||
           (type == DomFctTree::KIND_MUX && nb == 3);
}

std::string LeafText(const DomFctTree* node) {
    switch (node->GetVarKind()) {
    case DomFctTree::VAR_EDGE: return node->GetEdge()->GetName();
    case DomFctTree::VAR_NAME: return node->GetVarName();
    case DomFctTree::VAR_ID: return "#" + std::to_string(node->GetVarId());
    case DomFctTree::VAR_NONE: break;
    }
    return "?";
}

// A null answer also tells FctTreeToString that the kind has no infix form.
const char* InfixOperator(char type) {
    switch (type) {
    case DomFctTree::KIND_OR: return " + ";
    case DomFctTree::KIND_AND: return " * ";
    case DomFctTree::KIND_XOR: return " ^ ";
    default: return nullptr;
    }
}

}  // namespace

// --- DomFctTree ---------------------------------------------------------------

void DomFctTree::SetSons(DomList* sons) {
    if (!sons) return;
    // The sons are added to those the node may already have. The node owns them from here on, and
    // the list object itself is used up.
    for (void* son : sons->Elements()) AddSon(static_cast<DomFctTree*>(son));
    ListQuickDelete(sons);
}

void DomFctTree::SetEdge(Vyk_Edge* edge) {
    // A node holds one kind of variable at a time. With a null signal it ends with no variable, so
    // VAR_EDGE implies a signal that CompareVars and LeafText can dereference.
    ClearVar();
    if (!edge) return;
    m_edge = Vyk_Edge_Ptr(edge);
    m_varKind = VAR_EDGE;
}

void DomFctTree::SetVarName(const std::string& name) {
    ClearVar();
    m_name = name;
    m_varKind = VAR_NAME;
}

void DomFctTree::SetVarId(int id) {
    ClearVar();
    m_id = id;
    m_varKind = VAR_ID;
}

void DomFctTree::ClearVar() {
    // Each field returns to its default, which VarKey's comparison relies on.
    m_varKind = VAR_NONE;
    m_edge.Reset();
    m_name.clear();
    m_id = -1;
}

bool DomFctTree::SameVar(const DomFctTree& other) const {
    // Two nodes without a variable are not the same variable, although CompareVars finds them
    // equal.
    if (m_varKind == VAR_NONE || m_varKind != other.m_varKind) return false;
    return CompareVars(*this, other) == 0;
}

DomFctTree* DomFctTree::Invert() {
    // The content moves down into a new node, so this node keeps its place under its father.
    // Nothing is simplified: inverting a NOT gives a double NOT.
    DomFctTree* inner = FctTreeCreate();
    inner->TakeContentOf(this);
    m_type = KIND_NOT;
    AddSon(inner);
    return this;
}

void DomFctTree::TakeContentOf(DomFctTree* from) {
    // The node's own sons are not freed here: the caller must have freed or detached them before.
    // The source must be another node.
    m_type = from->m_type;
    m_value = from->m_value;
    m_varKind = from->m_varKind;
    m_id = from->m_id;
    m_edge = std::move(from->m_edge);
    m_name = std::move(from->m_name);
    m_sons = std::move(from->m_sons);
    m_user = from->m_user;
    // The source ends as an empty shell, which FctTreeSimpleFree can then delete without touching
    // the sons that moved.
    from->m_type = 0;
    from->m_value = 0;
    from->ClearVar();
    from->m_sons.Clear();
    from->m_user = nullptr;
}

// --- Building ---------------------------------------------------------------

DomFctTree* FctTreeCreate() { return new DomFctTree(); }

DomFctTree* FctTreeFromConst(int value) {
    DomFctTree* node = FctTreeCreate();
    node->SetType(DomFctTree::KIND_CONST);
    node->SetValue(value);
    return node;
}

DomFctTree* FctTreeFromEdge(Vyk_Edge* edge) {
    // The null result may go straight into FctTreeFromMux or FctTreeFromBinOpTree, which then free
    // their other operands and return null too.
    if (!edge) return nullptr;
    DomFctTree* node = FctTreeCreate();
    node->SetType(DomFctTree::KIND_LEAF);
    node->SetEdge(edge);
    return node;
}

DomFctTree* FctTreeFromVar(int id) {
    DomFctTree* node = FctTreeCreate();
    node->SetType(DomFctTree::KIND_LEAF);
    node->SetVarId(id);
    return node;
}

DomFctTree* FctTreeFromVar(const std::string& name) {
    DomFctTree* node = FctTreeCreate();
    node->SetType(DomFctTree::KIND_LEAF);
    node->SetVarName(name);
    return node;
}

DomFctTree* FctTreeFromMux(DomFctTree* sel, DomFctTree* whenOne, DomFctTree* whenZero) {
    // The operands are used up even on failure, so a caller must not free them again.
    if (!sel || !whenOne || !whenZero) {
        FctTreeFullFree(sel);
        FctTreeFullFree(whenOne);
        FctTreeFullFree(whenZero);
        return nullptr;
    }
    DomFctTree* node = FctTreeCreate();
    node->SetType(DomFctTree::KIND_MUX);
    node->AddSon(sel);
    node->AddSon(whenOne);
    node->AddSon(whenZero);
    return node;
}

DomFctTree* FctTreeFromOpAndListTree(int code, DomList* list) {
    if (code == '^') code = DomFctTree::KIND_XOR;
    DomFctTree* node = FctTreeCreate();
    node->SetSons(list);
    // OR, AND and XOR take any number of sons, even none; NOT and the pass-through need exactly
    // one.
    bool known = IsAssociative(static_cast<char>(code));
    if (code == DomFctTree::KIND_NOT || code == DomFctTree::KIND_LEAF) known = node->GetNbSons() == 1;
    if (!known) {
        // The sons are already attached, so freeing the node frees them too.
        FctTreeFullFree(node);
        return nullptr;
    }
    node->SetType(static_cast<char>(code));
    return node;
}

DomFctTree* FctTreeFromBinOpTree(int code, DomFctTree* left, DomFctTree* right) {
    // '^' is accepted as another spelling of XOR, and is translated before the code is checked.
    if (code == '^') code = DomFctTree::KIND_XOR;
    if (!left || !right || !IsAssociative(static_cast<char>(code))) {
        FctTreeFullFree(left);
        FctTreeFullFree(right);
        return nullptr;
    }
    DomFctTree* node = FctTreeCreate();
    node->SetType(static_cast<char>(code));
    node->AddSon(left);
    node->AddSon(right);
    return node;
}

DomFctTree* FctTreeCopy(const DomFctTree* tree) {
    if (!tree) return nullptr;
    // Copies one node without its sons. The user field is not carried over.
    auto copyNode = [](const DomFctTree* from) {
        DomFctTree* node = FctTreeCreate();
        node->SetType(from->GetType());
        node->SetValue(from->GetValue());
        switch (from->GetVarKind()) {
        case DomFctTree::VAR_EDGE: node->SetEdge(from->GetEdge()); break;
        case DomFctTree::VAR_NAME: node->SetVarName(from->GetVarName()); break;
        case DomFctTree::VAR_ID: node->SetVarId(from->GetVarId()); break;
        case DomFctTree::VAR_NONE: break;
        }
        return node;
    };
    DomFctTree* root = copyNode(tree);
    std::vector<std::pair<const DomFctTree*, DomFctTree*>> stack{{tree, root}};
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        // A node gets all its sons in one turn, in order, so the order in which the stack is
        // emptied does not affect the copy.
        for (int pos = 1; pos <= from->GetNbSons(); ++pos) {
            DomFctTree* son = copyNode(from->GetSon(pos));
            to->AddSon(son);
            stack.emplace_back(from->GetSon(pos), son);
        }
    }
    return root;
}

// --- Freeing ----------------------------------------------------------------

void FctTreeSimpleFree(DomFctTree* node) { delete node; }

void FctTreeFullFree(DomFctTree* tree) {
    if (!tree) return;
    std::vector<DomFctTree*> stack{tree};
    while (!stack.empty()) {
        DomFctTree* node = stack.back();
        stack.pop_back();
        // Sons are noted before their father is deleted. A node must hang under one father only,
        // or it would be deleted twice.
        for (void* son : node->GetSons()->Elements()) stack.push_back(static_cast<DomFctTree*>(son));
        delete node;
    }
}

// --- Counting ---------------------------------------------------------------

int FctTreeNbLiterals(const DomFctTree* tree) {
    // Repeated variables count each time: a * b + a has three literals but two variables.
    int count = 0;
    PreOrder(tree, [&count](const DomFctTree* node) {
        if (node->IsLeaf()) ++count;
    });
    return count;
}

std::vector<const DomFctTree*> FctTreeGetVars(const DomFctTree* tree) {
    std::vector<const DomFctTree*> vars;
    std::set<VarKey> seen;
    PreOrder(tree, [&](const DomFctTree* node) {
        // The first leaf met for each variable stands for it, in left-to-right order. The pointers
        // lead into the tree and last only as long as those nodes.
        if (node->IsLeaf() && seen.insert(VarKey(*node)).second) vars.push_back(node);
    });
    return vars;
}

int FctTreeNumberOfVar(const DomFctTree* tree) { return static_cast<int>(FctTreeGetVars(tree).size()); }

// --- Restructuring ------------------------------------------------------------

DomFctTree* FctCompactFctTree(DomFctTree* tree) {
    if (!tree) return tree;
    // Top-down, so that a chain of one kind is gathered in one pass.
    std::vector<DomFctTree*> stack{tree};
    while (!stack.empty()) {
        DomFctTree* node = stack.back();
        stack.pop_back();
        StripWrappers(node);
        if (IsAssociative(node->GetType())) {
            // After this no son is of the node's own kind, so a long chain is not gathered again
            // at each level below.
            FlattenSons(node);
            if (node->GetNbSons() == 1) {
                ReplaceBySon(node, 1);
                // The node has just become its only son, whose kind may differ and whose sons are
                // not gathered yet, so it goes through the loop again. This happens when sons of
                // the same kind without operands vanished.
                stack.push_back(node);
                continue;
            }
        }
        for (void* son : node->GetSons()->Elements()) stack.push_back(static_cast<DomFctTree*>(son));
    }
    return tree;
}

DomFctTree* FctTreeSymplifyConst(DomFctTree* tree) {
    // Sons are folded before their father, so one pass carries a constant all the way up to the
    // root.
    PostOrder(tree, FoldNode);
    return tree;
}

DomFctTree* FctTreePropagateInvNoCr(DomFctTree* tree, bool invert) {
    if (!tree) return tree;
    std::vector<std::pair<DomFctTree*, bool>> stack{{tree, invert}};
    while (!stack.empty()) {
        auto [node, inv] = stack.back();
        stack.pop_back();
        // NOTs on the way down are removed and remembered in inv, so a NOT remains only where it
        // can go no further.
        inv = StripUnary(node, inv);
        const char type = node->GetType();
        if (type == DomFctTree::KIND_CONST) {
            if (inv) node->SetValue(1 - node->GetValue());
        } else if (type == DomFctTree::KIND_AND || type == DomFctTree::KIND_OR) {
            // De Morgan: !(a * b) becomes !a + !b. It holds without sons too, since an empty AND
            // is 1 and an empty OR is 0.
            if (inv) node->SetType(type == DomFctTree::KIND_AND ? DomFctTree::KIND_OR : DomFctTree::KIND_AND);
            for (int pos = 1; pos <= node->GetNbSons(); ++pos) stack.emplace_back(node->GetSon(pos), inv);
        } else if (type == DomFctTree::KIND_XOR && node->GetNbSons() > 0) {
            // Inverting one operand inverts the whole XOR: !(a ^ b) becomes !a ^ b. Inverting both
            // would cancel out.
            for (int pos = 1; pos <= node->GetNbSons(); ++pos) stack.emplace_back(node->GetSon(pos), inv && pos == 1);
        } else if (type == DomFctTree::KIND_XOR) {
            // An XOR without operands is 0, so its inverse is the constant 1.
            if (inv) MakeConst(node, 1);
        } else if (type == DomFctTree::KIND_MUX && node->GetNbSons() == 3) {
            // The selector keeps its sense and only the branches are inverted: !(s ? a : b)
            // becomes s ? !a : !b.
            stack.emplace_back(node->GetSon(1), false);
            stack.emplace_back(node->GetSon(2), inv);
            stack.emplace_back(node->GetSon(3), inv);
        } else if (inv) {
            // Variables and nodes of other shapes keep the inversion as a NOT above them. The node
            // is not pushed again, or the new NOT would be stripped once more.
            node->Invert();
        }
    }
    return tree;
}

int FctTreeReplaceVar(DomFctTree* tree, const DomFctTree* var, const DomFctTree* by) {
    if (!tree || !var || !by || !var->IsLeaf()) return 0;
    // Both may lie inside the tree: work from copies.
    DomFctTree* key = FctTreeCopy(var);
    DomFctTree* replacement = FctTreeCopy(by);
    int count = 0;
    std::vector<DomFctTree*> stack{tree};
    while (!stack.empty()) {
        DomFctTree* node = stack.back();
        stack.pop_back();
        if (node->IsLeaf()) {
            if (node->SameVar(*key)) {
                // Each occurrence gets its own copy, because nodes cannot be shared between
                // fathers.
                DomFctTree* copy = FctTreeCopy(replacement);
                node->ClearVar();
                node->TakeContentOf(copy);
                FctTreeSimpleFree(copy);
                ++count;
            }
            // The replacement is not entered, so one that contains the variable is harmless:
            // replacing a by a * b in a + c gives a * b + c and stops.
            continue;
        }
        for (void* son : node->GetSons()->Elements()) stack.push_back(static_cast<DomFctTree*>(son));
    }
    FctTreeFullFree(key);
    FctTreeFullFree(replacement);
    return count;
}

int FctTreeReplaceByConst(DomFctTree* tree, Vyk_Edge* edge, int value) {
    if (!edge) return 0;
    DomFctTree* key = FctTreeFromEdge(edge);
    DomFctTree* constant = FctTreeFromConst(value);
    // The constants are only put in place; FctTreeSymplifyConst does the folding afterwards.
    const int count = FctTreeReplaceVar(tree, key, constant);
    FctTreeFullFree(key);
    FctTreeFullFree(constant);
    return count;
}

// --- Comparing and printing ---------------------------------------------------

int FctTreeCompare(const DomFctTree* a, const DomFctTree* b) {
    std::vector<std::pair<const DomFctTree*, const DomFctTree*>> stack{{a, b}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // Covers two null trees as well; a null against a tree sorts first.
        if (x == y) continue;
        if (!x || !y) return x ? 1 : -1;
        if (int c = CompareInts(x->GetType(), y->GetType())) return c;
        if (x->IsConst())
            if (int c = CompareInts(x->GetValue(), y->GetValue())) return c;
        // The comparison is by structure: kind, constant value, variable, number of sons, then the
        // sons. So a * b and b * a differ.
        if (int c = CompareVars(*x, *y)) return c;
        if (int c = CompareInts(x->GetNbSons(), y->GetNbSons())) return c;
        // Pushed last to first, so the leftmost difference decides the order.
        for (int pos = x->GetNbSons(); pos >= 1; --pos) stack.emplace_back(x->GetSon(pos), y->GetSon(pos));
    }
    return 0;
}

bool FctTreeIsEqual(const DomFctTree* a, const DomFctTree* b) { return FctTreeCompare(a, b) == 0; }

std::string FctTreeToString(const DomFctTree* tree) {
    if (!tree) return "<null>";
    // Items still to print: a text, or a node (with whether it needs
    // parentheses), last item first.
    struct Item {
        const DomFctTree* node;
        const char* text;
        bool paren;
    };
    std::string out;
    std::vector<Item> stack{{tree, nullptr, false}};
    auto pushNode = [&stack](const DomFctTree* node, bool paren) { stack.push_back({node, nullptr, paren}); };
    auto pushText = [&stack](const char* text) { stack.push_back({nullptr, text, false}); };
    while (!stack.empty()) {
        // Taken by copy, since the pushes below may move the stack's storage.
        const Item item = stack.back();
        stack.pop_back();
        if (item.text) {
            out += item.text;
            continue;
        }
        const DomFctTree* node = item.node;
        const char type = node->GetType();
        const int nb = node->GetNbSons();
        if (type == DomFctTree::KIND_CONST) {
            out += node->GetValue() ? "1" : "0";
        } else if (node->IsLeaf()) {
            out += LeafText(node);
        } else if (type == DomFctTree::KIND_NOT && nb == 1) {
            out += "!";
            // Gives !a for a leaf, but !(a + b) for a sum.
            pushNode(node->GetSon(1), !IsAtomic(node->GetSon(1)));
        } else if (type == DomFctTree::KIND_MUX && nb == 3) {
            out += "(";
            // The stack prints its last item first, so the pieces are pushed from the closing
            // parenthesis back to the selector.
            pushText(")");
            pushNode(node->GetSon(3), !IsAtomic(node->GetSon(3)));
            pushText(" : ");
            pushNode(node->GetSon(2), !IsAtomic(node->GetSon(2)));
            pushText(" ? ");
            pushNode(node->GetSon(1), !IsAtomic(node->GetSon(1)));
        } else if (InfixOperator(type) && nb >= 2) {
            // With fewer than two sons there is nowhere to put the operator sign, so such nodes
            // take the prefix form below.
            if (item.paren) {
                out += "(";
                pushText(")");
            }
            for (int pos = nb; pos >= 1; --pos) {
                // A nested operator gets parentheses whatever its kind, so no precedence is
                // assumed: a * (b + c), and also (a * b) + c.
                pushNode(node->GetSon(pos), !IsAtomic(node->GetSon(pos)));
                if (pos > 1) pushText(InfixOperator(type));
            }
        } else {
            // Prefix form: any kind with any number of sons, e.g. "+(a)".
            out += type ? std::string(1, type) : std::string("?");
            out += "(";
            pushText(")");
            for (int pos = nb; pos >= 1; --pos) {
                // Commas already separate the sons, so they need no parentheses of their own.
                pushNode(node->GetSon(pos), false);
                if (pos > 1) pushText(", ");
            }
        }
    }
    return out;
}

void FctTreePrint(const DomFctTree* tree, int /*format*/) {
    Port::Message msg("Vyk", kSource, __LINE__, kRevision);
    // A null tree is shown as the "<null>" text that FctTreeToString returns.
    msg.StatusText(Port::ShownLine(FctTreeToString(tree)));
}
