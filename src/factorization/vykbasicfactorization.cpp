#include "factorization/vykbasicfactorization.h"

#include "core/vykcleaningvisitor.h"
#include "factorization/vykequalwriteruns.h"
#include "factorization/vyknodeequal.h"
#include "factorization/vyknodehash.h"
#include "macro/vykmacronode.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

namespace Op = Vyk_HdlOperator;
typedef Vyk_BasicFactorization::Table Table;
typedef Vyk_AttributeSignature::Layout Layout;

const unsigned kMergedMark = 1;  // bit 0 of a node's flag word

// Every merge joins the two output signals, which needs one type; the kind
// equality says whether the operators compute the same value.
template <Vyk_NodeHashMultiset::Equal KindEqual>
bool Mergeable(const Vyk_Node* a, const Vyk_Node* b) {
    return a == b || (KindEqual(a, b) && Vyk_SameOutputType(a, b));
}

struct TableKind {
    Vyk_NodeHashMultiset::Hash hash;
    Vyk_NodeHashMultiset::Equal equal;
    Layout layout;
};

const TableKind kTableKinds[Vyk_BasicFactorization::TABLE_COUNT] = {
    {Vyk_SliceHash, Mergeable<Vyk_SliceEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeSignalHash, Mergeable<Vyk_MuxCompactEqual>, Vyk_AttributeSignature::MULTIPLEXER},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_SubtracterEqual>, Vyk_AttributeSignature::CARRY},
    {Vyk_NodeCommutativeEdgeHash, Mergeable<Vyk_AdderEqual>, Vyk_AttributeSignature::CARRY},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_OrderedInputsEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeCommutativeEdgeHash, Mergeable<Vyk_MultEqual>, Vyk_AttributeSignature::MULTIPLIER},
    {Vyk_NodeCommutativeEdgeHash, Mergeable<Vyk_EqualityEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeOrderedEdgeHash, Mergeable<Vyk_SupEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_EncoderHash, Mergeable<Vyk_EncoderEqual>, Vyk_AttributeSignature::PRIORITY},
    {Vyk_DecoderHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::DECODER},
    {Vyk_NodeSignalHash, Mergeable<Vyk_RegisterEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeSignalHash, Mergeable<Vyk_LatchEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_MemoryPortHash, Mergeable<Vyk_MemoryPortEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_MemoryPortHash, Mergeable<Vyk_MemoryWriteEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_NodeSignalHash, Mergeable<Vyk_NodeStructEqual>, Vyk_AttributeSignature::COMMON},
    {Vyk_IndexHash, Mergeable<Vyk_IndexEqual>, Vyk_AttributeSignature::COMMON},
};

// A missing HDL record counts as a signal of no user-given name.
bool IsNamedSignal(const Vyk_Edge* signal) {
    const Vyk_HdlInfo* info = signal ? signal->GetHdlInfo() : nullptr;
    return info && info->GetKind() == Vyk_HdlInfo::KIND_NAMED;
}

// A signal whose one driver is its operator, and which no port joins with
// a signal outside the block: it carries that operator's value alone.
bool CarriesOwnValue(Vyk_Edge* output) {
    const Vyk_Node* driver = Vyk_SoleDriver(output);
    return driver && !Vyk_Edge_Utility::HasDriverBeyond(Vyk_Edge_Ptr(output), driver);
}

// The stretches of a run that are equal to their first node (a node whose
// inputs changed while it stood in the run leaves it here).
template <class Action>
void ForEachEqualStretch(const std::vector<Vyk_Node*>& run, Vyk_NodeHashMultiset::Equal equal, Action action) {
    size_t start = 0;
    while (start < run.size()) {
        size_t end = start + 1;
        while (end < run.size() && equal(run[end], run[start])) ++end;
        action(std::vector<Vyk_Node*>(run.begin() + start, run.begin() + end));
        start = end;
    }
}

