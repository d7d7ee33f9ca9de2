/*
 * Keeps a netlist node's ports, name and rarely needed data, and ties an instance to its
 * definition. Ports sit in creation order in m_ports. A node that has passed 16 ports also has a
 * PortIndex, which then answers look-ups by name and by direction, so code that adds, renames or
 * removes ports must keep the two in step. The index, bus records, property lists, cell name and
 * instance set live in Rare, made on first write, so readers test m_rare first. Changes that touch
 * the hierarchy are reported to the graph, reached through the block or, for a node without one,
 * through Rare.
 */
#include "netlist/vyknode.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "port/vykfile.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <new>
#include <sstream>

Vyk_Node::Vyk_Node(const std::string& name) : m_name(name) {}

Vyk_Node::~Vyk_Node() {
    // Instances must not outlive what they instantiate: the graph deletes
    // block contents before definitions, so by now none is left.
    if (m_rare) m_rare->instances.ForEach([](Vyk_Inst* inst) { inst->ForgetDefinition(); });
    // An edge lists the ports it joins, so each port leaves its edge here, while m_ports still
    // holds it; the port list itself is destroyed only after this body.
    for (auto& port : m_ports)
        if (port->GetEdge()) port->GetEdge()->DisconnectFromPort(port);
}

// Writers come through here and readers test m_rare themselves, so a mere query never allocates a
// Rare for a node that has nothing in it.
Vyk_Node::Rare& Vyk_Node::GetRare() {
    if (!m_rare) m_rare.reset(new Rare);
    return *m_rare;
}

// An empty name still counts as set: HasCeName goes by the pointer, not by the text.
void Vyk_Node::SetCeName(const std::string& name) { GetRare().ceName.reset(new std::string(name)); }

const std::string& Vyk_Node::GetCeName() const {
    // The result is a reference, so the absent case needs a string that outlives the call.
    static const std::string none;
    return m_rare && m_rare->ceName ? *m_rare->ceName : none;
}

void Vyk_Node::CountWork(uint64_t steps) const {
    if (m_block) m_block->CountWork(steps);
    else if (m_rare && m_rare->graph) m_rare->graph->CountWork(steps);
}

// The caller gets a copy of the pointers, so instances may join or leave the set while it walks
// the result.
std::vector<Vyk_Inst*> Vyk_Node::GetInstanciatedBy() const {
    CountWork(GetNbInstanciatedBy());
    std::vector<Vyk_Inst*> instances;
    if (m_rare) m_rare->instances.ForEach([&instances](Vyk_Inst* inst) { instances.push_back(inst); });
    return instances;
}

// Only the direct block is put in front, not the whole path: node g1 in block top gives "top/g1".
std::string Vyk_Node::GetHierName() const { return m_block ? m_block->GetName() + "/" + m_name : m_name; }

bool Vyk_Node::ChangeName(const std::string& name, bool) {
    // Keeping the present name succeeds before any other test, so it never reaches the block or
    // the graph as a rename.
    if (name == m_name) return true;
    if (name.empty()) return false;
    if (!m_block) {
        const std::string oldName = m_name;
        m_name = name;
        // A definition is found by name through the graph's index.
        if (Vyk_Graph* graph = GetGraph()) graph->NoteDefinitionRenamed(*this, oldName);
        return true;
    }
    return m_block->RenameNode(this, name);
}

Vyk_Graph* Vyk_Node::GetGraph() const {
    if (m_block) return m_block->GetGraph();
    return m_rare ? m_rare->graph : nullptr;
}

// Null means that the name is empty or already taken on this node; nothing is changed then.
Vyk_Port* Vyk_Node::CreatePort(const std::string& name, int dir) {
    CountWork();
    if (name.empty() || GetPortByName(name)) return nullptr;
    // Space set aside by ReservePorts is used when some is left, and the port is built in place
    // there; otherwise it gets its own heap block.
    void* room = m_ports.RoomForNext();
    Vyk_Port* port = room ? new (room) Vyk_Port(this, name, dir) : new Vyk_Port(this, name, dir);
    m_ports.Append(port);
    // The port must be in m_ports by now. With 16 ports a scan still serves; the 17th builds the
    // index from the whole list, which files the new port too, so it must not be filed again.
    if (GetPortIndex()) IndexPort(port);
    else if (m_ports.size() > kPortsScanned) RebuildPortIndex();
    return port;
}

