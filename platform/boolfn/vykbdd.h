// Decision diagrams of the Boolean function library, over the BuDDy package.
//
// BuDDy keeps one global node table; the library runs on one thread, so the
// table is shared by every user: the manager initialises it on first use,
// adds variables as they are asked for (variable i sits at level i; no
// reordering), and installs an error hook so that a BuDDy error never ends
// the process.
//
// Limits, so that a function too big to build is refused instead of
// exhausting memory or time:
// - the table never grows beyond BddManager::MaxNodes() nodes (default
//   1,000,000); an operation that needs more is refused;
// - a build from a tree (BddFromTree), and every other question the flow
//   asks, runs its operations on a StepBudget (boolfn/vykstepbudget.h)
//   and is refused once it has taken its limit of steps.
// A refused operation gives the null handle; every operation with a null
// operand gives the null handle as well, so a refusal travels to the end of
// a computation and is tested once there.
#ifndef VYK_BOOLFN_BDD_H
#define VYK_BOOLFN_BDD_H

#include "netlist/vykfcttree.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace bfun {

// A counted handle on one function of the shared table, or null (no
// function: a refused operation).
class CuBdd {
public:
    CuBdd() = default;
    CuBdd(const CuBdd& other);
    CuBdd(CuBdd&& other) noexcept : m_root(other.m_root) { other.m_root = kNull; }
    CuBdd& operator=(const CuBdd& other);
    CuBdd& operator=(CuBdd&& other) noexcept;
    ~CuBdd();

    static CuBdd one();
    static CuBdd zero();
    // The function of variable index (null when the variable cannot be made).
    static CuBdd var(int index);

    bool isNull() const { return m_root == kNull; }
    bool isOne() const;
    bool isZero() const;
    bool isConst() const { return isOne() || isZero(); }

    CuBdd operator&(const CuBdd& other) const;
    CuBdd operator|(const CuBdd& other) const;
    CuBdd operator^(const CuBdd& other) const;
    CuBdd operator!() const;
    // "this ? whenOne : whenZero".
    CuBdd ite(const CuBdd& whenOne, const CuBdd& whenZero) const;
    // Same function (two null handles are equal; null differs from any
    // function).
    bool operator==(const CuBdd& other) const { return m_root == other.m_root; }
    bool operator!=(const CuBdd& other) const { return m_root != other.m_root; }

    // The variable at the top node; -1 for a constant or null.
    int topVar() const;
    // The cofactors by the top variable (the function itself for a
    // constant).
    CuBdd low() const;
    CuBdd high() const;
    // The cofactor by variable v set to value: the function itself when its
    // top variable is not v (valid when v is at or above the top).
    CuBdd cofactorTop(int v, bool value) const;
    int nodeCount() const;
    // The table's number for this function: equal numbers, same function.
    int id() const { return m_root; }

private:
    friend class StepBudget;
    static constexpr int kNull = -1;
    static CuBdd Adopt(int root);  // takes a fresh result of the package
    // The node "var ? high : low" of two functions below the variable (a
    // fresh result), -1 when the package refuses it.
    static int MakeNode(int var, int high, int low);
    int m_root = kNull;
};

class BddManager {
public:
    // Initialises the package once; false when it cannot run.
    static bool Ensure();
    // Makes sure variables 0 .. count-1 exist; false when refused.
    static bool EnsureVars(int count);
    static int VarCount();
    // The most variables the manager gives out. The package recurses once
    // per level, so this also bounds its stack depth.
    static int MaxVars() { return 20000; }
    // The cap of the node table; a smaller value than the table holds is
    // refused (false).
    static bool SetMaxNodes(int maxNodes);
    static int MaxNodes();
    // Nodes in use in the table (including garbage not yet collected).
    static int NodesInUse();
    static void CollectGarbage();
    // Nodes the package has made since it started: how much work its
    // operations did, a count the machine does not change.
    static long NodesMade();
    // Nodes of the functions (ids), shared nodes counted once.
    static int CountNodes(std::vector<int>& roots);
    // The text of the last package error, empty when none since Clear.
    static std::string LastError();
    static void ClearError();
    static bool HadError();
};

// Maps the variables of trees (signals, names, ids) to variable indexes
// 0, 1, ... in order of registration. Keeps a copy of each leaf (holding
// its signal).
class LeafVars {
public:
    LeafVars() = default;
    LeafVars(const LeafVars&) = delete;
    LeafVars& operator=(const LeafVars&) = delete;
    ~LeafVars();

    // The index of the leaf's variable, or -1 when unknown.
    int Lookup(const DomFctTree& leaf) const;
    // The index, registering the variable when new; -1 for a node that is
    // not a leaf, or when the package refuses more variables.
    int Register(const DomFctTree& leaf);
    // Registers every variable of the tree in order of first occurrence.
    void RegisterAll(const DomFctTree* tree);
    int Size() const { return static_cast<int>(m_leaves.size()); }
    // The leaf registered under the index (owned by the map).
    const DomFctTree* Leaf(int index) const;
    void Clear();

private:
    using Key = std::tuple<int, const Vyk_Edge*, std::string, int>;
    static Key KeyOf(const DomFctTree& leaf);
    std::map<Key, int> m_index;
    std::vector<DomFctTree*> m_leaves;
};

// Memo of the diagrams of sub-trees for one tree (nodes compared by address).
using BddCache = std::map<const DomFctTree*, CuBdd>;

// The diagram of a tree. Leaves take their variables from `vars`; with
// registerNew a leaf not there yet is registered, otherwise it refuses.
// Refused (null): a null tree, a node of a kind without Boolean meaning
// (type 0, an 'I' without variable or with several sons, a '!' without
// exactly one son, an 'M' without three), more steps than the limit (each
// tree node walked and each step of the operations; limit <= 0: the
// default, StepBudget::DefaultLimit()). `cache`, when given, is read and
// filled.
CuBdd BddFromTree(const DomFctTree* tree, LeafVars& vars, bool registerNew, long stepLimit = 0,
                  BddCache* cache = nullptr);
// The same on the caller's budget, which the build charges (and may spend).
class StepBudget;
CuBdd BddFromTree(const DomFctTree* tree, LeafVars& vars, bool registerNew, StepBudget& budget,
                  BddCache* cache = nullptr);

enum class Verdict { Different, Equal, Refused };
// Whether two trees compute the same function of their variables (the same
// signal, name or id is the same variable in both), within one budget of
// stepLimit steps for both.
Verdict FctTreeEquivalent(const DomFctTree* a, const DomFctTree* b, long stepLimit = 0);

}  // namespace bfun

#endif
