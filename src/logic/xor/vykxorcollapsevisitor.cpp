#include "logic/xor/vykxorcollapsevisitor.h"

#include "core/vykcleaningvisitor.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "port/vykmsgtext.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunparam.h"
#include "util/vykrunvalue.h"
#include "util/vykutil.h"
#include "utility/rewrite/vykrewrite.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <cassert>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "logic/xor/vykxorcollapsevisitor";
const char* const kRevision = "$Revision: 1.2 $";

Port::Message XorMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

Vyk_RunParam s_traverseMultiFanout(Vyk_RunMoment::FLOW_RUN, Vyk_Param::TRAVERSE_MULTI_FANOUT_XOR_FACT);

bool IsKeptOrSoft(const Vyk_Edge_Ptr& signal) {
    if (Vyk_IsKeptSignal(signal)) return true;
    return Vyk_Prop::KEEP.Choice(signal) == "soft";
}

// A string xor_collapse that is not true keeps the signal out of a bigger
// tree.
bool SaysNoCollapse(const Vyk_Edge_Ptr& edge) {
    std::string collapse;
    return Vyk_Prop::XOR_COLLAPSE.TextValue(edge, &collapse) && !Vyk_Prop::XOR_COLLAPSE.IsOn(edge);
}

bool IsXorReader(const Vyk_Port* port) { return port && dynamic_cast<const Op::XorN*>(port->GetNode()); }

int CountXorReaders(const Vyk_Edge_Ptr& edge) {
    int count = 0;
    for (const Vyk_Port* port : edge->GetDstPorts()) count += IsXorReader(port);
    return count;
}

bool NameBefore(const Vyk_Edge* a, const Vyk_Edge* b) { return a->GetName() < b->GetName(); }

// Clears what one block visit holds, also when the engine ends the session.
struct VisitScope {
    std::function<void()> done;
    ~VisitScope() { done(); }
};

}  // namespace

bool Vyk_XorCollapseVisitor::NameOrder::operator()(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) const {
    return NameBefore(a.get(), b.get());
}

Vyk_XorCollapseVisitor::Vyk_XorCollapseVisitor() {
    SetName("XOR Collapse");
    m_checker.sigXorN.connect(boost::bind(&Vyk_XorCollapseVisitor::IsTreeRoot, this, boost::placeholders::_1));
}

Vyk_XorCollapseVisitor::~Vyk_XorCollapseVisitor() = default;

int Vyk_XorCollapseVisitor::GetTraverseMultiFanout() { return s_traverseMultiFanout.Value(); }

bool Vyk_XorCollapseVisitor::IsTreeRoot(Op::XorN* op) {
    const Vyk_Edge_Ptr out = op ? op->GetOutput() : Vyk_Edge_Ptr();
    if (!out) return false;
    if (IsKeptOrSoft(out)) return false;
    // The rebuild hands the root signal to the new XorN alone: a co-driver
    // (a tristate, a pad) would be cut off, and the bus value its readers
    // see is no XOR of the leaves.
    if (!Vyk_SoleDriverPort(out)) return false;
    if (SaysNoCollapse(out)) return true;
    const int readers = out->GetNbDstPorts();
    const bool allXor = readers > 0 && CountXorReaders(out) == readers;
    if (allXor && (readers == 1 || GetTraverseMultiFanout() > 0)) return false;
    return true;
}

// A shared XorN whose output also goes elsewhere gets a buffer of its own,
// which makes it a root and a leaf of the trees that read it.
bool Vyk_XorCollapseVisitor::NeedsSplitBuffer(const Op::XorN* op) const {
    const Vyk_Edge_Ptr out = op->GetOutput();
    if (!out) return false;
    const int xorReaders = CountXorReaders(out);
    if (GetTraverseMultiFanout() > 0) return xorReaders > 1;
    return xorReaders >= 1 && xorReaders < out->GetNbDstPorts();
}

