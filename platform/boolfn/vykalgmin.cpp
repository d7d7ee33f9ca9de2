/*
 * Turns a function tree into a sum-of-products tree by way of a decision diagram. Minimize numbers
 * the leaves in a LeafVars and builds the diagram, IrredundantCover derives a product list from
 * it, and CoverTree turns that list back into a tree. The numbering links both ends: a literal has
 * meaning only with the LeafVars the diagram was built on. A refusal travels up as a null handle
 * or a false return and ends in a null result.
 */
#include "boolfn/vykalgmin.h"

#include "boolfn/vykbdd.h"
#include "boolfn/vykstepbudget.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

Vyk_AlgMin* g_instance = nullptr;

using bfun::CuBdd;

// A literal is 2 * variable, plus 1 when negated; a product lists its
// literals by increasing variable.
using Product = std::vector<int>;

// `function` is the OR of `products`, kept beside them so that Split can subtract what a half
// already covers without rebuilding it from the list.
struct Cover {
    CuBdd function;
    std::vector<Product> products;
};

// The irredundant sum of products of a function between a lower bound L
// and an upper bound U (L <= f <= U), after Minato and Morreale. Each
// recursion level goes one variable down, so the depth is at most the
// number of variables. Every split, every operation and every product
// written is a step of the budget.
class IrredundantCover {
public:
    IrredundantCover(int maxProducts, bfun::StepBudget& budget) : m_maxProducts(maxProducts), m_budget(budget) {}

    bool Compute(const CuBdd& lower, const CuBdd& upper, Cover& out) {
        // Split passes down bounds without testing them; a refused operation gives a null handle,
        // which is caught here.
        if (lower.isNull() || upper.isNull()) return false;
        // Past this test and the next, L <= U means that neither bound is constant, so Split gets
        // a real top variable from both.
        if (lower.isZero()) {
            out = Cover{CuBdd::zero(), {}};
            return !out.function.isNull();
        }
        if (upper.isOne()) {
            out = Cover{CuBdd::one(), {Product()}};
            return !out.function.isNull();
        }
        const auto key = std::make_pair(lower.id(), upper.id());
        auto hit = m_memo.find(key);
        if (hit != m_memo.end()) {
            out = hit->second.cover;
            return true;
        }
        if (!Split(lower, upper, out)) return false;
        m_memo.emplace(key, Entry{lower, upper, out});
        return true;
    }

private:
    struct Entry {
        CuBdd lower, upper;  // keep the numbers of the key alive
        Cover cover;
    };

    bool Split(const CuBdd& lower, const CuBdd& upper, Cover& out) {
        if (!m_budget.Charge()) return false;
        const int x = std::min(lower.topVar(), upper.topVar());
        const CuBdd l0 = lower.cofactorTop(x, false), l1 = lower.cofactorTop(x, true);
        const CuBdd u0 = upper.cofactorTop(x, false), u1 = upper.cofactorTop(x, true);
        bfun::StepBudget& b = m_budget;
        Cover c0, c1, rest;
        // Where L0 holds but U1 does not, a product without x would overstep U, so c0 must cover
        // those points with x negated; c1 is the mirror case. What they leave goes to rest,
        // bounded by U0 & U1 because its products hold in both halves. For x0 | x1, c0 is empty,
        // c1 is the empty product (bounds !x1 and 1) and rest is x1, giving x0 + x1.
        if (!Compute(b.And(l0, b.Not(u1)), u0, c0) || !Compute(b.And(l1, b.Not(u0)), u1, c1)) return false;
        const CuBdd restLower = b.Or(b.And(l0, b.Not(c0.function)), b.And(l1, b.Not(c1.function)));
        if (!Compute(restLower, b.And(u0, u1), rest)) return false;
        const size_t count = c0.products.size() + c1.products.size() + rest.products.size();
        // The products of a sub-cover all reach its parent, so a count over the limit here can
        // only end in a cover over the limit.
        if (m_maxProducts >= 0 && count > static_cast<size_t>(m_maxProducts)) return false;
        if (!m_budget.Charge(static_cast<long>(count))) return false;
        out.function = b.Ite(CuBdd::var(x), b.Or(c1.function, rest.function), b.Or(c0.function, rest.function));
        if (out.function.isNull()) return false;
        out.products.clear();
        out.products.reserve(count);
        // The sub-covers use only variables below x, so putting its literal in front keeps a
        // product sorted.
        AddWithLiteral(c0.products, 2 * x + 1, out.products);
        AddWithLiteral(c1.products, 2 * x, out.products);
        out.products.insert(out.products.end(), rest.products.begin(), rest.products.end());
        return true;
    }