size_t Vyk_Node::PortIndex::Slot(const std::string& name) const {
    // The table size is a power of two (32, then doubled), so the mask keeps the low bits of the
    // hash: with 64 slots, hash 200 goes to slot 8.
    return std::hash<std::string>()(name) & (byName.size() - 1);
}

Vyk_Port* Vyk_Node::PortIndex::Find(const std::string& name) const {
    const size_t mask = byName.size() - 1;
    for (size_t slot = Slot(name); byName[slot]; slot = (slot + 1) & mask)
        if (byName[slot]->GetName() == name) return byName[slot];
    return nullptr;
}

void Vyk_Node::PortIndex::Insert(Vyk_Port* port) {
    // The test counts the port about to enter. The first one finds 0 slots and makes 32; the 17th
    // gives 34 > 32 and makes 64. As at least half the slots stay empty, the search for a free
    // slot below ends.
    if (2 * (named + 1) > byName.size()) {
        // Doubling keeps the table at most half full: probes stay short.
        std::vector<Vyk_Port*> old(std::max<size_t>(byName.size() * 2, 32), nullptr);
        // After the swap byName is the new empty table and old holds the ports. They are filed
        // afresh because their slots depend on the mask; the doubled table has room for them, so
        // these nested calls do not grow it again.
        old.swap(byName);
        named = 0;
        for (Vyk_Port* kept : old)
            if (kept) Insert(kept);
    }
    ++named;
    const size_t mask = byName.size() - 1;
    size_t slot = Slot(port->GetName());
    while (byName[slot]) slot = (slot + 1) & mask;
    byName[slot] = port;
}

// The search starts from the name the port was filed under, since the port may already carry a new
// one, and it compares pointers rather than names. A port that is not found leaves the table as it
// is.
void Vyk_Node::PortIndex::Erase(const Vyk_Port* port, const std::string& filedName) {
    const size_t mask = byName.size() - 1;
    size_t hole = Slot(filedName);
    while (byName[hole] && byName[hole] != port) hole = (hole + 1) & mask;
    if (!byName[hole]) return;
    byName[hole] = nullptr;
    --named;
    // Moves back every later port of the run whose home slot the hole now
    // cuts off, so that a look-up never stops short of it.
    for (size_t next = (hole + 1) & mask; byName[next]; next = (next + 1) & mask) {
        // The home slot is worked out from the current name, so the other ports in the table must
        // still carry the names they were filed under.
        const size_t home = Slot(byName[next]->GetName());
        // True when a probe from the home slot meets the hole before it gets to next. With hole 5
        // and next 6, home 5 moves back but home 6 stays. Past the table's end, with 32 slots,
        // hole 30 and next 1, home 30 moves and home 0 stays.
        const bool reachable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (!reachable) continue;
        byName[hole] = byName[next];
        byName[next] = nullptr;
        // The moved port leaves a hole of its own, so the rest of the run is checked against that
        // one.
        hole = next;
    }
}

// The index must exist already. Ports are filed in the order of m_ports, which makes the i-th
// entry of inputs or outputs the same port that a scan would find.
void Vyk_Node::IndexPort(Vyk_Port* port) {
    PortIndex& index = *m_rare->portIndex;
    index.Insert(port);
    if (port->GetDir() == Vyk_Port::DIR_IN) index.inputs.push_back(port);
    if (port->GetDir() == Vyk_Port::DIR_OUT) index.outputs.push_back(port);
}

void Vyk_Node::RebuildPortIndex() {
    GetRare().portIndex.reset(new PortIndex);
    for (const auto& port : m_ports) IndexPort(port);
}

// What a block's own ports join is found on its instances' pins by name.
void Vyk_Node::ForgetOwnPortAnswers() {
    // The answers are kept with the block definition, so an instance passes the call on to the
    // block it instantiates. Other nodes, and blocks whose joints are not made, have nothing to
    // forget.
    Vyk_Node* block = GetNodeType() == TYPE_INST ? static_cast<Vyk_Inst*>(this)->GetDefinition() : this;
    if (!block || block->GetNodeType() != TYPE_HIERBLOCK) return;
    if (Vyk_SignalJoints* joints = static_cast<Vyk_HierBlock*>(block)->m_signalJoints.get())
        joints->ForgetOwnPortAnswers();
}

