// The analysis of one memory before it is built: the port records, widths,
// m_depth, initial contents and address kinds, the combination rules in test
// mode, and in register mode the choice of the memories that become
// flip-flops at once.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"

#include <string>

namespace {

const char* const kSource = "memory/ram/vykramutil_check";

Port::Message CheckMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

int IntProperty(const Vyk_PropertyHolder* holder, const char* name, int otherwise) {
    const Vyk_Property* property = holder ? holder->GetProperty(name, 1) : nullptr;
    return property ? property->GetPropertyInt32() : otherwise;
}

bool HasAsynchronousWrite(const Vyk_Edge* memory) {
    for (const Vyk_Port* port : memory->GetSrcPorts()) {
        const Vyk_Node* node = port->GetNode();
        if (node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
            static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorKind() == Vyk_HdlOperator::KIND_MEMORYWRITE)
            return true;
    }
    return false;
}

int PowerOfTwo(int bits) { return bits >= 0 && bits < 31 ? 1 << bits : 0x7fffffff; }

}  // namespace

bool Vyk_RAMUtil::CheckIsOk(Vyk_Node* node, bool inRegisterMode) {
    m_registerMode = inRegisterMode;
    m_memoryEdge = GetMemoryEdge(node);
    if (!m_memoryEdge) return false;
    m_block = node->GetBlock();
    m_multiPortLutRam = false;
    if (m_debugLevel > 0) {
        CheckMessage(__LINE__).Status("  Entering ROM/RAM CheckIsOk (%s) for <%s>, parent <%s>\n",
                                      m_registerMode ? "Registers" : "Macro    ", m_memoryEdge->GetName().c_str(),
                                      m_block ? m_block->GetName().c_str() : "");
        DumpBlock(0);
    }
    MarkOtherElementsCovered(node);
    return GetRamInfo(node);
}

void Vyk_RAMUtil::DumpBlock(int stage) const {
    if (!m_block || !m_memoryEdge) return;
    const std::string name = "RAM_" + m_memoryEdge->GetName() + "_" + std::to_string(stage) + ".dbg";
    m_block->PrintDbg(name.c_str(), 0, "");
}

// The widths of the first active write port, or of the first active read
// port of a memory that nothing writes.
void Vyk_RAMUtil::TakeWidthsOfFirstPort() {
    m_dataWidth = 0;
    m_addressWidth = 0;
    const auto& ports = m_writePorts.empty() ? m_readPorts : m_writePorts;
    for (const Vyk_RamPort* port : ports) {
        if (port->IsDone()) continue;
        m_dataWidth = port->dataWidth;
        m_addressWidth = port->addressWidth;
        return;
    }
}

void Vyk_RAMUtil::RunCombinationTests() {
    CombineCommonResetWrites(false);
    while (CombineMultiplexedWrites(false)) {
    }
    while (CombineMultiplexedAddresses(false)) {
    }
    while (CombineSameAddressWrites(false)) {
    }
}

bool Vyk_RAMUtil::GetRamInfo(Vyk_Node* node) {
    if (HasAsynchronousWrite(m_memoryEdge)) return GiveToStorageElements(node);
    CollectPortRecords();
    SortAndGroupPorts(m_writePorts);
    if (m_writePorts.empty() && m_readPorts.empty()) {
        if (node) MarkRamCovered(node);
        return false;
    }
    UpdatePortWidths(m_writePorts.begin(), m_writePorts.end());
    UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
    if (ReduceDepth()) {
        UpdatePortWidths(m_writePorts.begin(), m_writePorts.end());
        UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
    }
    ReportAddressKinds();
    TakeWidthsOfFirstPort();
    m_origWidth = IntProperty(m_memoryEdge, "ORIG_WIDTH", m_dataWidth);
    if (!m_registerMode) {
        int converted = 0;
        ConvertAsymmetricAddresses(converted, true);
    }
    m_widthMismatch = false;
    if (!CheckPortWidths(m_addressWidth, m_dataWidth)) {
        if (node) MarkRamCovered(node);
        m_memoryEdge->AddPropertyString("genere_ffs", "yes");
        return true;
    }
    if (!SettleDepth()) return false;
    ReadInitialContents(FirstPortData());
    if (IsUndrivenAndEmpty()) {
        if (node) MarkRamCovered(node);
        return false;
    }
    RunCombinationTests();
    m_portCount = CountPorts();
    m_multiPortLutRam = PreferMultiPortLutRam();
    m_constAddressFlag = m_maxConstAddress >= 0 || m_prefixedAddress || m_suffixedAddress;
    if (!m_registerMode) return KeepPairableOrGiveToFlipFlops();
    return ChooseFlipFlops();
}

