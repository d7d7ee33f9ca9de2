// Port pairing and the construction of one RAM macro, or of flip-flops,
// from the port records of a memory.
#include "memory/ram/vykramutil.h"
#include "netlist/vykproperties.h"
#include "util/vykrunvalue.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "macro/vykmemory.h"
#include "macro/vykmemorybuilder.h"
#include "memory/ram/vykramutil_ramport.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"
#include "util/vykdevice.h"
#include "utility/macrogen/vykregisterutil.h"

#include <string>
#include <vector>

namespace Op = Vyk_HdlOperator;

namespace {

// Splits the port records of a memory over one or more RAM macros, or has the memory built of
// flip-flops instead. Pairing puts a read on a write's port where address, clock and enable allow
// it and gives the other reads ports of their own; a macro that is full ends the round, and the
// next round goes on with the reads not yet marked. The same pairing serves as a dry run, which
// tells whether the memory can be built, and as the real one, which fills a macro. The
// PortAssigned marks on the records are the state the rounds share, and the list of pairs carries
// the result to the wiring of the instance.
const char* const kSource = "memory/ram/vykramutil_pairing";
const unsigned kNoInstanceReadsFlag = 1u << 27;

Port::Message PairingMessage(int line) { return Port::Message("Vyk", kSource, line, ""); }

bool ReadMatchesWrite(const Vyk_RamPort& read, const Vyk_RamPort& write) {
    if (!ReadsSameBits(read.address, write.address)) return false;
    // An unclocked read goes with a write on any clock; a clocked one needs the same clock and the
    // same edge.
    if (read.clock && (read.clock != write.clock || read.clockPolarity != write.clockPolarity)) return false;
    // Enables are compared only when both sides have one, so a read without an enable can share
    // the port of a write that has one.
    if (!read.enable || !write.enable) return true;
    return read.enable == write.enable && read.enablePolarity == write.enablePolarity;
}

bool IsRomSignal(const Vyk_Edge* memory) {
    // A memory nothing drives is a ROM, and so is one whose only driver is a constant, as its
    // contents cannot change.
    if (memory->GetNbSrcPorts() == 0) return true;
    const Vyk_Node* driver = Vyk_SoleDriver(memory);
    return driver && driver->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR &&
           static_cast<const Op::Base*>(driver)->GetOperatorKind() == Op::KIND_CONST;
}

// Missing signals and missing pins are passed over without a report, so callers can offer every
// optional control without testing it first.
void ConnectPin(Vyk_Inst* inst, const std::string& name, bool input, const Vyk_Edge_Ptr& signal) {
    if (!signal) return;
    Vyk_Port* pin = input ? inst->GetInPortByName(name) : inst->GetOutPortByName(name);
    if (pin) signal->ConnectToPort(pin);
}

// Numbers the registers the macro mode builds, across the blocks of a run.
Vyk_RunValue<int> g_registerNameCounter(Vyk_RunMoment::FLOW_RUN, 0);

}  // namespace

Vyk_RamPort* Vyk_RAMUtil::FindPartnerRead(const Vyk_RamPort& write) {
    for (Vyk_RamPort* read : m_readPorts) {
        if (!read->IsDone() && ReadMatchesWrite(*read, write)) return read;
    }
    return nullptr;
}

