/*
 * Manages the working state of one memory signal: which signal is analysed, the port records built
 * for it and the covered marks on its elements. SetMemory comes first, then CollectPortRecords,
 * which discards earlier records and builds new ones for reads and writes. The destructor goes
 * through ClearPorts too, so the selected signal must outlive this object.
 */
#include "memory/ram/vykramutil.h"

#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

const Vyk_WorkingMark Vyk_RAMUtil::COVERED_MARK(Vyk_Prop::RAM_COVERED);

namespace {

// The memory elements on the ports, in port order, without the node given.
std::vector<Vyk_Node*> ElementsOn(const std::vector<Vyk_Port*>& ports, const Vyk_Node* except) {
    std::vector<Vyk_Node*> nodes;
    for (Vyk_Port* port : ports) {
        Vyk_Node* node = port ? port->GetNode() : nullptr;
        if (node && node != except && dynamic_cast<Vyk_HdlOperator::MemoryElement*>(node)) nodes.push_back(node);
    }
    return nodes;
}

}  // namespace

Vyk_RAMUtil::Vyk_RAMUtil() : m_debugLevel(Vyk_Param::DEBUG_RAM.Value()) {}

Vyk_RAMUtil::~Vyk_RAMUtil() { ClearPorts(); }

void Vyk_RAMUtil::ClearPorts() {
    // Entries may be null after a grouping, which delete accepts.
    for (PortList* list : {&m_writePorts, &m_readPorts}) {
        for (Vyk_RamPort* port : *list) delete port;
        list->clear();
    }
    // Acts on the signal selected now, so clear before selecting another one, or the old signal
    // keeps the property.
    if (m_memoryEdge) m_memoryEdge->RemoveProperty(Vyk_Prop::GENERE_FFS);
    ReleaseGroupNodes();
}

// The result is a raw pointer taken from the pin's handle; the caller gains no ownership.
Vyk_Edge* Vyk_RAMUtil::GetMemoryEdge(Vyk_Node* node) {
    if (auto* read = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(node)) return read->GetMemoryInput().get();
    if (auto* write = dynamic_cast<Vyk_HdlOperator::ClockedMemoryWrite*>(node)) return write->GetMemoryOutput().get();
    if (auto* write = dynamic_cast<Vyk_HdlOperator::MemoryWrite*>(node)) return write->GetMemoryOutput().get();
    return nullptr;
}

void Vyk_RAMUtil::MarkRamCovered(Vyk_Node* node) {
    if (node) node->AddPropertyString(COVERED_MARK, "");
}

void Vyk_RAMUtil::MarkOtherElementsCovered(Vyk_Node* node) {
    if (!m_memoryEdge) return;
    // Snapshots first: marking never changes the port lists, but the lists
    // are the signal's own.
    std::vector<Vyk_Node*> readers = ElementsOn(m_memoryEdge->GetDstPorts(), node);
    std::vector<Vyk_Node*> writers = ElementsOn(m_memoryEdge->GetSrcPorts(), node);
    for (Vyk_Node* reader : readers) MarkRamCovered(reader);
    for (Vyk_Node* writer : writers) MarkRamCovered(writer);
}

// Stores plain pointers and leaves existing records alone; they stay until ClearPorts or
// CollectPortRecords runs.
void Vyk_RAMUtil::SetMemory(Vyk_Edge* memory) {
    m_memoryEdge = memory;
    m_block = memory ? memory->GetBlock() : nullptr;
}

void Vyk_RAMUtil::CollectPortRecords() {
    ClearPorts();
    if (!m_memoryEdge) return;
    // Walks a copy of the destination list; readers that are no memory elements get no record.
    for (Vyk_Port* port : std::vector<Vyk_Port*>(m_memoryEdge->GetDstPorts())) {
        if (dynamic_cast<Vyk_HdlOperator::MemoryElement*>(port->GetNode()))
            m_readPorts.push_back(new Vyk_RamPort(port->GetNode(), false));
    }
    // The records stand in the order the writes take effect, which the
    // rules that join writes and the RAM's port order keep.
    for (Vyk_HdlOperator::MemoryElement* write : Vyk_MemoryWrites::InOrder(*m_memoryEdge))
        m_writePorts.push_back(new Vyk_RamPort(write, true));
}

// No signal or no source gives true, as does a single Const driver; one write element gives false,
// and so do two sources, even if both are constants.
bool Vyk_RAMUtil::IsConstantMemory() const {
    if (!m_memoryEdge) return true;
    int sources = m_memoryEdge->GetNbSrcPorts();
    if (sources == 0) return true;
    if (sources != 1) return false;
    Vyk_Port* source = m_memoryEdge->GetSrcPort(0);
    return source && dynamic_cast<Vyk_HdlOperator::Const*>(source->GetNode()) != nullptr;
}
