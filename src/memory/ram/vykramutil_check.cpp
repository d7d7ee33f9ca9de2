// The analysis of one memory before it is built: the port records, widths,
// m_depth, initial contents and address kinds, the combination rules in test
// mode, and in register mode the choice of the memories that become
// flip-flops at once.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykramutil_ramport.h"
#include "memory/vykramsimplif.h"
#include "memory/vykwriteenablefold.h"
#include "netlist/vykedge.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kSource = "memory/ram/vykramutil_check";

Port::Message CheckMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

bool HasAsynchronousWrite(const Vyk_Edge* memory) {
    for (const Vyk_Port* port : memory->GetSrcPorts()) {
        const Vyk_Node* node = port->GetNode();
        if (node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
            static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorKind() == Vyk_HdlOperator::KIND_MEMORYWRITE)
            return true;
    }
    return false;
}

bool IsMemoryWriter(const Vyk_Node* node) {
    return dynamic_cast<const Vyk_HdlOperator::ClockedMemoryWrite*>(node) ||
           dynamic_cast<const Vyk_HdlOperator::MemoryWrite*>(node);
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

// The widths of the first active write port. A memory that nothing writes
// takes those of its first widest read: a narrower read reads a lane of
// that read's words, which ConvertAsymmetricAddresses makes a read of the
// word, while no word of a narrower read holds a wider one.
void Vyk_RAMUtil::TakeWidthsOfFirstPort() {
    m_dataWidth = 0;
    m_addressWidth = 0;
    const bool readOnly = m_writePorts.empty();
    for (const Vyk_RamPort* port : readOnly ? m_readPorts : m_writePorts) {
        if (port->IsDone() || (m_dataWidth > 0 && (!readOnly || port->dataWidth <= m_dataWidth))) continue;
        m_dataWidth = port->dataWidth;
        m_addressWidth = port->addressWidth;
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

// A write whose enable became '0' after the simplification step looked at
// it (its constants merged later, its enable tree folded now) never
// writes: it is no port to count.
void Vyk_RAMUtil::TakeOffNeverWritingWrites() {
    if (!m_memoryEdge) return;
    Vyk_WriteEnableFold().FoldWritesOf(m_memoryEdge);
    std::vector<Vyk_HdlOperator::ClockedMemoryWrite*> writes;
    for (Vyk_Port* port : m_memoryEdge->GetSrcPorts())
        if (auto* write = dynamic_cast<Vyk_HdlOperator::ClockedMemoryWrite*>(port->GetNode())) writes.push_back(write);
    // One object for every write: the signals their enables share are read
    // once.
    Vyk_RamSimplif simplif;
    for (Vyk_HdlOperator::ClockedMemoryWrite* write : writes) simplif.SimplifyClockedMemoryWrite(write, nullptr);
}

bool Vyk_RAMUtil::GetRamInfo(Vyk_Node* node) {
    TakeOffNeverWritingWrites();
    DriveWholeReadersWithContents();
    if (IsSeenBeyondItsElements()) {
        if (!HasWriteElements()) return LeaveForeignMemory(node);
        return HasForeignDriver() ? RefuseSharedMemory(node) : GiveSharedMemoryToRegisters(node);
    }
    if (HasAsynchronousWrite(m_memoryEdge)) return GiveToStorageElements(node);
    CollectPortRecords();
    SortAndGroupPorts(m_writePorts);
    if (m_writePorts.empty() && m_readPorts.empty()) {
        if (node) MarkRamCovered(node);
        return false;
    }
    UpdatePortWidths(m_writePorts.begin(), m_writePorts.end());
    UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
    const bool reduced = ReduceDepth();
    if (reduced) {
        UpdatePortWidths(m_writePorts.begin(), m_writePorts.end());
        UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
    }
    ReportAddressKinds();
    TakeWidthsOfFirstPort();
    m_origWidth = Vyk_Prop::ORIG_WIDTH.Integer(m_memoryEdge, m_dataWidth);
    m_addressWidth = CommonAddressWidth();
    if (!m_registerMode) {
        int converted = 0;
        ConvertAsymmetricAddresses(converted, true);
    }
    // The reduced records address the memory without the prefix their pins
    // still carry: they are of one width already.
    if (!reduced) {
        UpdatePortWidths(m_readPorts.begin(), m_readPorts.end());
        m_addressWidth = CommonAddressWidth();
        BringAddressesToWidth(m_addressWidth);
    }
    m_widthMismatch = false;
    if (!CheckPortWidths(m_addressWidth, m_dataWidth)) {
        if (node) MarkRamCovered(node);
        m_memoryEdge->AddPropertyString(Vyk_Prop::GENERE_FFS, "yes");
        AdviseOnWriteWidths();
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

// The declared depth (ORIG_DEPTH counts the words; an address counts them
// from the memory's left bound, so the bounds add nothing), checked against
// the address in macro mode. A memory without one takes the whole address
// range, unless DebugQuorel asks to give up on it. The RAM that macro mode
// builds holds exactly the words of the memory's own type that the address
// reaches: more would be words the memory does not have (a 22-bit address
// on a 16-word memory), fewer would read unknown where the memory holds a
// word (a declared depth shorter than the type).
bool Vyk_RAMUtil::SettleDepth() {
    m_fullRange.ParseFullRangeProperty(m_memoryEdge);
    m_origDepth = 0;
    m_origDepth = std::max(0, Vyk_Prop::ORIG_DEPTH.Integer(m_memoryEdge, 0));
    m_depth = m_origDepth;
    if (!m_registerMode) m_depth = CheckDepth(m_addressWidth);
    if (m_origDepth == 0) {
        if (Vyk_Param::DEBUGQUOREL.IsOn()) {
            CheckMessage(__LINE__).Status("Aborting GetRamInfo....\n");
            return false;
        }
        m_origDepth = m_depth = PowerOfTwo(m_addressWidth);
    }
    if (!m_registerMode) m_depth = WordsReached();
    return true;
}

// Words of the memory's element width that its type holds, a partial last
// word counted; without a word width, no bound.
int Vyk_RAMUtil::TypeWords() const {
    const long width = m_memoryEdge ? m_memoryEdge->GetHdlType().GetCardinalityStatic() : 0;
    if (m_dataWidth <= 0 || width <= 0) return 0x7fffffff;
    return static_cast<int>(std::min<long>(0x7fffffff, (width + m_dataWidth - 1) / m_dataWidth));
}

// The words of the memory that its addresses can spell.
int Vyk_RAMUtil::WordsReached() const { return std::min(PowerOfTwo(m_addressWidth), TypeWords()); }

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
    m_memoryEdge->AddPropertyString(Vyk_Prop::GENERE_FFS, "yes");
    // The flip-flops hold the memory's own words, whatever was declared.
    m_depth = std::min(m_depth, TypeWords());
    if (!m_constAddressFlag && static_cast<long>(m_dataWidth) * m_depth >= 256)
        IssueMessage(noRam ? MSG_FLIPFLOP_NO_EXTRACT : MSG_FLIPFLOP_ADVICE, "", "");
    return true;
}

// Writes of words of two widths share no RAM: the memory becomes
// flip-flops, one per bit of its own words, and a large one is named with
// the advice a RAM would serve better.
void Vyk_RAMUtil::AdviseOnWriteWidths() {
    m_depth = TypeWords();
    if (static_cast<long>(m_dataWidth) * m_depth >= 256)
        IssueMessage(IsExtractDisabled(m_memoryEdge) ? MSG_FLIPFLOP_NO_EXTRACT : MSG_FLIPFLOP_ADVICE, "", "");
}

// Something besides the memory's own elements sees the memory: a block or
// instance port (the memory crosses the hierarchy, read in a child block or
// written in one), an operator that reads it whole (an Index of a word), or
// a driver that is none of its writes. A RAM takes the writes off the
// signal, so the other readers would read it undriven, and a RAM built on
// reads of a signal something else drives would not hold what that driver
// gives. A memory only a constant drives keeps its constant for the other
// readers.
bool Vyk_RAMUtil::IsSeenBeyondItsElements() const {
    if (IsDrivenByConstant()) return false;
    for (const Vyk_Port* port : m_memoryEdge->GetSrcPorts())
        if (!IsMemoryWriter(port->GetNode())) return true;
    return HasReaderBeyondItsReads();
}

// A memory nothing drives holds its initial contents, for its whole
// readers as for its word reads. Once a RAM takes the reads, nothing would
// tell the whole readers that any more: a constant of the contents drives
// the memory for them, and the memory is then one a constant drives.
void Vyk_RAMUtil::DriveWholeReadersWithContents() {
    if (m_memoryEdge->GetNbSrcPorts() != 0 || !HasReaderBeyondItsReads()) return;
    const Vyk_HdlInfo* info = m_memoryEdge->GetHdlInfo();
    if (!info || !info->HasDefaultValue()) return;
    const Vyk_HdlType type = m_memoryEdge->GetHdlType();
    const std::string text = info->GetDefaultValue().GetText();
    if (type.GetCardinalityStatic() <= 0 || static_cast<long>(text.size()) != type.GetCardinalityStatic()) return;
    Vyk_HierBlock* block = m_memoryEdge->GetBlock();
    const Vyk_Edge_Ptr contents =
        Vyk_HdlOperator::Const::Create(Vyk_HdlConst(text, type), m_memoryEdge->GetSourceInfo(), block);
    Vyk_Edge_Utility::JoinCopy(contents, Vyk_Edge_Ptr(m_memoryEdge), false);
}

bool Vyk_RAMUtil::HasReaderBeyondItsReads() const {
    for (const Vyk_Port* port : m_memoryEdge->GetDstPorts())
        if (!dynamic_cast<const Vyk_HdlOperator::MemoryRead*>(port->GetNode())) return true;
    return false;
}

bool Vyk_RAMUtil::IsDrivenByConstant() const { return m_memoryEdge->GetNbSrcPorts() == 1 && IsConstantMemory(); }

bool Vyk_RAMUtil::HasWriteElements() const {
    for (const Vyk_Port* port : m_memoryEdge->GetSrcPorts())
        if (IsMemoryWriter(port->GetNode())) return true;
    return false;
}

bool Vyk_RAMUtil::HasForeignDriver() const {
    for (const Vyk_Port* port : m_memoryEdge->GetSrcPorts())
        if (!IsMemoryWriter(port->GetNode())) return true;
    return false;
}

// A memory something besides its writes drives stays as it is, every
// element on it marked, with the catalogue's refusal. One only read
// whole besides its reads becomes registers, which the whole readers
// read as well.
bool Vyk_RAMUtil::RefuseSharedMemory(Vyk_Node* node) {
    ClearPorts();
    if (node) MarkRamCovered(node);
    IssueMessage(MSG_CONVERSION_FAILED, "", "");
    return false;
}

// A memory its block writes that something else sees as well (a block or
// instance port, a whole reader) is no RAM, and the catalogue says so; it
// becomes registers, which the other readers read as well, and its
// elements go as those of any memory built.
bool Vyk_RAMUtil::GiveSharedMemoryToRegisters(Vyk_Node* node) {
    IssueMessage(MSG_CONVERSION_FAILED, "", "");
    m_conversionFailed = 0;
    return GiveToStorageElements(node);
}

// Reads of a memory no write of this block drives (a memory that comes in
// through a port, or one whose instance drives it) are reads of a bus: no
// RAM stands for them, and nothing was refused, so they stay as they are
// without a word.
bool Vyk_RAMUtil::LeaveForeignMemory(Vyk_Node* node) {
    ClearPorts();
    if (node) MarkRamCovered(node);
    return false;
}

// A memory written asynchronously has no RAM macro: its port record would
// end the session. It goes to the memory builder instead, which makes it
// of storage elements (or, when it cannot, leaves it as it is).
bool Vyk_RAMUtil::GiveToStorageElements(Vyk_Node* node) {
    ClearPorts();
    if (node) MarkRamCovered(node);
    m_memoryEdge->AddPropertyString(Vyk_Prop::GENERE_FFS, "yes");
    return true;
}

// Macro mode: ports that no RAM macro can take (found constant only after
// the register mode ran, for instance) go to flip-flops, as the register
// mode would have sent them, instead of failing the generation.
// Reads of another width than the words, once the asymmetric reads were
// converted, have no lane layout the macro's contents follow: they too go
// to flip-flops.
bool Vyk_RAMUtil::KeepPairableOrGiveToFlipFlops() {
    if (m_widthMismatch || !AssignPorts()) m_memoryEdge->AddPropertyString(Vyk_Prop::GENERE_FFS, "yes");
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
    if (Vyk_Prop::ARCH_NAME.Text(m_block).empty()) return false;
    if (Vyk_Prop::IS_VARIABLE.Integer(m_memoryEdge, 0) == 1 || m_writePortCount < 2 || m_constAddressFlag) return false;
    int process = -1;
    for (const Vyk_RamPort* port : m_writePorts) {
        if (port->IsDone()) continue;
        if (!Vyk_Prop::PROC_ID.IsSet(port->node)) continue;
        const int id = Vyk_Prop::PROC_ID.Integer(port->node, 0);
        if (process < 0) process = id;
        else if (id != process) return true;
    }
    return false;
}