// Call this once the port carries its new name, because Insert files it under GetName(). Erase
// comes first: otherwise the port would sit in two slots, one of them under a name it no longer
// has. The input and output lists do not depend on names and stay as they are.
void Vyk_Node::PortRenamed(Vyk_Port* port, const std::string& oldName) {
    ForgetOwnPortAnswers();
    if (!GetPortIndex()) return;
    m_rare->portIndex->Erase(port, oldName);
    m_rare->portIndex->Insert(port);
}

bool Vyk_Node::DeletePortFromNode(Vyk_Port* port) {
    // The search and the close-up behind the port both cost the ports.
    CountWork(m_ports.size());
    auto it = std::find(m_ports.begin(), m_ports.end(), port);
    if (it == m_ports.end()) return false;
    // Before the port goes: a later port at its address must not inherit it.
    SetBusInfoOfPort(port, nullptr);
    if (m_rare) m_rare->propertiesOfPort.erase(port);
    m_ports.Erase(static_cast<size_t>(it - m_ports.begin()));
    // Already linear in the ports: rebuilding keeps the index simple.
    if (GetPortIndex()) RebuildPortIndex();
    return true;
}

Vyk_Port* Vyk_Node::GetPort(int i) const {
    CountWork();
    return i >= 0 && i < GetNbPorts() ? m_ports[static_cast<size_t>(i)] : nullptr;
}

Vyk_Port* Vyk_Node::GetPortByName(const std::string& name) const {
    CountWork();
    if (const PortIndex* index = GetPortIndex()) {
        return index->Find(name);
    }
    for (const auto& port : m_ports)
        if (port->GetName() == name) return port;
    return nullptr;
}

Vyk_Port* Vyk_Node::GetInPortByName(const std::string& name) const {
    Vyk_Port* port = GetPortByName(name);
    // The test excludes only DIR_OUT, so a port with a direction other than in or out passes here
    // and in GetOutPortByName, while the counts and lists by direction leave it out.
    return port && port->GetDir() != Vyk_Port::DIR_OUT ? port : nullptr;
}

Vyk_Port* Vyk_Node::GetOutPortByName(const std::string& name) const {
    Vyk_Port* port = GetPortByName(name);
    return port && port->GetDir() != Vyk_Port::DIR_IN ? port : nullptr;
}

