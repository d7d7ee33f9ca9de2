/*
 * Keeps a block's nodes and signals in tables ordered by creation number, each with a name index
 * beside it, so an object can be found by number or name. Nodes enter through AddNode and signals
 * through the shorter CreateEdge, which settle a unique name and a number before filling both
 * structures. Deletion disconnects the object, drops its name and only then lets the table release
 * it. Each such change takes a new wiring stamp from a clock shared by all blocks and counts a
 * step in the work meter.
 */
#include "netlist/vykhierblock.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"

#include <atomic>
#include <sstream>

// Although const, this moves the mutable position past emptied slots, so the GetAndIncrement that
// follows starts at its entry without a search.
bool Vyk_HierBlock::NodeItr::More() const { return m_block && m_block->m_nodes.FirstFrom(m_next, m_position); }

Vyk_Node* Vyk_HierBlock::NodeItr::Get() const {
    const auto* entry = m_block ? m_block->m_nodes.FirstFrom(m_next, m_position) : nullptr;
    return entry ? entry->second.get() : nullptr;
}

Vyk_Node* Vyk_HierBlock::NodeItr::GetAndIncrement() {
    const auto* entry = m_block ? m_block->m_nodes.FirstFrom(m_next, m_position) : nullptr;
    if (!entry) return nullptr;
    m_block->CountWork();
    // The walk resumes by number, not by slot, which is why it survives deletions. With nodes 3, 7
    // and 9, returning 3 sets m_next to 4; if 7 is then deleted, the next call finds 9.
    m_next = entry->first + 1;
    // Only a hint: when compaction has shifted the entries, FirstFrom sees that the neighbours do
    // not fit and searches again.
    ++m_position;
    return entry->second.get();
}

bool Vyk_HierBlock::EdgeItr::More() const { return m_block && m_block->m_edges.FirstFrom(m_next, m_position); }

Vyk_Edge* Vyk_HierBlock::EdgeItr::GetAndIncrement() {
    const auto* entry = m_block ? m_block->m_edges.FirstFrom(m_next, m_position) : nullptr;
    if (!entry) return nullptr;
    m_block->CountWork();
    m_next = entry->first + 1;
    ++m_position;
    return entry->second.get();
}

// Cleared in the body, while the meter pointer, tables and indexes still exist; disconnecting
// needs them.
Vyk_HierBlock::~Vyk_HierBlock() { DeleteAllBlocks(); }

Vyk_Graph* Vyk_HierBlock::GetGraph() const { return Vyk_Node::GetGraph(); }

// Only a block of a graph remembers: the graph's stamp tells when the
// hierarchy above changed.
Vyk_PropertyHolder::InheritedMemo* Vyk_HierBlock::CurrentInheritedMemo() const {
    const Vyk_Graph* graph = GetGraph();
    if (!graph) return nullptr;
    // Stale answers are dropped at the next look-up, so a change of the hierarchy need not visit
    // the blocks.
    if (m_inheritedMemo.stamp != graph->GetHierarchyStamp()) {
        m_inheritedMemo.found.clear();
        m_inheritedMemo.stamp = graph->GetHierarchyStamp();
    }
    return &m_inheritedMemo;
}

// Blocks below may have remembered a value inherited from here, so the graph's stamp moves and
// their memos go stale too.
void Vyk_HierBlock::PropertiesChanged() {
    if (Vyk_Graph* graph = GetGraph()) graph->NoteHierarchyChanged();
}

bool Vyk_HierBlock::IsNodeTopNode() const { return GetGraph() && GetGraph()->GetTopNode() == this; }

// Nodes and signals draw on one counter, so the numbers in either table can have gaps but still
// rise. Without a graph the block counts for itself, starting at 1.
uint64_t Vyk_HierBlock::NextId() { return GetGraph() ? GetGraph()->NextId() : ++m_localIds; }

uint64_t Vyk_HierBlock::GetLastId() const { return GetGraph() ? GetGraph()->GetLastId() : m_localIds; }

Vyk_Node* Vyk_HierBlock::GetNodeByName(const std::string& name) const {
    CountWork();
    return m_nodeNames.Find(name);
}

Vyk_Node* Vyk_HierBlock::GetNodeById(uint64_t id) const {
    CountWork();
    const auto* node = m_nodes.Find(id);
    return node ? node->get() : nullptr;
}

Vyk_Edge* Vyk_HierBlock::GetEdgeByName(const std::string& name) const {
    CountWork();
    return m_edgeNames.Find(name);
}

std::string Vyk_HierBlock::MakeUniqueNodeName(const std::string& base) const {
    return m_nodeNames.MakeUnique(base, "n");
}

