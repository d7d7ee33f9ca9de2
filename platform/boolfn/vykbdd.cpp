#include "boolfn/vykbdd.h"

#include "boolfn/vykbuddyc.h"
#include "boolfn/vykstepbudget.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace bfun {

namespace {

const int kFalse = 0;
const int kTrue = 1;
// The first table is sized for the small functions most designs ask
// about: making a table touches every node of it and every cache entry, so
// a first table of 8192 nodes cost a small design's run about 65 pages,
// more than its minimisations together. The table doubles as a problem
// needs (up to the cap), and the operator caches keep one entry per
// kNodesPerCacheEntry nodes as it grows; variables never wait on the first
// size, EnsureVars grows the table for them.
const int kInitialNodes = 1024;
const int kNodesPerCacheEntry = 8;
const int kCacheSize = kInitialNodes / kNodesPerCacheEntry;
const int kDefaultMaxNodes = 1000000;

// The error BuDDy reported during the current operation (0: none). The hook
// replaces the package's default handler, which would end the process.
int g_error = 0;
int g_lastError = 0;
bool g_running = false;
bool g_failed = false;
int g_maxNodes = kDefaultMaxNodes;

long g_collections = 0;

void OnCollection(int pre, void* /*stats*/) {
    if (!pre) ++g_collections;
}

// An error reported outside Run (variable growth, counting) whose
// condition the package still keeps.
bool g_pendingClear = false;

void OnBddError(int code) {
    g_error = code;
    g_lastError = code;
    g_pendingClear = true;
}

// The package keeps an error condition that would make every later
// operation answer false: clear it once the error is seen.
void ClearPackageError() {
    if (!g_pendingClear) return;
    bdd_clear_error();
    g_pendingClear = false;
}

// A new result stack holds whatever its memory held; a collection during a
// deep operation would take an unset slot for a node and mark far outside
// the table (a crash seen on case statements of 60000 branches). The
// stack holds no result between operations: 0 (the constant false, which
// marking skips) is safe in every slot.
void ClearResultStack() {
    if (!bddrefstack) return;
    const size_t slots = malloc_usable_size(bddrefstack) / sizeof(int);
    std::fill(bddrefstack, bddrefstack + slots, 0);
}

// Runs one package call; the fresh result, or -1 when the package
// reported an error during it.
template <class Call>
int Run(Call call) {
    if (!BddManager::Ensure()) return -1;
    ClearPackageError();
    g_error = 0;
    const int root = call();
    if (!g_error) return root;
    ClearPackageError();
    return -1;
}

}  // namespace

// --- CuBdd ---------------------------------------------------------------------

CuBdd CuBdd::Adopt(int root) {
    CuBdd result;
    if (root >= 0) result.m_root = bdd_addref(root);
    return result;
}

CuBdd::CuBdd(const CuBdd& other) : m_root(other.m_root) {
    if (m_root != kNull) bdd_addref(m_root);
}

CuBdd& CuBdd::operator=(const CuBdd& other) {
    CuBdd copy(other);
    std::swap(m_root, copy.m_root);
    return *this;
}

CuBdd& CuBdd::operator=(CuBdd&& other) noexcept {
    std::swap(m_root, other.m_root);
    return *this;
}

CuBdd::~CuBdd() {
    if (m_root != kNull) bdd_delref(m_root);
}

CuBdd CuBdd::one() {
    return Adopt(Run([] { return bdd_true(); }));
}

CuBdd CuBdd::zero() {
    return Adopt(Run([] { return bdd_false(); }));
}

CuBdd CuBdd::var(int index) {
    if (index < 0 || !BddManager::EnsureVars(index + 1)) return CuBdd();
    return Adopt(Run([index] { return bdd_ithvar(index); }));
}

int CuBdd::MakeNode(int var, int high, int low) {
    if (high == low) return low;
    return Run([&] { return bdd_ite(bdd_ithvar(var), high, low); });
}

bool CuBdd::isOne() const { return m_root == kTrue; }

bool CuBdd::isZero() const { return m_root == kFalse; }

CuBdd CuBdd::operator&(const CuBdd& other) const {
    if (isNull() || other.isNull()) return CuBdd();
    return Adopt(Run([&] { return bdd_and(m_root, other.m_root); }));
}

CuBdd CuBdd::operator|(const CuBdd& other) const {
    if (isNull() || other.isNull()) return CuBdd();
    return Adopt(Run([&] { return bdd_or(m_root, other.m_root); }));
}

CuBdd CuBdd::operator^(const CuBdd& other) const {
    if (isNull() || other.isNull()) return CuBdd();
    return Adopt(Run([&] { return bdd_xor(m_root, other.m_root); }));
}

CuBdd CuBdd::operator!() const {
    if (isNull()) return CuBdd();
    return Adopt(Run([&] { return bdd_not(m_root); }));
}

CuBdd CuBdd::ite(const CuBdd& whenOne, const CuBdd& whenZero) const {
    if (isNull() || whenOne.isNull() || whenZero.isNull()) return CuBdd();
    return Adopt(Run([&] { return bdd_ite(m_root, whenOne.m_root, whenZero.m_root); }));
}

