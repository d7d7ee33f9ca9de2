/*
 * Builds memory reads, memory writes, registers and latches as operators, and reports their
 * address and data widths. Each full Create follows one order: find the block common to its edges,
 * check the widths, and only then allocate the operator and pass it on with its named inputs. A
 * failed check therefore returns an empty edge before anything is allocated. Reads, registers and
 * latches give Build a result type, while writes give BuildOnto the memory edge instead. The port
 * names given at creation are the keys that later width queries look up.
 */
#include "netlist/vykhdloperator.h"

#include "netlist/vykhierblock.h"

#include <algorithm>

namespace Vyk_HdlOperator {

namespace {
bool IsAllZero(const Vyk_HdlConst& value) {
    const std::string& text = value.GetText();
    // all_of is true for an empty sequence, so empty text has to be ruled out first. "0000"
    // passes; one character other than '0' makes the answer false.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// The word a read gives by default: the element of an array of words, one
// bit of a flat vector.
Vyk_HdlType WordTypeOf(const Vyk_HdlType& memoryType) {
    // An "array(0 to 3)" of 8-bit vectors has two dimensions and gives the 8-bit element; a plain
    // "7 downto 0" has one and gives a bit.
    if (memoryType.GetNbDimensions() >= 2) return memoryType.GetElementType();
    return Vyk_HdlType::Bit();
}

// Reset and set act on every bit: as wide as the data, or one bit for all.
bool IsControlWidth(const Vyk_Edge_Ptr& control, long dataWidth) {
    const long width = Vyk_HdlType::WidthOf(control);
    // With 8-bit data, widths 1 and 8 pass and 4 fails.
    return width == 1 || width == dataWidth;
}
}  // namespace

// --- MemoryElement ---------------------------------------------------------------------

long MemoryElement::GetAddressSize() const {
    const Vyk_Edge_Ptr address = GetAddressInput();
    return address ? Vyk_HdlType::WidthOf(address) : 0;
}

std::string MemoryElement::DescribeParameters() const {
    return "process=" + std::to_string(m_processId) + " group=" + std::to_string(m_groupId) +
           " order=" + std::to_string(m_statementOrder);
}

// --- MemoryRead --------------------------------------------------------------------------

Vyk_Edge_Ptr MemoryRead::Create(const Vyk_Edge_Ptr& memory, const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable,
                                const Vyk_SourceInfo::Pointer& src, bool flag) {
    // The word type is derived from the memory before the other overload checks its edges, so a
    // null memory has to end here.
    if (!memory) return Vyk_Edge_Ptr();
    return Create(memory, address, enable, WordTypeOf(TypeOf(memory)), src, flag);
}

Vyk_Edge_Ptr MemoryRead::Create(const Vyk_Edge_Ptr& memory, const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable,
                                const Vyk_HdlType& dataType, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({memory, address, enable});
    // WidthOf gives 0 for a null edge and 1 for an untyped one, so a missing enable is refused and
    // an untyped one accepted.
    if (!block || Vyk_HdlType::WidthOf(enable) != 1) return Vyk_Edge_Ptr();
    const long width = dataType.GetCardinalityStatic();
    // The upper bound is the whole memory, not one word: for four words of 8 bits, read types of 1
    // to 32 bits pass.
    if (width < 1 || width > Vyk_HdlType::WidthOf(memory)) return Vyk_Edge_Ptr();
    return Build(
        block, new MemoryRead("op_MemoryRead"),
        {{"memory", memory, Vyk_HdlType()}, {"address", address, Vyk_HdlType()}, {"enable", enable, Vyk_HdlType()}},
        dataType, src, flag);
}

// The width comes from the output type, since the data of a read is its result; the writes look at
// their data port instead.
long MemoryRead::GetDataWidth() const { return GetOutputType().GetCardinalityStatic(); }

// --- MemoryWrite, ClockedMemoryWrite ------------------------------------------------------

namespace {
// The shape rule shared by both kinds of write. A null enable or null data has width 0 and fails
// it; data may span several words, up to all the bits of the memory.
bool IsWriteShape(const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& memory) {
    return Vyk_HdlType::WidthOf(enable) == 1 && Vyk_HdlType::WidthOf(data) >= 1 &&
           Vyk_HdlType::WidthOf(data) <= Vyk_HdlType::WidthOf(memory);
}
}  // namespace

Vyk_Edge_Ptr MemoryWrite::Create(const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable, const Vyk_Edge_Ptr& data,
                                 const Vyk_Edge_Ptr& memory, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({address, enable, data, memory});
    if (!block || !IsWriteShape(enable, data, memory)) return Vyk_Edge_Ptr();
    // The memory is passed apart from the named inputs, so the list holds only address, enable and
    // data.
    return BuildOnto(
        block, new MemoryWrite("op_MemoryWrite"),
        {{"address", address, Vyk_HdlType()}, {"enable", enable, Vyk_HdlType()}, {"data", data, Vyk_HdlType()}}, memory,
        src, flag);
}

long MemoryWrite::GetDataWidth() const {
    // The name must stay the one Create gives the input; without such a port the width is 0.
    const Vyk_Port* port = GetInPortByName("data");
    return port ? port->GetHdlType().GetCardinalityStatic() : 0;
}

Vyk_Edge_Ptr ClockedMemoryWrite::Create(const Vyk_Edge_Ptr& address, const Vyk_Edge_Ptr& enable,
                                        const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& clock, const Vyk_Edge_Ptr& memory,
                                        const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({address, enable, data, clock, memory});
    // The clock gets the same one-bit test as the enable, so a null clock is refused as well.
    if (!block || !IsWriteShape(enable, data, memory) || Vyk_HdlType::WidthOf(clock) != 1) return Vyk_Edge_Ptr();
    return BuildOnto(block, new ClockedMemoryWrite("op_ClockedMemoryWrite"),
                     {{"address", address, Vyk_HdlType()},
                      {"enable", enable, Vyk_HdlType()},
                      {"data", data, Vyk_HdlType()},
                      {"clock", clock, Vyk_HdlType()}},
                     memory, src, flag);
}

long ClockedMemoryWrite::GetDataWidth() const {
    const Vyk_Port* port = GetInPortByName("data");
    return port ? port->GetHdlType().GetCardinalityStatic() : 0;
}

// Tells the two halves of an enable apart by looking at what drives it. False means there is no
// enable input, and both results are then empty. True does not promise a split: an empty ramEnable
// says that writeEnable still holds the whole enable.
bool ClockedMemoryWrite::GetEnables(Vyk_Edge_Ptr& ramEnable, Vyk_Edge_Ptr& writeEnable, bool split) const {
    const Vyk_Edge_Ptr enable = GetEnableInput();
    // The unsplit answer is set first, so each path below that recognises no pattern can simply
    // fall through to the final return.
    ramEnable.Reset();
    writeEnable = enable;
    if (!enable) return false;
    if (!split) return true;
    Base* driver = Vyk_SoleDriver<Base>(enable.get());
    if (const auto* mux = dynamic_cast<const MuxCompact*>(driver)) {
        Vyk_HdlConst zero;
        // A two-input mux whose input 0 is constant zero is taken as its selector gating input 1.
        // The selector becomes the RAM enable and input 1 the write enable. If input 0 is not
        // constant, or holds a nonzero bit, the enable stays whole.
        if (mux->GetNbInputs() == 2 && mux->GetNbSelectors() == 1 && ConstValueOf(mux->GetMuxInput(0).get(), zero) &&
            IsAllZero(zero) && mux->GetMuxInput(1)) {
            ramEnable = mux->GetSelector(0);
            writeEnable = mux->GetMuxInput(1);
        }
    } else if (const auto* gate = dynamic_cast<const AndN*>(driver)) {
        // An AND does not care about the order of its inputs, but this split does: input 0 is
        // returned as the RAM enable and input 1 as the write enable. A gate with three inputs is
        // left whole.
        if (gate->GetNbInputs() == 2 && gate->GetInput(0) && gate->GetInput(1)) {
            ramEnable = gate->GetInput(0);
            writeEnable = gate->GetInput(1);
        }
    }
    return true;
}

// --- Registers and latches ---------------------------------------------------------------

Vyk_Edge_Ptr Dffrs::Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                           const Vyk_Edge_Ptr& clock, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({data, reset, set, clock});
    if (!block) return Vyk_Edge_Ptr();
    const long width = Vyk_HdlType::WidthOf(data);
    // Reset and set are checked separately, so 8-bit data may have a one-bit reset together with
    // an 8-bit set.
    if (!IsControlWidth(reset, width) || !IsControlWidth(set, width) || Vyk_HdlType::WidthOf(clock) != 1)
        return Vyk_Edge_Ptr();
    return Build(block, new Dffrs("op_Dffrs"),
                 {{"D", data, Vyk_HdlType()},
                  {"Reset", reset, Vyk_HdlType()},
                  {"Set", set, Vyk_HdlType()},
                  {"Clock", clock, Vyk_HdlType()}},
                 TypeOf(data), src, flag);
}

// Follows the same checks as Dffrs::Create, with a one-bit enable in the place of the clock; the
// result takes the type of the data.
Vyk_Edge_Ptr Latchrs::Create(const Vyk_Edge_Ptr& data, const Vyk_Edge_Ptr& reset, const Vyk_Edge_Ptr& set,
                             const Vyk_Edge_Ptr& enable, const Vyk_SourceInfo::Pointer& src, bool flag) {
    Vyk_HierBlock* block = CommonBlock({data, reset, set, enable});
    if (!block) return Vyk_Edge_Ptr();
    const long width = Vyk_HdlType::WidthOf(data);
    if (!IsControlWidth(reset, width) || !IsControlWidth(set, width) || Vyk_HdlType::WidthOf(enable) != 1)
        return Vyk_Edge_Ptr();
    return Build(block, new Latchrs("op_Latchrs"),
                 {{"D", data, Vyk_HdlType()},
                  {"Reset", reset, Vyk_HdlType()},
                  {"Set", set, Vyk_HdlType()},
                  {"Enable", enable, Vyk_HdlType()}},
                 TypeOf(data), src, flag);
}

}  // namespace Vyk_HdlOperator
