#include "utility/graph/vykrtlcleanvisitor.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykproperties.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"

#include <boost/bind/bind.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Values kept for the life of the library, shared by every clean visitor.
Vyk_RunParam g_passBound(Vyk_RunMoment::FLOW_RUN, Vyk_Param::CLEAN_MAX_COMPLEXITY);
Vyk_RunParam g_traceLevel(Vyk_RunMoment::FLOW_RUN, Vyk_Param::DBG_RTL_SIMPLIF);
Vyk_RunValue<int> g_reportCounter(Vyk_RunMoment::FLOW_RUN, 0);

int TraceLevel() { return g_traceLevel.Value(); }

// One trace report: a dump of the block under "DODO<n>" and a status line,
// both with the same n.
void Report(Vyk_HierBlock* block, const std::string& hierName, const char* text) {
    if (TraceLevel() < 1) return;
    const int n = g_reportCounter;
    if (block) block->PrintDbg(Port::StringBase<char>::Format("DODO%d", n).c_str(), 0, "");
    ++g_reportCounter;
    Port::Message("Vyk", "vykrtlcleanvisitor", 91, "$Revision: 1.2 $")
        .Status("step %d: %s [%s] is simplified\n", n, hierName.c_str(), text ? text : "");
}

bool IsReadingPort(const Vyk_Port* port) { return port->GetDir() != Vyk_Port::DIR_OUT; }

// A set of nodes hashed by the CRC-32 of their names, remembering the order
// in which nodes went in, so that every walk over it is the same from run
// to run.
class NodeSet {
public:
    NodeSet() {
        m_members.max_load_factor(1.0f);
        m_members.reserve(100);
    }
    bool Insert(Vyk_Node* node) {
        if (!m_members.insert(node).second) return false;
        m_order.push_back(node);
        return true;
    }
    const std::vector<Vyk_Node*>& InOrder() const { return m_order; }

private:
    struct NameHash {
        size_t operator()(const Vyk_Node* node) const { return Port::StringBase<char>(node->GetName()).CRC32(); }
    };
    std::unordered_set<Vyk_Node*, NameHash> m_members;
    std::vector<Vyk_Node*> m_order;
};

// Builds the order of one pass. Nodes and signals are marked (visit mark)
// when they are settled: a node when it is queued, a signal when its driver
// has no inputs. A node is queued when each of its inputs is settled; where
// nothing can be queued any more, the first unmarked node that a reader
// waited for is forced, which cuts a loop.
class TopologicOrderBuilder {
public:
    explicit TopologicOrderBuilder(Vyk_HierBlock* block) : m_block(block) {}

    Vyk_TopologicOrder Build() {
        ClearMarks();
        std::vector<Vyk_Node*> seeds = MarkSeeds();
        m_block->SetMark(Vyk_Node::MARK_VISITED);
        QueueReadersOfBlockInputs();
        m_queue.insert(m_queue.end(), seeds.begin(), seeds.end());
        for (;;) {
            Walk();
            Vyk_Node* forced = NextUnmarkedWaitingDriver();
            if (!forced) break;
            m_order.forced.push_back(forced);
            forced->SetMark(Vyk_Node::MARK_VISITED);
            m_queue.push_back(forced);
        }
        ClearWalkMarks();
        return std::move(m_order);
    }

private:
    void ClearMarks() {
        for (Vyk_HierBlock::EdgeItr itr = m_block->GetEdgeItr(); itr.More();)
            if (Vyk_Edge* edge = itr.GetAndIncrement()) edge->ResetMark(Vyk_Node::MARK_VISITED);
        for (Vyk_HierBlock::NodeItr itr = m_block->GetNodeItr(); itr.More();)
            if (Vyk_Node* node = itr.GetAndIncrement()) node->ResetMark(Vyk_Node::MARK_VISITED);
    }

    static bool HasInputSignal(const Vyk_Node* node) {
        for (Vyk_SnapshotItr<Vyk_Port*> itr = node->GetPortItr(); itr.More();) {
            const Vyk_Port* port = itr.GetAndIncrement();
            if (IsReadingPort(port) && port->GetSignal()) return true;
        }
        return false;
    }

