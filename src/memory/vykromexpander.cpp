/*
 * Recognises a multiplexer of constants and rebuilds it as a RAM macro whose write side is tied
 * off. IsOk runs the checks and leaves the multiplexer, its entries, entry count, address bits and
 * data width in members; Generate builds from these, so it must follow an accepting IsOk on the
 * same object. Between the two the table can shrink, first by trailing don't-care entries and then
 * by the count stored in the rtl_mux_reduced property. In reduce-only mode the same checks run,
 * but the work ends inside IsOk with a refusal.
 */
#include "memory/vykromexpander.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacroprint.h"
#include "macro/vykmacroram.h"
#include "macro/vykpatutils.h"
#include "macromsg/vykramprintobj.h"
#include "memory/ram/vykramutil.h"
#include "memory/vykmemoryextract.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "port/vykstring.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykutil.h"

#include <unordered_set>

namespace Op = Vyk_HdlOperator;

namespace {

const char* const kSource = "memory/vykromexpander";
const char* const kRevision = "$Revision: 1.6 $";

Port::Message RomMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

// With the default empty text the match is refused without a stated reason.
Vyk_PatternErrorCode Refuse(const char* text = "") { return Vyk_PatternErrorCode(false, text); }

// The node type is tested before the cast, as the static_cast is valid only for an operator node.
bool IsOperatorKind(const Vyk_Node* node, Op::Kind kind) {
    return node && node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(node)->GetOperatorKind() == kind;
}

// Index, Slice and Aggregate pass a register on: they are judged by what
// they carry.
bool PassesRegisterOn(const Vyk_Node* node) {
    return IsOperatorKind(node, Op::KIND_INDEX) || IsOperatorKind(node, Op::KIND_SLICE) ||
           IsOperatorKind(node, Op::KIND_AGGREGATE);
}

// An instance that is not a macro is opaque: it may register anything.
bool IsRegisterInstance(const Vyk_Node* node) {
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_INST) return false;
    const Vyk_Node* definition = static_cast<const Vyk_Inst*>(node)->GetDefinition();
    // An instance without a definition is counted as a register as well.
    if (!definition || definition->GetNodeType() != Vyk_Node::TYPE_MACRO) return true;
    return Vyk_RAMUtil::GetRegisterMacro(static_cast<const Vyk_Inst*>(node)) != nullptr;
}

// The driver of a flip-flop array element: a Dffrs or a register macro
// instance.
bool IsDrivenByFlipFlops(const Vyk_Edge* signal) {
    const Vyk_Node* driver = Vyk_SoleDriver(signal);
    if (IsOperatorKind(driver, Op::KIND_DFFRS)) return true;
    return driver && driver->GetNodeType() == Vyk_Node::TYPE_INST &&
           Vyk_RAMUtil::GetRegisterMacro(static_cast<const Vyk_Inst*>(driver)) != nullptr;
}

// Cuts at the last opening delimiter: r<3> gives r, and r<1><3> gives r<1>. A name that lacks
// either delimiter is returned whole.
std::string BaseName(const std::string& name, const std::string& delimiters) {
    if (delimiters.size() < 2) return name;
    const size_t open = name.rfind(delimiters[0]);
    if (open == std::string::npos || name.find(delimiters[1]) == std::string::npos) return name;
    return name.substr(0, open);
}

std::string BusDelimiters(const Vyk_HierBlock* block) {
    // BaseName needs an opening and a closing character, so a shorter property value falls back to
    // <>.
    const std::string delimiters = Vyk_Prop::BUS_DELIMITER.Text(block);
    return delimiters.size() >= 2 ? delimiters : std::string("<>");
}

// The smallest b, counting down from bits, with 2^b >= entries.
int AddressBitsFor(int entries, int bits) {
    while (bits > 0 && (int64_t(1) << (bits - 1)) >= entries) --bits;
    // For 5 entries and 4 bits, 2^3 = 8 still covers them but 2^2 = 4 does not, so the result is
    // 3. One entry gives 0, and the result is never above the bits passed in.
    return bits;
}