// Picks the ports of one macro. Reads are marked as they are taken, but writes are not, so every
// round counts all pending writes again and each macro gets its own copy of them. That keeps the
// macros' contents alike while the reads are spread over them. With a null macro only the marks
// and the status change. A false return has two meanings: status 0 says the ports cannot form a
// RAM, an untouched status says nothing was left to place.
bool Vyk_RAMUtil::PairPorts(int* status, PortPairList& pairs, Vyk_MacroRam* macro) {
    pairs.clear();
    int writes = 0;
    for (Vyk_RamPort* write : m_writePorts) {
        if (write->IsDone()) continue;
        if (!write->clock) return Fail(status);
        Vyk_RamPort* read = FindPartnerRead(*write);
        // Marked at once, so that neither the next write nor the loop over the remaining reads
        // takes this read again.
        if (read) read->SetFlags(Vyk_RamPort::PortAssigned);
        if (macro) {
            pairs.push_back(PortPair{read, write});
            AddMacroPort(*macro, true, read != nullptr, *write, write->writeEnablePolarity);
        }
        ++writes;
    }
    if (writes >= 3) {
        IssueMessage(MSG_TOO_MANY_WRITE_PORTS, "", "");
        return Fail(status);
    }
    // Two writes are refused when the memory has a constant address or a suffixed one.
    if (writes == 2 && (m_maxConstAddress >= 0 || m_suffixedAddress)) return Fail(status);
    int reads = 0;
    for (Vyk_RamPort* read : m_readPorts) {
        if (read->IsDone()) continue;
        ++reads;
        read->SetFlags(Vyk_RamPort::PortAssigned);
        const int total = writes + reads;
        if (total > 4) return Fail(status);
        if (macro) {
            pairs.push_back(PortPair{read, nullptr});
            // With no writes at all, the first read port still gets a write side, which
            // ConnectRomWriteSide later ties to constants.
            const bool romWriteSide = writes == 0 && reads == 1;
            const Vyk_Polarity writeEnablePolarity = romWriteSide ? Vyk_MacroBas::POL_HIGH : Vyk_MacroBas::POL_NONE;
            AddMacroPort(*macro, romWriteSide, true, *read, writeEnablePolarity);
        }
        if (writes >= 2 && HasAsyncControlledReadRegisters(*read)) return Fail(status);
        // The macro is full at two ports, or at four with m_multiPortLutRam. One write and three
        // reads that cannot share its port therefore take three rounds in the first case, each
        // with the write and one read, and a single round in the second.
        if ((!m_multiPortLutRam && total == 2) || (m_multiPortLutRam && total == 4)) return true;
    }
    return writes + reads != 0;
}

bool Vyk_RAMUtil::Fail(int* status) {
    if (status) *status = 0;
    return false;
}

// Dry run of the pairing: rounds are repeated until the reads are used up or one fails. It ends
// because a round that succeeds with reads pending marks at least one of them. The marks stay on
// the reads, so they have to be cleared before the same ports are paired for a macro.
bool Vyk_RAMUtil::AssignPorts() {
    int status = 1;
    if (m_writePorts.empty() && m_readPorts.empty()) return true;
    PortPairList scratch;
    while (PairPorts(&status, scratch, nullptr)) {
        // Without this stop a memory with no reads would loop for ever, since its writes are never
        // marked and each round would succeed.
        if (m_readPorts.empty() || AllReadsDone()) break;
    }
    return status != 0;
}

bool Vyk_RAMUtil::AllReadsDone() const {
    for (const Vyk_RamPort* read : m_readPorts) {
        if (!read->IsDone()) return false;
    }
    return true;
}

void Vyk_RAMUtil::AddMacroPort(Vyk_MacroRam& macro, bool hasWrite, bool hasRead, const Vyk_RamPort& port,
                               Vyk_Polarity writeEnablePolarity) const {
    const Vyk_Polarity none = Vyk_RamPort::POL_NONE;
    // The write enable's polarity belongs in the first slot, from which the summary table reads it
    // back.
    const std::vector<Vyk_Polarity> polarities{writeEnablePolarity, none, none, none};
    const int index = macro.AddPort(hasWrite, hasRead, Vyk_MacroRamPort::MODE_WRITE_FIRST, m_depth, port.dataWidth,
                                    port.addressWidth, port.clockPolarity, port.enablePolarity, polarities, none, none,
                                    /*reserved0=*/0, /*outRstValue=*/"",
                                    /*outInitValue=*/"", /*reserved1=*/0, /*reservedText0=*/"", /*reservedText1=*/"");
    // The test on port.isWrite keeps out the first port of a ROM, which has a write side but is
    // described by a read record.
    if (hasWrite && port.isWrite && port.writeEnableWidth > 1) macro.SetWriteEnableWidth(index, port.writeEnableWidth);
}