    // Nodes without inputs, in node order; they and the signals they drive
    // are settled from the start.
    std::vector<Vyk_Node*> MarkSeeds() {
        std::vector<Vyk_Node*> seeds;
        for (Vyk_HierBlock::NodeItr itr = m_block->GetNodeItr(); itr.More();) {
            Vyk_Node* node = itr.GetAndIncrement();
            if (!node || HasInputSignal(node)) continue;
            node->SetMark(Vyk_Node::MARK_VISITED);
            for (Vyk_SnapshotItr<Vyk_Port*> ports = node->GetPortItr(); ports.More();) {
                Vyk_Edge* driven = ports.GetAndIncrement()->GetDstEdge();
                if (!driven) continue;
                driven->SetMark(Vyk_Node::MARK_VISITED);
                m_markedEdges.push_back(driven);
            }
            seeds.push_back(node);
        }
        return seeds;
    }

    void QueueReadersOfBlockInputs() {
        for (Vyk_SnapshotItr<Vyk_Port*> itr = m_block->GetPortItr(); itr.More();) {
            const Vyk_Port* port = itr.GetAndIncrement();
            if (IsReadingPort(port) && port->GetSignal()) QueueReadyReaders(port->GetSignal());
        }
    }

    void QueueReadyReaders(const Vyk_Edge* edge) {
        for (Vyk_SnapshotItr<Vyk_Port*> itr = edge->GetDstPortItr(); itr.More();) {
            const Vyk_Port* port = itr.GetAndIncrement();
            if (!IsReadingPort(port)) continue;
            Vyk_Node* reader = port->GetNode();
            if (!reader || reader->HasMark(Vyk_Node::MARK_VISITED) || !InputsReady(reader)) continue;
            reader->SetMark(Vyk_Node::MARK_VISITED);
            m_queue.push_back(reader);
        }
    }

    bool InputSettled(const Vyk_Edge* edge) const {
        if (!edge || edge->HasMark(Vyk_Node::MARK_VISITED)) return true;
        const Vyk_Node* driver = Vyk_SoleDriver(edge);
        return !driver || dynamic_cast<const Vyk_HdlOperator::Const*>(driver) ||
               driver->HasMark(Vyk_Node::MARK_VISITED);
    }

    // Settled inputs stay settled while the order is built, so a node is
    // checked from the first input that was not settled at its last check:
    // a node read through thousands of inputs (a collapsed XOR chain) costs
    // its inputs once, not once per input that settles.
    bool InputsReady(const Vyk_Node* node) {
        const int count = node->GetNbPorts();
        int first = 0;
        int* resume = nullptr;
        if (count > kPortsCheckedFromStart) {
            resume = &m_firstUnsettled[node];
            first = *resume;
        }
        for (int i = first; i < count; ++i) {
            const Vyk_Port* port = node->GetPort(i);
            if (!IsReadingPort(port)) continue;
            const Vyk_Edge* edge = port->GetSignal();
            if (InputSettled(edge)) continue;
            m_waitingDrivers.Insert(Vyk_SoleDriver(edge));
            if (resume) *resume = i;
            return false;
        }
        if (resume) *resume = count;
        return true;
    }

    void Walk() {
        while (!m_queue.empty()) {
            Vyk_Node* node = m_queue.front();
            m_queue.pop_front();
            m_order.nodes.push_back(node);
            node->SetMark(Vyk_Node::MARK_VISITED);
            for (Vyk_SnapshotItr<Vyk_Port*> itr = node->GetPortItr(); itr.More();)
                if (const Vyk_Edge* driven = itr.GetAndIncrement()->GetDstEdge()) QueueReadyReaders(driven);
        }
    }

    // Marks never go during the build, so the waiting drivers before the
    // cursor are all marked (taken or dropped).
    Vyk_Node* NextUnmarkedWaitingDriver() {
        const std::vector<Vyk_Node*>& waiting = m_waitingDrivers.InOrder();
        while (m_waitingCursor < waiting.size()) {
            Vyk_Node* node = waiting[m_waitingCursor++];
            if (!node->HasMark(Vyk_Node::MARK_VISITED)) return node;
        }
        return nullptr;
    }