namespace {
Vyk_Port* Nth(const std::vector<Vyk_Port*>& ports, int i) {
    return i >= 0 && static_cast<size_t>(i) < ports.size() ? ports[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

int Vyk_Node::GetNbInPorts() const {
    if (const PortIndex* index = GetPortIndex()) return static_cast<int>(index->inputs.size());
    return static_cast<int>(std::count_if(m_ports.begin(), m_ports.end(),
                                          [](const Vyk_Port* p) { return p->GetDir() == Vyk_Port::DIR_IN; }));
}

int Vyk_Node::GetNbOutPorts() const {
    if (const PortIndex* index = GetPortIndex()) return static_cast<int>(index->outputs.size());
    return static_cast<int>(std::count_if(m_ports.begin(), m_ports.end(),
                                          [](const Vyk_Port* p) { return p->GetDir() == Vyk_Port::DIR_OUT; }));
}

Vyk_Port* Vyk_Node::GetInPort(int i) const {
    CountWork();
    if (const PortIndex* index = GetPortIndex()) return Nth(index->inputs, i);
    // The index i counts down on input ports only, as the direction is tested first. For ports in,
    // out, in and i = 1, the first input lowers i to 0, the output is passed over and the second
    // input matches. A negative i never matches.
    for (const auto& port : m_ports)
        if (port->GetDir() == Vyk_Port::DIR_IN && i-- == 0) return port;
    return nullptr;
}

Vyk_Port* Vyk_Node::GetOutPort(int i) const {
    CountWork();
    if (const PortIndex* index = GetPortIndex()) return Nth(index->outputs, i);
    for (const auto& port : m_ports)
        if (port->GetDir() == Vyk_Port::DIR_OUT && i-- == 0) return port;
    return nullptr;
}

// A snapshot costs the ports it holds: a caller walks them all.
Vyk_SnapshotItr<Vyk_Port*> Vyk_Node::GetPortItr() const {
    CountWork(m_ports.size());
    // The pointers are copied, so ports created during the walk do not appear in it; a port
    // deleted meanwhile leaves a dangling pointer in the copy.
    std::vector<Vyk_Port*> ports;
    for (const auto& port : m_ports) ports.push_back(port);
    return Vyk_SnapshotItr<Vyk_Port*>(std::move(ports));
}

Vyk_SnapshotItr<Vyk_Port*> Vyk_Node::GetInPortItr() const {
    CountWork(m_ports.size());
    if (const PortIndex* index = GetPortIndex()) return Vyk_SnapshotItr<Vyk_Port*>(index->inputs);
    std::vector<Vyk_Port*> ports;
    for (const auto& port : m_ports)
        if (port->GetDir() == Vyk_Port::DIR_IN) ports.push_back(port);
    return Vyk_SnapshotItr<Vyk_Port*>(std::move(ports));
}

Vyk_SnapshotItr<Vyk_Port*> Vyk_Node::GetOutPortItr() const {
    CountWork(m_ports.size());
    if (const PortIndex* index = GetPortIndex()) return Vyk_SnapshotItr<Vyk_Port*>(index->outputs);
    std::vector<Vyk_Port*> ports;
    for (const auto& port : m_ports)
        if (port->GetDir() == Vyk_Port::DIR_OUT) ports.push_back(port);
    return Vyk_SnapshotItr<Vyk_Port*>(std::move(ports));
}

// Appends to the vector and does not clear it, so edges already there stay in front.
void Vyk_Node::GetInputEdges(std::vector<Vyk_Edge_Ptr>& edges) const {
    CountWork(m_ports.size());
    for (const auto& port : m_ports)
        if (port->GetDir() == Vyk_Port::DIR_IN) edges.emplace_back(port->GetEdge());
}

void Vyk_Node::DisconnectNodeWithoutDelete() {
    for (auto& port : m_ports)
        if (port->GetEdge()) port->GetEdge()->DisconnectFromPort(port);
}

void Vyk_Node::AddPortBusInfo(Vyk_BusInfo* info) {
    // The node takes the record over in a unique_ptr: it must come from new and be handed over
    // only once.
    if (info) GetRare().portBusInfos.emplace_back(info);
}

const Vyk_PropertyHolder::List* Vyk_Node::GetPropertiesOfPort(const Vyk_Port* port) const {
    if (!m_rare) return nullptr;
    const auto found = m_rare->propertiesOfPort.find(port);
    return found == m_rare->propertiesOfPort.end() ? nullptr : found->second.get();
}

std::unique_ptr<Vyk_PropertyHolder::List>& Vyk_Node::PropertySlotOfPort(const Vyk_Port* port) {
    // Makes an empty slot when the port has none, so GetPropertiesOfPort is the one to use for
    // reading. The reference stays valid when other ports get slots, until this port's entry is
    // erased.
    return GetRare().propertiesOfPort[port];
}

Vyk_BusInfo* Vyk_Node::GetBusInfoOfPort(const Vyk_Port* port) const {
    if (!m_rare) return nullptr;
    const auto found = m_rare->busInfoOfPort.find(port);
    return found == m_rare->busInfoOfPort.end() ? nullptr : found->second;
}

void Vyk_Node::SetBusInfoOfPort(const Vyk_Port* port, Vyk_BusInfo* info) {
    if (info) GetRare().busInfoOfPort[port] = info;
    else if (m_rare) m_rare->busInfoOfPort.erase(port);
}

Vyk_SnapshotItr<Vyk_BusInfo*> Vyk_Node::GetPortBusItr() const {
    CountWork(m_rare ? m_rare->portBusInfos.size() : 0);
    std::vector<Vyk_BusInfo*> infos;
    if (m_rare)
        for (const auto& info : m_rare->portBusInfos) infos.push_back(info.get());
    return Vyk_SnapshotItr<Vyk_BusInfo*>(std::move(infos));
}

Vyk_SourceInfo::Pointer Vyk_Node::GetSourceInfo() const {
    // A missing object gives a null pointer here, and the cast keeps it null, so the caller
    // receives a null source info.
    const auto* src = dynamic_cast<const Vyk_SourceInfo::Pointer*>(GetObj(Vyk_SourceInfo::OBJ_ID));
    return src ? *src : Vyk_SourceInfo::Pointer();
}

void Vyk_Node::SetSourceInfo(const Vyk_SourceInfo::Pointer& src) {
    // A null info removes the object instead of storing an empty one, which GetSourceInfo answers
    // in the same way.
    if (src.IsNull()) RemoveObj(Vyk_SourceInfo::OBJ_ID);
    else AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID, true);
}

// An input a on signal n1 and an unconnected output y are written " a<=n1 y=>open" after the class
// and node names. Directions other than out get the "<=" arrow.
std::string Vyk_Node::ToString(const std::string& prefix) const {
    std::ostringstream out;
    out << prefix << GetClassName() << " " << m_name;
    for (const auto& port : m_ports) {
        out << " " << port->GetName() << (port->GetDir() == Vyk_Port::DIR_OUT ? "=>" : "<=")
            << (port->GetEdge() ? port->GetEdge()->GetName() : "open");
    }
    return out.str();
}

void Vyk_Node::PrintDbg(const char* fileName, int, const char* prefix) const {
    // A null prefix is replaced first, because a std::string must not be built from a null
    // pointer.
    const std::string text = ToString(prefix ? prefix : "") + "\n";
    if (!fileName || !*fileName) {
        // The dump is laid out in lines, as its file would be.
        Port::Message("Vyk", "netlist/vyknode", __LINE__, "$Revision: 1.1 $").StatusText(text);
        return;
    }
    Port::File file;
    if (!file.open(fileName, Port::File::Write)) return;
    file.write(text.c_str());
    file.close();
}

Vyk_PropertyHolder* Vyk_Node::GetEnclosingHolder() const { return m_block; }

// A step up the hierarchy, from a definition to its instance.
Vyk_PropertyHolder* Vyk_Node::GetHierarchyHolder() const {
    // None or several instances give null, since no single one can be chosen. A count of one
    // implies that m_rare exists, so it is used without a test.
    CountWork();
    // A block definition instantiated once inherits from its instance.
    return GetNbInstanciatedBy() == 1 ? m_rare->instances.First() : nullptr;
}

// The instance is not entered in the definition's set here: entries are keyed by creation number,
// and m_id is still 0 at this point.
Vyk_Inst::Vyk_Inst(const std::string& name, Vyk_Node* definition) : Vyk_Node(name), m_definition(definition) {}

Vyk_Inst::~Vyk_Inst() {
    if (!m_definition) return;
    if (Vyk_Graph* graph = HierarchyGraph()) graph->NoteHierarchyChanged();
    // The key must equal the one the instance was entered with, so its number may not change while
    // it is in the set.
    if (m_definition->m_rare) m_definition->m_rare->instances.Erase({GetId(), this});
    // The count is read after the instance has left the set, so the last instance of a macro finds
    // 0 and reports the macro as unused.
    if (m_definition->GetNodeType() == TYPE_MACRO && m_definition->GetNbInstanciatedBy() == 0 &&
        m_definition->GetGraph())
        m_definition->GetGraph()->NoteUnusedMacro(static_cast<const Vyk_Macro*>(m_definition));
}

// Null unless the definition is a block: instances of macros and other nodes do not count as
// hierarchy changes.
Vyk_Graph* Vyk_Inst::HierarchyGraph() const {
    return m_definition && m_definition->GetNodeType() == TYPE_HIERBLOCK ? m_definition->GetGraph() : nullptr;
}

// A block instantiated once inherits properties from that instance (GetHierarchyHolder), so a
// change here can alter what is seen inside the block.
void Vyk_Inst::PropertiesChanged() {
    if (Vyk_Graph* graph = HierarchyGraph()) graph->NoteHierarchyChanged();
}

// Only adds what is missing: ports that exist keep their direction and info, and ports the
// definition does not have are left in place. A second call therefore adds nothing new.
void Vyk_Inst::SyncPortsWithDefinition() {
    if (!m_definition) return;
    for (int i = 0; i < m_definition->GetNbPorts(); ++i) {
        Vyk_Port* defPort = m_definition->GetPort(i);
        if (GetPortByName(defPort->GetName())) continue;
        // CreatePort refuses a taken name, which the test above has ruled out, so the port is used
        // directly.
        Vyk_Port* port = CreatePort(defPort->GetName(), defPort->GetDir());
        port->SetInOut(defPort->IsInOut());
        port->ShareObj(Vyk_HdlInfo::OBJ_ID, *defPort);
    }
}
