// The work of one question asked of decision diagrams, bounded.
//
// The package's own operations cannot be stopped once started: one AND of
// two functions can make as many nodes as the product of their sizes, and
// a question about a design that grows makes ever larger functions. A
// StepBudget carries out the operations itself, top variable first, so
// that each step (one pair or triple of sub-functions met for the first
// time in an operation, which makes at most one node) is counted, and
// stops the moment its limit is reached: the operation then answers the
// null handle ("not known"), and so does every later operation on the same
// budget. The caller's own walk is counted on the same budget (Charge), so
// that a question costs at most its limit in steps however large the
// design is, and how much a question cost is a count the machine does not
// change.
//
// A cut-off leaves the package as it was: the nodes an operation made are
// counted while it runs and released when it ends, and nothing jumps out
// of the package.
#ifndef VYK_BOOLFN_STEPBUDGET_H
#define VYK_BOOLFN_STEPBUDGET_H

#include "boolfn/vykbdd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace bfun {

class StepBudget {
public:
    // limit <= 0: DefaultLimit(). A ceiling above the limit lets Allow
    // raise the limit up to it.
    explicit StepBudget(long limit = 0, long ceiling = 0);
    StepBudget(const StepBudget&) = delete;
    StepBudget& operator=(const StepBudget&) = delete;

    static long DefaultLimit() { return 250000; }

    // The operations, each counted; null once the budget is spent or for a
    // null operand.
    CuBdd And(const CuBdd& f, const CuBdd& g);
    CuBdd Or(const CuBdd& f, const CuBdd& g);
    CuBdd Xor(const CuBdd& f, const CuBdd& g);
    CuBdd Not(const CuBdd& f);
    // "f ? whenOne : whenZero".
    CuBdd Ite(const CuBdd& f, const CuBdd& whenOne, const CuBdd& whenZero);
    // The AND, the OR or the XOR of every function (1, 0, 0 for none),
    // joined from the deepest up so that each step puts functions above
    // those already joined.
    CuBdd AndAll(std::vector<CuBdd> functions);
    CuBdd OrAll(std::vector<CuBdd> functions);
    CuBdd XorAll(std::vector<CuBdd> functions);

    // Counts steps of the caller's own walk. A step past the limit is
    // refused: false, and the budget is spent from then on.
    bool Charge(long steps = 1);
    // Raises the limit by `steps`, never above the ceiling: a question
    // that reads more logic may take more steps.
    void Allow(long steps) { m_limit = std::min(m_ceiling, m_limit + steps); }
    // Whether a step was refused since the start (or the last Renew).
    bool Spent() const { return m_spent; }
    // The steps taken, at most Limit().
    long Used() const { return m_used; }
    long Limit() const { return m_limit; }
    // A new question: the count starts again at 0, under the first limit.
    void Renew() {
        m_used = 0;
        m_spent = false;
        m_limit = m_start;
    }

private:
    enum Op { kAnd, kOr, kXor, kNot, kIte };
    // One operation on node numbers of the package's table; 0 and 1 are
    // the constants.
    struct Frame {
        Op op;
        int a, b, c;
        int var = -1;
        int a1 = 0, b1 = 0, c1 = 0;  // the halves still to do
        int low = 0;
        int state = 0;
    };
    using Key = std::array<int, 4>;
    // The results of one operation, by operation and operands (open
    // addressing; emptied when the operation ends).
    class Memo {
    public:
        int Find(const Key& key) const;
        void Insert(const Key& key, int value);
        void Clear();

    private:
        struct Slot {
            Key key;
            int value = -1;
        };
        size_t SlotOf(const Key& key) const;
        std::vector<Slot> m_slots;
        std::vector<size_t> m_filled;
    };

    int Apply(Op op, int a, int b, int c);
    CuBdd Run(Op op, const CuBdd& a, const CuBdd& b, const CuBdd& c);
    static bool Terminal(Frame& frame, int& result);
    static Key KeyOf(const Frame& frame);
    static Frame Split(Frame& frame);
    CuBdd Join(std::vector<CuBdd> functions, Op op);
    void ReleaseMade();

    long m_start;
    long m_ceiling;
    long m_limit;
    long m_used = 0;
    bool m_spent = false;
    std::vector<Frame> m_stack;
    Memo m_memo;
    std::vector<int> m_made;  // nodes made by the operation, each counted once
};

}  // namespace bfun

#endif