    void ClearWalkMarks() {
        m_block->ResetMark(Vyk_Node::MARK_VISITED);
        for (Vyk_Node* node : m_order.nodes) node->ResetMark(Vyk_Node::MARK_VISITED);
        for (Vyk_Edge* edge : m_markedEdges) edge->ResetMark(Vyk_Node::MARK_VISITED);
    }

    static constexpr int kPortsCheckedFromStart = 8;

    Vyk_HierBlock* m_block;
    std::deque<Vyk_Node*> m_queue;
    // Per node with many ports, where its next readiness check starts.
    std::unordered_map<const Vyk_Node*, int> m_firstUnsettled;
    NodeSet m_waitingDrivers;
    size_t m_waitingCursor = 0;
    std::vector<Vyk_Edge*> m_markedEdges;
    Vyk_TopologicOrder m_order;
};

bool HasOptFailed(const Vyk_Node* node) { return Vyk_Prop::OPT_FAILED.IsSet(node); }

// A node that an optimisation gave up on is worth another look only when
// something that drives it may still change.
bool IsHeldBack(const Vyk_Node* node) {
    if (!HasOptFailed(node)) return false;
    for (Vyk_SnapshotItr<Vyk_Port*> itr = node->GetPortItr(); itr.More();) {
        const Vyk_Port* port = itr.GetAndIncrement();
        const Vyk_Edge* edge = IsReadingPort(port) ? port->GetSignal() : nullptr;
        if (!edge) continue;
        for (const Vyk_Port* source : edge->GetSrcPorts())
            if (source->GetNode() && !HasOptFailed(source->GetNode())) return false;
    }
    return true;
}

// A node of the order as a pass finds it again: by name, since rules may
// rename or delete nodes during the pass, and by creation number, so that a
// node created under a freed name is not mistaken for the one listed.
struct ListedNode {
    std::string name;
    uint64_t id;
};

// What a pass walks, kept for the next pass of any clean visitor while the
// block's stamp says that nothing was rewritten since it was made.
struct PassPlan {
    const Vyk_HierBlock* block = nullptr;
    uint64_t stamp = 0;
    Vyk_TopologicOrder order;
    std::vector<ListedNode> listed;
    std::unordered_set<uint64_t> forced;
};

// Forgotten when a run starts, so no plan of a block a run deleted outlives it.
Vyk_RunValue<std::shared_ptr<const PassPlan>> g_lastPlan(Vyk_RunMoment::FLOW_RUN, nullptr);

// Shared: a pass keeps its plan while its rewrites make the next one.
std::shared_ptr<const PassPlan> PlanPass(Vyk_HierBlock* block) {
    std::shared_ptr<const PassPlan>& last = g_lastPlan;
    if (last && last->block == block && last->stamp == block->GetWiringStamp()) return last;
    auto plan = std::make_shared<PassPlan>();
    plan->block = block;
    plan->stamp = block->GetWiringStamp();
    plan->order = Vyk_RTLTopologicVisitor::OrderTopologically(block);
    plan->listed.reserve(plan->order.nodes.size());
    for (Vyk_Node* node : plan->order.nodes) plan->listed.push_back(ListedNode{node->GetName(), node->GetId()});
    for (const Vyk_Node* node : plan->order.forced) plan->forced.insert(node->GetId());
    last = plan;
    return plan;
}

}  // namespace

// --- Vyk_RTLTopologicVisitor ------------------------------------------------

Vyk_RTLTopologicVisitor::Vyk_RTLTopologicVisitor() = default;

Vyk_RTLTopologicVisitor::~Vyk_RTLTopologicVisitor() = default;

int Vyk_RTLTopologicVisitor::GetPassBound() { return g_passBound.Value(); }

Vyk_TopologicOrder Vyk_RTLTopologicVisitor::OrderTopologically(Vyk_HierBlock* block) {
    if (!block) return Vyk_TopologicOrder();
    return TopologicOrderBuilder(block).Build();
}