// Entries before the run of trailing all-'X' entries.
int EntriesBeforeDontCares(const std::vector<std::string>& entries, int width) {
    // Only whole entries count: with width 2, the list 01, 1X, XX, XX keeps 2, because 1X ends the
    // run. A table made up of XX entries keeps 0.
    const std::string dontCare(static_cast<size_t>(width > 0 ? width : 0), 'X');
    int keep = static_cast<int>(entries.size());
    while (keep > 0 && StrEqualNoCase(entries[static_cast<size_t>(keep - 1)], dontCare)) --keep;
    return keep;
}

// A missing signal or a pin the instance does not have is passed over silently and left
// unconnected.
void ConnectPin(Vyk_Inst* instance, const std::string& name, bool input, const Vyk_Edge_Ptr& signal) {
    if (!signal) return;
    Vyk_Port* pin = input ? instance->GetInPortByName(name) : instance->GetOutPortByName(name);
    if (pin) signal->ConnectToPort(pin);
}

// The format must hold one %s, which receives the block's name.
void DumpBlock(const Vyk_HierBlock* block, const char* format) {
    if (!block) return;
    const std::string file = Port::FormatText(format, block->GetName().c_str());
    block->PrintDbg(file.c_str(), 0, "");
}

const char* BlockName(const Vyk_Node* node) {
    return node && node->GetBlock() ? node->GetBlock()->GetName().c_str() : "";
}

}  // namespace

// The pattern is a single multiplexer node. The debug flag is read once here, so a later change of
// the parameter does not reach an existing expander.
Vyk_ROMExpander::Vyk_ROMExpander(Mode mode)
    : Vyk_PatternRootExpander("ROMInference"),
      m_root(SetPatternRoot(std::make_unique<Vyk_AnaPatternNode<Op::MuxCompact>>(false, "MUX"))),
      m_reduceOnly(mode == REDUCE_ONLY ? 1 : 0),
      m_debug(Vyk_Param::DEBUG_RAM.Value() > 0) {}

Vyk_ROMExpander::~Vyk_ROMExpander() = default;

// --- Acceptance -------------------------------------------------------------

Vyk_PatternErrorCode Vyk_ROMExpander::IsOk() {
    DbgIsOk();
    // Kept for Generate along with the table that the checks read; the next match overwrites both.
    m_mux = dynamic_cast<Op::MuxCompact*>(m_root->GetNode());
    if (!m_mux) return Refuse();
    const Vyk_PatternErrorCode result = CheckMux(m_mux);
    if (!result.IsOk()) return result;
    return Accept(m_mux);
}

// The order matters: the first test makes sure that input 0 exists before its width is taken, and
// the three sizes must be set before ReadEntries and CheckPlacement use them.
Vyk_PatternErrorCode Vyk_ROMExpander::CheckMux(Op::MuxCompact* mux) {
    if (!HasConstantFirstEntry(mux)) return Refuse();
    if (!IsExtractAllowed(mux->GetOutput().get())) return Refuse();
    if (mux->GetNbSelectors() <= 0) return Refuse("Rejecting: selector vector is empty");
    m_addressBits = mux->GetNbSelectors();
    m_entryCount = mux->GetNbInputs();
    m_dataWidth = static_cast<int>(Vyk_HdlType::WidthOf(mux->GetMuxInput(0)));
    if (IsSmallMemory(m_entryCount, m_dataWidth)) return Refuse("Rejecting small MUX");
    const Vyk_PatternErrorCode entries = ReadEntries(mux);
    if (!entries.IsOk()) return entries;
    return CheckPlacement(mux);
}

