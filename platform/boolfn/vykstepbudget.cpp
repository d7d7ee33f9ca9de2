#include "boolfn/vykstepbudget.h"

#include "boolfn/vykbuddyc.h"

#include <utility>

namespace bfun {

namespace {

const int kZero = 0;
const int kOne = 1;

bool IsConst(int node) { return node == kZero || node == kOne; }

// The variable at the top of a node; -1 for a constant (below every
// variable).
int TopOf(int node) { return IsConst(node) ? -1 : bdd_var(node); }

// The half of the node where `var` has `value`: the node itself when its
// top variable lies below `var`.
int HalfOf(int node, int var, bool value) {
    if (TopOf(node) != var) return node;
    return value ? bdd_high(node) : bdd_low(node);
}

// A memo past this many slots is made small again when it empties, so that
// a large operation does not make every later one pay for its size.
const size_t kKeptSlots = 1024;

}  // namespace

// --- Memo ----------------------------------------------------------------------------

size_t StepBudget::Memo::SlotOf(const Key& key) const {
    size_t hash = 0;
    for (int part : key) hash = (hash ^ static_cast<size_t>(static_cast<unsigned>(part))) * 0x9E3779B97F4A7C15u;
    return (hash >> 17) & (m_slots.size() - 1);
}

int StepBudget::Memo::Find(const Key& key) const {
    if (m_slots.empty()) return -1;
    for (size_t i = SlotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[i];
        if (slot.value < 0) return -1;
        if (slot.key == key) return slot.value;
    }
}

void StepBudget::Memo::Insert(const Key& key, int value) {
    if (2 * (m_filled.size() + 1) > m_slots.size()) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(std::max<size_t>(64, 2 * old.size()), Slot());
        std::vector<size_t> filled;
        filled.swap(m_filled);
        for (size_t at : filled) Insert(old[at].key, old[at].value);
    }
    size_t i = SlotOf(key);
    while (m_slots[i].value >= 0) i = (i + 1) & (m_slots.size() - 1);
    m_slots[i].key = key;
    m_slots[i].value = value;
    m_filled.push_back(i);
}

void StepBudget::Memo::Clear() {
    if (m_slots.size() > kKeptSlots) {
        std::vector<Slot>().swap(m_slots);
        std::vector<size_t>().swap(m_filled);
        return;
    }
    for (size_t at : m_filled) m_slots[at].value = -1;
    m_filled.clear();
}

// --- The budget ------------------------------------------------------------------------

StepBudget::StepBudget(long limit, long ceiling)
    : m_start(limit > 0 ? limit : DefaultLimit()), m_ceiling(std::max(m_start, ceiling)), m_limit(m_start) {}

bool StepBudget::Charge(long steps) {
    if (m_spent || m_used + steps > m_limit) {
        m_spent = true;
        return false;
    }
    m_used += steps;
    return true;
}

CuBdd StepBudget::And(const CuBdd& f, const CuBdd& g) { return Run(kAnd, f, g, f); }

CuBdd StepBudget::Or(const CuBdd& f, const CuBdd& g) { return Run(kOr, f, g, f); }

CuBdd StepBudget::Xor(const CuBdd& f, const CuBdd& g) { return Run(kXor, f, g, f); }

CuBdd StepBudget::Not(const CuBdd& f) { return Run(kNot, f, f, f); }

CuBdd StepBudget::Ite(const CuBdd& f, const CuBdd& whenOne, const CuBdd& whenZero) {
    return Run(kIte, f, whenOne, whenZero);
}

CuBdd StepBudget::AndAll(std::vector<CuBdd> functions) { return Join(std::move(functions), kAnd); }

CuBdd StepBudget::OrAll(std::vector<CuBdd> functions) { return Join(std::move(functions), kOr); }

CuBdd StepBudget::XorAll(std::vector<CuBdd> functions) { return Join(std::move(functions), kXor); }

CuBdd StepBudget::Join(std::vector<CuBdd> functions, Op op) {
    for (const CuBdd& function : functions)
        if (function.isNull()) return CuBdd();
    // Deepest top variable first (constants, at -1, last): every later
    // function then lies above the ones joined, and an AND or an OR with
    // it costs its own size instead of theirs.
    std::stable_sort(functions.begin(), functions.end(),
                     [](const CuBdd& x, const CuBdd& y) { return x.topVar() > y.topVar(); });
    if (op != kXor) {
        CuBdd result = op == kAnd ? CuBdd::one() : CuBdd::zero();
        for (const CuBdd& function : functions) {
            result = Run(op, function, result, result);
            if (result.isNull()) break;
        }
        return result;
    }
    // An XOR with a function above takes the inverse of the one below too:
    // joined in pairs of neighbours, round after round, a parity of n
    // variables costs n log n steps instead of n squared.
    if (functions.empty()) return CuBdd::zero();
    while (functions.size() > 1) {
        std::vector<CuBdd> joined;
        for (size_t i = 0; i + 1 < functions.size(); i += 2) {
            joined.push_back(Run(kXor, functions[i + 1], functions[i], functions[i]));
            if (joined.back().isNull()) return CuBdd();
        }
        if (functions.size() % 2) joined.push_back(functions.back());
        functions.swap(joined);
    }
    return functions.front();
}