std::string Vyk_HierBlock::MakeUniqueEdgeName(const std::string& base) const {
    return m_edgeNames.MakeUnique(base, "s");
}

namespace {
// One clock for every block, so that no two blocks ever show one stamp.
std::atomic<uint64_t> g_wiringClock{0};
}  // namespace

// A change of the wiring (a node or signal made or removed, a connection
// made or undone, a rename) is a step of the work on the block.
void Vyk_HierBlock::NoteWiringChange() {
    // fetch_add returns the old value, hence the + 1: the first stamp is 1, and a new block never
    // matches its initial clean stamp of 0. Relaxed order is enough because only uniqueness
    // matters.
    m_wiringStamp = g_wiringClock.fetch_add(1, std::memory_order_relaxed) + 1;
    CountWork();
}

Vyk_SignalJoints& Vyk_HierBlock::SignalJoints() {
    if (!m_signalJoints) m_signalJoints.reset(new Vyk_SignalJoints);
    return *m_signalJoints;
}

Vyk_Edge_Ptr Vyk_HierBlock::CreateEdge(const std::string& name) {
    const std::string unique = MakeUniqueEdgeName(name);
    const uint64_t id = NextId();
    NoteWiringChange();
    Vyk_Edge_Ptr edge(new Vyk_Edge(this, unique, id));
    m_edges.Add(id, edge);
    // The index gets a plain pointer; the handle in the table is what keeps the signal alive for
    // the block.
    m_edgeNames.Insert(edge.get());
    return edge;
}

Vyk_Edge_Ptr Vyk_HierBlock::CreateEdge(const std::string& name, const Vyk_HdlType& type,
                                       const Vyk_SourceInfo::Pointer& src) {
    Vyk_Edge_Ptr edge = CreateEdge(name);
    // A new signal's record is a bare type, as its operator's ports' are:
    // signals of one type share the graph's record until one of them
    // changes it.
    Vyk_Graph* graph = GetGraph();
    // The signal gets a record of its own when there is no graph or the graph does not share one.
    if (!graph || !graph->ShareTypeRecord(*edge, type))
        edge->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
    if (!src.IsNull()) edge->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    return edge;
}

bool Vyk_HierBlock::DeleteEdgeFromBlock(Vyk_Edge* edge) {
    if (!edge || edge->m_block != this) return false;
    NoteWiringChange();
    edge->DisconnectAll();
    m_edgeNames.Erase(edge->GetName());
    // Cleared before the table lets go, so a signal kept alive by another handle no longer points
    // to a block it has left.
    edge->m_block = nullptr;
    m_edges.Take(edge->GetId());  // may free the signal: nothing touches it after
    return true;
}

bool Vyk_HierBlock::DeleteNodeFromBlock(Vyk_Node* node) {
    if (!node || node->m_block != this) return false;
    NoteWiringChange();
    node->DisconnectNodeWithoutDelete();
    // The cached supply pointers do not own their nodes. Once reset, the next GetGnd(true) or
    // GetVcc(true) makes a new supply instead of returning a freed one.
    if (node == m_gnd) m_gnd = nullptr;
    if (node == m_vcc) m_vcc = nullptr;
    m_nodeNames.Erase(node->GetName());
    // The owner that Take returns is a temporary, so the node is freed at the end of this
    // statement; its name had to be erased before.
    m_nodes.Take(node->GetId());
    return true;
}

void Vyk_HierBlock::DeleteAllBlocks() {
    NoteWiringChange();
    // All nodes are disconnected before the first is freed, so none is destroyed while others are
    // still wired up.
    m_nodes.ForEach([](const std::unique_ptr<Vyk_Node>& node) { node->DisconnectNodeWithoutDelete(); });
    m_nodeNames.Clear();
    m_nodes.TakeAll();  // the nodes go here, the names they viewed first
    m_gnd = nullptr;
    m_vcc = nullptr;
    m_edges.ForEach([](const Vyk_Edge_Ptr& edge) {
        edge->DisconnectAll();
        edge->m_block = nullptr;
    });
    m_edgeNames.Clear();
    m_edges.TakeAll();
}

Vyk_Node* Vyk_HierBlock::AddNode(std::unique_ptr<Vyk_Node> node) {
    if (!node) return nullptr;
    // Name, block and number must be final before the insertions below, since the index files the
    // node by name and the table by number.
    node->m_name = MakeUniqueNodeName(node->m_name);
    node->m_block = this;
    node->m_id = NextId();
    NoteWiringChange();
    Vyk_Node* raw = node.get();
    m_nodeNames.Insert(raw);
    m_nodes.Add(raw->m_id, std::move(node));
    return raw;
}