bool Vyk_ROMExpander::HasConstantFirstEntry(Op::MuxCompact* mux) {
    const Vyk_Edge_Ptr first = mux->GetNbInputs() > 0 ? mux->GetMuxInput(0) : Vyk_Edge_Ptr();
    if (!first || first->GetNbSrcPorts() != 1) return false;
    // An unreadable first entry ends the match, but it may belong to an array of flip-flops, so
    // the advice is considered here. Reduce-only runs skip it.
    if (ReadEntry(first).empty()) {
        if (!m_reduceOnly) AdviseRegisterArray(mux);
        return false;
    }
    // A multiplexer that nobody reads is not worth a memory.
    const Vyk_Edge_Ptr output = mux->GetOutput();
    return output && output->GetNbDstPorts() > 0;
}

namespace {

// The bits of a constant entry, 'Z' included; "" when the signal is not a
// constant of bits. A text that does not fill the signal would misplace
// every later bit.
std::string ConstantBits(const Vyk_Edge_Ptr& signal) {
    const auto* constant = Vyk_SoleDriver<const Op::Const>(signal);
    if (!constant) return std::string();
    const Vyk_HdlConst& value = constant->GetConst();
    // A value without vector text is accepted only when its type is a single bit; other scalar
    // types have no bit pattern to store.
    if (!value.HasVectorValue() && value.GetType().GetType() != Vyk_HdlType::BIT) return std::string();
    const std::string text = Vyk_RAMUtil::ConstToString(value);
    if (static_cast<long>(text.size()) != Vyk_HdlType::WidthOf(signal)) return std::string();
    return text;
}

bool HoldsHighImpedance(const std::string& bits) { return bits.find('Z') != std::string::npos; }

}  // namespace

// Empty text is the one sign of an unusable entry. 'Z' is refused because a memory cell cannot
// store it, while 'X' is kept and settled later by TrimDontCareEntries.
std::string Vyk_ROMExpander::ReadEntry(const Vyk_Edge_Ptr& signal) {
    const std::string text = ConstantBits(signal);
    if (HoldsHighImpedance(text)) {
        if (Vyk_Param::DEBUG_RAM.Value() > 0)
            RomMessage(__LINE__).Status(" ROM init of %s has Z chars\n", signal->GetName().c_str());
        return std::string();
    }
    return text;
}

// Reads through ConstantBits and not ReadEntry, so asking about a multiplexer prints no debug
// message and touches no member. Size, equal entries and placement are not judged here.
bool Vyk_ROMExpander::CanTakeTable(const Op::MuxCompact* mux) {
    if (!mux || !IsExtractAllowed(mux->GetOutput().get())) return false;
    for (int j = 0; j < mux->GetNbInputs(); ++j) {
        const std::string bits = ConstantBits(mux->GetMuxInput(j));
        if (bits.empty() || HoldsHighImpedance(bits)) return false;
    }
    return true;
}

// Entry j comes from data input j, so the position in m_entries is the address. The width of input
// 0 is binding for the others.
Vyk_PatternErrorCode Vyk_ROMExpander::ReadEntries(Op::MuxCompact* mux) {
    m_entries.clear();
    for (int j = 0; j < mux->GetNbInputs(); ++j) {
        const Vyk_Edge_Ptr input = mux->GetMuxInput(j);
        if (!input || input->GetNbSrcPorts() != 1) return Refuse();
        std::string entry = ReadEntry(input);
        if (entry.empty() || static_cast<int>(entry.size()) != m_dataWidth)
            return Refuse("Rejecting not constant MUX entry");
        m_entries.push_back(std::move(entry));
    }
    // One repeated value needs no memory. The comparison is by text, so 00 and XX count as
    // different here; Accept refuses that table once trimming has left a single word.
    bool allEqual = true;
    for (size_t k = 1; k < m_entries.size() && allEqual; ++k) allEqual = m_entries[k] == m_entries[0];
    if (m_entries.size() < 2 || allEqual) return Refuse("Rejecting constant MUX ");
    return Vyk_PatternErrorCode(true, "");
}