void Vyk_XorCollapseVisitor::InsertSplitBuffers(Vyk_HierBlock* block) {
    std::vector<uint64_t> shared;
    for (Vyk_HierBlock::NodeItr itr = block->GetNodeItr(); itr.More();) {
        const auto* op = dynamic_cast<const Op::XorN*>(itr.GetAndIncrement());
        if (op && NeedsSplitBuffer(op)) shared.push_back(op->GetId());
    }
    for (uint64_t id : shared) {
        const auto* op = dynamic_cast<const Op::XorN*>(block->GetNodeById(id));
        const Vyk_Edge_Ptr out = op ? op->GetOutput() : Vyk_Edge_Ptr();
        if (!out) continue;
        const std::vector<Vyk_Port*> readers = out->GetDstPorts();
        const Vyk_Edge_Ptr buffered = Op::Buffer::Create(out, out->GetSourceInfo(), true);
        if (!buffered) continue;
        for (Vyk_Port* reader : readers) {
            out->DisconnectFromPort(reader);
            buffered->ConnectToPort(reader);
        }
    }
}

bool Vyk_XorCollapseVisitor::IsAbsorbed(const Vyk_Edge_Ptr& input) const {
    if (!input || !Vyk_SoleDriver<Op::XorN>(input)) return false;
    if (IsKeptOrSoft(input)) return true;
    if (GetTraverseMultiFanout() == 0 && input->GetNbDstPorts() > 1) return false;
    const Vyk_HdlInfo* info = input->GetHdlInfo();
    return !(SaysNoCollapse(input) && info && info->GetKind() == Vyk_HdlInfo::KIND_NAMED);
}

// The leaves a tree reads an odd number of times. An XorN reached along
// several paths counts once per path; rather than walking it once per path
// (which grows with the number of paths), each absorbed XorN gets the
// parity of its path count, handed down in topological order. An input that
// leads back to an XorN on the current path (a combinational loop) is a
// leaf, so the walk ends.
std::vector<Vyk_Edge_Ptr> Vyk_XorCollapseVisitor::CollectOddLeaves(Op::XorN* root) const {
    enum State { ON_PATH = 1, DONE = 2 };
    std::unordered_map<const Op::XorN*, int> state;
    std::unordered_set<const Vyk_Port*> loopInputs;
    std::vector<Op::XorN*> postorder;
    struct Frame {
        Op::XorN* op;
        int next;
    };
    std::vector<Frame> stack{{root, 0}};
    state[root] = ON_PATH;
    const bool debug = !m_debugPrefix.empty();
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.op->GetNbInputs()) {
            state[top.op] = DONE;
            postorder.push_back(top.op);
            stack.pop_back();
            continue;
        }
        const int index = top.next++;
        const Vyk_Edge_Ptr input = top.op->GetInput(index);
        if (!input) continue;
        Op::XorN* driver = IsAbsorbed(input) ? Vyk_SoleDriver<Op::XorN>(input) : nullptr;
        const int driverState = driver ? state[driver] : 0;
        if (driver && driverState == ON_PATH) {
            loopInputs.insert(top.op->GetInputPort(index));
            driver = nullptr;
        }
        if (!driver) {
            if (debug) XorMessage(__LINE__).Status("--- Pushing %s\n", input->GetName().c_str());
            continue;
        }
        if (driverState == DONE) continue;
        if (debug) XorMessage(__LINE__).Status("--- Absorbing %s\n", driver->GetName().c_str());
        state[driver] = ON_PATH;
        stack.push_back({driver, 0});
    }

    std::unordered_map<const Op::XorN*, int> parity{{root, 1}};
    std::unordered_map<Vyk_Edge*, int> leafParity;
    std::vector<Vyk_Edge_Ptr> leaves;
    for (auto it = postorder.rbegin(); it != postorder.rend(); ++it) {
        Op::XorN* op = *it;
        if (!parity[op]) continue;
        for (int i = 0; i < op->GetNbInputs(); ++i) {
            const Vyk_Edge_Ptr input = op->GetInput(i);
            if (!input) continue;
            if (!loopInputs.count(op->GetInputPort(i)) && IsAbsorbed(input)) {
                parity[Vyk_SoleDriver<Op::XorN>(input)] ^= 1;
                continue;
            }
            if (!leafParity.count(input.get())) leaves.push_back(input);
            leafParity[input.get()] ^= 1;
        }
    }
    leaves.erase(std::remove_if(leaves.begin(), leaves.end(),
                                [&](const Vyk_Edge_Ptr& leaf) { return leafParity[leaf.get()] == 0; }),
                 leaves.end());
    std::sort(leaves.begin(), leaves.end(), LeafOrder);
    return leaves;
}