Vyk_Inst* Vyk_HierBlock::CreateBlockInst(const std::string& name, Vyk_Node* definition) {
    // A definition stands outside any block, so a node that has one is refused, as is a block
    // instantiating itself directly.
    if (!definition || definition == this || definition->GetBlock()) return nullptr;
    if (definition->GetGraph() != GetGraph()) return nullptr;
    auto* inst = static_cast<Vyk_Inst*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_Inst(name, definition))));
    // Must follow AddNode, which gives the instance the number it is registered under.
    definition->GetRare().instances.Insert({inst->GetId(), inst});
    // A new instance adds a parent through which properties can be inherited, so remembered
    // look-ups expire. Macro and gate instances yield no graph here and leave them alone.
    if (Vyk_Graph* graph = inst->HierarchyGraph()) graph->NoteHierarchyChanged();
    inst->SyncPortsWithDefinition();
    return inst;
}

Vyk_Eqn* Vyk_HierBlock::CreateBlockEqn(const std::string& name) {
    return static_cast<Vyk_Eqn*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_Eqn(name))));
}

Vyk_UGate* Vyk_HierBlock::CreateBlockUntypedUGate(const std::string& name, const std::string& typeName, double, bool) {
    return static_cast<Vyk_UGate*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_UGate(name, typeName))));
}

// Builds a supply node whose single output "O" drives a new one-bit signal. The signal asks for
// the node's final name but is made unique separately among signals, so the two names can differ.
template <class T>
T* Vyk_HierBlock::AddSupply(const char* baseName) {
    auto* node = static_cast<T*>(AddNode(std::unique_ptr<Vyk_Node>(new T(baseName))));
    Vyk_Port* out = node->CreatePort("O", Vyk_Port::DIR_OUT);
    out->SetHdlType(Vyk_HdlType::Bit());
    Vyk_Edge_Ptr edge = CreateEdge(node->GetName(), Vyk_HdlType::Bit());
    edge->ConnectToPort(out);
    return node;
}

Vyk_Gnd* Vyk_HierBlock::GetGnd(bool create) {
    if (!m_gnd && create) m_gnd = AddSupply<Vyk_Gnd>("GND");
    return m_gnd;
}

Vyk_Vcc* Vyk_HierBlock::GetVcc(bool create) {
    if (!m_vcc && create) m_vcc = AddSupply<Vyk_Vcc>("VCC");
    return m_vcc;
}

void Vyk_HierBlock::AddEdgeBusInfo(Vyk_BusInfo* info) {
    if (info) m_edgeBusInfos.emplace_back(info);
}

Vyk_SnapshotItr<Vyk_BusInfo*> Vyk_HierBlock::GetEdgeBusItr() const {
    CountWork(m_edgeBusInfos.size());
    std::vector<Vyk_BusInfo*> infos;
    // The snapshot holds plain pointers; the records still belong to the block.
    for (const auto& info : m_edgeBusInfos) infos.push_back(info.get());
    return Vyk_SnapshotItr<Vyk_BusInfo*>(std::move(infos));
}

bool Vyk_HierBlock::RenameNode(Vyk_Node* node, const std::string& name) {
    // The name must be free: unlike AddNode, no substitute is made up, and renaming a node to its
    // present name also returns false.
    if (GetNodeByName(name)) return false;
    NoteWiringChange();
    // Erase needs the old name and Insert the new one, so the assignment has to stand between
    // them.
    m_nodeNames.Erase(node->m_name);
    node->m_name = name;
    m_nodeNames.Insert(node);
    return true;
}

bool Vyk_HierBlock::RenameEdge(Vyk_Edge* edge, const std::string& name) {
    if (GetEdgeByName(name)) return false;
    NoteWiringChange();
    // As for nodes, the old name leaves the index before the signal changes it.
    m_edgeNames.Erase(edge->m_name);
    edge->m_name = name;
    m_edgeNames.Insert(edge);
    return true;
}

std::string Vyk_HierBlock::ToString(const std::string& prefix) const {
    std::ostringstream out;
    out << Vyk_Node::ToString(prefix) << "\n";
    m_edges.ForEach([&](const Vyk_Edge_Ptr& edge) {
        out << prefix << "  signal " << edge->GetName() << " : " << edge->GetHdlType().ToString()
            << " drivers=" << edge->GetNbSrcPorts() << " readers=" << edge->GetNbDstPorts() << "\n";
    });
    m_nodes.ForEach([&](const std::unique_ptr<Vyk_Node>& node) { out << node->ToString(prefix + "  ") << "\n"; });
    return out.str();
}