// Small or clustered tables whose address and data are plain logic are
// better left to the logic optimiser.
Vyk_PatternErrorCode Vyk_ROMExpander::CheckPlacement(Op::MuxCompact* mux) const {
    // A run is a stretch of equal neighbours: A, A, B, B has 2.
    int runs = 1;
    for (size_t k = 1; k < m_entries.size(); ++k)
        if (m_entries[k] != m_entries[k - 1]) ++runs;
    // The run test asks for fewer runs than half the entries: with 16 entries, 7 runs pass it (14
    // < 16) and 8 do not.
    const bool sparse = 2 * runs < m_entryCount && IntSupLog2(m_entryCount / 2) < m_dataWidth;
    // A register at the output or at any selector lifts the three refusals that test both flags,
    // since a synchronous memory can make use of it.
    const bool outputFree = IsOutputUnregistered(mux->GetOutput().get());
    const bool selectorsFree = AreSelectorsUnregistered(mux);
    if (sparse && outputFree && selectorsFree) return Refuse("ROM rejected because there is not enough distinct datas");
    const char* const clustering = "ROM rejected because it fits on 1 bit and is relatively clustering small";
    // With no registers around it, a one-bit table of 7 address bits is refused, and one of 8 goes
    // on to the next tests.
    if (outputFree && selectorsFree && m_dataWidth == 1 && m_addressBits < 8) return Refuse(clustering);
    // Unlike its neighbours, this refusal holds whatever registers surround the table.
    if (AreSelectorsFsmStates(mux)) return Refuse("ROM rejected because its adresses are FSM based");
    // Up to 4 address bits means at most 16 words, refused at any data width when no register is
    // near.
    if (outputFree && selectorsFree && m_addressBits <= 4) return Refuse(clustering);
    return Vyk_PatternErrorCode(true, "");
}

Vyk_PatternErrorCode Vyk_ROMExpander::Accept(Op::MuxCompact* mux) {
    if (m_debug) {
        RomMessage(__LINE__).Status("  Accepting IsOK ROM for %s, parent %s\n", mux->GetName().c_str(), BlockName(mux));
        DumpBlock(mux->GetBlock(), "ROM_%s_before_infere.dbg");
    }
    // The refusal at the end keeps Generate from running on this match. What remains of the work
    // is the narrowed multiplexer and the count in its property, which a building expander reads
    // later. A count of 0 means there is nothing to record.
    if (m_reduceOnly) {
        ReduceMux();
        if (Vyk_Param::REDUCE_ROM_DONT_CARE.IsOn()) {
            const unsigned keep = ComputeDontCareReduction();
            if (keep != 0) mux->AddPropertyInt32(Vyk_Prop::RTL_MUX_REDUCED, static_cast<int32_t>(keep));
        }
        return Refuse();
    }
    // Trimming comes before the size test because it can leave one word or none. The test already
    // allows for rtl_mux_reduced, although that cut itself waits until Generate.
    TrimDontCareEntries();
    // A table of one word would need an address of no bit: it is a
    // constant, and the logic optimiser takes it better than a macro.
    if (EntriesAfterReduction(mux) < 2) return Refuse("Rejecting constant MUX ");
    return Vyk_PatternErrorCode(true, "");
}

// --- Register tests ---------------------------------------------------------

bool Vyk_ROMExpander::IsSignalUnregistered(const Vyk_Edge* signal) {
    // Walks back from the signal to its drivers. The seen set ends loops and repeated visits.
    std::vector<const Vyk_Edge*> pending{signal};
    std::unordered_set<const Vyk_Edge*> seen;
    while (!pending.empty()) {
        const Vyk_Edge* current = pending.back();
        pending.pop_back();
        if (!current || !seen.insert(current).second) continue;
        for (const Vyk_Port* source : current->GetSrcPorts()) {
            const Vyk_Node* driver = source->GetNode();
            if (IsRegisterInstance(driver)) return false;
            // Other operators end the walk on their path, so a signal computed by a gate from a
            // register's output counts as unregistered.
            if (PassesRegisterOn(driver))
                pending.push_back(static_cast<const Op::Base*>(driver)->GetInputEdge(0).get());
        }
    }
    return true;
}