// Signals read more widely first; then by name, the greater first.
bool Vyk_XorCollapseVisitor::LeafOrder(const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) {
    if (a->GetNbDstPorts() != b->GetNbDstPorts()) return a->GetNbDstPorts() > b->GetNbDstPorts();
    return NameBefore(b.get(), a.get());
}

Vyk_RuleResult Vyk_XorCollapseVisitor::VisitXorN(Op::XorN* op) {
    const Vyk_Edge_Ptr out = op ? op->GetOutput() : Vyk_Edge_Ptr();
    if (!out) return Vyk_RuleResult::NOT_APPLIED;
    if (!m_debugPrefix.empty()) XorMessage(__LINE__).Status("Starting XOR extraction from %s\n", op->GetName().c_str());
    std::vector<Vyk_Edge_Ptr> leaves = CollectOddLeaves(op);
    if (leaves.size() >= 2) m_rootLeaves.emplace(out, std::move(leaves));
    return Vyk_RuleResult::NOT_APPLIED;
}

// Small trees stay out unless they feed an XorN; nothing is worth the
// engine when no tree reaches four leaves.
bool Vyk_XorCollapseVisitor::KeepRewritableRoots() {
    size_t largest = 0;
    for (auto it = m_rootLeaves.begin(); it != m_rootLeaves.end();) {
        const size_t n = it->second.size();
        largest = std::max(largest, n);
        if (n <= 2 && CountXorReaders(it->first) == 0) {
            it = m_rootLeaves.erase(it);
        } else {
            ++it;
        }
    }
    return largest > 3 && !m_rootLeaves.empty();
}

Vyk_Walk Vyk_XorCollapseVisitor::VisitHierBlock(Vyk_HierBlock* block) {
    if (!block) return Vyk_Walk::STOP;
    VisitScope scope{[this] {
        m_rootLeaves.clear();
        m_xorMemo.clear();
        m_held.clear();
        m_debugPrefix.clear();
    }};
    m_debugPrefix = Vyk_Param::DBG_XOR_FACT.Text();
    const std::string& prefix = m_debugPrefix;
    // Dump names go through Port::File, which keeps them inside the dump
    // directory whatever the prefix holds.
    if (!prefix.empty()) {
        block->PrintDbg((prefix + "_before_xor.dbg").c_str(), 0, "");
        block->PrintDbg((prefix + "_initial_xor.dbg").c_str(), 0, "");
    }
    InsertSplitBuffers(block);
    m_rootLeaves.clear();
    Vyk_RTLVisitor::VisitHierBlock(block);
    if (m_rootLeaves.empty() || !KeepRewritableRoots()) return Vyk_Walk::GO_ON;
    {
        Vyk_Rewrite rewrite;
        for (const auto& entry : m_rootLeaves) rewrite.AddCone(entry.first, entry.second);
        rewrite.Run(prefix.empty() ? nullptr : prefix.c_str());
        if (!prefix.empty()) PrintRewriteResults(rewrite);
        Rebuild(rewrite);
        Vyk_CleaningVisitor cleaning(Vyk_CleaningVisitor::CleaningWhileRewriting());
        block->Accept(&cleaning);
    }
    if (!prefix.empty()) block->PrintDbg((prefix + "_after_xor.dbg").c_str(), 0, "");
    return Vyk_Walk::GO_ON;
}

