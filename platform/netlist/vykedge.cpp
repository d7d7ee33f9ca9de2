#include "netlist/vykedge.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"

#include <algorithm>

namespace {
// A port is in a list at most once: the scan stops where it is found.
void RemoveFrom(std::vector<Vyk_Port*>& ports, Vyk_Port* port) {
    const auto it = std::find(ports.begin(), ports.end(), port);
    if (it != ports.end()) ports.erase(it);
}

void ReportJoinRefused(const Vyk_Edge* first, const Vyk_Edge* second) {
    Port::Message("Vyk", "netlist/vykedge", __LINE__, "$Revision: 1.1 $")
        .Error("Internal error: signals '%s' (width %ld) and '%s' (width %ld) cannot be joined.\n",
               first->GetName().c_str(), first->GetWidth(), second->GetName().c_str(), second->GetWidth());
}
}  // namespace

Vyk_Edge::Vyk_Edge(Vyk_HierBlock* block, const std::string& name, uint64_t id)
    : m_name(name), m_block(block), m_id(id) {}

std::string Vyk_Edge::GetHierName() const {
    return m_block ? m_block->GetName() + "/" + m_name : m_name;
}

bool Vyk_Edge::ChangeName(const std::string& name, bool) {
    if (name == m_name) return true;
    if (name.empty()) return false;
    if (!m_block) {
        m_name = name;
        return true;
    }
    return m_block->RenameEdge(this, name);
}

Vyk_Port* Vyk_Edge::GetSrcPort(int i) const {
    return i >= 0 && i < GetNbSrcPorts() ? m_sources[static_cast<size_t>(i)] : nullptr;
}

Vyk_Port* Vyk_Edge::GetDstPort(int i) const {
    return i >= 0 && i < GetNbDstPorts() ? m_readers[static_cast<size_t>(i)] : nullptr;
}

bool Vyk_Edge::ConnectToPort(Vyk_Port* port) {
    if (!port || !m_block) return false;
    Vyk_Node* node = port->GetNode();
    const bool ownPort = node == m_block;
    if (!ownPort && node->GetBlock() != m_block) return false;
    if (port->m_edge == this) return true;
    if (port->m_edge) port->m_edge->DisconnectFromPort(port);
    Attach(port);
    return true;
}

void Vyk_Edge::Attach(Vyk_Port* port) {
    port->m_edge = this;
    if (port->DrivesEdge()) m_sources.push_back(port);
    if (port->ReadsEdge()) m_readers.push_back(port);
}

void Vyk_Edge::Detach(Vyk_Port* port) {
    RemoveFrom(m_sources, port);
    RemoveFrom(m_readers, port);
    port->m_edge = nullptr;
}

bool Vyk_Edge::DisconnectFromPort(Vyk_Port* port) {
    if (!port || port->m_edge != this) return false;
    Detach(port);
    return true;
}

// Every port leaves in one sweep of the lists: one Detach per port would
// scan the lists once per port, quadratic on a signal read by thousands.
void Vyk_Edge::DisconnectFromSources() {
    for (Vyk_Port* port : m_sources) port->m_edge = nullptr;
    m_sources.clear();
    // A port that both drives and reads the signal left with the drivers.
    m_readers.erase(std::remove_if(m_readers.begin(), m_readers.end(),
                                   [this](const Vyk_Port* port) { return port->m_edge != this; }),
                    m_readers.end());
}

void Vyk_Edge::DisconnectAll() {
    DisconnectFromSources();
    for (Vyk_Port* port : m_readers) port->m_edge = nullptr;
    m_readers.clear();
}

bool Vyk_Edge::ConnectToEdge(Vyk_Edge* other) {
    if (!other || other == this) return true;
    if (!m_block || other->m_block != m_block) return false;
    const long width = GetWidth();
    const long otherWidth = other->GetWidth();
    if (width > 0 && otherWidth > 0 && width != otherWidth) {
        ReportJoinRefused(this, other);
        return false;
    }
    Vyk_Edge_Ptr keepAlive(other);
    const std::vector<Vyk_Port*> sources(other->m_sources);
    const std::vector<Vyk_Port*> readers(other->m_readers);
    other->DisconnectAll();
    for (Vyk_Port* port : sources) Attach(port);
    for (Vyk_Port* port : readers)
        if (!port->m_edge) Attach(port);
    m_block->DeleteEdgeFromBlock(other);
    return true;
}

Vyk_HdlInfo* Vyk_Edge::GetHdlInfo() const {
    return dynamic_cast<Vyk_HdlInfo*>(GetObj(Vyk_HdlInfo::OBJ_ID));
}

Vyk_HdlType Vyk_Edge::GetHdlType() const {
    const Vyk_HdlInfo* info = GetHdlInfo();
    return info ? info->GetType() : Vyk_HdlType();
}

long Vyk_Edge::GetWidth() const { return GetHdlType().GetCardinalityStatic(); }

Vyk_SourceInfo::Pointer Vyk_Edge::GetSourceInfo() const {
    const auto* src = dynamic_cast<const Vyk_SourceInfo::Pointer*>(GetObj(Vyk_SourceInfo::OBJ_ID));
    return src ? *src : Vyk_SourceInfo::Pointer();
}

bool Vyk_Edge::Accept(Vyk_Visitor* visitor) { return visitor->VisitEdge(this) == Vyk_Visitor::SUCCESS; }

Vyk_PropertyHolder* Vyk_Edge::GetEnclosingHolder() const { return m_block; }

void Vyk_Edge::Release() {
    if (--m_refs == 0) delete this;
}