// The same walk in the other direction, from the signal to its readers. One registered reader is
// enough for a false result; a signal without readers gives true.
bool Vyk_ROMExpander::IsOutputUnregistered(const Vyk_Edge* signal) {
    std::vector<const Vyk_Edge*> pending{signal};
    std::unordered_set<const Vyk_Edge*> seen;
    while (!pending.empty()) {
        const Vyk_Edge* current = pending.back();
        pending.pop_back();
        if (!current || !seen.insert(current).second) continue;
        for (const Vyk_Port* reader : current->GetDstPorts()) {
            const Vyk_Node* node = reader->GetNode();
            // A reader on the boundary of a hierarchical block counts as registered, because the
            // walk does not follow the signal beyond it.
            if (!node || node->GetNodeType() == Vyk_Node::TYPE_HIERBLOCK || IsRegisterInstance(node)) return false;
            if (PassesRegisterOn(node)) pending.push_back(static_cast<const Op::Base*>(node)->GetOutput().get());
        }
    }
    return true;
}

// A single registered selector is enough for a false result.
bool Vyk_ROMExpander::AreSelectorsUnregistered(const Op::MuxCompact* mux) {
    for (const Vyk_Edge_Ptr& selector : mux->GetSelectors())
        if (!IsSignalUnregistered(selector.get())) return false;
    return true;
}

// Every selector must come straight from an FSM macro; one with another source makes the answer
// false. An empty selector list would give true, but CheckMux has refused that case before asking.
bool Vyk_ROMExpander::AreSelectorsFsmStates(const Op::MuxCompact* mux) {
    for (const Vyk_Edge_Ptr& selector : mux->GetSelectors()) {
        const Vyk_Node* driver = Vyk_SoleDriver(selector);
        if (!driver || driver->GetNodeType() != Vyk_Node::TYPE_INST) return false;
        if (!dynamic_cast<Vyk_MacroFsm*>(Vyk_PatternUtils::GetMacroBase(driver))) return false;
    }
    return true;
}

// Two settings on the output keep the table a multiplexer: memory extraction turned off, or
// mux_extract set to force.
bool Vyk_ROMExpander::IsExtractAllowed(const Vyk_Edge* output) {
    if (!output) return true;
    if (Vyk_MemoryExtract::IsOff(output, true)) return false;
    return Vyk_Prop::MUX_EXTRACT.Choice(output) != "force";
}

// --- Flip-flop advice -------------------------------------------------------

void Vyk_ROMExpander::AdviseRegisterArray(Op::MuxCompact* mux) const {
    // The advice needs every data input to be an element of the same flip-flop array, such as
    // r<0>, r<1> and r<2>. One input with another driver or base name drops it without a message.
    const Vyk_Edge_Ptr first = mux->GetMuxInput(0);
    if (!IsDrivenByFlipFlops(first.get())) return;
    const std::string delimiters = BusDelimiters(mux->GetBlock());
    const std::string base = BaseName(first->GetName(), delimiters);
    for (int j = 1; j < mux->GetNbInputs(); ++j) {
        const Vyk_Edge_Ptr input = mux->GetMuxInput(j);
        if (!IsDrivenByFlipFlops(input.get()) || BaseName(input->GetName(), delimiters) != base) return;
    }
    const long size = long(mux->GetNbInputs()) * Vyk_HdlType::WidthOf(first);
    // Counted in flip-flops: 32 inputs of 8 bits reach 256 and are reported, 31 inputs make 248
    // and are not.
    if (size >= 256) ReportRom(REPORT_FLIPFLOP_ADVICE, BlockName(mux), std::to_string(size), base);
}

// --- Trimming ---------------------------------------------------------------

