// The RTL clean visitor and the topological block walk it runs on.
//
// Vyk_RTLTopologicVisitor walks a block in topological order, drivers before
// readers, cutting loops where it must, and repeats the walk while a pass
// changed something, cleaning the block after each changed pass, up to the
// bound given by the parameter clean_max_complexity (6 when unset).
//
// Vyk_RTLCleanVisitor ("RTL Cleaning") carries the rewrite rules of the
// simplification: one signal per operator kind it handles (and one for
// instances), whose slots take the node and the clean visitor and answer
// APPLIED when they rewrote the node. A few rules are built in (the
// operator's own reduction on Not, AndN, OrN, XorN and, unless built for
// logic only, Aggregate, Index and Slice); the step sets connect the others:
//   clean->sigMuxCompact.connect(boost::bind(&Rule::Apply, rule, _1, _2));
// A rule may create, disconnect, rename or delete nodes; it calls SetChanged
// on the visitor to ask for another pass. What it disconnects is removed by
// the cleaning after the pass.
#ifndef VYK_UTILITY_GRAPH_VYKRTLCLEANVISITOR_H
#define VYK_UTILITY_GRAPH_VYKRTLCLEANVISITOR_H

#include "utility/graph/vykrtlvisitor.h"

#include <boost/signals2/signal.hpp>

#include <boost/optional.hpp>

#include <cstddef>
#include <vector>

class Vyk_Inst;
class Vyk_Node;

// What firing a clean signal answers: whether it had a rule, whether one
// applied and whether rules after that one were left out. Reads as the
// optional answer of a plain signal: nothing without a rule, APPLIED when
// a rule applied, NOT_APPLIED otherwise.
struct Vyk_RuleOutcome {
    bool hasRule = false;
    bool applied = false;
    bool rulesLeft = false;

    explicit operator bool() const { return hasRule; }
    Vyk_RuleResult operator*() const { return applied ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED; }
    operator boost::optional<Vyk_RuleResult>() const {
        return hasRule ? boost::optional<Vyk_RuleResult>(**this) : boost::none;
    }
};

// How a clean signal runs its rules: in connection order until one answers
// APPLIED, which means it rewrote the node; the rules after it do not run,
// since the node they would be handed is the one just rewritten.
struct Vyk_FirstRewrite {
    using result_type = Vyk_RuleOutcome;
    template <class Iterator>
    result_type operator()(Iterator first, Iterator last) const {
        Vyk_RuleOutcome outcome;
        outcome.hasRule = first != last;
        for (; first != last; ++first) {
            if (*first != Vyk_RuleResult::APPLIED) continue;
            outcome.applied = true;
            outcome.rulesLeft = ++first != last;
            break;
        }
        return outcome;
    }
};

// The signal of one operator kind (or of instances) of the clean visitor:
// slots take the node and the visitor and answer APPLIED only when they
// rewrote it (see Vyk_FirstRewrite).
template <class Node>
using Vyk_RTLCleanSignal = boost::signals2::signal<Vyk_RuleResult(Node*, Vyk_RTLVisitor*), Vyk_FirstRewrite>;

// The order of one pass over a block.
struct Vyk_TopologicOrder {
    // Every node reached, each once, drivers before readers except where a
    // loop was cut.
    std::vector<Vyk_Node*> nodes;
    // The nodes taken without their drivers being ready (where a loop was
    // cut, or where a waited-for node has no driver at all), in the order
    // they were taken.
    std::vector<Vyk_Node*> forced;
};

class Vyk_RTLTopologicVisitor : public Vyk_RTLVisitor {
public:
    ~Vyk_RTLTopologicVisitor() override;

    // Passes over the block in topological order until a pass changes
    // nothing or the pass bound is reached. A pass changed something when a
    // rule called SetChanged or when a forced node was rewritten, that is
    // when its visit answered APPLIED (a node no rule looks at, such as an
    // equation, never is); each such pass is followed by one cleaning of the
    // block. Nodes carrying opt_failed are visited only while some driver of
    // theirs does not. GO_ON once walked (GetNbRewrites counts what the
    // rules rewrote); STOP for a null block.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;

    // The walk order of the block (see Vyk_TopologicOrder). Leaves no visit
    // mark behind on the block, its nodes or its signals.
    static Vyk_TopologicOrder OrderTopologically(Vyk_HierBlock* block);

    // clean_max_complexity, read at the first block visit of any clean
    // visitor and kept; a negative value (unset) counts as 6.
    static int GetPassBound();

    // The nodes a rule rewrote, over every visit since construction: a
    // caller compares the counts before and after a visit.
    size_t GetNbRewrites() const { return m_rewrites; }

protected:
    Vyk_RTLTopologicVisitor();

private:
    // One pass: each listed node that still stands goes to its rules; a
    // forced node they rewrote asks for another pass.
    void RunPass(Vyk_HierBlock* block);

