// Port-level operations of the RAM utility: they work on the port records
// alone.
#include "memory/ram/vykramutil.h"

#include "memory/ram/vykramutil_ramport.h"

#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"

namespace {

// A reset or set input that carries a signal no constant drives.
bool HasAsyncControlInUse(const Vyk_HdlOperator::Dffrs* reg) {
    const Vyk_Edge_Ptr reset = reg->GetReset();
    const Vyk_Edge_Ptr set = reg->GetSet();
    return (reset && !Vyk_SoleDriver<Vyk_HdlOperator::Const>(reset)) ||
           (set && !Vyk_SoleDriver<Vyk_HdlOperator::Const>(set));
}

Vyk_Node* FirstReader(const Vyk_Edge* edge) {
    Vyk_Port* reader = edge && edge->GetNbDstPorts() > 0 ? edge->GetDstPort(0) : nullptr;
    return reader ? reader->GetNode() : nullptr;
}

// A register on the read data within four steps along first readers; null
// when the walk leaves the block.
const Vyk_HdlOperator::Dffrs* FindDataRegister(const Vyk_Edge* data, const Vyk_HierBlock* block) {
    Vyk_Node* node = FirstReader(data);
    for (int step = 0; node && step < 4; ++step) {
        if (auto* reg = dynamic_cast<const Vyk_HdlOperator::Dffrs*>(node)) return reg;
        if (node == block) return nullptr;
        Vyk_Port* output = node->GetNbOutPorts() > 0 ? node->GetOutPort(0) : nullptr;
        node = output ? FirstReader(output->GetEdge()) : nullptr;
    }
    return dynamic_cast<const Vyk_HdlOperator::Dffrs*>(node);
}

// Whether the read can share the write's RAM port: the same address signal,
// a clock and an enable that agree where both have one.
bool ReadSharesWritePort(const Vyk_RamPort& read, const Vyk_RamPort& write) {
    if (!ReadsSameBits(read.address, write.address)) return false;
    if (read.clock && (read.clock.get() != write.clock.get() || read.clockPolarity != write.clockPolarity))
        return false;
    if (!read.enable || !write.enable) return true;
    return read.enable.get() == write.enable.get() && read.enablePolarity == write.enablePolarity;
}

}  // namespace

Vyk_Edge_Ptr Vyk_RAMUtil::GetPortSignal(const Vyk_RamPort& port, const std::string& pinName) {
    if (auto* write = dynamic_cast<Vyk_HdlOperator::ClockedMemoryWrite*>(port.node)) {
        if (pinName == "clk") return write->GetClockInput();
        if (pinName == "enab") return write->GetWriteEnableInput();
        if (pinName == "addr") return write->GetAddressInput();
        if (pinName == "di") return write->GetDataInput();
        return Vyk_Edge_Ptr();
    }
    if (auto* read = dynamic_cast<Vyk_HdlOperator::MemoryRead*>(port.node)) {
        if (pinName == "addr") return read->GetAddressInput();
        if (pinName == "do") return read->GetDataOutput();
    }
    return Vyk_Edge_Ptr();
}

void Vyk_RAMUtil::UpdatePortWidths(PortList::iterator first, PortList::iterator last) {
    for (PortList::iterator it = first; it != last; ++it) {
        Vyk_RamPort* port = *it;
        if (!port) continue;
        // Declared widths, as the port first read them (0 without a type).
        port->addressWidth = port->address ? static_cast<int>(port->address->GetHdlType().GetCardinalityStatic()) : 0;
        port->dataWidth = port->data ? static_cast<int>(port->data->GetHdlType().GetCardinalityStatic()) : 0;
    }
}

int Vyk_RAMUtil::CountPorts() {
    m_writePortCount = 0;
    for (Vyk_RamPort* write : m_writePorts) {
        if (!write || write->IsDone()) continue;
        for (Vyk_RamPort* read : m_readPorts) {
            if (read && !read->IsDone() && ReadSharesWritePort(*read, *write)) {
                read->SetFlags(Vyk_RamPort::PortAssigned);
                break;
            }
        }
        ++m_writePortCount;
    }
    int readCount = 0;
    for (Vyk_RamPort* read : m_readPorts) {
        if (!read) continue;
        if (read->IsDone()) {
            read->ClearFlags(Vyk_RamPort::PortAssigned);
        } else {
            ++readCount;
        }
    }
    return m_writePortCount + readCount;
}

// A read wider than the memory's word is not re-wired to a word-wide read
// behind the slice that narrows it: an address designates a word of the
// read's own width, so a word-wide read at the same address would read
// other bits. The mismatch is recorded instead, and the memory is built
// from its elements as they are.
bool Vyk_RAMUtil::CheckPortWidths(int addressWidth, int dataWidth) {
    for (const Vyk_RamPort* write : m_writePorts) {
        if (!write || write->IsDone()) continue;
        if (write->dataWidth != dataWidth || write->addressWidth != addressWidth) return false;
    }
    for (const Vyk_RamPort* read : m_readPorts) {
        if (!read) continue;
        if (read->dataWidth != dataWidth || read->addressWidth != addressWidth) m_widthMismatch = true;
    }
    return true;
}

bool Vyk_RAMUtil::HasAsyncControlledReadRegisters(const Vyk_RamPort& readPort) const {
    auto* addressRegister = Vyk_SoleDriver<const Vyk_HdlOperator::Dffrs>(readPort.address);
    if (!addressRegister || !HasAsyncControlInUse(addressRegister)) return false;
    const Vyk_HierBlock* block = readPort.node ? readPort.node->GetBlock() : nullptr;
    const Vyk_HdlOperator::Dffrs* dataRegister = FindDataRegister(readPort.data.get(), block);
    return dataRegister && HasAsyncControlInUse(dataRegister);
}