void Vyk_ROMExpander::TrimDontCareEntries() {
    // The entries 01, 1X, XX, XX become 01 and 10, and the address shrinks from 2 bits to 1. The
    // dropped addresses may then read a kept word, which is allowed because their value was don't
    // care.
    const int keep = EntriesBeforeDontCares(m_entries, m_dataWidth);
    for (int k = 0; k < keep; ++k)
        for (char& c : m_entries[static_cast<size_t>(k)])
            if (c == 'X') c = '0';
    if (keep < m_entryCount) CutEntries(keep);
}

// Keeps the entries, their count and the address width in step; cutting to 5 words from a 4-bit
// address leaves 3 bits.
void Vyk_ROMExpander::CutEntries(int keep) {
    m_entries.resize(static_cast<size_t>(keep));
    m_entryCount = keep;
    m_addressBits = AddressBitsFor(keep, m_addressBits);
}

// The property counts only from 1 up to one less than the present entry count. An unset, zero,
// negative or too large value leaves the table whole, so it can shrink a trimmed table but not
// extend it.
int Vyk_ROMExpander::EntriesAfterReduction(const Op::MuxCompact* mux) const {
    const int value = Vyk_Prop::RTL_MUX_REDUCED.Integer(mux, m_entryCount);
    return value > 0 && value < m_entryCount ? value : m_entryCount;
}

// The property is removed even when it led to no cut, so it cannot be applied to this multiplexer
// a second time.
void Vyk_ROMExpander::ApplyReduction(Op::MuxCompact* mux) {
    const int keep = EntriesAfterReduction(mux);
    if (keep < m_entryCount) CutEntries(keep);
    mux->RemoveProperty(Vyk_Prop::RTL_MUX_REDUCED);
}

// --- Generation -------------------------------------------------------------

bool Vyk_ROMExpander::Generate() {
    DbgGenerate();
    Op::MuxCompact* mux = m_mux;
    if (!mux) return false;
    if (m_debug)
        RomMessage(__LINE__).Status("  Entering Generate RAM for %s, parent %s\n", mux->GetName().c_str(),
                                    BlockName(mux));
    // The cut must come first, as the address, the macro's shape and the report all take their
    // sizes from the members it changes.
    ApplyReduction(mux);
    const Vyk_Edge_Ptr output = mux->GetOutput();
    // A table cut to one word has no address bit left. Leaving here avoids building an empty
    // address, and the output still hangs on the multiplexer.
    if (!output || m_addressBits <= 0) return false;
    const Vyk_Edge_Ptr address = BuildAddress(mux);
    const std::string style = GoverningStyle(output.get());
    // Only the exact word block, in either case, selects a block RAM here. Values such as auto,
    // pipe_block or empty text go in as distributed, and ApplyRomStyle then records the wish
    // itself on the instance.
    const Vyk_MacroRam::RamType styleCode =
        StrEqualNoCase(style, "block") ? Vyk_MacroRam::RAM_TYPE_BLOCK : Vyk_MacroRam::RAM_TYPE_DISTRIBUTED;
    // The multiplexer must release the output before BuildInstance connects it to the macro, or
    // the signal would have two drivers.
    output->DisconnectFromPort(mux->GetOutputPort());
    Vyk_Inst* instance = BuildInstance(output, address, styleCode);
    ApplyRomStyle(instance, style);
    instance->AddPropertyString(Vyk_Prop::ISROM, "yes");
    const Vyk_SourceInfo::Pointer src = output->GetSourceInfo();
    if (src) {
        instance->GetDefinition()->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID);
        instance->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID);
    }
    Report(instance, output);
    if (m_debug) {
        RomMessage(__LINE__).Status("  Exiting Generate RAM ....\n");
        DumpBlock(instance->GetBlock(), "RAM_%s_after_infere.dbg");
    }
    return true;
}

