// What the selectors of one encoder can be at the same time. A parallel
// encoder ORs every input whose selector is 1 and gives 0 when none is, so
// rewriting it as a multiplexer is sound only when its selectors are
// exclusive and together complete; elaborated netlists hold encoders whose
// selectors are neither.
//
// The selectors' logic is read as decision diagrams: NOT, AND and OR of one
// bit, the AND and OR of every bit of a bus, and one-bit multiplexers are
// followed, a bit of a bus is a variable of that bus (through
// concatenations, slices and constants), and a comparison of a bus with a
// constant is the conjunction of the bus bits it fixes; equality and order
// of two buses are compared bit by bit, and a bit of a multiplexer of buses
// is the multiplexer of that bit. Any other signal is a free variable, so a "yes" holds whatever
// those signals compute; a function too big to build answers "no".
#ifndef VYK_UTILITY_MUX_VYKSELECTORLOGIC_H
#define VYK_UTILITY_MUX_VYKSELECTORLOGIC_H

#include "boolfn/vykbdd.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class Vyk_SelectorLogic {
public:
    Vyk_SelectorLogic();
    Vyk_SelectorLogic(const Vyk_SelectorLogic&) = delete;
    Vyk_SelectorLogic& operator=(const Vyk_SelectorLogic&) = delete;

    // True when the OR of `some` is 1 exactly when the OR of `others` is 0.
    bool AreComplements(const std::vector<Vyk_Edge_Ptr>& some, const std::vector<Vyk_Edge_Ptr>& others);
    // True when at least one of the selectors is always 1.
    bool IsAlwaysOne(const std::vector<Vyk_Edge_Ptr>& selectors);
    // True when no two of the conditions hold at once; each is a signal and
    // whether it holds when 1 (true) or when 0 (false).
    bool NeverTwoAtOnce(const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions);
    // True when the signal is 0 whatever its free variables are.
    bool IsAlwaysZero(const Vyk_Edge_Ptr& signal);
    // The value (0 or 1) a one-bit signal has wherever every condition
    // holds (each a signal and the value it has there), -1 when they leave
    // it open. Where the conditions never hold together the signal's value
    // is never seen: 0 then.
    int ValueWhere(const Vyk_Edge_Ptr& signal, const std::vector<std::pair<Vyk_Edge_Ptr, bool>>& conditions);

    // An 'X' bit of a constant is any value: read it as '0' from now on
    // (before any question), and remember the constants so read.
    void ReadUnknownAsZero() { m_unknownAsZero = true; }
    const std::vector<Vyk_Edge_Ptr>& UnknownConstantsRead() const { return m_unknownsRead; }

    // Deeper logic is a free variable: the walk stays within the stack.
    static constexpr int kMaxDepth = 256;
    // Wider comparisons are free variables.
    static constexpr long kMaxComparedWidth = 4096;
    // Multiplexers on more selectors are free variables.
    static constexpr int kMaxSelectors = 8;

private:
    bfun::CuBdd AnyOf(const std::vector<Vyk_Edge_Ptr>& selectors);
    bfun::CuBdd FunctionOf(const Vyk_Edge_Ptr& edge, int depth);
    bfun::CuBdd FunctionOfDriver(const Vyk_Edge_Ptr& edge, int depth);
    bfun::CuBdd Selection(const Vyk_HdlOperator::MuxCompact& mux, int depth);
    bfun::CuBdd Select(const Vyk_HdlOperator::MuxCompact& mux, std::vector<bfun::CuBdd> chosen, int depth);
    bfun::CuBdd ConstantBit(const Vyk_Edge_Ptr& edge, char bit);
    bfun::CuBdd Reduction(const Vyk_Edge_Ptr& bus, bool conjunction, int depth);
    bfun::CuBdd Comparison(const Vyk_HdlOperator::Comparator& comparison, bool greater, int depth);
    bfun::CuBdd OperandBit(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth);
    bfun::CuBdd BitOf(const Vyk_Edge_Ptr& bus, long position, int depth);
    bfun::CuBdd Variable(const Vyk_Edge* edge, long position);
    bool OverBudget();

    std::map<const Vyk_Edge*, bfun::CuBdd> m_functions;
    std::set<const Vyk_Edge*> m_inProgress;  // on the walk now: a loop
    std::map<std::pair<const Vyk_Edge*, long>, int> m_variables;
    std::map<std::pair<const Vyk_Edge*, long>, bfun::CuBdd> m_bits;
    std::vector<Vyk_Edge_Ptr> m_held;  // keeps the edges of the keys alive
    bfun::NodeBudget m_budget;
    bool m_refused = false;
    bool m_unknownAsZero = false;
    std::vector<Vyk_Edge_Ptr> m_unknownsRead;
};

#endif
