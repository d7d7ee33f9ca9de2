#include "netlist/vykedge.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksignaljoints.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <cassert>

namespace {
// A port is in a list at most once: the scan stops where it is found.
void RemoveFrom(Vyk_SignalPorts& ports, Vyk_Port* port) {
    const auto it = std::find(ports.begin(), ports.end(), port);
    if (it != ports.end()) ports.erase(it);
}

void ReportJoinRefused(const Vyk_Edge* first, const Vyk_Edge* second) {
    Port::Message("Vyk", "netlist/vykedge", __LINE__, "$Revision: 1.1 $")
        .Error("Internal error: signals '%s' (width %ld) and '%s' (width %ld) cannot be joined.\n",
               first->GetName().c_str(), Vyk_HdlType::WidthOf(first), second->GetName().c_str(),
               Vyk_HdlType::WidthOf(second));
}
}  // namespace

Vyk_Edge::Vyk_Edge(Vyk_HierBlock* block, const std::string& name, uint64_t id)
    : m_name(name), m_block(block), m_id(id) {}

std::string Vyk_Edge::GetHierName() const { return m_block ? m_block->GetName() + "/" + m_name : m_name; }

bool Vyk_Edge::ChangeName(const std::string& name, bool) {
    if (name == m_name) return true;
    if (name.empty()) return false;
    if (!m_block) {
        m_name = name;
        return true;
    }
    return m_block->RenameEdge(this, name);
}

void Vyk_Edge::CountWork(uint64_t steps) const {
    if (m_block) m_block->CountWork(steps);
}

// The lists cost what they hold: a caller walks them all.
const Vyk_SignalPorts& Vyk_Edge::GetSrcPorts() const {
    CountWork(m_sources.size());
    return m_sources;
}

const Vyk_SignalPorts& Vyk_Edge::GetDstPorts() const {
    CompactReaders();
    CountWork(m_readers.size());
    return m_readers;
}

Vyk_Port* Vyk_Edge::GetSrcPort(int i) const {
    CountWork();
    return i >= 0 && i < GetNbSrcPorts() ? m_sources[static_cast<size_t>(i)] : nullptr;
}

Vyk_Port* Vyk_Edge::GetDstPort(int i) const {
    CountWork();
    if (i < 0 || i >= GetNbDstPorts()) return nullptr;
    CompactReaders();
    return m_readers[static_cast<size_t>(i)];
}

void Vyk_Edge::NoteWiringChange() const {
    if (m_block) m_block->NoteWiringChange();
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
    NoteWiringChange();
    port->m_edge = this;
    port->m_edgeLists = 0;
    if (port->DrivesEdge()) {
        m_sources.push_back(port);
        port->m_edgeLists |= IN_SOURCES;
    }
    if (port->ReadsEdge()) {
        port->m_readerPos = static_cast<uint32_t>(m_readers.size());
        m_readers.push_back(port);
        port->m_edgeLists |= IN_READERS;
    }
    CountJoint(port);
}

void Vyk_Edge::CountJoint(Vyk_Port* port) {
    const Vyk_SignalJoints::Kind kind = Vyk_SignalJoints::KindOf(port, m_block);
    if (kind == Vyk_SignalJoints::NOT_A_JOINT) return;
    port->m_edgeLists |= static_cast<uint8_t>(kind << JOINT_SHIFT);
    m_block->SignalJoints().Add(this, port, kind, port->m_edgeLists & IN_SOURCES, port->m_edgeLists & IN_READERS);
}

// Reads the kind the port was counted as, not what it is now: the two agree,
// but an instance whose definition went with the graph still leaves.
void Vyk_Edge::UncountJoint(const Vyk_Port* port) {
    const auto kind = static_cast<Vyk_SignalJoints::Kind>(port->m_edgeLists >> JOINT_SHIFT);
    if (kind == Vyk_SignalJoints::NOT_A_JOINT || !m_block) return;
    m_block->SignalJoints().Remove(this, port, kind, port->m_edgeLists & IN_SOURCES, port->m_edgeLists & IN_READERS);
}

// Runs from node destructors too: only the port's own record of its lists is
// used, never its direction (which asks the node, half gone by then).
void Vyk_Edge::Detach(Vyk_Port* port) {
    NoteWiringChange();
    UncountJoint(port);
    if (port->m_edgeLists & IN_SOURCES) RemoveFrom(m_sources, port);
    if (port->m_edgeLists & IN_READERS) DropReader(port);
    port->m_edge = nullptr;
    port->m_edgeLists = 0;
}

bool Vyk_Edge::OwnPortsJoinMore(bool amongReaders) const {
    return m_block && m_block->SignalJoints().OwnPortsJoinMore(m_block, this, amongReaders);
}

Vyk_SignalJoints::Counts Vyk_Edge::GetJointCounts() const {
    const Vyk_SignalJoints* joints = m_block ? m_block->PeekSignalJoints() : nullptr;
    return joints ? joints->Of(this) : Vyk_SignalJoints::Counts();
}

Vyk_Port* Vyk_Edge::GetKeptReader() const { return m_keptReaderPlace ? m_readers[m_keptReaderPlace - 1] : nullptr; }

