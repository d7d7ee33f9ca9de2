// The conversion of one hierarchical block into a block of one-bit signals.
#ifndef VYK_BUSTOBIT_VYKBLOCKCONVERTER_H
#define VYK_BUSTOBIT_VYKBLOCKCONVERTER_H

#include "bustobit/vyknodeconverter.h"
#include "bustobit/vykreleasedbits.h"
#include "netlist/vykhdltype.h"

#include "netlist/vykedge.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Vyk_BusInfo;
class Vyk_Edge;
class Vyk_Graph;
class Vyk_HierBlock;
class Vyk_NodeConverterSelector;

// Makes the new block and its bit ports, walks the source block from its
// inputs along its signals converting every node it reaches, joins the bit
// ports of each driver with those of each reader by bit signals named after
// the bus, then empties the source block and cleans the new one.
class Vyk_HierBlockConverter : public Vyk_NodeConverter {
public:
    Vyk_HierBlockConverter(Vyk_NodeConverterSelector* selector, Vyk_Graph* destination)
        : m_selector(selector), m_destination(destination), m_copies(destination) {}
    void Convert(Vyk_Node* source) override;
    Port::StringBase<char> GetTypeName() const override { return Port::StringBase<char>("Hierblock"); }

    // The name of the bus a signal's bits are named after: the name without
    // a trailing "<left:right>" range.
    static std::string BaseNameOf(const std::string& name);

private:
    typedef std::deque<Vyk_Port*> PortQueue;

    Vyk_HierBlock* CreateBlock(Vyk_HierBlock* source);
    void Enqueue(PortQueue& queue, Vyk_Port* port);
    void EnqueueOutputs(PortQueue& queue, Vyk_Node* node);
    // The bit lists of a port, converting its node first when it has none.
    const Vyk_BitPortList* BitsOf(Vyk_Port* port);
    void PropagateEdges(PortQueue& queue);
    void PropagateUnread(Vyk_Port* port, Vyk_Edge* edge, const Vyk_BitPortList& bits, PortQueue& queue);
    // The bit signals of one bus signal between one driver and one reader
    // (readers true) or another driver.
    void ConvertEdgeBits(const Vyk_BitPortList& sources, const Vyk_BitPortList& destinations, Vyk_Edge* bus,
                         bool create, bool readers);
    Vyk_Edge* ExistingBitSignal(Vyk_Edge* bus, size_t position) const;
    // Every reader of a bus bit that nothing drives reads one bit signal,
    // as every reader of the bus reads one value: the bit signal of the
    // reader port first given one. Signals that nothing drives at all are
    // met here, after the walk from the drivers.
    void ShareUndrivenBits();
    void NoteReaderBit(Vyk_Edge* bus, size_t position, Vyk_Port* reader);
    Vyk_Edge* ReaderBitSignal(Vyk_Edge* bus, size_t position) const;
    // A new bit signal; one whose name was taken is remembered, to take it
    // back when the conversion leaves it free.
    Vyk_Edge* CreateBitSignal(const std::string& bitName);
    // A kept bus keeps every bit: a bit that no driver gives a signal (a
    // released constant bit, an undriven one) gets a kept signal of its
    // name that nothing drives.
    void KeepReleasedBits();
    void KeepReleasedBits(Vyk_Edge* bus);
    static void ClearSourceBlock(Vyk_HierBlock* source);
    void RestoreBitNames();

    Vyk_NodeConverterSelector* m_selector;
    Vyk_Graph* m_destination;
    Vyk_HierBlock* m_source = nullptr;
    Vyk_HierBlock* m_block = nullptr;
    std::vector<std::pair<Vyk_Edge_Ptr, std::string>> m_renamedBits;
    // Per bus bit of the block at hand, a reader port on its bit signal.
    std::map<std::pair<const Vyk_Edge*, size_t>, Vyk_Port*> m_readerBits;
    Vyk_ReleasedBitCopies m_copies;
};

#endif