Vyk_Walk Vyk_RTLTopologicVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::STOP;
    const int bound = GetPassBound();
    int passes = 0;
    for (;;) {
        ClearChanged();
        RunPass(block);
        if (!IsChanged()) break;
        ++passes;
        Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::CleaningWhileRewriting());
        block->Accept(&cleaner);
        if (passes >= bound) break;
    }
    return Vyk_Walk::GO_ON;
}

void Vyk_RTLTopologicVisitor::RunPass(Vyk_HierBlock* block) {
    const std::shared_ptr<const PassPlan> plan = PlanPass(block);
    const std::unordered_set<uint64_t>& forced = plan->forced;
    for (Vyk_Node* node : plan->order.nodes) node->ResetMark(Vyk_Node::MARK_PROCESSED);

    for (const ListedNode& entry : plan->listed) {
        Vyk_Node* node = block->GetNodeByName(entry.name);
        if (!node || node->GetId() != entry.id || IsHeldBack(node)) continue;
        // The visit may delete the node: only its number is used afterwards.
        const bool rewritten = VisitRTLNode(node) == Vyk_RuleResult::APPLIED;
        if (rewritten) ++m_rewrites;
        if (rewritten && forced.count(entry.id)) SetChanged();
    }
}

// --- Vyk_RTLCleanVisitor ------------------------------------------------------

Vyk_RTLCleanVisitor::Vyk_RTLCleanVisitor(Reductions reductions) : m_logicOnly(reductions == LOGIC_ONLY) {
    SetName("RTL Cleaning");
    if (m_logicOnly) {
        ConnectBuiltInRule(sigXorN);
        ConnectBuiltInRule(sigNot);
        ConnectBuiltInRule(sigAndN);
        ConnectBuiltInRule(sigOrN);
    } else {
        ConnectBuiltInRule(sigAggregate);
        ConnectBuiltInRule(sigIndex);
        ConnectBuiltInRule(sigSlice);
        ConnectBuiltInRule(sigNot);
        ConnectBuiltInRule(sigAndN);
        ConnectBuiltInRule(sigOrN);
        ConnectBuiltInRule(sigXorN);
    }
}

Vyk_RTLCleanVisitor::~Vyk_RTLCleanVisitor() = default;

template <class Op>
void Vyk_RTLCleanVisitor::ConnectBuiltInRule(Vyk_RTLCleanSignal<Op>& signal) {
    signal.connect(boost::bind(&Vyk_RTLCleanVisitor::SimplifyOperator, this, boost::placeholders::_1,
                               static_cast<Vyk_RTLVisitor*>(this)));
}

template <class Op>
Vyk_RuleResult Vyk_RTLCleanVisitor::Fire(Vyk_RTLCleanSignal<Op>& signal, Op* op, const char* kindName) {
    if (signal.empty()) return Vyk_RuleResult::NOT_APPLIED;
    // A rule may delete the node it rewrote: the report then names the node
    // as it was before the rules ran.
    Vyk_HierBlock* block = op->GetBlock();
    const uint64_t id = op->GetId();
    const std::string hierName = TraceLevel() >= 1 ? op->GetHierName() : std::string();
    const Vyk_RuleOutcome outcome = signal(op, this);
    if (!outcome.applied) return Vyk_RuleResult::NOT_APPLIED;
    if (Vyk_Node* still = block ? block->GetNodeById(id) : nullptr) {
        ReportSimplified(still, kindName);
        // The rules after the one that applied did not see the node: one
        // that still stands, with an output, is theirs at the next pass.
        const auto* survivor = dynamic_cast<const Vyk_HdlOperator::Base*>(still);
        if (outcome.rulesLeft && survivor && survivor->GetOutput()) SetChanged();
    } else {
        Report(block, hierName, kindName);
    }
    return Vyk_RuleResult::APPLIED;
}

void Vyk_RTLCleanVisitor::ReportSimplified(Vyk_Node* node, const char* text) {
    if (TraceLevel() < 1 || !node) return;
    Report(node->GetBlock(), node->GetHierName(), text);
}

