/*
 * Grows, for each block, trees of multiplexers with the operators that feed them, and hands these
 * to the cutting and sharing steps. A node is tied to its record by a property holding the
 * record's index, and a tree is keyed by the index of its root, the last multiplexer of a chain.
 * Edits queue the tree's root for the next search and prune. Remembered chain ends and fan-in
 * answers spare repeated walks, and an epoch and an edit count tell when a chain end is out of
 * date. All of this lasts for one block and is dropped before the cleaning pass.
 */
#include "basicopt/resourcesharing/vykresourcesharing.h"

#include "basicopt/resourcesharing/vykrsnodequeries.h"
#include "core/vykcleaningvisitor.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"
#include "util/vykcstrmgr.h"
#include "util/vykparams.h"
#include "util/vykutil.h"
#include "utility/vykworkingmark.h"

#include <algorithm>
#include <cctype>

namespace {

// The mark that ties a node to its record during a block visit: AddRSNode writes it and
// ReleaseBlockState takes it off.
const Vyk_WorkingMark kRecordProperty(Vyk_Prop::RS_NODE);

using Q = Vyk_RSNodeQueries;

}  // namespace

// Must agree with CaseEqual: names that differ only in ASCII letter case have to hash alike. Both
// "ab" and "AB" give 5 * 65 + 66 = 391; longer names wrap at 32 bits. The cast to unsigned char is
// needed because toupper is undefined for negative values other than EOF.
size_t Vyk_ResourceSharing::CaseHash::operator()(const std::string& name) const {
    uint32_t h = 0;
    for (char c : name) h = 5 * h + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

bool Vyk_ResourceSharing::CaseEqual::operator()(const std::string& a, const std::string& b) const {
    return StrEqualNoCase(a, b);
}

// Any value but -1 leaves the pass active, so this setting is compared as a number and not read
// with IsOn().
Vyk_ResourceSharing::Vyk_ResourceSharing()
    : m_active(Vyk_Param::ACTIVATE_RS.Value() != -1), m_debug(Vyk_Param::DBG_RS.IsOn()) {
    if (m_debug) m_debugFile.open("resourcesharing.dbg", Port::File::Write);
}

Vyk_ResourceSharing::~Vyk_ResourceSharing() {
    if (m_shared)
        Port::Message("Vyk", "basicopt/resourcesharing/vykresourcesharing", 169, "$Revision: 1.1 $")
            .InfoText(
                "HDL ADVISOR - Resource sharing has identified that some arithmetic operations in this design "
                "can share the same physical resources for reduced device utilization. For improved clock "
                "frequency you may try to disable resource sharing.\n");
    m_debugFile.close();
}

// The top node goes first, then the definitions that are hierarchical blocks; the first Accept
// that answers false ends the whole walk.
Vyk_Walk Vyk_ResourceSharing::VisitGraph(Vyk_Graph* graph) {
    if (!graph) return Vyk_Walk::STOP;
    if (graph->GetTopNode() && !graph->GetTopNode()->Accept(this)) return Vyk_Walk::STOP;
    for (auto itr = graph->GetDefinitionItr(); itr.More();) {
        Vyk_Node* definition = itr.GetAndIncrement();
        if (definition && definition->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK && !definition->Accept(this))
            return Vyk_Walk::STOP;
    }
    return Vyk_Walk::GO_ON;
}

Vyk_Walk Vyk_ResourceSharing::VisitHierBlock(Vyk_HierBlock* block) {
    if (!m_active) return Vyk_Walk::GO_ON;
    if (!block) return Vyk_Walk::STOP;
    // Set before any tree is grown: without a block BlockNamesClash() answers true, and fan-in
    // questions fall back to the full walk.
    m_block = block;
    WriteBanner("Visit graph to find trees of operators", 169);
    for (Vyk_HierBlock::NodeItr it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        if (node && node->GetNodeType() == Vyk_Node::TYPE_INST) VisitRTLInst(static_cast<Vyk_Inst*>(node));
    }
    WriteDebug("==> The list of the trees resulting:\n" + PrintTrees(105));
    WriteBanner("Evaluate and cut the trees found", 169);
    EvaluateAndCutTrees();
    WriteDebug("==> The list of the trees resulting:\n" + PrintTrees(105));
    WriteBanner("Share operators on the resulting trees", 168);
    ShareOperators();
    // Has to come before the cleaner, which may remove nodes: the records hold plain pointers to
    // them, and the marks are taken off through those pointers.
    ReleaseBlockState();
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::CleaningWhileRewriting());
    block->Accept(&cleaner);
    return Vyk_Walk::GO_ON;
}

