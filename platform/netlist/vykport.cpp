/*
 * Implements a pin: its shared name, the side on which it stands to its signal, and its type, bus
 * and property records. Names come from the graph's table through NameTableOf, while bus records
 * and properties are reached through the node. DrivesEdge and ReadsEdge work from the declared
 * direction, whereas IsAmongDrivers and IsAmongReaders read the bits in m_edgeLists.
 */
#include "netlist/vykport.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykinst.h"
#include "netlist/vyknode.h"

namespace {
Vyk_PortNameTable* NameTableOf(const Vyk_Node* node) {
    Vyk_Graph* graph = node ? node->GetGraph() : nullptr;
    return graph ? &graph->PortNames() : nullptr;
}
}  // namespace

Vyk_Port::Vyk_Port(Vyk_Node* node, const std::string& name, int dir)
    : m_node(node), m_name(Vyk_PortNameTable::Hold(NameTableOf(node), name)), m_dir(static_cast<int8_t>(dir)) {}

Vyk_Port::~Vyk_Port() {
    if (m_edge) m_edge->DisconnectFromPort(this);
    Vyk_PortNameTable::Release(m_name);
}

Vyk_Port* Vyk_Port::GetAssociation() const {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(m_node);
    Vyk_Node* definition = inst ? inst->GetDefinition() : nullptr;
    return definition ? definition->GetPortByName(GetName()) : nullptr;
}

bool Vyk_Port::IsAmongDrivers() const { return (m_edgeLists & Vyk_Edge::IN_SOURCES) != 0; }

bool Vyk_Port::IsAmongReaders() const { return (m_edgeLists & Vyk_Edge::IN_READERS) != 0; }

std::string Vyk_Port::GetHierName() const { return m_node ? m_node->GetHierName() + "." + GetName() : GetName(); }

// An empty name is refused. The port's present name is accepted and still reported through
// PortRenamed.
bool Vyk_Port::ChangeName(const std::string& name) {
    if (name.empty()) return false;
    Vyk_Port* other = m_node ? m_node->GetPortByName(name) : nullptr;
    if (other && other != this) return false;
    // A copy, since GetName refers to text in the entry that Release may delete below.
    const std::string oldName = GetName();
    Vyk_PortNameTable::Entry* const old = m_name;
    // The new hold is taken before the old one is dropped: renaming to the same name within a
    // graph then takes a lone hold from 1 to 2 and back to 1, instead of freeing an entry whose
    // text the name argument may refer to.
    m_name = Vyk_PortNameTable::Hold(NameTableOf(m_node), name);
    Vyk_PortNameTable::Release(old);
    if (m_node) m_node->PortRenamed(this, oldName);
    return true;
}

bool Vyk_Port::IsOwnPortOfBlock() const { return m_node && m_node->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK; }

bool Vyk_Port::DrivesEdge() const {
    if (m_dir == DIR_INOUT) return true;
    // A block's own port is seen from inside: its input drives the inner signal, whereas an
    // operator's input reads the signal it is on.
    return IsOwnPortOfBlock() ? m_dir == DIR_IN : m_dir == DIR_OUT;
}

bool Vyk_Port::ReadsEdge() const {
    if (m_dir == DIR_INOUT) return true;
    return IsOwnPortOfBlock() ? m_dir == DIR_OUT : m_dir == DIR_IN;
}

Vyk_HdlInfo* Vyk_Port::GetHdlInfo() const { return dynamic_cast<Vyk_HdlInfo*>(GetObj(Vyk_HdlInfo::OBJ_ID)); }

Vyk_HdlType Vyk_Port::GetHdlType() const {
    const auto* info = dynamic_cast<const Vyk_HdlInfo*>(PeekObj(Vyk_HdlInfo::OBJ_ID));
    return info ? info->GetType() : Vyk_HdlType();
}

void Vyk_Port::SetHdlType(const Vyk_HdlType& type) {
    const auto* current = dynamic_cast<const Vyk_HdlInfo*>(PeekObj(Vyk_HdlInfo::OBJ_ID));
    if (current && current->GetType() == type) return;
    // A port's record is nearly always a bare type: ports of one type then
    // share the graph's record of it.
    const bool bare = !PeekObj(Vyk_HdlInfo::OBJ_ID) ||
                      (current && current->GetKind() == Vyk_HdlInfo::KIND_GENERATED && !current->HasDefaultValue());
    Vyk_Graph* graph = m_node ? m_node->GetGraph() : nullptr;
    // A record of another kind or with a default value holds more than the type, so it is not
    // offered for sharing. Without a graph, or when ShareTypeRecord declines, the type is set
    // below instead.
    if (bare && graph && graph->ShareTypeRecord(*this, type)) return;
    if (Vyk_HdlInfo* info = GetHdlInfo()) info->SetType(type);
    else AttachObj(new Vyk_HdlInfo(type), Vyk_HdlInfo::OBJ_ID, true);
}

Vyk_BusInfo* Vyk_Port::GetBusInfo() const { return m_node ? m_node->GetBusInfoOfPort(this) : nullptr; }

void Vyk_Port::SetBusInfo(Vyk_BusInfo* info) {
    if (m_node) m_node->SetBusInfoOfPort(this, info);
}

bool Vyk_Port::Accept(Vyk_Visitor* visitor) { return visitor->VisitPort(this) == Vyk_Visitor::SUCCESS; }

Vyk_PropertyHolder* Vyk_Port::GetEnclosingHolder() const { return m_node; }

// Needs a node, unlike GetBusInfo, which answers null for a port without one.
const Vyk_PropertyHolder::List* Vyk_Port::PropertyList() const { return m_node->GetPropertiesOfPort(this); }

std::unique_ptr<Vyk_PropertyHolder::List>& Vyk_Port::PropertyListSlot() { return m_node->PropertySlotOfPort(this); }
