/*
 * Shrinks a memory whose ports all address it behind the same leading constant, so that only the
 * part they can reach remains. Compact drives the steps: WindowOfPorts measures that part in bits,
 * DropAddressPrefix shortens the addresses, and ShrinkMemory changes the type, range property and
 * initial value before RebuildWrites makes the writes again. The window must be measured before
 * the prefixes are dropped, because it is computed from them. The checks in Compact come before
 * the first change to the netlist.
 */
#include "simplif/vykreduceaddresswidth.h"

#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmemorywrites.h"
#include "netlist/vykport.h"
#include "netlist/vykproperty.h"
#include "util/vykutil.h"

#include <algorithm>

using namespace Vyk_HdlOperator;

namespace {
// Reads the text with its first character as the most significant bit, so "101" gives 5. A
// character other than '1' counts as 0.
uint64_t UnsignedValue(const Vyk_Edge_Ptr& constant) {
    Vyk_HdlConst value;
    Base::ConstValueOf(constant.get(), value);
    uint64_t number = 0;
    for (char bit : value.GetText()) number = (number << 1) | (bit == '1' ? 1u : 0u);
    return number;
}

// The address after the prefix: the one input left, or the inputs left
// concatenated.
Vyk_Edge_Ptr AddressWithoutPrefix(const Aggregate& aggregate, const Vyk_SourceInfo::Pointer& src) {
    // Callers make sure that the concatenation has at least two inputs, so something is left after
    // the prefix is erased.
    std::vector<Vyk_Edge_Ptr> rest = aggregate.GetInputEdges();
    rest.erase(rest.begin());
    if (rest.size() == 1) return rest.front();
    long width = 0;
    bool isSigned = false;
    for (const Vyk_Edge_Ptr& part : rest) {
        width += Vyk_HdlType::WidthOf(part);
        // One signed part is enough to make the joined address signed.
        isSigned = isSigned || Base::TypeOf(part).GetSign() == Vyk_HdlType::SIGNED;
    }
    const Vyk_HdlType type =
        Vyk_HdlType::BitVector(width, isSigned ? Vyk_HdlType::SIGNED : Vyk_HdlType::UNSIGNED, Vyk_HdlType::ASCENDING);
    return Aggregate::Create(rest, type, src, true);
}

// A range as FULL_RANGE writes it: "[L:R]".
std::string BracketText(const Vyk_HdlRange& range) {
    return "[" + std::to_string(range.GetLeft()) + ":" + std::to_string(range.GetRight()) + "]";
}

}  // namespace

void Vyk_ReduceAddressWidth::Collect() {
    CollectPorts(SourcePorts());
    CollectPorts(ReaderPorts());
}

// Computes the bits of the memory that the ports reach. With prefix "10", three address bits after
// it and 8-bit data, a port covers 8 * 8 = 64 bits starting at 2 * 64 = 128. Each port has to
// arrive at the same window, and it must end within the memory. Without ports, first stays -1 and
// the answer is false.
bool Vyk_ReduceAddressWidth::WindowOfPorts(const Vyk_Edge_Ptr& prefix, long& first, long& count) const {
    first = count = -1;
    std::vector<Vyk_Port*> ports = SourcePorts();
    const std::vector<Vyk_Port*> readers = ReaderPorts();
    ports.insert(ports.end(), readers.begin(), readers.end());
    for (const Vyk_Port* port : ports) {
        // The memory's content moves: nothing but its own ports may see it.
        const auto* element = dynamic_cast<const MemoryElement*>(port->GetNode());
        if (!element || element->GetMemory() != GetMemory()) return false;
        // A write is made again on the smaller memory, pins and all: with a
        // pin open it could not be.
        if (element->GetOperatorKind() != KIND_MEMORYREAD && !element->ControlPinsConnected()) return false;
        const auto* aggregate = Vyk_SoleDriver<const Aggregate>(element->GetAddressInput().get());
        if (!aggregate || aggregate->GetNbInputs() < 2 || aggregate->GetInput(0) != prefix) return false;
        const long rest = Vyk_HdlType::WidthOf(element->GetAddressInput()) - Vyk_HdlType::WidthOf(prefix);
        // The bound keeps the shift below within the range of a long, even one of 32 bits.
        if (rest > 30) return false;
        const long size = (1L << rest) * element->GetDataWidth();
        const long start = static_cast<long>(UnsignedValue(prefix)) * size;
        // Ports of different data widths may still agree: two address bits over 16-bit data cover
        // the same 64 bits as three over 8-bit data.
        if ((first >= 0 && (start != first || size != count)) ||
            start + size > GetMemory()->GetHdlType().GetCardinalityStatic())
            return false;
        first = start;
        count = size;
    }
    return first >= 0;
}

