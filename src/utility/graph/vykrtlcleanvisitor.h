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
// SUCCESS when they rewrote the node. A few rules are built in (the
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
// optional status of a plain signal: nothing without a rule, SUCCESS when
// a rule applied, FAILURE otherwise.
struct Vyk_RuleOutcome {
    bool hasRule = false;
    bool applied = false;
    bool rulesLeft = false;

    explicit operator bool() const { return hasRule; }
    Vyk_Visitor::Status operator*() const { return applied ? Vyk_Visitor::SUCCESS : Vyk_Visitor::FAILURE; }
    operator boost::optional<Vyk_Visitor::Status>() const {
        return hasRule ? boost::optional<Vyk_Visitor::Status>(**this) : boost::none;
    }
};

// How a clean signal runs its rules: in connection order until one answers
// SUCCESS, which means it rewrote the node; the rules after it do not run,
// since the node they would be handed is the one just rewritten.
struct Vyk_FirstRewrite {
    using result_type = Vyk_RuleOutcome;
    template <class Iterator>
    result_type operator()(Iterator first, Iterator last) const {
        Vyk_RuleOutcome outcome;
        outcome.hasRule = first != last;
        for (; first != last; ++first) {
            if (*first != Vyk_Visitor::SUCCESS) continue;
            outcome.applied = true;
            outcome.rulesLeft = ++first != last;
            break;
        }
        return outcome;
    }
};

// The signal of one operator kind (or of instances) of the clean visitor:
// slots take the node and the visitor and answer SUCCESS only when they
// rewrote it (see Vyk_FirstRewrite).
template <class Node>
using Vyk_RTLCleanSignal = boost::signals2::signal<Vyk_Visitor::Status(Node*, Vyk_RTLVisitor*), Vyk_FirstRewrite>;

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
    // rule called SetChanged or when a forced node was rewritten; each such
    // pass is followed by one cleaning of the block. Nodes carrying
    // opt_failed are visited only while some driver of theirs does not.
    // SUCCESS once walked (GetNbRewrites counts what the rules rewrote);
    // FAILURE for a null block.
    Status VisitHierBlock(Vyk_HierBlock* block) override;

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
    // One pass; false in allSimplified when a visited node was not rewritten.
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

    // Fires the Inst signal: FAILURE without a slot, else SUCCESS when a
    // rule rewrote the instance (no report).
    Status VisitRTLInst(Vyk_Inst* inst) override;

    // The kinds with a signal: FAILURE without a slot; otherwise the signal
    // is fired with (operator, this) and a SUCCESS is reported under the
    // kind's name.
    Status VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) override;
    Status VisitLatchrs(Vyk_HdlOperator::Latchrs* op) override;
    Status VisitDffrs(Vyk_HdlOperator::Dffrs* op) override;
    Status VisitXorN(Vyk_HdlOperator::XorN* op) override;
    Status VisitOrN(Vyk_HdlOperator::OrN* op) override;
    Status VisitAndN(Vyk_HdlOperator::AndN* op) override;
    Status VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
    Status VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Status VisitMult2(Vyk_HdlOperator::Mult2* op) override;
    Status VisitPlus2(Vyk_HdlOperator::Plus2* op) override;
    Status VisitMinus2(Vyk_HdlOperator::Minus2* op) override;
    Status VisitMinus1(Vyk_HdlOperator::Minus1* op) override;
    Status VisitNot(Vyk_HdlOperator::Not* op) override;
    Status VisitConv_Buffer(Vyk_HdlOperator::Conv_Buffer* op) override;
    Status VisitBuffer(Vyk_HdlOperator::Buffer* op) override;
    Status VisitSlice(Vyk_HdlOperator::Slice* op) override;
    Status VisitIndex(Vyk_HdlOperator::Index* op) override;
    Status VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op) override;
    Status VisitTri(Vyk_HdlOperator::Tri* op) override;
    Status VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;

    // A modulo has no signal: a clean visitor that is not logic-only runs
    // the built-in rule on it, so that a divisor that is a power of two
    // becomes the dividend's low bits before inference and only the moduli
    // nothing can build reach the reporting visitor's error.
    Status VisitMod(Vyk_HdlOperator::Mod* op) override;

    // The other kinds without a signal: FAILURE at once.
    Status VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) override;
    Status VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) override;
    Status VisitDecoder(Vyk_HdlOperator::Decoder* op) override;
    Status VisitOperatorKind13(Vyk_HdlOperator::OperatorKind13* op) override;
    Status VisitRor(Vyk_HdlOperator::Ror* op) override;
    Status VisitRol(Vyk_HdlOperator::Rol* op) override;
    Status VisitSra(Vyk_HdlOperator::Sra* op) override;
    Status VisitSla(Vyk_HdlOperator::Sla* op) override;
    Status VisitSrl(Vyk_HdlOperator::Srl* op) override;
    Status VisitSll(Vyk_HdlOperator::Sll* op) override;
    Status VisitSup(Vyk_HdlOperator::Sup* op) override;
    Status VisitOperatorKind21(Vyk_HdlOperator::OperatorKind21* op) override;
    Status VisitOperatorKind20(Vyk_HdlOperator::OperatorKind20* op) override;
    Status VisitOperatorKind18(Vyk_HdlOperator::OperatorKind18* op) override;
    Status VisitOperatorKind22(Vyk_HdlOperator::OperatorKind22* op) override;
    Status VisitXor1(Vyk_HdlOperator::Xor1* op) override;
    Status VisitOr1(Vyk_HdlOperator::Or1* op) override;
    Status VisitAnd1(Vyk_HdlOperator::And1* op) override;
    Status VisitConst(Vyk_HdlOperator::Const* op) override;

    // The built-in rule: replaces the operator's output by the signal its own
    // reduction finds. The operator is left without an output signal for the
    // cleaning. SUCCESS when it rewrote the operator; FAILURE when there was
    // nothing to do or the rewrite failed. Only an allocation failure and the
    // end of the synthesis session travel out of it.
    Status SimplifyOperator(Vyk_HdlOperator::Base* op, Vyk_RTLVisitor* visitor);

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
    Status Fire(Vyk_RTLCleanSignal<Op>& signal, Op* op, const char* kindName);
    template <class Op>
    void ConnectBuiltInRule(Vyk_RTLCleanSignal<Op>& signal);
    Status ReplaceOutput(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& replacement);

    bool m_logicOnly;
};

#endif
