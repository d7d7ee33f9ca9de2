#include "checkers/vykmemorynodeschecker.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

namespace {

template <class T>
bool IsNodeOf(const Vyk_Port* port) {
    return port && dynamic_cast<const T*>(port->GetNode());
}

bool IsMemoryWriter(const Vyk_Port* port) {
    return IsNodeOf<Vyk_HdlOperator::MemoryWrite>(port) || IsNodeOf<Vyk_HdlOperator::ClockedMemoryWrite>(port);
}

}  // namespace

Vyk_MemoryNodesChecker::Vyk_MemoryNodesChecker() { m_message = "A Memory node is not valid !"; }

Vyk_MemoryNodesChecker::~Vyk_MemoryNodesChecker() = default;

// A memory node without its memory signal is malformed.
Vyk_Visitor::Status Vyk_MemoryNodesChecker::VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryInput();
    if (!memory) return FAILURE;
    const int nbSources = memory->GetNbSrcPorts();
    if (nbSources == 0) return SUCCESS;
    if (IsNodeOf<Vyk_HdlOperator::Const>(memory->GetSrcPort(0))) return nbSources > 1 ? FAILURE : SUCCESS;
    for (const Vyk_Port* source : memory->GetSrcPorts())
        if (!IsMemoryWriter(source)) return FAILURE;
    return SUCCESS;
}

Vyk_Visitor::Status Vyk_MemoryNodesChecker::VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryOutput();
    return memory && IsReadOnlyByMemoryReads(memory.get()) ? SUCCESS : FAILURE;
}

Vyk_Visitor::Status Vyk_MemoryNodesChecker::VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryOutput();
    if (!memory || !IsReadOnlyByMemoryReads(memory.get())) return FAILURE;
    const Vyk_Edge_Ptr clock = op->GetClockInput();
    return clock && clock->GetNbSrcPorts() > 0 ? SUCCESS : FAILURE;
}

bool Vyk_MemoryNodesChecker::IsReadOnlyByMemoryReads(const Vyk_Edge* memory) {
    for (const Vyk_Port* reader : memory->GetDstPorts())
        if (!IsNodeOf<Vyk_HdlOperator::MemoryRead>(reader)) return false;
    return true;
}
