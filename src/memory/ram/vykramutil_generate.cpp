// The generation of one analysed memory: its ports merged and analysed
// again, the combination rules the analysis flagged applied, ports that
// differ only in a constant address part grouped into wider ones, then the
// RAM macros or the flip-flops built and the old memory elements let go.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykmemoryportmerging.h"
#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "port/vykmsg.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/ram/vykramutil_generate";

Port::Message GenerateMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

bool HasFlag(const Vyk_Edge* memory, const Vyk_PropertyDecl& declared) { return declared.IsSet(memory); }

bool IsOperator(const Vyk_Node* node, Op::Kind kind) {
    return node && node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(node)->GetOperatorKind() == kind;
}

}  // namespace

void DisconnectMemoryElements(Vyk_Edge* memory) {
    const Vyk_Edge_Ptr hold(memory);
    const std::vector<Vyk_Port*> readers = memory->GetDstPorts();
    for (Vyk_Port* port : readers) {
        Vyk_Node* node = port->GetNode();
        if (!IsOperator(node, Op::KIND_MEMORYREAD)) continue;
        Vyk_Port* out = Op::KindCast<Op::MemoryRead>(node)->GetOutputPort();
        if (out && out->GetSignal()) out->GetSignal()->DisconnectFromPort(out);
    }
    std::vector<Vyk_Port*> writes;
    for (Vyk_Port* port : memory->GetSrcPorts()) {
        if (IsOperator(port->GetNode(), Op::KIND_CLOCKEDMEMORYWRITE)) writes.push_back(port);
    }
    for (Vyk_Port* port : writes) memory->DisconnectFromPort(port);
}

void Vyk_RAMUtil::Generate(Vyk_Node* node) {
    m_conversionFailed = 0;
    if (m_debugLevel >= 1) {
        GenerateMessage(__LINE__).Status("  Entering Generate ROM/RAM for <%s>, parent <%s>\n",
                                         m_memoryEdge->GetName().c_str(), m_block ? m_block->GetName().c_str() : "");
        DumpBlock(1);
    }
    ClearPorts();
    MergeEquivalentMemoryPorts(m_memoryEdge);
    GetRamInfo(nullptr);
    if (CheckProcesses()) {
        IssueMessage(MSG_SIGNAL_TWO_WRITE_PORTS, "", "");
        return;
    }
    const Vyk_PropertyHelper::Inherit enclosing = Vyk_PropertyHelper::INHERIT_ENCLOSING;
    if (Vyk_Prop::GENERE_FFS.IsSet(m_memoryEdge, enclosing) && !Vyk_Prop::GENERE_FFS.IsOn(m_memoryEdge, enclosing))
        return;
    ClearAssigned();
    ApplyCombinationRules();
    if (!HasFlag(m_memoryEdge, Vyk_Prop::GENERE_FFS)) {
        if (!m_writePorts.empty()) SortAndGroupPorts(m_writePorts);
        if (!m_readPorts.empty()) SortAndGroupPorts(m_readPorts);
    }
    if (!m_writePorts.empty()) UpdatePortWidths(m_writePorts.begin(), m_writePorts.end());
    if (!m_readPorts.empty()) UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
    if (m_debugLevel >= 1) DumpBlock(2);
    GenerateImplementation(node);
    node->AddPropertyString(COVERED_MARK, "");
    if (!m_conversionFailed) DisconnectMemoryElements(m_memoryEdge);
    if (m_debugLevel >= 1) DumpBlock(3);
}

void Vyk_RAMUtil::ClearAssigned() {
    for (Vyk_RamPort* port : m_writePorts) port->ClearFlags(Vyk_RamPort::PortAssigned);
    for (Vyk_RamPort* port : m_readPorts) port->ClearFlags(Vyk_RamPort::PortAssigned);
}

void Vyk_RAMUtil::ApplyCombinationRules() {
    if (HasFlag(m_memoryEdge, Vyk_Prop::MUX_WRT_RST)) CombineCommonResetWrites(true);
    if (HasFlag(m_memoryEdge, Vyk_Prop::MUX_WRT)) {
        while (CombineMultiplexedWrites(true)) {
        }
    }
    if (HasFlag(m_memoryEdge, Vyk_Prop::MUX_ADDR)) {
        while (CombineMultiplexedAddresses(true)) {
        }
    }
    if (HasFlag(m_memoryEdge, Vyk_Prop::WRT_ADDR)) {
        while (CombineSameAddressWrites(true)) {
        }
    }
}

// Builds RAM macros until every read is served, each with every write
// port again. When one cannot be built, those built before it are taken
// out again: the old memory elements stay and still drive the read data,
// which the macros' outputs would otherwise drive a second time. The
// macros are reported once all of them stand.
void Vyk_RAMUtil::GenerateImplementation(Vyk_Node* node) {
    for (Vyk_RamPort* read : m_readPorts) {
        if (read) read->ClearFlags(Vyk_RamPort::PortAssigned);
    }
    const bool flipFlops = HasFlag(m_memoryEdge, Vyk_Prop::GENERE_FFS);
    if (m_writePorts.empty() && m_readPorts.empty() && !flipFlops) return;
    m_builtRams.clear();
    for (;;) {
        if (flipFlops && !GenerateFlipFlops()) {
            // The memory builder cannot make these elements (writes on two
            // clocks, level and clocked writes mixed): they stay as they are.
            ReportUnbuiltStorage();
            m_conversionFailed = 1;
            return;
        }
        if (!flipFlops && !GenerateMacroRam(node)) {
            RemoveBuiltRams();
            IssueMessage(MSG_CONVERSION_FAILED, "", "");
            // Whether or not the message was given before for this memory,
            // its elements must stay.
            m_conversionFailed = 1;
            return;
        }
        if (m_readPorts.empty() || AllReadsDone()) break;
    }
    for (Vyk_Inst* inst : m_builtRams) ReportMacroRam(inst);
    m_builtRams.clear();
}

// A memory that stays as it is is said: an asynchronous write by the
// refusal its port would get, anything else by the catalogue's.
void Vyk_RAMUtil::ReportUnbuiltStorage() {
    for (const Vyk_Port* port : m_memoryEdge->GetSrcPorts()) {
        const Vyk_Node* writer = port->GetNode();
        if (!dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(writer)) continue;
        Vyk_RamPort::ReportAsynchronousWrite(writer);
        return;
    }
    IssueMessage(MSG_CONVERSION_FAILED, "", "");
}

void Vyk_RAMUtil::RemoveBuiltRams() {
    for (Vyk_Inst* inst : m_builtRams) {
        Vyk_Node* definition = inst->GetDefinition();
        m_block->DeleteNodeFromBlock(inst);
        if (definition && definition->GetNodeType() == Vyk_Node::TYPE_MACRO)
            m_block->GetGraph()->RemoveMacro(static_cast<Vyk_Macro*>(definition));
    }
    m_builtRams.clear();
}
