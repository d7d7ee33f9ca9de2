/*
 * Judges a memory operator by what stands at the other end of its memory signal: a read examines
 * the drivers, a write examines the readers. The visits share no state, so each operator is judged
 * alone.
 */
#include "checkers/vykmemorynodeschecker.h"

#include "netlist/vykedge.h"
#include "netlist/vykport.h"

namespace {

template <class T>
bool IsNodeOf(const Vyk_Port* port) {
    // A port without a node is of no kind, since dynamic_cast of null yields null.
    return port && dynamic_cast<const T*>(port->GetNode());
}

bool IsMemoryWriter(const Vyk_Port* port) {
    return IsNodeOf<Vyk_HdlOperator::MemoryWrite>(port) || IsNodeOf<Vyk_HdlOperator::ClockedMemoryWrite>(port);
}

}  // namespace

Vyk_MemoryNodesChecker::Vyk_MemoryNodesChecker() { m_message = "A Memory node is not valid !"; }

Vyk_MemoryNodesChecker::~Vyk_MemoryNodesChecker() = default;

// A memory node without its memory signal is malformed.
Vyk_CheckResult Vyk_MemoryNodesChecker::VisitMemoryRead(Vyk_HdlOperator::MemoryRead* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryInput();
    if (!memory) return Vyk_CheckResult::INVALID;
    const int nbSources = memory->GetNbSrcPorts();
    // An undriven memory passes; only a missing signal is malformed.
    if (nbSources == 0) return Vyk_CheckResult::VALID;
    // Testing the first source is enough: a constant followed by a write counts two sources and
    // fails here, and a write followed by a constant fails in the loop below.
    if (IsNodeOf<Vyk_HdlOperator::Const>(memory->GetSrcPort(0)))
        return nbSources > 1 ? Vyk_CheckResult::INVALID : Vyk_CheckResult::VALID;
    for (const Vyk_Port* source : memory->GetSrcPorts())
        if (!IsMemoryWriter(source)) return Vyk_CheckResult::INVALID;
    return Vyk_CheckResult::VALID;
}

Vyk_CheckResult Vyk_MemoryNodesChecker::VisitMemoryWrite(Vyk_HdlOperator::MemoryWrite* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryOutput();
    return memory && IsReadOnlyByMemoryReads(memory.get()) ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
}

Vyk_CheckResult Vyk_MemoryNodesChecker::VisitClockedMemoryWrite(Vyk_HdlOperator::ClockedMemoryWrite* op) {
    const Vyk_Edge_Ptr memory = op->GetMemoryOutput();
    if (!memory || !IsReadOnlyByMemoryReads(memory.get())) return Vyk_CheckResult::INVALID;
    const Vyk_Edge_Ptr clock = op->GetClockInput();
    return clock && clock->GetNbSrcPorts() > 0 ? Vyk_CheckResult::VALID : Vyk_CheckResult::INVALID;
}

bool Vyk_MemoryNodesChecker::IsReadOnlyByMemoryReads(const Vyk_Edge* memory) {
    // A memory that nobody reads passes, as the loop finds no offending reader.
    for (const Vyk_Port* reader : memory->GetDstPorts())
        if (!IsNodeOf<Vyk_HdlOperator::MemoryRead>(reader)) return false;
    return true;
}