int CuBdd::topVar() const {
    if (isNull() || isConst()) return -1;
    return bdd_var(m_root);
}

CuBdd CuBdd::low() const {
    if (isNull() || isConst()) return *this;
    return Adopt(Run([&] { return bdd_low(m_root); }));
}

CuBdd CuBdd::high() const {
    if (isNull() || isConst()) return *this;
    return Adopt(Run([&] { return bdd_high(m_root); }));
}

CuBdd CuBdd::cofactorTop(int v, bool value) const {
    if (topVar() != v) return *this;
    return value ? high() : low();
}

int CuBdd::nodeCount() const {
    if (isNull()) return 0;
    return bdd_nodecount(m_root);
}

// --- BddManager ------------------------------------------------------------------

bool BddManager::Ensure() {
    if (g_running) return true;
    if (g_failed) return false;
    if (!bdd_isrunning()) {
        if (bdd_init(kInitialNodes, kCacheSize) < 0) {
            g_failed = true;
            return false;
        }
    }
    // After bdd_init, which installs the package's default handlers.
    bdd_error_hook(OnBddError);
    bdd_gbc_hook(OnCollection);
    bdd_setcacheratio(kNodesPerCacheEntry);
    bdd_setvarnum(1);
    ClearResultStack();
    bdd_setmaxnodenum(g_maxNodes);
    // Grow the table by doubling up to the cap: the package's default step
    // is small and each step copies the whole table. The package adds at
    // most this many nodes per step (0 would stop the growth altogether,
    // leaving the first table for good).
    bdd_setmaxincrease(g_maxNodes);
    g_running = true;
    return true;
}

namespace {

// The variables the free nodes hold: two nodes per variable, and a few to
// spare.
int VarRoom() { return (bdd_getallocnum() - bdd_getnodenum() - 16) / 2; }

// Doubles the table until its free nodes hold the variables; false at the
// cap. A bigger table costs no collection, so no result slot is marked.
bool GrowForVars(int count) {
    while (VarRoom() < count) {
        const int before = bdd_getallocnum();
        ClearPackageError();
        if (bdd_noderesize(1) < 0 || bdd_getallocnum() <= before) {
            ClearPackageError();
            return false;
        }
    }
    return true;
}

}  // namespace

// Variables are made in steps that fit the free nodes: the package makes a
// new, unset result stack before it makes the variables' nodes, and a
// collection among those (when it runs out of nodes) would mark from an
// unset slot, as ClearResultStack explains. A collection walks the whole
// table, so it runs only when the free nodes do not hold the step (a
// small design's first variables fit the fresh table). The count grows by
// doubling, so that callers asking for one more variable at a time do not
// pay a collection each.
bool BddManager::EnsureVars(int count) {
    if (!Ensure() || count > MaxVars()) return false;
    const int wanted = std::min(MaxVars(), std::max(count, 2 * bdd_varnum()));
    while (bdd_varnum() < count) {
        const int step = wanted - bdd_varnum();
        if (VarRoom() < step && !GrowForVars(step)) bdd_gbc();
        const int room = VarRoom();
        if (room < 1) return false;
        ClearPackageError();
        g_error = 0;
        bdd_extvarnum(std::min(step, room));
        ClearResultStack();
        const bool failed = g_error != 0;
        ClearPackageError();
        if (failed) return false;
    }
    return true;
}

int BddManager::VarCount() { return Ensure() ? bdd_varnum() : 0; }

bool BddManager::SetMaxNodes(int maxNodes) {
    if (maxNodes <= 0 || !Ensure()) return false;
    ClearPackageError();
    g_error = 0;
    bdd_setmaxnodenum(maxNodes);
    ClearPackageError();
    if (g_error) return false;
    g_maxNodes = maxNodes;
    bdd_setmaxincrease(maxNodes);
    return true;
}

int BddManager::MaxNodes() { return g_maxNodes; }

int BddManager::NodesInUse() { return Ensure() ? bdd_getnodenum() : 0; }

void BddManager::CollectGarbage() {
    if (Ensure()) bdd_gbc();
}

long BddManager::NodesMade() {
    if (!Ensure()) return 0;
    bddStat stat;
    bdd_stats(&stat);
    return stat.produced;
}

int BddManager::CountNodes(std::vector<int>& roots) {
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](int id) { return id < 0; }), roots.end());
    if (roots.empty() || !Ensure()) return 0;
    return bdd_anodecount(roots.data(), static_cast<int>(roots.size()));
}

std::string BddManager::LastError() {
    if (!g_lastError) return std::string();
    const char* text = bdd_errstring(g_lastError);
    return text ? text : "decision diagram error";
}

void BddManager::ClearError() {
    g_lastError = 0;
    if (g_running) ClearPackageError();
}

bool BddManager::HadError() { return g_lastError != 0; }

// --- LeafVars ---------------------------------------------------------------------

LeafVars::~LeafVars() { Clear(); }

