// "RTL Factorization": merges the equivalent operators of a block.
//
// The operators of 21 kinds are filed in one kind table per kind, under the
// kind's hash and equality (vyknodehash.h, vyknodeequal.h), so that
// operators reading the same signals stand together in runs. Each pass cuts
// a table into runs, each run into classes by the sharing filter and the
// attribute signature (vykattributesignature.h), a class of memory writes
// further into runs that no other write of the memory that may land on
// their bits interrupts (vykequalwriteruns.h), and merges every class into
// its first operator: the readers of the others move to it and the others
// are disconnected for the cleaning pass to delete. The readers of the
// merged signals are filed again, so that operators made equal by a merge
// are merged in a later pass or iteration, until an iteration leaves
// nothing to compare or the parameter max_fact_iteration (10 when unset) is
// reached.
//
// Memory inference groups the ports of one memory signal with the same
// machinery (MergePortRuns; vykmemoryportgrouping.h).
#ifndef VYK_FACTORIZATION_VYKBASICFACTORIZATION_H
#define VYK_FACTORIZATION_VYKBASICFACTORIZATION_H

#include "factorization/vykattributesignature.h"
#include "factorization/vyknodehashmultiset.h"
#include "netlist/vykedge.h"
#include "utility/graph/vykrtlvisitor.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <vector>

class Vyk_HierBlock;
class Vyk_Node;

// Operators to merge into one: two or more of one kind, the survivor first.
typedef std::vector<Vyk_Node*> Vyk_EquivalenceClass;
typedef std::vector<Vyk_EquivalenceClass> Vyk_EquivalenceClassList;

class Vyk_BasicFactorization : public Vyk_RTLVisitor {
public:
    // The kind tables, in the order of the passes.
    enum Table {
        TABLE_SLICE,
        TABLE_MUXCOMPACT,
        TABLE_MINUS2,
        TABLE_PLUS2,
        TABLE_SLL,
        TABLE_SRL,
        TABLE_SLA,
        TABLE_SRA,
        TABLE_ROL,
        TABLE_ROR,
        TABLE_MULT2,
        TABLE_EQUAL,
        TABLE_SUP,
        TABLE_ENCODER,
        TABLE_DECODER,
        TABLE_DFFRS,
        TABLE_LATCHRS,
        TABLE_MEMORYREAD,
        TABLE_CLOCKEDMEMORYWRITE,
        TABLE_AGGREGATE,
        TABLE_INDEX,
        TABLE_COUNT
    };

    Vyk_BasicFactorization();
    ~Vyk_BasicFactorization() override;

    // Files the block's operators, then runs the iterations. STOP when a
    // node answered STOP to the filing (nothing is merged then). Filing
    // a node rewrites nothing: the per-kind visits answer NOT_APPLIED.
    Vyk_Walk VisitHierBlock(Vyk_HierBlock* block) override;
    Vyk_RuleResult VisitRTLInst(Vyk_Inst* inst) override;