void Vyk_Edge::KeepReader(Vyk_Port* port) {
    assert(!port || (port->m_edge == this && (port->m_edgeLists & IN_READERS)));
    m_keptReaderPlace = port ? port->m_readerPos + 1 : 0;
}

void Vyk_Edge::DropReader(Vyk_Port* port) {
    // The port's record of its place is what makes leaving constant time.
    assert(port->m_readerPos < m_readers.size() && m_readers[port->m_readerPos] == port);
    if (port->m_readerPos + 1 == m_keptReaderPlace) m_keptReaderPlace = 0;
    m_readers[port->m_readerPos] = nullptr;
    ++m_readerHoles;
    while (!m_readers.empty() && !m_readers.back()) {
        m_readers.pop_back();
        --m_readerHoles;
    }
    // Bounds the holes: each close-up is paid for by as many departures.
    if (m_readerHoles > m_readers.size() / 2) CompactReaders();
}

void Vyk_Edge::CompactReaders() const {
    if (m_readerHoles == 0) return;
    size_t kept = 0;
    for (Vyk_Port* port : m_readers) {
        if (!port) continue;
        if (port->m_readerPos + 1 == m_keptReaderPlace) m_keptReaderPlace = static_cast<uint32_t>(kept + 1);
        port->m_readerPos = static_cast<uint32_t>(kept);
        m_readers[kept++] = port;
    }
    m_readers.truncate(kept);
    m_readerHoles = 0;
}

bool Vyk_Edge::DisconnectFromPort(Vyk_Port* port) {
    if (!port || port->m_edge != this) return false;
    Detach(port);
    return true;
}

// Every port leaves in one sweep of the lists: one Detach per port would
// scan the lists once per port, quadratic on a signal read by thousands.
void Vyk_Edge::DisconnectFromSources() {
    NoteWiringChange();
    CountWork(m_sources.size());
    for (Vyk_Port* port : m_sources) {
        assert(port->m_edge == this);
        UncountJoint(port);
        // A port that both drives and reads the signal leaves with the drivers.
        if (port->m_edgeLists & IN_READERS) {
            m_readers[port->m_readerPos] = nullptr;
            ++m_readerHoles;
            if (port->m_readerPos + 1 == m_keptReaderPlace) m_keptReaderPlace = 0;
        }
        port->m_edge = nullptr;
        port->m_edgeLists = 0;
    }
    m_sources.clear();
    CompactReaders();
}

void Vyk_Edge::DisconnectAll() {
    NoteWiringChange();
    DisconnectFromSources();
    CountWork(m_readers.size());
    for (Vyk_Port* port : m_readers) {
        UncountJoint(port);
        port->m_edge = nullptr;
        port->m_edgeLists = 0;
    }
    m_readers.clear();
    m_keptReaderPlace = 0;
}

bool Vyk_Edge::ConnectToEdge(Vyk_Edge* other) {
    if (!other || other == this) return true;
    if (!m_block || other->m_block != m_block) return false;
    // A signal without a declared type takes the width of the one it joins.
    const long width = GetHdlType().GetCardinalityStatic();
    const long otherWidth = other->GetHdlType().GetCardinalityStatic();
    if (width > 0 && otherWidth > 0 && width != otherWidth) {
        ReportJoinRefused(this, other);
        return false;
    }
    Vyk_Edge_Ptr keepAlive(other);
    const std::vector<Vyk_Port*> sources(other->m_sources);
    const std::vector<Vyk_Port*> readers(other->GetDstPorts());
    other->DisconnectAll();
    for (Vyk_Port* port : sources) Attach(port);
    for (Vyk_Port* port : readers)
        if (!port->m_edge) Attach(port);
    m_block->DeleteEdgeFromBlock(other);
    // The signal joined is gone for good: a port left on it, or a block
    // still naming it, would be a second signal where the join made one.
    assert(!other->m_block && other->m_sources.empty() && other->GetNbDstPorts() == 0);
    assert(std::all_of(sources.begin(), sources.end(), [this](const Vyk_Port* port) { return port->m_edge == this; }));
    return true;
}

Vyk_HdlInfo* Vyk_Edge::GetHdlInfo() const { return dynamic_cast<Vyk_HdlInfo*>(GetObj(Vyk_HdlInfo::OBJ_ID)); }

// Reads without taking a copy of a shared record.
Vyk_HdlType Vyk_Edge::GetHdlType() const {
    const auto* info = dynamic_cast<const Vyk_HdlInfo*>(PeekObj(Vyk_HdlInfo::OBJ_ID));
    return info ? info->GetType() : Vyk_HdlType();
}

Vyk_SourceInfo::Pointer Vyk_Edge::GetSourceInfo() const {
    const auto* src = dynamic_cast<const Vyk_SourceInfo::Pointer*>(GetObj(Vyk_SourceInfo::OBJ_ID));
    return src ? *src : Vyk_SourceInfo::Pointer();
}

bool Vyk_Edge::Accept(Vyk_Visitor* visitor) { return visitor->VisitEdge(this) == Vyk_Walk::GO_ON; }

Vyk_PropertyHolder* Vyk_Edge::GetEnclosingHolder() const { return m_block; }

void Vyk_Edge::Release() {
    if (--m_refs == 0) delete this;
}