// Builds one RAM macro of the ports the pairing picks and keeps its
// instance among the macros built; false when the ports cannot form a RAM,
// and the definition made for it goes again.
bool Vyk_RAMUtil::GenerateMacroRam(Vyk_Node* node) {
    (void)node;
    if (m_debugLevel >= 1) PairingMessage(__LINE__).Status("    Generating macro RAM ....\n");
    Vyk_Graph* graph = m_block->GetGraph();
    Vyk_Macro* definition = graph->CreateBlockMacro(Vyk_MacroRam::GetNewName());
    Vyk_MacroRam* macro = new Vyk_MacroRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, GetRamTypeCode(m_memoryEdge),
                                           m_initWords, definition, m_memoryEdge);
    Vyk_MacroBridge::SetExpansion(definition, macro);
    int status = 1;
    PortPairList pairs;
    // The pairing adds the ports to the macro as it goes, so macro and definition have to exist
    // before it is known whether they are wanted.
    if (!PairPorts(&status, pairs, macro)) {
        graph->RemoveMacro(definition);
        return false;
    }
    // Set only now because the words are cut to the macro's own width, and its ports have just
    // been added.
    macro->SetInitWords(InitialWordsOfWidth(macro->GetWidth()));
    macro->SetLoc(GetLocProperty());
    macro->SetRloc(GetRlocProperty());
    // The pins are needed before the wiring: ConnectMacroPorts looks them up by name, and a
    // missing one would be left open without notice.
    macro->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_Inst* inst = m_block->CreateBlockInst("Mram_" + m_memoryEdge->GetName(), definition);
    inst->SetCeName(definition->GetName());
    ConnectMacroPorts(inst, pairs);
    macro->UpdatePolarity(inst);
    // Nothing reads this memory, so a KEEP on its signal is dropped and the instance is flagged as
    // having no reads.
    if (m_readPorts.empty()) {
        if (Vyk_Prop::KEEP.IsSet(m_memoryEdge)) m_memoryEdge->RemoveProperty(Vyk_Prop::KEEP);
        inst->SetFlags(kNoInstanceReadsFlag);
    }
    ApplyInstanceProperties(inst);
    m_builtRams.push_back(inst);
    if (m_debugLevel >= 1) PairingMessage(__LINE__).Status("    End generating macro RAM ....\n");
    return true;
}

void Vyk_RAMUtil::ApplyInstanceProperties(Vyk_Inst* inst) {
    if (IsRomSignal(m_memoryEdge)) {
        inst->AddPropertyString(Vyk_Prop::ISROM, "yes");
        ApplyStyleProperty(inst, Vyk_Prop::ROM_STYLE);
    } else {
        ApplyStyleProperty(inst, Vyk_Prop::RAM_STYLE);
    }
    // The device data names the collision property, if the device has one. A value on the memory
    // signal wins over one already on the instance.
    const std::string collision = Vyk_Env::GetDevKey("vyk2.acd")->GetStringByKey("RDADDR_COLLISION_HWCONFIG");
    if (!collision.empty()) {
        const Vyk_Property* property = Vyk_PropertyDecl::NamedByDevice(m_memoryEdge, collision);
        if (!property) property = Vyk_PropertyDecl::NamedByDevice(inst, collision);
        if (property) inst->CopyProperty(property);
    }
    const Vyk_SourceInfo::Pointer src = m_memoryEdge->GetSourceInfo();
    if (src) {
        // Definition and instance each get a holder of their own, not one shared object.
        inst->GetDefinition()->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID);
        inst->AttachObj(new Vyk_SourceInfo::Pointer(src), Vyk_SourceInfo::OBJ_ID);
    }
}

// The "Found" report of a macro built; with debug_ram, at once with its
// summary table.
void Vyk_RAMUtil::ReportMacroRam(Vyk_Inst* inst) {
    Vyk_MacroRam* macro = dynamic_cast<Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(inst));
    if (!macro) return;
    const std::string description = macro->GetNewDescription(IsRomSignal(m_memoryEdge));
    // At the normal level a memory split over several macros is reported once, because
    // IssueMessage marks the signal. The debug path below bypasses that and prints every macro.
    if (m_debugLevel < 1) {
        IssueMessage(MSG_FOUND_RAM, description, inst->GetName());
        return;
    }
    PairingMessage(__LINE__).Status("    Found %s <%s> for signal <%s>.\n", description.c_str(),
                                    inst->GetName().c_str(), m_memoryEdge->GetName().c_str());
    PrintRamTable(inst, macro);
}