    size_t m_rewrites = 0;
};

class Vyk_RTLCleanVisitor : public Vyk_RTLTopologicVisitor {
public:
    // Where the built-in rule goes: LOGIC_ONLY to XorN, Not, AndN and OrN
    // only; ALL_REDUCTIONS to Aggregate, Index and Slice too.
    enum Reductions { ALL_REDUCTIONS = 0, LOGIC_ONLY = 1 };

    explicit Vyk_RTLCleanVisitor(Reductions reductions);
    ~Vyk_RTLCleanVisitor() override;

    // Fires the Inst signal: NOT_APPLIED without a slot, else APPLIED when
    // a rule rewrote the instance (no report).
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;

    // The kinds with a signal: NOT_APPLIED without a slot; otherwise the
    // signal is fired with (operator, this) and a rewrite is reported under
    // the kind's name.
    Vyk_RuleResult VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) override;
    Vyk_RuleResult VisitLatchrs(Vyk_HdlOperator::Latchrs* op) override;
    Vyk_RuleResult VisitDffrs(Vyk_HdlOperator::Dffrs* op) override;
    Vyk_RuleResult VisitXorN(Vyk_HdlOperator::XorN* op) override;
    Vyk_RuleResult VisitOrN(Vyk_HdlOperator::OrN* op) override;
    Vyk_RuleResult VisitAndN(Vyk_HdlOperator::AndN* op) override;
    Vyk_RuleResult VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
    Vyk_RuleResult VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Vyk_RuleResult VisitMult2(Vyk_HdlOperator::Mult2* op) override;
    Vyk_RuleResult VisitPlus2(Vyk_HdlOperator::Plus2* op) override;
    Vyk_RuleResult VisitMinus2(Vyk_HdlOperator::Minus2* op) override;
    Vyk_RuleResult VisitMinus1(Vyk_HdlOperator::Minus1* op) override;
    Vyk_RuleResult VisitNot(Vyk_HdlOperator::Not* op) override;
    Vyk_RuleResult VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) override;
    Vyk_RuleResult VisitBuffer(Vyk_HdlOperator::Buffer* op) override;
    Vyk_RuleResult VisitSlice(Vyk_HdlOperator::Slice* op) override;
    Vyk_RuleResult VisitIndex(Vyk_HdlOperator::Index* op) override;
    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op) override;
    Vyk_RuleResult VisitTri(Vyk_HdlOperator::Tri* op) override;
    Vyk_RuleResult VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;

    // A modulo has no signal: a clean visitor that is not logic-only runs
    // the built-in rule on it, so that a divisor that is a power of two
    // becomes the dividend's low bits before inference and only the moduli
    // nothing can build reach the reporting visitor's error.
    Vyk_RuleResult VisitMod(Vyk_HdlOperator::Mod* op) override;
    // The other kinds, without a signal, keep the visitor's NOT_APPLIED.

    // The built-in rule: replaces the operator's output by the signal its own
    // reduction finds. The operator is left without an output signal for the
    // cleaning. APPLIED when it rewrote the operator; NOT_APPLIED when there
    // was nothing to do or the rewrite failed. Only an allocation failure
    // and the end of the synthesis session travel out of it.
    Vyk_RuleResult SimplifyOperator(Vyk_HdlOperator::Base* op, Vyk_RTLVisitor* visitor);

    // Under the parameter dbg_rtl_simplif (1 or more): dumps the node's block
    // to "DODO<n>" and issues "step <n>: <node> [<text>] is simplified", n
    // counting the reports over the life of the library.
    static void ReportSimplified(Vyk_Node* node, const char* text);

    // The rules, one signal per kind; connect at the back (the default).
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Aggregate> sigAggregate;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Tri> sigTri;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Index> sigIndex;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Slice> sigSlice;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Not> sigNot;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::AndN> sigAndN;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::OrN> sigOrN;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::XorN> sigXorN;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::ClockedMemoryWrite> sigClockedMemoryWrite;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::MuxCompact> sigMuxCompact;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Encoder> sigEncoder;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Plus2> sigPlus2;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Minus2> sigMinus2;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Minus1> sigMinus1;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Equal> sigEqual;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Dffrs> sigDffrs;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Latchrs> sigLatchrs;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Conv_Buffer> sigConv_Buffer;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Buffer> sigBuffer;
    Vyk_RTLCleanSignal<Vyk_HdlOperator::Mult2> sigMult2;
    Vyk_RTLCleanSignal<Vyk_Inst> sigInst;

private:
    template <class Op>
    Vyk_RuleResult Fire(Vyk_RTLCleanSignal<Op>& signal, Op* op, const char* kindName);
    template <class Op>
    void ConnectBuiltInRule(Vyk_RTLCleanSignal<Op>& signal);
    Vyk_RuleResult ReplaceOutput(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& replacement);

    bool m_logicOnly;
};

#endif
