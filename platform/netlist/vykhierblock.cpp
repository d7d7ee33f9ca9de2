#include "netlist/vykhierblock.h"

#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"

#include <sstream>

bool Vyk_HierBlock::NodeItr::More() const {
    return m_block && m_block->m_nodes.lower_bound(m_next) != m_block->m_nodes.end();
}

Vyk_Node* Vyk_HierBlock::NodeItr::Get() const {
    if (!m_block) return nullptr;
    auto it = m_block->m_nodes.lower_bound(m_next);
    return it == m_block->m_nodes.end() ? nullptr : it->second.get();
}

Vyk_Node* Vyk_HierBlock::NodeItr::GetAndIncrement() {
    if (!m_block) return nullptr;
    auto it = m_block->m_nodes.lower_bound(m_next);
    if (it == m_block->m_nodes.end()) return nullptr;
    m_next = it->first + 1;
    return it->second.get();
}

bool Vyk_HierBlock::EdgeItr::More() const {
    return m_block && m_block->m_edges.lower_bound(m_next) != m_block->m_edges.end();
}

Vyk_Edge* Vyk_HierBlock::EdgeItr::GetAndIncrement() {
    if (!m_block) return nullptr;
    auto it = m_block->m_edges.lower_bound(m_next);
    if (it == m_block->m_edges.end()) return nullptr;
    m_next = it->first + 1;
    return it->second.get();
}

Vyk_HierBlock::~Vyk_HierBlock() { DeleteAllBlocks(); }

Vyk_Graph* Vyk_HierBlock::GetGraph() const { return Vyk_Node::GetGraph(); }

bool Vyk_HierBlock::IsNodeTopNode() const { return GetGraph() && GetGraph()->GetTopNode() == this; }

uint64_t Vyk_HierBlock::NextId() {
    return GetGraph() ? GetGraph()->NextId() : ++m_localIds;
}

Vyk_Node* Vyk_HierBlock::GetNodeByName(const std::string& name) const {
    auto it = m_nodeNames.find(name);
    return it == m_nodeNames.end() ? nullptr : it->second;
}

Vyk_Node* Vyk_HierBlock::GetNodeById(uint64_t id) const {
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : it->second.get();
}

Vyk_Edge* Vyk_HierBlock::GetEdgeByName(const std::string& name) const {
    auto it = m_edgeNames.find(name);
    return it == m_edgeNames.end() ? nullptr : it->second;
}

std::string Vyk_HierBlock::MakeUniqueNodeName(const std::string& base) const {
    const std::string stem = base.empty() ? "n" : base;
    if (!base.empty() && !GetNodeByName(base)) return base;
    for (unsigned long i = 1;; ++i) {
        std::string name = stem + "_" + std::to_string(i);
        if (!GetNodeByName(name)) return name;
    }
}

std::string Vyk_HierBlock::MakeUniqueEdgeName(const std::string& base) const {
    const std::string stem = base.empty() ? "s" : base;
    if (!base.empty() && !GetEdgeByName(base)) return base;
    for (unsigned long i = 1;; ++i) {
        std::string name = stem + "_" + std::to_string(i);
        if (!GetEdgeByName(name)) return name;
    }
}

Vyk_Edge_Ptr Vyk_HierBlock::CreateEdge(const std::string& name) {
    const std::string unique = MakeUniqueEdgeName(name);
    const uint64_t id = NextId();
    Vyk_Edge_Ptr edge(new Vyk_Edge(this, unique, id));
    m_edges.emplace(id, edge);
    m_edgeNames.emplace(unique, edge.get());
    return edge;
}

Vyk_Edge_Ptr Vyk_HierBlock::CreateEdge(const std::string& name, const Vyk_HdlType& type,
                                       const Vyk_SourceInfo::Pointer& src) {
    Vyk_Edge_Ptr edge = CreateEdge(name);
    edge->AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
    if (!src.IsNull()) edge->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
    return edge;
}