LeafVars::Key LeafVars::KeyOf(const DomFctTree& leaf) {
    return Key(leaf.GetVarKind(), leaf.GetEdge(), leaf.GetVarName(), leaf.GetVarId());
}

int LeafVars::Lookup(const DomFctTree& leaf) const {
    if (!leaf.IsLeaf()) return -1;
    auto it = m_index.find(KeyOf(leaf));
    return it == m_index.end() ? -1 : it->second;
}

int LeafVars::Register(const DomFctTree& leaf) {
    if (!leaf.IsLeaf()) return -1;
    const int known = Lookup(leaf);
    if (known >= 0) return known;
    const int index = Size();
    if (!BddManager::EnsureVars(index + 1)) return -1;
    m_index.emplace(KeyOf(leaf), index);
    m_leaves.push_back(FctTreeCopy(&leaf));
    return index;
}

void LeafVars::RegisterAll(const DomFctTree* tree) {
    for (const DomFctTree* leaf : FctTreeGetVars(tree)) Register(*leaf);
}

const DomFctTree* LeafVars::Leaf(int index) const {
    if (index < 0 || index >= Size()) return nullptr;
    return m_leaves[static_cast<size_t>(index)];
}

void LeafVars::Clear() {
    for (DomFctTree* leaf : m_leaves) FctTreeFullFree(leaf);
    m_leaves.clear();
    m_index.clear();
}

// --- Trees to diagrams ------------------------------------------------------------

namespace {

// The diagram of one node from the diagrams of its sons.
CuBdd Combine(const DomFctTree& node, std::vector<CuBdd>::const_iterator sons, int nbSons, StepBudget& budget) {
    switch (node.GetType()) {
    case DomFctTree::KIND_CONST: return node.GetValue() ? CuBdd::one() : CuBdd::zero();
    case DomFctTree::KIND_LEAF: return nbSons == 1 ? sons[0] : CuBdd();
    case DomFctTree::KIND_NOT: return nbSons == 1 ? budget.Not(sons[0]) : CuBdd();
    case DomFctTree::KIND_MUX: return nbSons == 3 ? budget.Ite(sons[0], sons[1], sons[2]) : CuBdd();
    case DomFctTree::KIND_AND: return budget.AndAll(std::vector<CuBdd>(sons, sons + nbSons));
    case DomFctTree::KIND_OR: return budget.OrAll(std::vector<CuBdd>(sons, sons + nbSons));
    case DomFctTree::KIND_XOR: return budget.XorAll(std::vector<CuBdd>(sons, sons + nbSons));
    default: return CuBdd();
    }
}

}  // namespace

CuBdd BddFromTree(const DomFctTree* tree, LeafVars& vars, bool registerNew, long stepLimit, BddCache* cache) {
    StepBudget budget(stepLimit);
    return BddFromTree(tree, vars, registerNew, budget, cache);
}

CuBdd BddFromTree(const DomFctTree* tree, LeafVars& vars, bool registerNew, StepBudget& budget, BddCache* cache) {
    if (!tree || !BddManager::Ensure()) return CuBdd();
    struct Frame {
        const DomFctTree* node;
        int next;
    };
    std::vector<Frame> stack{{tree, 1}};
    std::vector<CuBdd> values;  // results of finished nodes, in order
    while (!stack.empty()) {
        Frame& top = stack.back();
        const DomFctTree* node = top.node;
        if (top.next == 1 && cache) {
            auto hit = cache->find(node);
            if (hit != cache->end()) {
                values.push_back(hit->second);
                stack.pop_back();
                continue;
            }
        }
        if (top.next == 1 && !budget.Charge()) return CuBdd();
        if (node->IsLeaf()) {
            const int index = registerNew ? vars.Register(*node) : vars.Lookup(*node);
            CuBdd leaf = index >= 0 ? CuBdd::var(index) : CuBdd();
            if (leaf.isNull()) return CuBdd();
            values.push_back(leaf);
        } else if (top.next <= node->GetNbSons()) {
            const DomFctTree* son = node->GetSon(top.next++);
            stack.push_back({son, 1});
            continue;
        } else {
            const int nb = node->GetNbSons();
            CuBdd result = Combine(*node, values.end() - nb, nb, budget);
            values.resize(values.size() - static_cast<size_t>(nb));
            if (result.isNull()) return CuBdd();
            values.push_back(result);
        }
        if (cache) (*cache)[node] = values.back();
        stack.pop_back();
    }
    return values.back();
}

Verdict FctTreeEquivalent(const DomFctTree* a, const DomFctTree* b, long stepLimit) {
    LeafVars vars;
    vars.RegisterAll(a);
    vars.RegisterAll(b);
    StepBudget budget(stepLimit);
    const CuBdd fa = BddFromTree(a, vars, false, budget);
    const CuBdd fb = BddFromTree(b, vars, false, budget);
    if (fa.isNull() || fb.isNull()) return Verdict::Refused;
    return fa == fb ? Verdict::Equal : Verdict::Different;
}

}  // namespace bfun