Vyk_RuleResult Vyk_RTLCleanVisitor::SimplifyOperator(Vyk_HdlOperator::Base* op, Vyk_RTLVisitor*) {
    try {
        // A node listed twice in a pass comes back after its own rewrite,
        // without an output signal: there is nothing left to rewrite.
        if (!op || !op->GetOutput()) return Vyk_RuleResult::NOT_APPLIED;
        Vyk_Edge_Ptr replacement;
        Vyk_HdlOperator::OpSet visited;
        if (!op->Reduce(replacement, visited, true, 1, Vyk_HdlType()) || !replacement)
            return Vyk_RuleResult::NOT_APPLIED;
        ReportSimplified(op, op->GetOperatorName());
        return ReplaceOutput(op, replacement);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Vyk_SessionEnd&) {
        throw;
    } catch (...) {
        return Vyk_RuleResult::NOT_APPLIED;
    }
}

Vyk_RuleResult Vyk_RTLCleanVisitor::ReplaceOutput(Vyk_HdlOperator::Base* op, const Vyk_Edge_Ptr& replacement) {
    Vyk_Port* outputPort = op->GetOutputPort();
    const Vyk_Edge_Ptr output = op->GetOutput();
    output->DisconnectFromPort(outputPort);
    // The signal the user named survives the join.
    const Vyk_HdlInfo* replacementInfo = replacement.GetHdlInfo();
    const Vyk_HdlInfo* outputInfo = output.GetHdlInfo();
    const bool replacementNamed = replacementInfo && replacementInfo->GetKind() == Vyk_HdlInfo::KIND_NAMED;
    const bool outputNamed = outputInfo && outputInfo->GetKind() == Vyk_HdlInfo::KIND_NAMED;
    const bool joined = Vyk_Edge_Utility::JoinCopy(replacement, output, replacementNamed && !outputNamed, op);
    if (joined) {
        // The operator is dead: left reading the joined signal, it would
        // go along with it into every later join, so that a chain of such
        // operators would move a growing crowd of dead readers at each.
        op->DisconnectNodeWithoutDelete();
        return Vyk_RuleResult::APPLIED;
    }
    // A refused join must not leave the readers of the output undriven.
    output->ConnectToPort(outputPort);
    return Vyk_RuleResult::NOT_APPLIED;
}

Vyk_RuleResult Vyk_RTLCleanVisitor::VisitRTLInst(Vyk_Inst* inst) {
    if (sigInst.empty()) return Vyk_RuleResult::NOT_APPLIED;
    return sigInst(inst, this).applied ? Vyk_RuleResult::APPLIED : Vyk_RuleResult::NOT_APPLIED;
}

#define VYK_CLEAN_VISIT(KIND) \
    Vyk_RuleResult Vyk_RTLCleanVisitor::Visit##KIND(Vyk_HdlOperator::KIND* op) { return Fire(sig##KIND, op, #KIND); }

VYK_CLEAN_VISIT(ClockedMemoryWrite)
VYK_CLEAN_VISIT(Latchrs)
VYK_CLEAN_VISIT(Dffrs)
VYK_CLEAN_VISIT(XorN)
VYK_CLEAN_VISIT(OrN)
VYK_CLEAN_VISIT(AndN)
VYK_CLEAN_VISIT(Encoder)
VYK_CLEAN_VISIT(Equal)
VYK_CLEAN_VISIT(Mult2)
VYK_CLEAN_VISIT(Plus2)
VYK_CLEAN_VISIT(Minus2)
VYK_CLEAN_VISIT(Minus1)
VYK_CLEAN_VISIT(Not)
VYK_CLEAN_VISIT(Conv_Buffer)
VYK_CLEAN_VISIT(Buffer)
VYK_CLEAN_VISIT(Slice)
VYK_CLEAN_VISIT(Index)
VYK_CLEAN_VISIT(MuxCompact)
VYK_CLEAN_VISIT(Tri)
VYK_CLEAN_VISIT(Aggregate)

#undef VYK_CLEAN_VISIT

Vyk_RuleResult Vyk_RTLCleanVisitor::VisitMod(Vyk_HdlOperator::Mod* op) {
    return m_logicOnly ? Vyk_RuleResult::NOT_APPLIED : SimplifyOperator(op, this);
}