void Vyk_RAMUtil::ConnectMacroPorts(Vyk_Inst* inst, const PortPairList& pairs) {
    const Vyk_MacroRam* macro = dynamic_cast<const Vyk_MacroRam*>(Vyk_MacroBridge::GetExpansion(inst));
    if (!macro) return;
    // The position in the list is the port's index in the macro, because PairPorts appends a pair
    // and adds its port in the same step. Both orders have to stay the same.
    for (size_t at = 0; at < pairs.size(); ++at) {
        const int i = static_cast<int>(at);
        const Vyk_RamPort* read = pairs[at].read;
        const Vyk_RamPort* write = pairs[at].write;
        // On a shared port the read supplies address and output data, while clock and enable come
        // from the write below; the pairing has made sure that they agree.
        if (read) {
            ConnectPin(inst, macro->GetNameAddr(i), true, read->address);
            ConnectPin(inst, macro->GetNameDout(i), false, read->data);
        }
        if (read && !write) {
            ConnectPin(inst, macro->GetNameClk(i), true, read->clock);
            ConnectPin(inst, macro->GetNameEn(i), true, read->enable);
            if (i == 0 && IsRomSignal(m_memoryEdge)) ConnectRomWriteSide(inst, *macro, *read);
        }
        if (write) {
            ConnectPin(inst, macro->GetNameClk(i), true, write->clock);
            ConnectPin(inst, macro->GetNameEn(i), true, write->enable);
            ConnectPin(inst, macro->GetNameWe(i), true, write->writeEnable);
            ConnectPin(inst, macro->GetNameDin(i), true, write->data);
        }
        if (write && !read) ConnectPin(inst, macro->GetNameAddr(i), true, write->address);
    }
}

// A ROM's first port keeps a write side that never writes.
void Vyk_RAMUtil::ConnectRomWriteSide(Vyk_Inst* inst, const Vyk_MacroRam& macro, const Vyk_RamPort& read) {
    const Vyk_SourceInfo::Pointer src = read.data ? read.data->GetSourceInfo() : Vyk_SourceInfo::Pointer();
    // The write enable is active high on this port, so a constant 0 keeps it off. The data input
    // gets zeros of the full word width, "00000000" for 8 bits.
    ConnectPin(inst, macro.GetNameWe(0), true, Op::Const::Create(Vyk_HdlConst("0", Vyk_HdlType::Bit()), src, m_block));
    const Vyk_HdlConst zeros(std::string(static_cast<size_t>(m_dataWidth), '0'), Vyk_HdlType::BitVector(m_dataWidth));
    ConnectPin(inst, macro.GetNameDin(0), true, Op::Const::Create(zeros, src, m_block));
}

// A memory the builder cannot make of registers stays as it is: the
// caller reports the conversion as failed.
bool Vyk_RAMUtil::GenerateFlipFlops() {
    // Without this property there is nothing to build here, which counts as success.
    if (!Vyk_Prop::GENERE_FFS.IsSet(m_memoryEdge)) return true;
    const bool refusedRom = m_writePorts.empty() && IsExtractDisabled(m_memoryEdge);
    Vyk_Memory memory(m_memoryEdge);
    Vyk_MemoryBuilderBus builder(memory);
    const Vyk_SourceInfo::Pointer src = m_memoryEdge->GetSourceInfo();
    // Nodes with a later id are the builder's, which is how MakeRegisterMacros tells its registers
    // from those the block already had.
    const uint64_t before = m_block->GetLastId();
    if (!builder.Generate(m_block, &src, m_memoryEdge->GetName())) return false;
    if (refusedRom) KeepReadsFromRomExtraction();
    if (!m_registerMode) MakeRegisterMacros(before);
    // The registers now serve every port, so all are marked and no later pairing takes them up.
    for (Vyk_RamPort* port : m_writePorts) port->SetFlags(Vyk_RamPort::PortAssigned);
    for (Vyk_RamPort* port : m_readPorts) port->SetFlags(Vyk_RamPort::PortAssigned);
    return true;
}

// The reads of a memory nothing writes are multiplexers of constant words
// now, which the ROM inference would take for a table: where the user
// refused a ROM for the memory, the refusal goes with them.
void Vyk_RAMUtil::KeepReadsFromRomExtraction() {
    for (const Vyk_RamPort* read : m_readPorts)
        if (read && read->data) read->data->AddPropertyString(Vyk_Prop::ROM_EXTRACT, "no");
}

// In register mode the register rules that run later make register macros
// of the builder's registers, with their controls. The macro mode runs
// after them: its registers become register macros here, so that none is
// left as a generic register and each is reported as every other is.
void Vyk_RAMUtil::MakeRegisterMacros(uint64_t before) {
    // The registers are gathered first and converted afterwards, so that the walk over the block's
    // nodes is finished before BuildRegisterMacro changes them.
    std::vector<Op::Dffrs*> registers;
    for (auto it = m_block->GetNodeItrAfter(before); it.More();)
        if (auto* reg = dynamic_cast<Op::Dffrs*>(it.GetAndIncrement())) registers.push_back(reg);
    for (Op::Dffrs* reg : registers)
        if (reg->GetOutput()) VykRegisterUtil::BuildRegisterMacro(reg, {}, "ramfffake%d", g_registerNameCounter);
}