// Answers NOT_APPLIED in every case, because this step only marks nodes and grows trees; the
// rewriting waits until the whole block has been walked.
Vyk_RuleResult Vyk_ResourceSharing::VisitRTLInst(Vyk_Inst* inst) {
    if (Q::GetOutputSignal(inst) && !Q::HasKeep(inst) && Q::IsShareableOperator(inst)) BuildTreeFromOperator(inst);
    return Vyk_RuleResult::NOT_APPLIED;
}

// --- Records ---------------------------------------------------------------

int64_t Vyk_ResourceSharing::GetRSNodeIndex(const Vyk_Node* node) const {
    // Only this class writes the mark, always as a record's index.
    const int marked = kRecordProperty.Integer(node, -1);
    // -1 is also what an unmarked node reads as, so a missing mark and a missing record give the
    // same answer.
    if (marked < 0) return -1;
    const uint32_t index = static_cast<uint32_t>(marked);
    // A stale number (a node that kept its mark from elsewhere) is no record.
    if (index >= m_records.size() || m_records[index]->node != node) return -1;
    return index;
}

// The id is the record's position in m_records, which is why records are appended and stay in
// place until the block is released. `marked` repeats the node so that the mark can still be found
// and removed after Detach() has cleared `node`.
uint32_t Vyk_ResourceSharing::AddRSNode(Vyk_Node* node, Vyk_RSNode::Kind kind) {
    auto record = std::make_unique<Vyk_RSNode>();
    record->id = static_cast<uint32_t>(m_records.size());
    record->node = node;
    record->marked = node;
    record->kind = kind;
    m_records.push_back(std::move(record));
    node->AddPropertyUInt32(kRecordProperty, m_records.back()->id);
    return m_records.back()->id;
}

// A node that was detached has no valid index any more, so it gets a fresh record here, with its
// kind worked out anew.
uint32_t Vyk_ResourceSharing::GetOrAddRSNode(Vyk_Node* node) {
    const int64_t index = GetRSNodeIndex(node);
    return index >= 0 ? static_cast<uint32_t>(index) : AddRSNode(node, Q::GetOperatorKind(node));
}

// Null both for an index out of range and for a detached record. KindOf() differs: a detached
// record keeps its kind.
Vyk_Node* Vyk_ResourceSharing::NodeOf(int64_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_records.size() ? m_records[static_cast<size_t>(index)]->node
                                                                       : nullptr;
}

Vyk_RSNode::Kind Vyk_ResourceSharing::KindOf(int64_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_records.size() ? m_records[static_cast<size_t>(index)]->kind
                                                                       : Vyk_RSNode::KIND_OTHER;
}

// Only empties the record. Erasing it would shift the later ones and break the indices held by
// marks and trees.
void Vyk_ResourceSharing::Detach(int64_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_records.size())
        m_records[static_cast<size_t>(index)]->node = nullptr;
}

void Vyk_ResourceSharing::ReleaseBlockState() {
    // Two records can name the same node, when it was detached and then added again; the IsSet
    // test skips the second removal.
    for (const std::unique_ptr<Vyk_RSNode>& record : m_records)
        if (record->marked && kRecordProperty.IsSet(record->marked)) record->marked->RemoveProperty(kRecordProperty);
    m_trees.clear();
    m_records.clear();
    m_toSearch.clear();
    m_toPrune.clear();
    m_treeRoots.clear();
    m_refused.clear();
    m_chainEnds.clear();
    m_walkedNames.clear();
    m_walkedNamesClash = false;
    // The epoch grows and is not reset to 0, so no number is used again for a later block.
    ForgetChains();
    m_fanins.Clear();
    m_blockNames.clear();
    // Makes BlockNamesClash() start at the first node of the next block.
    m_lastNamedNode = 0;
    m_blockNamesClash = false;
    m_block = nullptr;
}