// Whether the holder's equivalent_register_removal, looked up as the mode
// says, lets the register merge.
bool RemovalPasses(const Vyk_PropertyHolder* holder, Vyk_PropertyHelper::Inherit mode) {
    const Vyk_PropertyDecl& removal = Vyk_Prop::EQUIVALENT_REGISTER_REMOVAL;
    return removal.IsOn(holder, mode) || removal.Choice(holder, mode) == "auto";
}

// Whether the register may be merged with an equivalent one: an
// equivalent_register_removal setting decides; without one, a register
// placed in an I/O block stays apart.
bool AdmitsRegister(const Vyk_Node* reg) {
    const Vyk_Edge* signal = Vyk_OutputSignalOf(reg);
    const Vyk_PropertyDecl& removal = Vyk_Prop::EQUIVALENT_REGISTER_REMOVAL;
    const Vyk_PropertyHelper::Inherit declared = removal.GetInherit();
    if (removal.IsSet(reg)) return RemovalPasses(reg, declared);
    if (signal && removal.IsSet(signal)) return RemovalPasses(signal, declared);
    if (Vyk_Prop::IOB.IsSet(reg)) return false;
    if (signal && Vyk_Prop::IOB.IsOn(signal, Vyk_PropertyHelper::INHERIT_NONE)) return false;
    return !removal.IsSet(reg, Vyk_PropertyHelper::INHERIT_NONE) ||
           RemovalPasses(reg, Vyk_PropertyHelper::INHERIT_NONE);
}

Vyk_RunParam s_limit(Vyk_RunMoment::FLOW_RUN, Vyk_Param::MAX_FACT_ITERATION);

}  // namespace

Vyk_BasicFactorization::Vyk_BasicFactorization() {
    for (int t = 0; t < TABLE_COUNT; ++t) {
        m_tables[t].reset(new Vyk_NodeHashMultiset(100, kTableKinds[t].hash, kTableKinds[t].equal, 1.0f));
    }
    SetName("RTL Factorization");
}

Vyk_BasicFactorization::~Vyk_BasicFactorization() = default;

int Vyk_BasicFactorization::IterationLimit() { return s_limit.Value(); }

Vyk_Walk Vyk_BasicFactorization::VisitHierBlock(Vyk_HierBlock* block) {
    m_iterationMode = false;
    m_mergeMode = false;
    for (std::unique_ptr<Vyk_NodeHashMultiset>& table : m_tables) table->Clear();
    if (!FileBlock(block)) return Vyk_Walk::STOP;
    m_iterationMode = true;
    const int limit = IterationLimit();
    for (int i = 0; i < limit; ++i) {
        RunIteration(block);
        if (!HasPendingNodes()) break;
    }
    return Vyk_Walk::GO_ON;
}

bool Vyk_BasicFactorization::FileBlock(Vyk_HierBlock* block) {
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        node->ClearFlags(kMergedMark);
        if (!node->Accept(this)) return false;
    }
    return true;
}

void Vyk_BasicFactorization::RunIteration(Vyk_HierBlock* block) {
    for (int t = 0; t < TABLE_COUNT; ++t) {
        if (t == TABLE_DFFRS) {
            FactorizeRegisters();
        } else {
            FactorizeTable(static_cast<Table>(t));
        }
    }
    Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::FullCleaning());
    block->Accept(&cleaning);
    // The cleaning deletes unread operators, filed ones included.
    for (std::unique_ptr<Vyk_NodeHashMultiset>& table : m_tables) table->DropDeletedNodes(block);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) it.GetAndIncrement()->ClearFlags(kMergedMark);
}

bool Vyk_BasicFactorization::HasPendingNodes() const {
    for (const std::unique_ptr<Vyk_NodeHashMultiset>& table : m_tables) {
        if (!table->Empty()) return true;
    }
    return false;
}

