/*
 * Builds and reduces Boolean condition trees, with ownership passed through Vyk_FctTreePtr: a tree
 * given by value is consumed, a raw one is copied or only looked at. Conjunctions and disjunctions
 * meet in Join, which folds constants through Simplify, as Invert does. Simplify and Invert work
 * in place on the tree they are given.
 */
#include "sequential/fsm/vykfsmcondtree.h"

#include "boolfn/vykalgmin.h"
#include "netlist/vykdomlist.h"

namespace Vyk_FsmCond {

namespace {

const int kAnd = '*';
const int kOr = '+';
const int kNot = '!';

// The list takes each tree over through release, and the tree made from the list is owned again on
// return.
Vyk_FctTreePtr Join(int code, std::vector<Vyk_FctTreePtr> terms) {
    DomList* list = ListCreateWithSize(static_cast<int>(terms.size()));
    for (Vyk_FctTreePtr& term : terms) ListAddElt(list, term.release());
    return Simplify(Vyk_FctTreePtr(FctTreeFromOpAndListTree(code, list)));
}

}  // namespace

Vyk_FctTreePtr Const(int value) { return Vyk_FctTreePtr(FctTreeFromConst(value ? 1 : 0)); }

Vyk_FctTreePtr Var(int id) { return Vyk_FctTreePtr(FctTreeFromVar(id)); }

Vyk_FctTreePtr Copy(const DomFctTree* tree) { return FctTreeOwnedCopy(tree); }

Vyk_FctTreePtr And(std::vector<Vyk_FctTreePtr> terms) { return Join(kAnd, std::move(terms)); }

Vyk_FctTreePtr And(Vyk_FctTreePtr a, Vyk_FctTreePtr b) {
    std::vector<Vyk_FctTreePtr> terms;
    terms.push_back(std::move(a));
    terms.push_back(std::move(b));
    return And(std::move(terms));
}

Vyk_FctTreePtr Or(std::vector<Vyk_FctTreePtr> terms) { return Join(kOr, std::move(terms)); }

Vyk_FctTreePtr Invert(Vyk_FctTreePtr tree) {
    if (!tree) return tree;
    tree->Invert();
    return Simplify(std::move(tree));
}

Vyk_FctTreePtr Negation(const DomFctTree* tree) {
    // For !a the result is a copy of a; the caller's tree stays as it was.
    if (tree && tree->GetType() == kNot && tree->GetNbSons() == 1) return Copy(tree->GetSon(1));
    return Invert(Copy(tree));
}

Vyk_FctTreePtr Simplify(Vyk_FctTreePtr tree) {
    if (tree) FctTreeSymplifyConst(tree.get());
    return tree;
}

bool IsConst(const DomFctTree* tree, int value) { return tree && tree->IsConst(value); }

Vyk_FctTreePtr Minimize(Vyk_FctTreePtr tree, int maxProductTerms, int maxInputs) {
    if (!tree) return tree;
    // The new object is not kept here: the next call fetches it through GetInstance, so
    // construction has to register it.
    if (!Vyk_AlgMin::GetInstance()) new Vyk_AlgMin();
    bool changed = false;
    DomFctTree* minimal = Vyk_AlgMin::GetInstance()->Minimize(tree.get(), maxProductTerms, maxInputs, false, changed);
    return minimal ? Vyk_FctTreePtr(minimal) : std::move(tree);
}

}  // namespace Vyk_FsmCond