    Vyk_RuleResult VisitSlice(Vyk_HdlOperator::Slice* op) override;
    Vyk_RuleResult VisitMuxCompact(Vyk_HdlOperator::MuxCompact* op) override;
    Vyk_RuleResult VisitMinus2(Vyk_HdlOperator::Minus2* op) override;
    Vyk_RuleResult VisitPlus2(Vyk_HdlOperator::Plus2* op) override;
    Vyk_RuleResult VisitSll(Vyk_HdlOperator::Sll* op) override;
    Vyk_RuleResult VisitSrl(Vyk_HdlOperator::Srl* op) override;
    Vyk_RuleResult VisitSla(Vyk_HdlOperator::Sla* op) override;
    Vyk_RuleResult VisitSra(Vyk_HdlOperator::Sra* op) override;
    Vyk_RuleResult VisitRol(Vyk_HdlOperator::Rol* op) override;
    Vyk_RuleResult VisitRor(Vyk_HdlOperator::Ror* op) override;
    Vyk_RuleResult VisitMult2(Vyk_HdlOperator::Mult2* op) override;
    Vyk_RuleResult VisitEqual(Vyk_HdlOperator::Equal* op) override;
    Vyk_RuleResult VisitSup(Vyk_HdlOperator::Sup* op) override;
    Vyk_RuleResult VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
    Vyk_RuleResult VisitDecoder(Vyk_HdlOperator::Decoder* op) override;
    // Files the register unless its constraints ask to keep it apart
    // (equivalent_register_removal, IOB).
    Vyk_RuleResult VisitDffrs(Vyk_HdlOperator::Dffrs* op) override;
    Vyk_RuleResult VisitLatchrs(Vyk_HdlOperator::Latchrs* op) override;
    Vyk_RuleResult VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) override;
    Vyk_RuleResult VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) override;
    Vyk_RuleResult VisitAggregate(Vyk_HdlOperator::Aggregate* op) override;
    Vyk_RuleResult VisitIndex(Vyk_HdlOperator::Index* op) override;

    // Whether a kind table holds a node.
    bool HasPendingNodes() const;
    Vyk_NodeHashMultiset& GetTable(Table table) { return *m_tables[table]; }

    // The single entry of a node into its kind table. Merge mode: freezes
    // the node's hash in "hash_fact" and files nothing. Otherwise: a node
    // that is the only reader of one of its inputs has no twin and is not
    // filed; others are filed (after being taken out in iteration mode),
    // losing a "hash_fact" they carried.
    void QueueNode(Table table, Vyk_Node* node);

    // The classes of a table, run by run in walk order.
    void CollectEquivalenceClasses(Table table, Vyk_EquivalenceClassList& classes) const;
    // Appends the classes of one run: the nodes that the sharing filter
    // admits, one class per signature in signature order, each of two or
    // more nodes in run order.
    static void SplitBySignature(const std::vector<Vyk_Node*>& run, Vyk_AttributeSignature::Layout layout,
                                 Vyk_EquivalenceClassList& classes);
    // Folds every class into its first node, as far as FoldableMembers allows.
    void MergeEquivalentNodes(const Vyk_EquivalenceClassList& classes);
    // The members of a class that its merge folds: the survivor, then each
    // duplicate that drives the survivor's own signal, or a signal of its
    // own while neither signal has another driver. A class whose survivor
    // has no output signal keeps only the survivor.
    static Vyk_EquivalenceClass FoldableMembers(const Vyk_EquivalenceClass& group);
    // The foldable members of every class, the classes left with fewer than
    // two dropped.
    static Vyk_EquivalenceClassList FoldableClasses(const Vyk_EquivalenceClassList& classes);
    // Memory-port grouping: cuts a port table into runs, splits them, empties
    // the table and merges the classes.
    void MergePortRuns(Vyk_NodeHashMultiset& ports);

    static bool CanShare(const Vyk_Node* node) { return Vyk_CanShare(node); }

    void SetIterationMode(bool on) { m_iterationMode = on; }
    void SetMergeMode(bool on) { m_mergeMode = on; }

    // Fired with each group of registers about to be merged (survivor
    // first), before any of them is joined: only the registers that the
    // merge removes stand in a group.
    boost::signals2::signal<void(const std::vector<Vyk_Node*>&)> sigMergedRegisters;

private:
    void FactorizeTable(Table table);
    // The register pass: the groups go out on sigMergedRegisters first.
    void FactorizeRegisters();
    // Merges classes that FoldableClasses gave.
    void MergeFoldableClasses(const Vyk_EquivalenceClassList& classes);
    void RunIteration(Vyk_HierBlock* block);
    bool FileBlock(Vyk_HierBlock* block);
    void MergeClass(const Vyk_EquivalenceClass& group, std::vector<Vyk_Edge_Ptr>& surviving);
    void VisitReaders(Vyk_Edge* signal, bool skipMarked);
    static int IterationLimit();

    std::unique_ptr<Vyk_NodeHashMultiset> m_tables[TABLE_COUNT];
    bool m_iterationMode = false;
    bool m_mergeMode = false;
};

#endif