void Vyk_BasicFactorization::FactorizeTable(Table table) {
    Vyk_EquivalenceClassList classes;
    CollectEquivalenceClasses(table, classes);
    m_tables[table]->Clear();
    MergeEquivalentNodes(classes);
}

// The groups are announced with the registers that will really go, so a
// register that stays (its signal has another driver) is never reported
// as removed; and before anything is joined, so the report still names
// every register by the signal it drove.
void Vyk_BasicFactorization::FactorizeRegisters() {
    Vyk_EquivalenceClassList classes;
    CollectEquivalenceClasses(TABLE_DFFRS, classes);
    const Vyk_EquivalenceClassList foldable = FoldableClasses(classes);
    if (!sigMergedRegisters.empty()) {
        for (const Vyk_EquivalenceClass& group : foldable) sigMergedRegisters(group);
    }
    m_tables[TABLE_DFFRS]->Clear();
    MergeFoldableClasses(foldable);
}

// --- Filing ------------------------------------------------------------------

void Vyk_BasicFactorization::QueueNode(Table table, Vyk_Node* node) {
    if (!Vyk_OutputSignalOf(node)) return;
    Vyk_NodeHashMultiset& kindTable = *m_tables[table];
    if (m_mergeMode) {
        if (Vyk_NodeHashFact(node)) return;
        node->AddPropertyString(kHashFactMark, std::to_string(kindTable.GetHash()(node)));
        return;
    }
    for (int i = 0, n = node->GetNbPorts(); i < n; ++i) {
        const Vyk_Port* port = node->GetPort(i);
        if (port->IsInput() && port->GetSignal() && port->GetSignal()->GetNbDstPorts() == 1) return;
    }
    if (m_iterationMode) kindTable.Remove(node);
    if (kHashFactMark.IsSet(node)) node->RemoveProperty(kHashFactMark);
    kindTable.Insert(node);
}

#define VYK_FACT_VISIT(CLASS, TABLE)                                     \
    Vyk_RuleResult Vyk_BasicFactorization::Visit##CLASS(Op::CLASS* op) { \
        QueueNode(TABLE, op);                                            \
        return Vyk_RuleResult::NOT_APPLIED;                              \
    }

VYK_FACT_VISIT(Slice, TABLE_SLICE)
VYK_FACT_VISIT(MuxCompact, TABLE_MUXCOMPACT)
VYK_FACT_VISIT(Minus2, TABLE_MINUS2)
VYK_FACT_VISIT(Plus2, TABLE_PLUS2)
VYK_FACT_VISIT(Sll, TABLE_SLL)
VYK_FACT_VISIT(Srl, TABLE_SRL)
VYK_FACT_VISIT(Sla, TABLE_SLA)
VYK_FACT_VISIT(Sra, TABLE_SRA)
VYK_FACT_VISIT(Rol, TABLE_ROL)
VYK_FACT_VISIT(Ror, TABLE_ROR)
VYK_FACT_VISIT(Mult2, TABLE_MULT2)
VYK_FACT_VISIT(Equal, TABLE_EQUAL)
VYK_FACT_VISIT(Sup, TABLE_SUP)
VYK_FACT_VISIT(Encoder, TABLE_ENCODER)
VYK_FACT_VISIT(Decoder, TABLE_DECODER)
VYK_FACT_VISIT(Latchrs, TABLE_LATCHRS)
VYK_FACT_VISIT(MemoryRead, TABLE_MEMORYREAD)
VYK_FACT_VISIT(ClockedMemoryWrite, TABLE_CLOCKEDMEMORYWRITE)
VYK_FACT_VISIT(Aggregate, TABLE_AGGREGATE)
VYK_FACT_VISIT(Index, TABLE_INDEX)

#undef VYK_FACT_VISIT

Vyk_RuleResult Vyk_BasicFactorization::VisitDffrs(Op::Dffrs* op) {
    if (AdmitsRegister(op)) QueueNode(TABLE_DFFRS, op);
    return Vyk_RuleResult::NOT_APPLIED;
}