// The declared m_depth, checked against the address in macro mode. A memory
// without one takes the whole address range, unless DebugQuorel asks to
// give up on it.
bool Vyk_RAMUtil::SettleDepth() {
    m_fullRange.ParseFullRangeProperty(m_memoryEdge);
    m_origDepth = 0;
    if (const Vyk_Property* declared = m_memoryEdge->GetProperty("ORIG_DEPTH", 1))
        m_origDepth = static_cast<int>(m_fullRange.GetRange(0).GetLow()) + declared->GetPropertyInt32();
    m_depth = m_origDepth;
    if (!m_registerMode) m_depth = CheckDepth(m_addressWidth);
    if (m_origDepth != 0) return true;
    if (ParamDefGetInt("DebugQuorel") > 0) {
        CheckMessage(__LINE__).Status("Aborting GetRamInfo....\n");
        return false;
    }
    m_origDepth = m_depth = PowerOfTwo(m_addressWidth);
    return true;
}

Vyk_Edge_Ptr Vyk_RAMUtil::FirstPortData() const {
    if (!m_writePorts.empty()) return m_writePorts.front()->data;
    return m_readPorts.empty() ? Vyk_Edge_Ptr() : m_readPorts.front()->data;
}

// Register mode: the memories to build as flip-flops get genere_ffs and,
// when large, the advice that a RAM would serve better; the others are
// left to the macro mode.
bool Vyk_RAMUtil::ChooseFlipFlops() {
    const bool noRam = IsExtractDisabled(m_memoryEdge) || (IsConstantMemory() && m_maxConstAddress >= 0);
    const bool fitsRam = (!m_widthMismatch || ConvertAsymmetricAddressesTest()) && AssignPorts() && !noRam &&
                         (m_depth == PowerOfTwo(m_addressWidth) || m_dataWidth == m_origWidth);
    if (fitsRam && !PreferFlipFlops(m_memoryEdge)) return false;
    m_memoryEdge->AddPropertyString("genere_ffs", "yes");
    if (!m_constAddressFlag && static_cast<long>(m_dataWidth) * m_depth >= 256)
        IssueMessage(noRam ? MSG_FLIPFLOP_NO_EXTRACT : MSG_FLIPFLOP_ADVICE, "", "");
    return true;
}

// A memory written asynchronously has no RAM macro: its port record would
// end the session. It goes to the memory builder instead, which makes it
// of storage elements (or, when it cannot, leaves it as it is).
bool Vyk_RAMUtil::GiveToStorageElements(Vyk_Node* node) {
    ClearPorts();
    if (node) MarkRamCovered(node);
    m_memoryEdge->AddPropertyString("genere_ffs", "yes");
    return true;
}

// Macro mode: ports that no RAM macro can take (found constant only after
// the register mode ran, for instance) go to flip-flops, as the register
// mode would have sent them, instead of failing the generation.
// Reads of another width than the words, once the asymmetric reads were
// converted, have no lane layout the macro's contents follow: they too go
// to flip-flops.
bool Vyk_RAMUtil::KeepPairableOrGiveToFlipFlops() {
    if (m_widthMismatch || !AssignPorts()) m_memoryEdge->AddPropertyString("genere_ffs", "yes");
    return true;
}

// A memory nothing writes holds its initial contents, which a read-only
// RAM holds as well. Without any, nothing drives the memory: its reads see
// an undriven signal, which no ROM stands for, and it stays as it is.
bool Vyk_RAMUtil::IsUndrivenAndEmpty() const { return m_memoryEdge->GetNbSrcPorts() == 0 && !m_hasInitContents; }

bool Vyk_RAMUtil::ConvertAsymmetricAddressesTest() {
    int converted = 0;
    return ConvertAsymmetricAddresses(converted, false);
}

bool Vyk_RAMUtil::CheckProcesses() {
    const Vyk_Property* arch = m_block ? m_block->GetProperty("ARCH_NAME", 1) : nullptr;
    if (!arch || arch->GetPropertyString().empty()) return false;
    if (IntProperty(m_memoryEdge, "IS_VARIABLE", 0) == 1 || m_writePortCount < 2 || m_constAddressFlag) return false;
    int process = -1;
    for (const Vyk_RamPort* port : m_writePorts) {
        if (port->IsDone()) continue;
        const Vyk_Property* id = port->node->GetProperty("PROC_ID", 1);
        if (!id) continue;
        if (process < 0)
            process = id->GetPropertyInt32();
        else if (id->GetPropertyInt32() != process)
            return true;
    }
    return false;
}