// --- Trees -----------------------------------------------------------------

Vyk_RSTree* Vyk_ResourceSharing::FindTree(uint32_t root) {
    auto found = m_trees.find(root);
    return found == m_trees.end() ? nullptr : found->second.get();
}

Vyk_RSTree& Vyk_ResourceSharing::TreeAt(uint32_t root) {
    std::unique_ptr<Vyk_RSTree>& tree = m_trees[root];
    // A new root can change where a chain ends, so the remembered ends lapse. The epoch also
    // covers the case that a new tree is allocated at the address of a dropped one, which
    // comparing pointers would miss.
    if (!tree) ForgetChains();
    if (!tree) tree.reset(new Vyk_RSTree(root, &m_records, [this](uint32_t edited) { TreeEdited(edited); }));
    return *tree;
}

// Takes the root out of both queues too, so that neither the search nor the prune is left with the
// number of a dropped tree. References to the tree from TreeAt() or FindTree() are dead after
// this.
void Vyk_ResourceSharing::RemoveTree(uint32_t root) {
    ForgetChains();
    m_trees.erase(root);
    m_toSearch.erase(root);
    m_toPrune.erase(root);
}

// Also handed to each tree as its callback by TreeAt(), so edits made through the tree can queue
// its root.
void Vyk_ResourceSharing::TreeEdited(uint32_t root) {
    m_toSearch.insert(root);
    m_toPrune.insert(root);
}

void Vyk_ResourceSharing::PruneTrees() {
    // The loop works on a set of its own, because RemoveTree() erases from m_toPrune. A moved-from
    // set has unspecified contents, hence the clear() after it.
    const std::set<uint32_t> edited = std::move(m_toPrune);
    m_toPrune.clear();
    for (uint32_t root : edited) {
        Vyk_RSTree* tree = FindTree(root);
        // Without an adder/subtractor or a multiplier there is nothing in the tree to share.
        if (tree && tree->CountKind(Vyk_RSNode::KIND_ADDSUB) == 0 && tree->CountKind(Vyk_RSNode::KIND_MULT) == 0)
            RemoveTree(root);
    }
}

void Vyk_ResourceSharing::BuildTreeFromOperator(Vyk_Node* op) {
    Vyk_Edge* signal = Q::GetOutputSignal(op);
    if (!signal) return;
    // A result with several drivers, or with no reader, cannot be moved behind a multiplexer. A
    // record the operator already has is emptied, so that it no longer leads to the node.
    if (signal->GetNbSrcPorts() != 1 || signal->GetNbDstPorts() < 1) {
        Detach(GetRSNodeIndex(op));
        return;
    }
    const std::vector<Vyk_Port*> readers = signal->GetDstPorts();
    for (Vyk_Port* reader : readers) {
        // Each reader starts a walk of its own, so two readers may climb into the same
        // multiplexers without this counting as a loop. The operator's name goes in first, so that
        // a chain leading back to it does count.
        VisitedSet visited;
        visited.insert(op->GetName());
        AddMuxToTree(op, reader->GetNode(), visited);
    }
}

// A chain multiplexer may have several readers, but FollowChain() climbs through the first one
// only. The keep and sharing tests stop a chain below a multiplexer that must stay as it is.
bool Vyk_ResourceSharing::IsChainMux(const Vyk_Node* node) const {
    const Vyk_Edge* output = Q::GetOutputSignal(node);
    return node && node->GetNodeType() == Vyk_Node::TYPE_INST && output && output->GetNbSrcPorts() == 1 &&
           output->GetNbDstPorts() >= 1 && Q::GetOperatorKind(node) == Vyk_RSNode::KIND_MUX && !Q::HasKeep(node) &&
           Q::IsSharingAllowed(node);
}