Vyk_RuleResult Vyk_BasicFactorization::VisitRTLInst(Vyk_Inst*) { return Vyk_RuleResult::NOT_APPLIED; }

// --- Classes -----------------------------------------------------------------

void Vyk_BasicFactorization::CollectEquivalenceClasses(Table table, Vyk_EquivalenceClassList& classes) const {
    classes.clear();
    const Vyk_NodeHashMultiset& kindTable = *m_tables[table];
    if (kindTable.Empty()) return;
    const Layout layout = kTableKinds[table].layout;
    for (const std::vector<Vyk_Node*>& run : kindTable.Runs()) {
        ForEachEqualStretch(run, kindTable.GetEqual(),
                            [&](const std::vector<Vyk_Node*>& stretch) { SplitBySignature(stretch, layout, classes); });
    }
    if (table == TABLE_CLOCKEDMEMORYWRITE) Vyk_EqualWriteRuns::SplitAtOtherWrites(classes);
}

void Vyk_BasicFactorization::SplitBySignature(const std::vector<Vyk_Node*>& run, Layout layout,
                                              Vyk_EquivalenceClassList& classes) {
    if (run.size() < 2) return;
    std::vector<std::pair<uint32_t, Vyk_Node*>> admitted;
    for (Vyk_Node* node : run) {
        if (CanShare(node)) admitted.emplace_back(Vyk_AttributeSignature::Compute(layout, node), node);
    }
    std::stable_sort(admitted.begin(), admitted.end(),
                     [](const std::pair<uint32_t, Vyk_Node*>& a, const std::pair<uint32_t, Vyk_Node*>& b) {
                         return Vyk_AttributeSignature::Less(a.first, b.first);
                     });
    for (size_t start = 0; start < admitted.size();) {
        size_t end = start + 1;
        while (end < admitted.size() && admitted[end].first == admitted[start].first) ++end;
        if (end - start >= 2) {
            classes.emplace_back();
            for (size_t i = start; i < end; ++i) classes.back().push_back(admitted[i].second);
        }
        start = end;
    }
}

// --- Merging -----------------------------------------------------------------

// Each reader once, however many of its ports read the signal: a visit
// files or freezes the whole node, and a wide concatenation of one signal
// would otherwise be walked once per port.
void Vyk_BasicFactorization::VisitReaders(Vyk_Edge* signal, bool skipMarked) {
    if (!signal) return;
    std::vector<Vyk_Node*> readers;
    std::unordered_set<const Vyk_Node*> seen;
    for (Vyk_Port* port : signal->GetDstPorts()) {
        Vyk_Node* reader = port->GetNode();
        if (!reader || reader->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK) continue;
        if (skipMarked && reader->TestFlags(kMergedMark)) continue;
        if (seen.insert(reader).second) readers.push_back(reader);
    }
    for (Vyk_Node* reader : readers) reader->Accept(this);
}

Vyk_EquivalenceClass Vyk_BasicFactorization::FoldableMembers(const Vyk_EquivalenceClass& group) {
    Vyk_EquivalenceClass members(1, group.front());
    const Vyk_Edge* survivor = Vyk_OutputSignalOf(group.front());
    // A side without a signal would leave the other side's readers without
    // a driver once the duplicate goes.
    if (!survivor) return members;
    // Folding a duplicate that drives the survivor's own signal takes one
    // driver off it; one that drives a signal of its own is joined, which
    // leaves the survivor the single driver it had.
    int survivorDrivers = survivor->GetNbSrcPorts();
    for (size_t d = 1; d < group.size(); ++d) {
        const Vyk_Edge* other = Vyk_OutputSignalOf(group[d]);
        if (!other) continue;
        if (other == survivor) {
            members.push_back(group[d]);
            --survivorDrivers;
            continue;
        }
        // A signal with drivers besides the operator does not carry the
        // operator's value: joining it would hand those drivers to the
        // readers of the other side.
        if (survivorDrivers != 1 || other->GetNbSrcPorts() != 1) continue;
        members.push_back(group[d]);
    }
    return members;
}