// The last selectors address the table; the first of them is the most
// significant bit.
Vyk_Edge_Ptr Vyk_ROMExpander::BuildAddress(const Op::MuxCompact* mux) const {
    // With selectors s0 to s3 and 3 address bits, s1, s2 and s3 are used and s1 is the top bit.
    // The words kept are those where s0 is 0, so s0 can be left out. The address width must lie
    // between 1 and the number of selectors, which Generate's test and the earlier cuts ensure.
    const std::vector<Vyk_Edge_Ptr> selectors = mux->GetSelectors();
    const std::vector<Vyk_Edge_Ptr> used(selectors.end() - m_addressBits, selectors.end());
    const Vyk_HdlType type = Vyk_HdlType::BitVector(m_addressBits, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING);
    const Vyk_SourceInfo::Pointer src = used.front() ? used.front()->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    return Op::Aggregate::Create(used, type, src);
}

Vyk_Inst* Vyk_ROMExpander::BuildInstance(const Vyk_Edge_Ptr& output, const Vyk_Edge_Ptr& address,
                                         Vyk_MacroRam::RamType styleCode) {
    Vyk_HierBlock* block = output->GetBlock();
    Vyk_Macro* definition = block->GetGraph()->CreateBlockMacro(Vyk_MacroRam::GetNewName());
    auto* ram = new Vyk_MacroRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, styleCode, m_entries, definition, nullptr);
    Vyk_MacroBridge::SetExpansion(definition, ram);
    const Vyk_Polarity none = Vyk_MacroBas::POL_NONE;
    // The enable is active high, so the constant 0 connected to it further down means the memory
    // is never written.
    const std::vector<Vyk_Polarity> writeEnable{Vyk_MacroBas::POL_HIGH, none, none, none};
    ram->AddPort(/*hasWrite=*/true, /*hasRead=*/true, Vyk_MacroRamPort::MODE_WRITE_FIRST, m_entryCount, m_dataWidth,
                 m_addressBits, none, none, writeEnable, none, none, /*reserved0=*/0, /*outRstValue=*/"",
                 /*outInitValue=*/"", /*reserved1=*/0, /*reservedText0=*/"", /*reservedText1=*/"");
    // The pins must exist before the instance is made and before ConnectPin looks them up by name.
    ram->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_Inst* instance = block->CreateBlockInst("Mram_" + output->GetName(), definition);
    instance->SetCeName(definition->GetName());
    ConnectPin(instance, ram->GetNameDout(0), false, output);
    ConnectPin(instance, ram->GetNameAddr(0), true, address);
    const Vyk_SourceInfo::Pointer src = address->GetSourceInfo();
    // The port was created with a write side, so its enable and data pins are tied to constants
    // instead of being left open.
    ConnectPin(instance, ram->GetNameWe(0), true, Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, block));
    // The constant has one 0 for each data bit, matching the width of the data input.
    const Vyk_HdlConst zeros(std::string(static_cast<size_t>(m_dataWidth), '0'), Vyk_HdlType::BitVector(m_dataWidth));
    ConnectPin(instance, ram->GetNameDin(0), true, Op::Const::Create(zeros, src, block));
    return instance;
}

// Normally one summary goes out, with a shape such as 16x8 taken after all cuts. Debug mode prints
// the macro's description and its table instead, provided the expansion really is a RAM macro.
void Vyk_ROMExpander::Report(Vyk_Inst* instance, const Vyk_Edge_Ptr& output) const {
    const std::string blockName = instance->GetBlock()->GetName();
    auto* ram = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(instance->GetDefinition()));
    if (!m_debug || !ram) {
        const std::string shape = std::to_string(m_entryCount) + "x" + std::to_string(m_dataWidth);
        ReportRom(REPORT_FOUND_ROM, blockName, shape, output->GetName());
        return;
    }
    RomMessage(__LINE__).Status("    Found %s <%s> for signal <%s>.\n", ram->GetNewDescription(true).c_str(),
                                instance->GetName().c_str(), output->GetName().c_str());
    Vyk_RAMUtil table;
    table.PrintRamTable(instance, ram);
}

// --- Style and reports ------------------------------------------------------