void Vyk_ReduceAddressWidth::Compact() {
    if (!HasModelledShape() || GetPorts().size() != 1 || !GetPorts().begin()->first.addressPrefix) return;
    if (!GetMemory()->GetHdlInfo() || GetMemory()->GetHdlType().GetType() != Vyk_HdlType::ARRAY) return;
    const Vyk_Edge_Ptr prefix = GetPorts().begin()->first.addressPrefix;
    long first = 0, count = 0;
    if (!WindowOfPorts(prefix, first, count)) return;
    const long wordBits = GetShape().GetDataRange().GetLength();
    // The window must hold a whole number of the shape's words, and a power of two of them: 64
    // bits are 8 words of 8 bits, but no whole number of 24-bit words.
    if (count % wordBits != 0 || !IsPowerOfTwo(count / wordBits)) return;
    // From here on the addresses are relative to the window, so the memory has to be shrunk in the
    // same run.
    DropAddressPrefix(SourcePorts());
    DropAddressPrefix(ReaderPorts());
    ShrinkMemory(first, count);
}

void Vyk_ReduceAddressWidth::DropAddressPrefix(const std::vector<Vyk_Port*>& ports) {
    for (const Vyk_Port* port : ports) {
        auto* element = dynamic_cast<MemoryElement*>(port->GetNode());
        const Vyk_Edge_Ptr address = element ? element->GetAddressInput() : Vyk_Edge_Ptr();
        const auto* aggregate = Vyk_SoleDriver<const Aggregate>(address.get());
        if (!aggregate || aggregate->GetNbInputs() < 2) continue;
        const Vyk_Edge_Ptr shorter = AddressWithoutPrefix(*aggregate, element->GetSourceInfo());
        if (!shorter) continue;
        Vyk_Port* addressPort = element->GetAddressPort();
        // Only this port leaves the full address; other readers of that signal keep it. The port
        // takes the shorter type before the new signal is connected.
        address->DisconnectFromPort(addressPort);
        addressPort->SetHdlType(Base::TypeOf(shorter));
        shorter->ConnectToPort(addressPort);
    }
}

void Vyk_ReduceAddressWidth::ShrinkMemory(long first, long count) {
    const Vyk_HdlRange address = GetShape().GetAddressRange();
    const Vyk_HdlRange data = GetShape().GetDataRange();
    const long words = count / data.GetLength();
    // The words keep the low bound and direction they were declared with.
    const Vyk_HdlRange kept = address.WithLength(words);
    GetMemory()->AddPropertyString(
        "FULL_RANGE", GetShape().GetDimension() == 2 ? BracketText(kept) + BracketText(data) : BracketText(kept));

    const Vyk_HdlType old = GetMemory()->GetHdlType();
    const bool ofWords = old.GetNbDimensions() > 1;
    // An array of words counts its elements in words, a flat one in bits: a window of 64 bits with
    // 8-bit words gives 8 or 64 elements.
    const long elements = ofWords ? words : count;
    // The same lowest index and direction, fewer elements.
    const Vyk_HdlRange fewer = old.GetRange().WithLength(elements);
    const Vyk_HdlType shrunk =
        ofWords ? Vyk_HdlType(fewer, old.GetSign(), old.GetElementType()) : Vyk_HdlType(fewer, old.GetSign());
    Vyk_HdlInfo* info = GetMemory()->GetHdlInfo();
    if (!info) return;
    const bool hadDefault = info->HasDefaultValue();
    // The text is copied before SetType, since the window is cut out of the old initial value.
    const std::string initial = hadDefault ? info->GetDefaultValue().GetText() : std::string();
    info->SetType(shrunk);
    // The window's offset counts characters from the left of the text, so a window of 64 bits at
    // 128 keeps characters 128 to 191. A text that ends before the window does is dropped
    // altogether.
    if (hadDefault && initial.size() >= static_cast<size_t>(first + count))
        info->SetDefaultValue(
            Vyk_HdlConst(initial.substr(static_cast<size_t>(first), static_cast<size_t>(count)), shrunk));
    else info->ClearDefaultValue();
    for (Vyk_Port* port : ReaderPorts()) port->SetHdlType(shrunk);
    RebuildWrites();
}

void Vyk_ReduceAddressWidth::RebuildWrites() {
    // A write drives the memory with the type it was made with: each is made
    // again on the smaller memory, in the order the writes had.
    std::vector<ClockedMemoryWrite*> writes;
    // The writes are gathered before the loop because the loop changes the memory's drivers.
    for (MemoryElement* element : Vyk_MemoryWrites::InOrder(*GetMemory()))
        if (auto* write = dynamic_cast<ClockedMemoryWrite*>(element)) writes.push_back(write);
    const Vyk_Edge_Ptr memory(GetMemory());
    for (ClockedMemoryWrite* write : writes) {
        // The old write gives up the memory before its successor is made, so the two never drive
        // it together.
        GetMemory()->DisconnectFromPort(write->GetOutputPort());
        if (!ClockedMemoryWrite::Create(write->GetAddressInput(), write->GetEnableInput(), write->GetDataInput(),
                                        write->GetClockInput(), memory, write->GetSourceInfo()))
            continue;
        // The new write is found as the memory's last driver, so nothing else may be connected to
        // the memory between Create and this lookup.
        auto* made =
            dynamic_cast<ClockedMemoryWrite*>(GetMemory()->GetSrcPort(GetMemory()->GetNbSrcPorts() - 1)->GetNode());
        // Create is not given these three values, so they are carried over by hand to keep the
        // write's place among the others.
        made->SetProcessId(write->GetProcessId());
        made->SetStatementOrder(write->GetStatementOrder());
        made->SetGroupId(write->GetGroupId());
    }
}