Vyk_EquivalenceClassList Vyk_BasicFactorization::FoldableClasses(const Vyk_EquivalenceClassList& classes) {
    Vyk_EquivalenceClassList foldable;
    for (const Vyk_EquivalenceClass& group : classes) {
        if (group.size() < 2) continue;
        Vyk_EquivalenceClass members = FoldableMembers(group);
        if (members.size() >= 2) foldable.push_back(std::move(members));
    }
    return foldable;
}

void Vyk_BasicFactorization::MergeClass(const Vyk_EquivalenceClass& group, std::vector<Vyk_Edge_Ptr>& surviving) {
    Vyk_Edge* survivor = Vyk_OutputSignalOf(group.front());
    bool survivorReadersFrozen = false;
    for (size_t d = 1; d < group.size(); ++d) {
        Vyk_Node* duplicate = group[d];
        Vyk_Edge* other = Vyk_OutputSignalOf(duplicate);
        if (!survivor || !other) continue;
        // Equal operators give one value only where each output carries its
        // operator's value alone: an output on a bus with other drivers
        // keeps its operator.
        if (survivor != other && (!CarriesOwnValue(survivor) || !CarriesOwnValue(other))) continue;
        // Freeze the hashes of the readers whose inputs the join changes.
        // The survivor's readers are frozen once per class: after a join
        // they are its old readers and the duplicate's, all frozen already,
        // so a class of many duplicates costs its readers once each.
        m_mergeMode = true;
        VisitReaders(other, false);
        if (!survivorReadersFrozen) VisitReaders(survivor, false);
        survivorReadersFrozen = true;
        m_mergeMode = false;
        const bool keepFirst = !(IsNamedSignal(other) && !IsNamedSignal(survivor));
        const Vyk_Edge_Ptr holdSurvivor(survivor);
        const Vyk_Edge_Ptr holdOther(other);
        // Two signals of one type in one block always join (the kind
        // equalities ask for one output type); should the netlist refuse,
        // the duplicate keeps driving its own readers.
        if (!VykConnectEdgeToEdgeSafe(survivor, other, keepFirst)) continue;
        if (!survivor || survivor->GetNbSrcPorts() == 0) survivor = other;
        duplicate->SetFlags(kMergedMark);
        Vyk_MacroNode view(duplicate);
        view.SetBusDelimiter();
        view.DisconnectNodeWithoutDelete();
    }
    surviving.push_back(survivor);
}

void Vyk_BasicFactorization::MergeEquivalentNodes(const Vyk_EquivalenceClassList& classes) {
    MergeFoldableClasses(FoldableClasses(classes));
}

void Vyk_BasicFactorization::MergeFoldableClasses(const Vyk_EquivalenceClassList& classes) {
    std::vector<Vyk_Edge_Ptr> surviving;
    for (const Vyk_EquivalenceClass& group : classes) MergeClass(group, surviving);
    m_mergeMode = false;
    for (const Vyk_Edge_Ptr& signal : surviving) {
        if (signal && signal->IsInBlock()) VisitReaders(signal.get(), true);
    }
}

void Vyk_BasicFactorization::MergePortRuns(Vyk_NodeHashMultiset& ports) {
    Vyk_EquivalenceClassList classes;
    for (const std::vector<Vyk_Node*>& run : ports.Runs()) {
        ForEachEqualStretch(run, ports.GetEqual(), [&](const std::vector<Vyk_Node*>& stretch) {
            SplitBySignature(stretch, Vyk_AttributeSignature::COMMON, classes);
        });
    }
    Vyk_EqualWriteRuns::SplitAtOtherWrites(classes);
    ports.Clear();
    MergeEquivalentNodes(classes);
}