    static void AddWithLiteral(const std::vector<Product>& from, int literal, std::vector<Product>& to) {
        for (const Product& product : from) {
            Product withLiteral;
            withLiteral.reserve(product.size() + 1);
            withLiteral.push_back(literal);
            withLiteral.insert(withLiteral.end(), product.begin(), product.end());
            to.push_back(std::move(withLiteral));
        }
    }

    int m_maxProducts;
    bfun::StepBudget& m_budget;
    std::map<std::pair<int, int>, Entry> m_memo;
};

DomFctTree* LiteralTree(const bfun::LeafVars& vars, int literal) {
    // The registered leaf belongs to `vars`, which frees it when Minimize returns, so the new tree
    // needs its own copy. Literal 5 is variable 2 negated.
    DomFctTree* leaf = FctTreeCopy(vars.Leaf(literal / 2));
    return literal % 2 ? leaf->Invert() : leaf;
}

DomFctTree* ProductTree(const bfun::LeafVars& vars, const Product& product) {
    if (product.size() == 1) return LiteralTree(vars, product.front());
    DomList* literals = ListCreateWithSize(static_cast<int>(product.size()));
    for (int literal : product) ListAddElt(literals, LiteralTree(vars, literal));
    return FctTreeFromOpAndListTree('*', literals);
}

DomFctTree* CoverTree(const bfun::LeafVars& vars, const std::vector<Product>& products) {
    if (products.empty()) return FctTreeFromConst(0);
    // An empty product can only stand alone: Split gives those of c0 and c1 a literal, and rest
    // has the upper bound 1 only if U was already 1.
    if (products.size() == 1 && products.front().empty()) return FctTreeFromConst(1);
    if (products.size() == 1) return ProductTree(vars, products.front());
    DomList* sum = ListCreateWithSize(static_cast<int>(products.size()));
    for (const Product& product : products) ListAddElt(sum, ProductTree(vars, product));
    return FctTreeFromOpAndListTree('+', sum);
}

}  // namespace

Vyk_AlgMin::Vyk_AlgMin() { g_instance = this; }

Vyk_AlgMin::~Vyk_AlgMin() {
    // Destroying an older minimiser must leave a newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

Vyk_AlgMin* Vyk_AlgMin::GetInstance() { return g_instance; }

DomFctTree* Vyk_AlgMin::Minimize(const DomFctTree* tree, int maxProductTerms, int maxInputs, bool /*unused*/,
                                 bool& changed) {
    if (!tree) return nullptr;
    const int nbInputs = FctTreeNumberOfVar(tree);
    if (nbInputs > MaxInputsAtAll() || (maxInputs >= 0 && nbInputs > maxInputs)) return nullptr;
    bfun::LeafVars vars;
    vars.RegisterAll(tree);
    bfun::StepBudget budget;
    const CuBdd function = bfun::BddFromTree(tree, vars, false, budget);
    if (function.isNull()) return nullptr;
    IrredundantCover cover(maxProductTerms, budget);
    Cover result;
    // Equal bounds leave no freedom, so the cover computes exactly the tree's function.
    if (!cover.Compute(function, function, result)) return nullptr;
    DomFctTree* minimised = CoverTree(vars, result.products);
    changed = !FctTreeIsEqual(minimised, tree);
    return minimised;
}