// Results come inputs first. A result whose inputs are not all bound (one
// of them could not be built) is passed over: its object stays unbound, so
// every result that reads it is passed over too, and a root left out keeps
// the logic it had.
void Vyk_XorCollapseVisitor::Rebuild(Vyk_Rewrite& rewrite) {
    for (const Vyk_Rewrite::Result& result : rewrite.GetResults()) {
        std::vector<Vyk_Edge_Ptr> inputs;
        bool bound = result.output != nullptr && !result.inputs.empty();
        for (const Vyk_Rewrite::EngineRecord* input : result.inputs) {
            if (!input || !input->signal) bound = false;
            if (bound) inputs.push_back(input->signal);
        }
        if (!bound) continue;
        LeafKey key;
        bool created = false;
        const Vyk_Edge_Ptr wide = BuildWideXor(inputs, key, created);
        if (!wide) continue;
        m_held.push_back(wide);
        if (created && !m_debugPrefix.empty()) {
            if (Vyk_HierBlock* block = wide->GetBlock())
                wide->ChangeName(block->MakeUniqueEdgeName(rewrite.GetObjectName(result.output->object)), true);
            if (Vyk_Port* port = wide->GetSrcPort(0)) port->GetNode()->PrintDbg("", 0, "");
        }
        const Vyk_Edge_Ptr root = result.output->signal;
        if (!root) {
            rewrite.AssociateEdge(result.output->object, wide);
            if (inputs.size() >= 2) m_xorMemo.emplace(key, wide);
        } else if (created) {
            // A gate made here drives its new output alone.
            assert(wide->GetNbSrcPorts() == 1);
            Vyk_Port* newPort = wide->GetSrcPort(0);
            for (Vyk_Port* oldPort : std::vector<Vyk_Port*>(root->GetSrcPorts())) root->DisconnectFromPort(oldPort);
            wide->DisconnectFromPort(newPort);
            root->ConnectToPort(newPort);
            m_xorMemo.emplace(key, root);
        } else if (wide != root) {
            for (Vyk_Port* reader : std::vector<Vyk_Port*>(root->GetDstPorts())) {
                root->DisconnectFromPort(reader);
                wide->ConnectToPort(reader);
            }
        }
    }
}

Vyk_Edge_Ptr Vyk_XorCollapseVisitor::BuildWideXor(const std::vector<Vyk_Edge_Ptr>& inputs, LeafKey& key,
                                                  bool& created) {
    created = false;
    if (inputs.size() == 1) return inputs[0];
    std::vector<Vyk_Edge_Ptr> sorted = inputs;
    Vyk_SourceInfo::Pointer src;
    for (const Vyk_Edge_Ptr& input : inputs) {
        key.push_back(input->GetId());
        if (!src) src = input->GetSourceInfo();
    }
    std::sort(key.begin(), key.end());
    const auto known = m_xorMemo.find(key);
    if (known != m_xorMemo.end()) return known->second;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Vyk_Edge_Ptr& a, const Vyk_Edge_Ptr& b) { return NameBefore(a.get(), b.get()); });
    const Vyk_Edge_Ptr wide = Op::XorN::Create(sorted, src, true, true);
    created = static_cast<bool>(wide);
    return wide;
}

// One line per result: its signal (or engine name), then its inputs, each
// by its signal or, before the rebuild binds it, by its engine name (an
// address would make the trace differ from run to run).
void Vyk_XorCollapseVisitor::PrintRewriteResults(const Vyk_Rewrite& rewrite) const {
    for (const Vyk_Rewrite::Result& result : rewrite.GetResults()) {
        if (!result.output) continue;
        std::string line = result.output->signal ? result.output->signal->GetName() + " : "
                                                 : "SF[" + rewrite.GetObjectName(result.output->object) + "] : ";
        for (const Vyk_Rewrite::EngineRecord* input : result.inputs) {
            if (!input) continue;
            line +=
                input->signal ? input->signal->GetName() + " " : "SF[" + rewrite.GetObjectName(input->object) + "] ";
        }
        XorMessage(__LINE__).StatusText(Port::ShownLine(line) + "\n");
    }
}