void Vyk_ResourceSharing::AddMuxToTree(Vyk_Node* op, Vyk_Node* mux, VisitedSet& visited) {
    // The reader need not be a multiplexer; when it is not one that can be in a chain, this reader
    // adds nothing to the trees.
    if (!mux || visited.count(mux->GetName()) || !IsChainMux(mux)) return;
    visited.insert(mux->GetName());
    NoteWalkedName(op);
    std::vector<Vyk_Node*> chain;
    bool loop = false;
    const ChainEnd* known = nullptr;
    const Vyk_Node* stop = nullptr;
    Vyk_Node* last = FollowChain(mux, visited, chain, loop, known, stop);
    // Both tests come before any registration, so a refused chain leaves no records or tree
    // entries behind.
    if (loop || !IsRootFaninTree(last)) return;
    int32_t muxDepth = 0;
    int32_t topDepth = 0;
    if (known) {
        const ChainEnd end = *known;
        topDepth = end.depth;
        muxDepth = RegisterChainBelow(chain, end);
    } else {
        muxDepth = RegisterChain(chain);
    }
    // Must follow the registration: it looks up the root's record and tree, and it notes the edit
    // count with the chain's own entries already in it.
    RememberChain(chain, last, stop, topDepth);
    // The operator sits below the first multiplexer, so its depth adds that multiplexer's select
    // width. For a chain m1, m2, m3 with widths 1, 1 and 2 and m3 as root, m2 is at 2, m1 at 2 + 1
    // = 3 and the operator at 3 + 1 = 4.
    RegisterMember(last, op, mux, muxDepth + static_cast<int32_t>(Q::GetSelectWidth(mux)));
}

// The multiplexers from `mux` up to the last one of its chain, following the
// first reader of each result; a barrier (cut point) ends the chain below
// it. A name met twice is a loop: nothing of the walk may be registered.
// Where a multiplexer's chain end is known, the walk stops there: the rest
// is the remembered walk, and only the node that stopped it can be one this
// walk has met (any other would have made the remembered walk a loop).
Vyk_Node* Vyk_ResourceSharing::FollowChain(Vyk_Node* mux, VisitedSet& visited, std::vector<Vyk_Node*>& chain,
                                           bool& loop, const ChainEnd*& known, const Vyk_Node*& stop) {
    Vyk_Node* current = mux;
    for (;;) {
        chain.push_back(current);
        NoteWalkedName(current);
        if ((known = KnownChainEnd(current))) {
            stop = known->next;
            loop = stop && visited.count(stop->GetName()) != 0;
            return known->last;
        }
        const int64_t index = GetRSNodeIndex(current);
        const bool barrier = index >= 0 && m_records[static_cast<size_t>(index)]->cutPoint;
        Vyk_Edge* output = Q::GetOutputSignal(current);
        Vyk_Port* reader = output && output->GetNbDstPorts() > 0 ? output->GetDstPort(0) : nullptr;
        Vyk_Node* next = reader ? reader->GetNode() : nullptr;
        if (!next || next->GetNodeType() != Vyk_Node::TYPE_INST || !Q::GetOutputSignal(next)) return current;
        // Noted before the tests below, so that whichever of them ends the chain, the node that
        // stopped it can be remembered with the chain's end.
        stop = next;
        // Tested before the barrier, so a loop is reported even when the node just reached lies
        // above a cut point.
        if (visited.count(next->GetName())) {
            loop = true;
            return current;
        }
        if (barrier || !IsChainMux(next)) return current;
        // The node joins the chain, so it no longer counts as the one that stopped it.
        stop = nullptr;
        visited.insert(next->GetName());
        current = next;
    }
}

// Registers the chain's multiplexers from the root down, so that new records
// are numbered root first. Answers the depth the walk gives the first
// multiplexer of the chain.
int32_t Vyk_ResourceSharing::RegisterChain(const std::vector<Vyk_Node*>& chain) {
    Vyk_Node* root = chain.back();
    // The root is its own parent at depth 0. RegisterMember() relies on that: with root equal to
    // parent it does not drop the root's own tree.
    RegisterMember(root, root, root, 0);
    int32_t depth = 0;
    for (size_t i = chain.size() - 1; i > 0; --i) {
        Vyk_Node* parent = chain[i];
        // A step down costs the select width of the multiplexer above, so depth counts select bits
        // and not multiplexers.
        depth += static_cast<int32_t>(Q::GetSelectWidth(parent));
        RegisterMember(root, chain[i - 1], parent, depth);
    }
    return depth;
}