// The operands stay held by the caller while the operation runs: every
// node below them stays in the table, and only the nodes made need
// counting.
CuBdd StepBudget::Run(Op op, const CuBdd& a, const CuBdd& b, const CuBdd& c) {
    if (a.isNull() || b.isNull() || c.isNull() || m_spent) return CuBdd();
    const int result = Apply(op, a.id(), b.id(), c.id());
    CuBdd kept = result >= 0 ? CuBdd::Adopt(result) : CuBdd();
    ReleaseMade();
    return kept;
}

void StepBudget::ReleaseMade() {
    for (int node : m_made) bdd_delref(node);
    m_made.clear();
    m_memo.Clear();
    m_stack.clear();
}

// The result when the frame's operation is decided by its operands alone;
// otherwise false, the frame possibly turned into a simpler operation of
// the same function (an XOR with 1 into a NOT, ...).
bool StepBudget::Terminal(Frame& frame, int& result) {
    for (;;) {
        const int a = frame.a, b = frame.b, c = frame.c;
        switch (frame.op) {
        case kNot:
            if (!IsConst(a)) return false;
            result = a == kOne ? kZero : kOne;
            return true;
        case kAnd:
            if (a == kZero || b == kOne || a == b) result = a;
            else if (b == kZero || a == kOne) result = b;
            else return false;
            return true;
        case kOr:
            if (a == kOne || b == kZero || a == b) result = a;
            else if (b == kOne || a == kZero) result = b;
            else return false;
            return true;
        case kXor:
            if (a == b) {
                result = kZero;
                return true;
            }
            if (a == kZero || b == kZero) {
                result = a == kZero ? b : a;
                return true;
            }
            if (a != kOne && b != kOne) return false;
            if (a == kOne) frame.a = b;
            frame.op = kNot;
            continue;
        case kIte:
            if (IsConst(a) || b == c) {
                result = a == kZero ? c : b;
                return true;
            }
            if (b == kOne && c == kZero) {
                result = a;
                return true;
            }
            if (b == kZero && c == kOne) {
                frame.op = kNot;
            } else if (b == kOne || a == b) {
                frame.op = kOr;
                frame.b = c;
            } else if (c == kZero || a == c) {
                frame.op = kAnd;
            } else {
                return false;
            }
            continue;
        }
        return false;
    }
}

// The memo's key: an operation and the operands it reads, the two of an
// AND, OR or XOR in either order.
StepBudget::Key StepBudget::KeyOf(const Frame& frame) {
    int x = frame.a;
    int y = frame.op == kNot ? -1 : frame.b;
    if (frame.op != kIte && frame.op != kNot && x > y) std::swap(x, y);
    return Key{{static_cast<int>(frame.op), x, y, frame.op == kIte ? frame.c : -1}};
}

// The frame's two halves on its operands' top variable: the half where it
// is 1 waits in the frame, the half where it is 0 is returned, to be done
// first.
StepBudget::Frame StepBudget::Split(Frame& frame) {
    const bool unary = frame.op == kNot;
    const bool ternary = frame.op == kIte;
    int var = TopOf(frame.a);
    auto higher = [&var](int node) {
        const int top = TopOf(node);
        if (top >= 0 && (var < 0 || top < var)) var = top;
    };
    if (!unary) higher(frame.b);
    if (ternary) higher(frame.c);
    frame.var = var;
    frame.state = 1;
    Frame low{frame.op, HalfOf(frame.a, var, false), frame.b, frame.c};
    frame.a1 = HalfOf(frame.a, var, true);
    if (!unary) {
        low.b = HalfOf(frame.b, var, false);
        frame.b1 = HalfOf(frame.b, var, true);
    }
    if (ternary) {
        low.c = HalfOf(frame.c, var, false);
        frame.c1 = HalfOf(frame.c, var, true);
    }
    return low;
}

// The node of the operation, or -1 when the steps ran out or the package
// refused a node. Every node made stays counted (m_made) until the caller
// has taken the result, so a collection inside the package keeps them.
int StepBudget::Apply(Op op, int a, int b, int c) {
    m_stack.clear();
    m_stack.push_back(Frame{op, a, b, c});
    int result = -1;
    while (!m_stack.empty()) {
        const size_t top = m_stack.size() - 1;
        if (m_stack[top].state == 0) {
            if (Terminal(m_stack[top], result)) {
                m_stack.pop_back();
                continue;
            }
            const int known = m_memo.Find(KeyOf(m_stack[top]));
            if (known >= 0) {
                result = known;
                m_stack.pop_back();
                continue;
            }
            if (!Charge()) return -1;
            Frame low = Split(m_stack[top]);
            m_stack.push_back(low);
            continue;
        }
        Frame& frame = m_stack[top];
        if (frame.state == 1) {
            frame.low = result;
            frame.state = 2;
            const Frame high{frame.op, frame.a1, frame.b1, frame.c1};
            m_stack.push_back(high);
            continue;
        }
        // Both halves done: one node on the variable, unless they agree.
        const int node = CuBdd::MakeNode(frame.var, result, frame.low);
        if (node < 0) return -1;
        if (node != frame.low && node != result) m_made.push_back(bdd_addref(node));
        m_memo.Insert(KeyOf(frame), node);
        result = node;
        m_stack.pop_back();
    }
    return result;
}

}  // namespace bfun
