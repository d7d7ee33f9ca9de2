// The record through which the RAM utility sees one memory element: its
// controls folded back through buffers and inverters into polarity codes,
// its data, and its address with any constant part split off.
#ifndef VYK_MEMORY_RAM_VYKRAMUTIL_RAMPORT_H
#define VYK_MEMORY_RAM_VYKRAMUTIL_RAMPORT_H

#include "macro/vykmacrobas.h"
#include "netlist/vykedge.h"

#include <string>

class Vyk_Node;

class Vyk_RamPort {
public:
    // Polarity codes of the RAM macro, those of every macro's control pins:
    // rising edge / active high, falling edge / active low, no control.
    using Polarity = Vyk_MacroBas::Polarity;
    static constexpr Polarity POL_NONE = Vyk_MacroBas::POL_NONE;
    static constexpr Polarity POL_HIGH = Vyk_MacroBas::POL_HIGH;
    static constexpr Polarity POL_LOW = Vyk_MacroBas::POL_LOW;
    // Bits of the flag word.
    enum Flag { PortAssigned = 1, PortActive = 2 };

    // Builds the record of a ClockedMemoryWrite (isWrite) or a MemoryRead.
    // Any other element, or a read whose output is not connected, is fatal:
    // the message names the block and the element, and the session ends
    // with code 2.
    Vyk_RamPort(Vyk_Node* element, bool isWrite);
    Vyk_RamPort(const Vyk_RamPort&) = delete;
    Vyk_RamPort& operator=(const Vyk_RamPort&) = delete;

    // Splits the address into its constant low part and the rest (see
    // constAddress and varAddress).
    void ReadConstantAddress();
    std::string GetConstAddress() const { return constAddress; }
    bool HasConstAddress() const { return !constAddress.empty(); }

    bool TestFlags(int mask) const { return (flags & mask) != 0; }
    void SetFlags(int mask) { flags |= mask; }
    void ClearFlags(int mask) { flags &= ~mask; }
    // Served by another port, or absorbed into one: loops skip it.
    bool IsDone() const { return TestFlags(PortAssigned) || !TestFlags(PortActive); }

    // The conditions under which a write writes, as the rules that join
    // writes and the lane grouping compare them.
    struct Conditions {
        Vyk_Edge_Ptr enable;
        Polarity enablePolarity = POL_NONE;
        Vyk_Edge_Ptr writeEnable;
        Polarity writeEnablePolarity = POL_NONE;
    };
    // The record keeps "sel ? '1' : '0'" split as it stands: RAM enable sel
    // before a write enable '1'. A write enable that always writes adds no
    // condition, so such a write writes whenever sel is on, as one under the
    // write enable sel alone would: its conditions are that write enable and
    // no RAM enable. Any other record's conditions are its own enables.
    Conditions GetConditions() const;
    // Writes the conditions back as the record's enables (a rule that
    // rewrote the element's enable pin to match them).
    void SetConditions(const Conditions& conditions);

    Vyk_Node* node = nullptr;
    Vyk_Edge_Ptr clock;
    Polarity clockPolarity = POL_NONE;
    Vyk_Edge_Ptr writeEnable;
    Polarity writeEnablePolarity = POL_NONE;
    // The RAM enable split off a write enable built as "sel ? we : '0'".
    Vyk_Edge_Ptr enable;
    Polarity enablePolarity = POL_NONE;
    // Data input of a write, data output of a read.
    Vyk_Edge_Ptr data;
    Vyk_Edge_Ptr address;
    // Constant low address bits as '0'/'1' text (the whole address when it
    // is a constant), or empty.
    std::string constAddress;
    // The address without its constant part; null for a constant address.
    Vyk_Edge_Ptr varAddress;
    int dataWidth = 0;
    int addressWidth = 0;
    // The memory elements the record stands for: more than one once ports
    // that differ only in a constant low address part were grouped (the
    // node is then the first of them).
    int groupSize = 1;
    // Bits of the write enable: one per lane of a byte-write group, else 1.
    int writeEnableWidth = 1;
    bool isWrite = false;
    int flags = PortActive;

    // The refusal an asynchronous write gets, as an error that does not end
    // the session: the memory stays as it is (a memory whose clocked writes
    // sit beside it cannot be built of storage elements either).
    static void ReportAsynchronousWrite(const Vyk_Node* write);

private:
    void ReadWriteElement();
    void ReadReadElement();
    void SplitEnableFromWriteEnable();
    [[noreturn]] void FailConversion(const char* reason, const std::string& reviewHint) const;
};

// Follows a signal back through Buffer and Not operators that drive it
// alone; the polarity toggles (11 <-> 12, anything else becomes 11) at every
// Not. A ring of inverters stops where it closes.
Vyk_Edge_Ptr TraceThroughInverters(const Vyk_Edge_Ptr& edge, Vyk_Polarity& polarity);

// Follows a signal back through Buffer and Conv_Buffer operators that
// drive it alone and keep its width: they carry the bits unchanged, and an
// address is an unsigned number whatever its type. A ring stops where it
// closes.
Vyk_Edge_Ptr TraceThroughConversions(const Vyk_Edge_Ptr& edge);

// True when a Const of the single bit '0' drives the signal.
bool IsConstantZero(const Vyk_Edge_Ptr& edge);

// True when a Const of the single bit '1' drives the signal.
bool IsConstantOne(const Vyk_Edge_Ptr& edge);

// Whether two address signals carry the same bits in the same order: the
// same signal, or one reached from the other through buffers and
// conversions that keep the width, or slices of the same bits of one bus.
// A flattened design reads one address through a conversion per reader.
bool ReadsSameBits(const Vyk_Edge_Ptr& first, const Vyk_Edge_Ptr& second);

#endif  // VYK_MEMORY_RAM_VYKRAMUTIL_RAMPORT_H