std::string Vyk_ROMExpander::GoverningStyle(const Vyk_Edge* output) {
    const bool rom = Vyk_Prop::ROM_STYLE.IsSet(output);
    const bool ram = Vyk_Prop::RAM_STYLE.IsSet(output);
    const Vyk_PropertyDecl* governing = rom ? &Vyk_Prop::ROM_STYLE : &Vyk_Prop::RAM_STYLE;
    // An auto on rom_style gives way to a firm ram_style: auto with block yields block. With
    // distributed on rom_style and block on ram_style, distributed stays.
    if (rom && Vyk_Prop::ROM_STYLE.Choice(output) == "auto" && ram && Vyk_Prop::RAM_STYLE.Choice(output) != "auto")
        governing = &Vyk_Prop::RAM_STYLE;
    std::string style;
    // The text stays empty when the governing property gives no text value, and ApplyRomStyle then
    // adds nothing.
    governing->TextValue(output, &style);
    return style;
}

// A request made through rom_style ends up as ram_style, because the instance is a RAM macro. The
// pipe_ forms are split into a plain style and a separate pipelining property. Values not listed
// here leave the instance unchanged.
void Vyk_ROMExpander::ApplyRomStyle(Vyk_Node* instance, const std::string& value) {
    if (StrEqualNoCase(value, "auto") || StrEqualNoCase(value, "block") || StrEqualNoCase(value, "distributed")) {
        instance->AddPropertyString(Vyk_Prop::RAM_STYLE, value);
    } else if (StrEqualNoCase(value, "pipe_distributed") || StrEqualNoCase(value, "pipe_block")) {
        instance->AddPropertyString(Vyk_Prop::RAM_STYLE, StrEqualNoCase(value, "pipe_block") ? "block" : "distributed");
        instance->AddPropertyString(Vyk_Prop::RAM_PIPELINED, "yes");
    } else if (StrEqualNoCase(value, "block_power1") || StrEqualNoCase(value, "block_power2")) {
        // The placement is left open as auto, and the power mode is added only when the device
        // data can be read and flags one of the two technologies tested.
        instance->AddPropertyString(Vyk_Prop::RAM_STYLE, "auto");
        const PM_DEVKEY* device = Vyk_Env::GetDevKey("vyk2.acd");
        if (device && (device->GetInt32ByKey("IS_TALVENA_TECH") != 0 || device->GetInt32ByKey("IS_SOLAMO4_TECH") != 0))
            instance->AddPropertyString("ram_power",
                                        StrEqualNoCase(value, "block_power1") ? "block_power1" : "block_power2");
    }
}

void Vyk_ROMExpander::ReportRom(ReportKind kind, const std::string& blockName, const std::string& text1,
                                const std::string& text2) {
    // Both templates take two texts in the same order: first the size, then the signal. For the
    // advice the size is a number of flip-flops, for a found memory a shape such as 16x8.
    static const char* const kAdvice =
        "HDL ADVISOR - %s flip-flops were inferred for signal <%s>. You may be trying to describe a RAM in a way "
        "that is incompatible with block and distributed RAM resources available on Cavrin devices, or with a "
        "specific template that is not supported. Please review the Cavrin resources documentation and the VYK "
        "user manual for coding guidelines. Taking advantage of RAM resources will lead to improved device usage "
        "and reduced synthesis time.\n";
    static const char* const kFound = "Found %s-bit Read Only RAM for signal <%s>\n";
    // Without a block being reported (a rule run on its own) there is no
    // one to tell.
    Vyk_MacroPrint* collector = Vyk_MacroPrint::GetInstance();
    if (!collector) return;
    // The kind chooses the template and the severity together, so the two stay matched.
    const bool advice = kind == REPORT_FLIPFLOP_ADVICE;
    collector->Add(new Vyk_RamMsgPrintObj(blockName, advice ? kAdvice : kFound, text1, text2, "",
                                          advice ? Vyk_RamMsgPrintObj::SEV_INFO : Vyk_RamMsgPrintObj::SEV_TABLE_ALT));
}