// As RegisterChain, for a chain whose top multiplexer's end is known: the
// part above it is registered as it stands (its entries have not changed
// since), so only the tree learns that it was edited.
int32_t Vyk_ResourceSharing::RegisterChainBelow(const std::vector<Vyk_Node*>& chain, const ChainEnd& known) {
    TreeEdited(known.root);
    int32_t depth = known.depth;
    for (size_t i = chain.size() - 1; i > 0; --i) {
        Vyk_Node* parent = chain[i];
        depth += static_cast<int32_t>(Q::GetSelectWidth(parent));
        RegisterMember(known.last, chain[i - 1], parent, depth);
    }
    return depth;
}

const Vyk_ResourceSharing::ChainEnd* Vyk_ResourceSharing::KnownChainEnd(const Vyk_Node* mux) const {
    // With clashing names a fresh walk could see a loop that the remembered end does not show, so
    // the chain is walked in full.
    if (m_walkedNamesClash) return nullptr;
    auto found = m_chainEnds.find(mux);
    if (found == m_chainEnds.end() || found->second.epoch != m_chainEpoch) return nullptr;
    const ChainEnd& end = found->second;
    auto tree = m_trees.find(end.root);
    // The tree must still be the same object under the same root, with no multiplexer entry edited
    // since; otherwise the remembered depth or end may be wrong.
    if (tree == m_trees.end() || tree->second.get() != end.tree || end.tree->MuxEdits() != end.treeEdits)
        return nullptr;
    // The multiplexer itself may have left the tree or lost its record, and its remembered end is
    // of no use then.
    const int64_t index = GetRSNodeIndex(mux);
    return index >= 0 && end.tree->Has(static_cast<uint32_t>(index)) ? &end : nullptr;
}

// Every multiplexer of a registered chain remembers its end; `topDepth` is
// the depth of the chain's top one.
void Vyk_ResourceSharing::RememberChain(const std::vector<Vyk_Node*>& chain, Vyk_Node* last, const Vyk_Node* next,
                                        int32_t topDepth) {
    const int64_t root = GetRSNodeIndex(last);
    const Vyk_RSTree* tree = root >= 0 ? FindTree(static_cast<uint32_t>(root)) : nullptr;
    if (!tree) return;
    int32_t depth = topDepth;
    // Goes from the top of the chain down, adding the same widths as the registration, so the
    // remembered depths match the ones it worked out. The decrement inside the test lets the
    // unsigned index reach 0 without wrapping.
    for (size_t i = chain.size(); i-- > 0;) {
        if (i + 1 < chain.size()) depth += static_cast<int32_t>(Q::GetSelectWidth(chain[i + 1]));
        ChainEnd& end = m_chainEnds[chain[i]];
        end.last = last;
        end.depth = depth;
        end.next = next;
        end.root = static_cast<uint32_t>(root);
        end.tree = tree;
        end.treeEdits = tree->MuxEdits();
        end.epoch = m_chainEpoch;
    }
}

void Vyk_ResourceSharing::NoteWalkedName(const Vyk_Node* node) {
    if (!node || m_walkedNamesClash) return;
    auto inserted = m_walkedNames.emplace(node->GetName(), node);
    // emplace() keeps the first node of a name. Meeting that node again is fine; another node
    // under the same name sets the flag until the block is released.
    if (!inserted.second && inserted.first->second != node) m_walkedNamesClash = true;
}

bool Vyk_ResourceSharing::IsRootFaninTree(Vyk_Node* root) {
    // Only a positive answer is kept; a root that failed is walked again the next time it is asked
    // about.
    if (m_treeRoots.count(root)) return true;
    VisitedSet visited;
    if (!IsFaninTree(Q::GetOutputSignal(root), visited)) return false;
    m_treeRoots.insert(root);
    return true;
}