bool Vyk_HierBlock::DeleteEdgeFromBlock(Vyk_Edge* edge) {
    if (!edge || edge->m_block != this) return false;
    edge->DisconnectAll();
    m_edgeNames.erase(edge->GetName());
    edge->m_block = nullptr;
    m_edges.erase(edge->GetId());  // may free the signal: nothing touches it after
    return true;
}

bool Vyk_HierBlock::DeleteNodeFromBlock(Vyk_Node* node) {
    if (!node || node->m_block != this) return false;
    node->DisconnectNodeWithoutDelete();
    if (node == m_gnd) m_gnd = nullptr;
    if (node == m_vcc) m_vcc = nullptr;
    m_nodeNames.erase(node->GetName());
    m_nodes.erase(node->GetId());
    return true;
}

void Vyk_HierBlock::DeleteAllBlocks() {
    for (auto& entry : m_nodes) entry.second->DisconnectNodeWithoutDelete();
    m_nodes.clear();
    m_nodeNames.clear();
    m_gnd = nullptr;
    m_vcc = nullptr;
    for (auto& entry : m_edges) {
        entry.second->DisconnectAll();
        entry.second->m_block = nullptr;
    }
    m_edges.clear();
    m_edgeNames.clear();
}

Vyk_Node* Vyk_HierBlock::AddNode(std::unique_ptr<Vyk_Node> node) {
    if (!node) return nullptr;
    node->m_name = MakeUniqueNodeName(node->m_name);
    node->m_block = this;
    node->m_graph = GetGraph();
    node->m_id = NextId();
    Vyk_Node* raw = node.get();
    m_nodeNames.emplace(raw->m_name, raw);
    m_nodes.emplace(raw->m_id, std::move(node));
    return raw;
}

Vyk_Inst* Vyk_HierBlock::CreateBlockInst(const std::string& name, Vyk_Node* definition) {
    if (!definition || definition == this || definition->GetBlock()) return nullptr;
    if (definition->GetGraph() != GetGraph()) return nullptr;
    auto* inst = static_cast<Vyk_Inst*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_Inst(name, definition))));
    definition->m_instances.push_back(inst);
    inst->SyncPortsWithDefinition();
    return inst;
}

Vyk_Eqn* Vyk_HierBlock::CreateBlockEqn(const std::string& name) {
    return static_cast<Vyk_Eqn*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_Eqn(name))));
}

Vyk_UGate* Vyk_HierBlock::CreateBlockUntypedUGate(const std::string& name, const std::string& typeName, double,
                                                  bool) {
    return static_cast<Vyk_UGate*>(AddNode(std::unique_ptr<Vyk_Node>(new Vyk_UGate(name, typeName))));
}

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
    std::vector<Vyk_BusInfo*> infos;
    for (const auto& info : m_edgeBusInfos) infos.push_back(info.get());
    return Vyk_SnapshotItr<Vyk_BusInfo*>(std::move(infos));
}

bool Vyk_HierBlock::RenameNode(Vyk_Node* node, const std::string& name) {
    if (GetNodeByName(name)) return false;
    m_nodeNames.erase(node->m_name);
    node->m_name = name;
    m_nodeNames.emplace(name, node);
    return true;
}

bool Vyk_HierBlock::RenameEdge(Vyk_Edge* edge, const std::string& name) {
    if (GetEdgeByName(name)) return false;
    m_edgeNames.erase(edge->m_name);
    edge->m_name = name;
    m_edgeNames.emplace(name, edge);
    return true;
}

std::string Vyk_HierBlock::ToString(const std::string& prefix) const {
    std::ostringstream out;
    out << Vyk_Node::ToString(prefix) << "\n";
    for (const auto& entry : m_edges) {
        const Vyk_Edge* edge = entry.second.get();
        out << prefix << "  signal " << edge->GetName() << " : " << edge->GetHdlType().ToString()
            << " drivers=" << edge->GetNbSrcPorts() << " readers=" << edge->GetNbDstPorts() << "\n";
    }
    for (const auto& entry : m_nodes) out << entry.second->ToString(prefix + "  ") << "\n";
    return out.str();
}
