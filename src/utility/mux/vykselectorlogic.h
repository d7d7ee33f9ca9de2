// What the selectors of one encoder can be at the same time. A parallel
// encoder ORs every input whose selector is 1 and gives 0 when none is, so
// rewriting it as a multiplexer is sound only when its selectors are
// exclusive and together complete; elaborated netlists hold encoders whose
// selectors are neither. The memory rules ask the same logic whether a
// write can ever be enabled and which writes never write together.
//
// The selectors' logic is read as decision diagrams: NOT, AND and OR of one
// bit, the AND and OR of every bit of a bus, and one-bit multiplexers are
// followed, a bit of a bus is a variable of that bus (through
// concatenations, slices and constants), and a comparison of a bus with a
// constant is the conjunction of the bus bits it fixes; equality and order
// of two buses are compared bit by bit, and a bit of a multiplexer of buses
// is the multiplexer of that bit. Any other signal is a free variable, so a
// "yes" holds whatever those signals compute.
//
// Every question (each public call) is bounded in steps: each signal
// walked and each bit read is a step, and so is each step of the diagram
// operations (bfun::StepBudget). A question may take kQuestionSteps
// steps, and kStepsPerRead more for every signal or bit it reads, but
// never more than kQuestionCeiling however large the design is: work in
// proportion to the logic read (a case statement of many branches is one
// question) passes, a diagram that grows faster than the logic it reads
// (an equality of two buses whose variables are not side by side doubles
// with each bit) is cut off early. A question cut off answers "not known"
// (false, or -1), which is what the rule asking does for any question it
// cannot answer: the write stays a write, the encoder an encoder. The
// signal whose function was being built when the steps ran out is a free
// variable for every later question of the same object, so it is not
// built again.
//
// The functions of signals are kept between the questions of one object:
// one object asks about the writes of one memory, or about one pass of a
// rule over a block, and builds each signal's function once. The
// variables of two buses compared bit by bit sit side by side in the
// diagram order (bit k of one next to bit k of the other), so that their
// equality and order take a few nodes per bit instead of doubling with
// each bit.
#ifndef VYK_UTILITY_MUX_VYKSELECTORLOGIC_H
#define VYK_UTILITY_MUX_VYKSELECTORLOGIC_H

#include "boolfn/vykbdd.h"
#include "boolfn/vykstepbudget.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class Vyk_SelectorLogic {
public:
    // stepsPerQuestion > 0: every question may take that many steps and no
    // more, whatever it reads (for tests); otherwise the limits below.
    explicit Vyk_SelectorLogic(long stepsPerQuestion = 0);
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

    // What the questions cost, counts the machine does not change: the
    // steps of every question so far, the steps of the most recent one,
    // and how many ran out of steps.
    long StepsTaken() const { return m_stepsTaken; }
    long StepsOfLastQuestion() const { return m_work.Used(); }
    int QuestionsCutOff() const { return m_cutOff; }

    // The steps one question may take: a base, more for every signal or
    // bit read, and a ceiling.
    static constexpr long kQuestionSteps = 100000;
    static constexpr long kStepsPerRead = 64;
    static constexpr long kQuestionCeiling = 1L << 25;
    // Deeper logic is a free variable: the walk stays within the stack.
    static constexpr int kMaxDepth = 256;
    // Wider comparisons are free variables.
    static constexpr long kMaxComparedWidth = 4096;
    // Multiplexers on more selectors are free variables.
    static constexpr int kMaxSelectors = 8;
    // The functions kept are forgotten before a question once this many
    // steps were taken since they were first kept, or once half the
    // variables the diagram package gives are in use: what one object
    // keeps (and the package's table with it) does not grow with the
    // design.
    static constexpr long kStepsKept = 1L << 16;

private:
    // A bit of a bus where the wiring from it ends: a signal and a
    // position (0 for a one-bit signal).
    using BitKey = std::pair<const Vyk_Edge*, long>;

    void BeginQuestion();
    // Counts one signal or bit read; false once the steps ran out.
    bool Read();
    template <class Answer>
    Answer EndQuestion(Answer answer, Answer unknown);
    void Forget();

    bfun::CuBdd AnyOf(const std::vector<Vyk_Edge_Ptr>& selectors);
    bfun::CuBdd FunctionOf(const Vyk_Edge_Ptr& edge, int depth);
    bfun::CuBdd FunctionOfDriver(const Vyk_Edge_Ptr& edge, int depth);
    bfun::CuBdd Selection(const Vyk_HdlOperator::MuxCompact& mux, int depth);
    bfun::CuBdd Select(const Vyk_HdlOperator::MuxCompact& mux, std::vector<bfun::CuBdd> chosen, int depth);
    bfun::CuBdd ConstantBit(const Vyk_Edge_Ptr& edge, char bit);
    bfun::CuBdd Reduction(const Vyk_Edge_Ptr& bus, bool conjunction, int depth);
    bfun::CuBdd Comparison(const Vyk_HdlOperator::Comparator& comparison, bool greater, int depth);
    bfun::CuBdd Order(const std::vector<bfun::CuBdd>& left, const std::vector<bfun::CuBdd>& right);
    bfun::CuBdd OperandBit(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth);
    bfun::CuBdd BitOf(const Vyk_Edge_Ptr& bus, long position, int depth);
    bfun::CuBdd MultiplexedBit(const Vyk_Edge_Ptr& bus, const Vyk_HdlOperator::MuxCompact& mux, long position,
                               int depth);
    bfun::CuBdd Variable(const Vyk_Edge_Ptr& edge, long position);

    // The wiring from bit `position` of `bus` (concatenations, slices,
    // buffers) followed to the signal that makes the bit; `depth` counts
    // the signals passed.
    Vyk_Edge_Ptr FollowWiring(Vyk_Edge_Ptr bus, long& position, int& depth) const;
    // The variable an operand bit will be, when it is one not built yet.
    bool VariableKeyOf(const Vyk_Edge_Ptr& operand, long own, long position, bool isSigned, int depth,
                       BitKey& key) const;
    bool BusBitKey(const Vyk_Edge_Ptr& bus, long position, int depth, BitKey& key) const;
    bool ScalarKey(const Vyk_Edge_Ptr& edge, int depth, BitKey& key) const;
    // Places the variables of two compared bits side by side.
    void PlaceSideBySide(const BitKey& left, const BitKey& right);
    int KnownVariable(const BitKey& key) const;

    bfun::StepBudget m_work;
    long m_perRead;
    std::map<const Vyk_Edge*, bfun::CuBdd> m_functions;
    std::set<const Vyk_Edge*> m_inProgress;  // on the walk now: a loop
    std::map<BitKey, int> m_variables;
    // Variables come in pairs of levels: a new variable takes the first of
    // a free pair, and the second is kept for a bit compared with it.
    std::map<BitKey, int> m_placed;  // levels given before the bit's variable is made
    std::set<int> m_partnerTaken;
    int m_nextLevel = 0;
    std::map<std::pair<const Vyk_Edge*, long>, bfun::CuBdd> m_bits;
    std::vector<Vyk_Edge_Ptr> m_held;  // keeps the edges of the keys alive
    long m_stepsSinceKept = 0;
    long m_stepsTaken = 0;
    int m_cutOff = 0;
    bool m_refused = false;
    bool m_marked = false;  // this question made its free variable already
    bool m_unknownAsZero = false;
    std::vector<Vyk_Edge_Ptr> m_unknownsRead;
};

#endif