// Every node of the data fan-in is met once: the walk visits each input of
// every operator and multiplexer (also after a failure, as the check is
// about the whole cone) with an explicit stack.
bool Vyk_ResourceSharing::IsFaninTree(Vyk_Edge* signal, VisitedSet& visited) const {
    bool result = true;
    std::vector<Vyk_Edge*> pending{signal};
    while (!pending.empty()) {
        Vyk_Edge* current = pending.back();
        pending.pop_back();
        Vyk_Node* source = Vyk_SoleDriver(current);
        // A signal without one sole driver has no single node to follow, so the cone does not
        // count as a tree.
        if (!source) {
            result = false;
            continue;
        }
        // The node was reached by a second path, for example an adder with the same multiplexer on
        // both inputs, or by a loop. Not descending again also makes the walk end.
        if (visited.count(source->GetName())) {
            result = false;
            continue;
        }
        // Other nodes are the leaves of the cone. They are not noted as visited, so several paths
        // may end at the same one and the answer is still a tree.
        if (Q::GetOperatorKind(source) == Vyk_RSNode::KIND_OTHER) continue;
        visited.insert(source->GetName());
        const std::vector<Vyk_Port*> inputs = Q::GetDataInputPorts(source);
        // Pushed in reverse, so that the first input is popped and walked first.
        for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
            if ((*it)->GetEdge()) pending.push_back((*it)->GetEdge());
    }
    return result;
}

// Nodes are numbered in creation order, so each is looked at once however
// often the question is asked.
bool Vyk_ResourceSharing::BlockNamesClash() {
    // A clash, once found, holds for the rest of the block.
    if (m_blockNamesClash || !m_block) return true;
    if (m_blockNames.empty()) m_blockNames.emplace(m_block->GetName(), m_block);
    // Starts after the highest id seen so far, so a repeated call looks only at the nodes created
    // in between, such as those a share has added.
    for (Vyk_HierBlock::NodeItr it = m_block->GetNodeItrAfter(m_lastNamedNode); it.More();) {
        const Vyk_Node* node = it.GetAndIncrement();
        m_lastNamedNode = std::max(m_lastNamedNode, node->GetId());
        auto inserted = m_blockNames.emplace(node->GetName(), node);
        if (!inserted.second && inserted.first->second != node) m_blockNamesClash = true;
    }
    return m_blockNamesClash;
}

bool Vyk_ResourceSharing::IsMemoizedFanin(const Vyk_Node* node) const { return m_fanins.IsRemembered(node); }

// IsFaninTree of a node's result, from the remembered answers of its
// inputs where the names of the block are distinct up to case (the walk
// counts two names that differ only in case as one node).
bool Vyk_ResourceSharing::IsOutputFaninTree(Vyk_Edge* output) {
    const Vyk_Node* driver = Vyk_SoleDriver(output);
    if (!driver) return false;
    // A leaf as driver is a tree at once, the same answer IsFaninTree() gives, without asking the
    // memo.
    if (Q::GetOperatorKind(driver) == Vyk_RSNode::KIND_OTHER) return true;
    VisitedSet visited;
    if (BlockNamesClash()) return IsFaninTree(output, visited);
    return m_fanins.Ask(output) == Vyk_RSFaninMemo::TREE;
}

void Vyk_ResourceSharing::RegisterMember(uint32_t root, uint32_t member, uint32_t parent, int32_t depth) {
    // A parent that was a root until now becomes an inner node of this tree. Its old tree goes, so
    // that it does not head a second one.
    if (root != parent && m_trees.count(parent)) RemoveTree(parent);
    Vyk_RSTree& tree = TreeAt(root);
    const Vyk_RSTree::Member* entry = tree.Find(member);
    // The deepest place wins: a member at depth 4 stays there when offered 3, while an offer of 4
    // or more replaces both its parent and its depth.
    if (entry && entry->depth > depth) return;
    tree.Set(member, parent, depth);
}

void Vyk_ResourceSharing::RegisterMember(Vyk_Node* root, Vyk_Node* member, Vyk_Node* parent, int32_t depth) {
    if (!root) return;
    // The order of these three calls matters: new records are numbered root first, then member,
    // then parent.
    const uint32_t r = GetOrAddRSNode(root);
    const uint32_t m = GetOrAddRSNode(member);
    const uint32_t p = GetOrAddRSNode(parent);
    RegisterMember(r, m, p, depth);
}
