/*
 * Turns a block of bus signals into a block of one-bit signals in the destination graph. A queue
 * of driver ports carries the walk: each port's bit ports are paired by position with those of its
 * signal's readers, and the outputs of the readers' nodes are queued in turn. Nodes are converted
 * as the walk needs them, which can start a nested Convert, so per-block state is set aside and
 * put back. Undriven bits, kept buses, pass-through pairs, cleaning and names follow the walk in
 * that order.
 */
#include "bustobit/vykblockconverter.h"

#include "bustobit/vykbithandler.h"
#include "bustobit/vykbusindexiterator.h"
#include "bustobit/vykconverterselector.h"
#include "bustobit/vykdefconverters.h"
#include "core/vykcleaningvisitor.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykbusinfo.h"
#include "netlist/vykedgeutility.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykkeptsignal.h"

#include <memory>
#include <vector>

namespace {

// The port marks the walk sets on the source ports it queued.
const unsigned kQueuedMark = 1;

// Joins the bit signal to the port: connects it, or merges it with the
// signal the port has already. Answers the signal that survives.
Vyk_Edge* AttachBit(Vyk_Edge* bit, Vyk_Port* port) {
    if (!port) return bit;
    Vyk_Edge* current = port->GetSignal();
    if (current == bit) return bit;
    if (!current) {
        bit->ConnectToPort(port);
        return bit;
    }
    // The port's signal is merged into bit, so callers go on with the answer and not with a
    // pointer read from the port earlier.
    VykConnectEdgeToEdgeSafe(bit, current, true);
    return bit;
}

Vyk_HdlType BusTypeOf(const Vyk_Edge* edge) {
    const Vyk_HdlType type = edge->GetHdlType();
    return type.IsNull() ? Vyk_HdlType::Bit() : Vyk_BitLayoutOf(type);
}

// The record the bit signals of a bus share; none for a one-element bus.
std::unique_ptr<Vyk_BusInfo> NewBusInfo(const Vyk_HdlType& type, const std::string& base) {
    if (type.GetType() != Vyk_HdlType::ARRAY || type.GetArrayLeftStatic() == type.GetArrayRightStatic()) return nullptr;
    return std::unique_ptr<Vyk_BusInfo>(new Vyk_BusInfo(base, type.GetArrayLeftStatic(), type.GetArrayRightStatic()));
}

}  // namespace

// The tail counts as a range only if the last colon lies after the last left delimiter. With < as
// delimiter, data<7:0> has them at 4 and 6 and gives data; data<3> has no colon and comes back
// whole.
std::string Vyk_HierBlockConverter::BaseNameOf(const std::string& name) {
    const size_t left = name.rfind(Vyk_BusInfo::GetLeftDelim());
    const size_t colon = name.rfind(':');
    if (left == std::string::npos || colon == std::string::npos || left > colon) return name;
    return name.substr(0, left);
}

void Vyk_HierBlockConverter::Convert(Vyk_Node* source) {
    // A definition converted on demand from inside another block's walk
    // must give the outer walk its block back.
    struct Restore {
        Vyk_HierBlockConverter& self;
        Vyk_HierBlock* source;
        Vyk_HierBlock* block;
        std::vector<std::pair<Vyk_Edge_Ptr, std::string>> renamedBits;
        std::map<std::pair<const Vyk_Edge*, size_t>, Vyk_Port*> readerBits;
        // Forget needs the block of the conversion that is ending, so it runs before m_block is
        // set back; the other way round it would drop the outer walk's pairs.
        ~Restore() {
            // A conversion cut short leaves pairs no one will join.
            self.m_selector->GetBitHandlers().Forget(self.m_block);
            self.m_source = source;
            self.m_block = block;
            self.m_renamedBits.swap(renamedBits);
            self.m_readerBits.swap(readerBits);
        }
    } restore{*this, m_source, m_block, {}, {}};
    // The outer walk's records move into restore, which leaves both members empty for this block.
    restore.renamedBits.swap(m_renamedBits);
    restore.readerBits.swap(m_readerBits);
    auto* block = static_cast<Vyk_HierBlock*>(source);
    m_source = block;
    m_block = CreateBlock(block);
    Vyk_BitDefObj::Attach(block, m_block);
    CreateNodeBitPorts(block, m_block);
    // BitsOf and the second pass below pass over marked nodes, so a mark left standing would keep
    // a node from being converted.
    for (auto it = block->GetNodeItr(); it.More();)
        it.GetAndIncrement()->ClearFlags(Vyk_NodeConverterSelector::CONVERTED_MARK);

    PortQueue queue;
    for (auto it = block->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        if (port->GetDir() != Vyk_Port::DIR_OUT) Enqueue(queue, port);
    }
    PropagateEdges(queue);
    // What no path from an input reaches (constants, nodes without inputs).
    for (auto it = block->GetNodeItr(); it.More();) {
        Vyk_Node* node = it.GetAndIncrement();
        if (node->TestFlags(Vyk_NodeConverterSelector::CONVERTED_MARK)) continue;
        // Gates and sequential nodes are not converted here; BitsOf still converts one when a
        // walked signal touches its port.
        if (node->GetNodeType() == Vyk_Node::TYPE_GATE || node->GetNodeType() == Vyk_Node::TYPE_SEQ) continue;
        if (m_selector->ConvertNode(node)) EnqueueOutputs(queue, node);
    }
    PropagateEdges(queue);
    // Both steps build on the bit signals the walks made, and the second also looks up the reader
    // bits the first one notes, so their order matters. They read the source signals and must
    // precede the emptying of the block.
    ShareUndrivenBits();
    KeepReleasedBits();

    ClearSourceBlock(block);
    // The keys point to signals of the source block, which has just been emptied.
    m_readerBits.clear();
    FireNodeConverted(block, m_block);
    m_selector->GetBitHandlers().JoinPairs(m_block, &m_copies);
    Vyk_CleaningVisitor cleaner(Vyk_CleaningVisitor::FullCleaning());
    m_block->Accept(&cleaner);
    // Names come last, since joining and cleaning can remove the signals that held them.
    RestoreBitNames();
}

Vyk_HierBlock* Vyk_HierBlockConverter::CreateBlock(Vyk_HierBlock* source) {
    const bool top = source->GetGraph() && source->GetGraph()->GetTopNode() == source;
    Vyk_HierBlock* block =
        top ? m_destination->CreateBlockTop(source->GetName()) : m_destination->CreateBlockDef(source->GetName());
    Vyk_PropertyHelper::CopyProperties(block, source);
    Vyk_CopySourceProperties(block, source);
    return block;
}

// The mark lets a port into the queue only once, so a loop in the netlist cannot keep the walk
// going.
void Vyk_HierBlockConverter::Enqueue(PortQueue& queue, Vyk_Port* port) {
    if (port->HasMark(kQueuedMark)) return;
    port->SetMark(kQueuedMark);
    queue.push_back(port);
}

void Vyk_HierBlockConverter::EnqueueOutputs(PortQueue& queue, Vyk_Node* node) {
    // The block's own outputs are where the walk ends.
    if (node == m_source) return;
    for (auto it = node->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        if (port->GetDir() != Vyk_Port::DIR_IN) Enqueue(queue, port);
    }
}

// A node already marked as converted is not tried again, so the answer can be null and callers
// must then skip the port.
const Vyk_BitPortList* Vyk_HierBlockConverter::BitsOf(Vyk_Port* port) {
    if (!Vyk_BitPortObj::Get(port) && !port->GetNode()->TestFlags(Vyk_NodeConverterSelector::CONVERTED_MARK))
        m_selector->ConvertNode(port->GetNode());
    return Vyk_BitPortObj::Get(port);
}

void Vyk_HierBlockConverter::PropagateEdges(PortQueue& queue) {
    while (!queue.empty()) {
        Vyk_Port* port = queue.front();
        queue.pop_front();
        Vyk_Edge* edge = port->GetSignal();
        const Vyk_BitPortList* bits = edge ? BitsOf(port) : nullptr;
        if (!bits) continue;
        if (edge->GetNbDstPorts() == 0) {
            PropagateUnread(port, edge, *bits, queue);
            continue;
        }
        for (auto it = edge->GetDstPortItr(); it.More();) {
            Vyk_Port* reader = it.GetAndIncrement();
            if (const Vyk_BitPortList* readerBits = BitsOf(reader))
                ConvertEdgeBits(*bits, *readerBits, edge, false, true);
            EnqueueOutputs(queue, reader->GetNode());
        }
    }
}

// Serves a signal that no port reads. A lone driver gets signals for its bits; one of several is
// paired with the first other driver. With drivers A, B and C, A pairs with B, and B and C pair
// with A, as each comes off the queue.
void Vyk_HierBlockConverter::PropagateUnread(Vyk_Port* port, Vyk_Edge* edge, const Vyk_BitPortList& bits,
                                             PortQueue& queue) {
    if (edge->GetNbSrcPorts() <= 1) {
        // The bits of an unread signal still exist.
        ConvertEdgeBits(bits, Vyk_BitPortList(bits.size(), nullptr), edge, true, false);
        return;
    }
    for (Vyk_Port* other : edge->GetSrcPorts()) {
        if (other == port) continue;
        if (const Vyk_BitPortList* otherBits = BitsOf(other)) ConvertEdgeBits(bits, *otherBits, edge, false, false);
        EnqueueOutputs(queue, other->GetNode());
        return;
    }
}

// Reads the drivers' lists with Get and not BitsOf, so a lookup never converts a node. The first
// driver with a signal at this position decides.
Vyk_Edge* Vyk_HierBlockConverter::ExistingBitSignal(Vyk_Edge* bus, size_t position) const {
    for (Vyk_Port* driver : bus->GetSrcPorts()) {
        const Vyk_BitPortList* bits = Vyk_BitPortObj::Get(driver);
        if (bits && position < bits->size() && (*bits)[position] && (*bits)[position]->GetSignal())
            return (*bits)[position]->GetSignal();
    }
    return nullptr;
}

void Vyk_HierBlockConverter::ShareUndrivenBits() {
    for (auto it = m_source->GetEdgeItr(); it.More();) {
        Vyk_Edge* bus = it.GetAndIncrement();
        // Signals with drivers are left to the walk. For the others, the empty source list below
        // sends every reader bit down the undriven branch of ConvertEdgeBits.
        if (bus->GetNbSrcPorts() != 0) continue;
        for (auto reader = bus->GetDstPortItr(); reader.More();)
            if (const Vyk_BitPortList* readerBits = BitsOf(reader.GetAndIncrement()))
                ConvertEdgeBits(Vyk_BitPortList(), *readerBits, bus, false, true);
    }
}

void Vyk_HierBlockConverter::NoteReaderBit(Vyk_Edge* bus, size_t position, Vyk_Port* reader) {
    m_readerBits.emplace(std::make_pair(bus, position), reader);
}

// The map holds the reader port and not its signal, so the lookup gives the signal the port is on
// now, even after a merge.
Vyk_Edge* Vyk_HierBlockConverter::ReaderBitSignal(Vyk_Edge* bus, size_t position) const {
    const auto found = m_readerBits.find(std::make_pair(bus, position));
    return found == m_readerBits.end() ? nullptr : found->second->GetSignal();
}

// Here k is the position in both port lists, and the iterator gives the matching name: for
// data<7:0>, k = 0 is data<7> and k = 7 is data<0>. A list that is too short or holds a null means
// no port on that side.
void Vyk_HierBlockConverter::ConvertEdgeBits(const Vyk_BitPortList& sources, const Vyk_BitPortList& destinations,
                                             Vyk_Edge* bus, bool create, bool readers) {
    const Vyk_HdlType type = BusTypeOf(bus);
    const std::string base = BaseNameOf(bus->GetName());
    std::unique_ptr<Vyk_BusInfo> busInfo = NewBusInfo(type, base);
    bool busInfoTaken = false;
    // Kept by the property or by the flag alone: every bit stays.
    const bool keep = Vyk_IsKeptSignal(bus);
    // A one-bit bus such as en<0:0> names its bit en, without an index.
    const bool single = Vyk_BitCountOf(type) == 1;
    size_t k = 0;
    for (Vyk_BusIndexIterator it(type); it.IsValid(); it.Next(), ++k) {
        Vyk_Port* source = k < sources.size() ? sources[k] : nullptr;
        Vyk_Port* destination = k < destinations.size() ? destinations[k] : nullptr;
        const std::string bitName = single ? base : base + it.GetIndexSuffix().str();
        // A driver bit without a counterpart would be skipped below; on a kept bus it gets a
        // signal instead.
        if (keep && source && !destination && !source->GetSignal()) create = true;
        if (readers && !source && destination) {
            // Nothing drives this bit here (a released constant bit, a
            // signal without drivers): its readers still read one signal.
            Vyk_Edge* bit = destination->GetSignal();
            // The reader's own signal comes first, then the one noted for an earlier reader, then
            // one on a driver's bit port; a new signal is made only when all three are missing.
            if (!bit) bit = ReaderBitSignal(bus, k);
            if (!bit) bit = ExistingBitSignal(bus, k);
            if (!bit) {
                bit = CreateBitSignal(bitName);
                if (busInfo) bit->SetBusInfo(busInfo.get());
                busInfoTaken = busInfoTaken || busInfo;
            }
            bit = AttachBit(bit, destination);
            NoteReaderBit(bus, k, destination);
            FireEdgeConverted(bus, bit, static_cast<long>(k));
            continue;
        }
        if (!create && (!source || !destination)) continue;
        Vyk_Edge* bit = nullptr;
        if (!create) {
            Vyk_Edge* fromSource = source->GetSignal();
            Vyk_Edge* toDestination = destination->GetSignal();
            // The source's signal is passed as the survivor, so the destination's is merged into
            // it when both exist. When neither exists, bit stays null and the next step finds or
            // makes one.
            if (fromSource) bit = AttachBit(fromSource, destination);
            else if (toDestination) bit = AttachBit(toDestination, source);
        }
        if (!bit) {
            // A bit without a port on either side has nothing to join.
            if (!source && !destination) continue;
            // An earlier call for another driver may have made this bit's signal; joining it
            // avoids a second signal for the same bit.
            bit = ExistingBitSignal(bus, k);
            if (!bit) {
                bit = CreateBitSignal(bitName);
                if (busInfo) bit->SetBusInfo(busInfo.get());
            }
            busInfoTaken = busInfoTaken || busInfo;
            bit = AttachBit(bit, source);
            bit = AttachBit(bit, destination);
        }
        FireEdgeConverted(bus, bit, static_cast<long>(k));
    }
    // The bits were given a bare pointer to the record, so the block takes it over once it is in
    // use; otherwise it is freed here.
    if (busInfo && busInfoTaken) m_block->AddEdgeBusInfo(busInfo.release());
}

Vyk_Edge* Vyk_HierBlockConverter::CreateBitSignal(const std::string& bitName) {
    Vyk_Edge_Ptr bit = m_block->CreateEdge(bitName);
    if (bit->GetName() != bitName) m_renamedBits.emplace_back(bit, bitName);
    return bit.get();
}

void Vyk_HierBlockConverter::KeepReleasedBits() {
    for (auto it = m_source->GetEdgeItr(); it.More();) {
        Vyk_Edge* bus = it.GetAndIncrement();
        if (Vyk_IsKeptSignal(bus)) KeepReleasedBits(bus);
    }
}

// On a kept c<3:0> whose drivers give signals to all positions but 1, and with no reader noted
// there, the loop makes one undriven signal, c<2>, and flags it as kept.
void Vyk_HierBlockConverter::KeepReleasedBits(Vyk_Edge* bus) {
    const Vyk_HdlType type = BusTypeOf(bus);
    std::vector<char> present(static_cast<size_t>(Vyk_BitCountOf(type)), 0);
    for (Vyk_Port* driver : bus->GetSrcPorts()) {
        const Vyk_BitPortList* bits = Vyk_BitPortObj::Get(driver);
        for (size_t k = 0; bits && k < bits->size() && k < present.size(); ++k)
            if ((*bits)[k] && (*bits)[k]->GetSignal()) present[k] = 1;
    }
    const std::string base = BaseNameOf(bus->GetName());
    std::unique_ptr<Vyk_BusInfo> busInfo = NewBusInfo(type, base);
    bool busInfoTaken = false;
    size_t k = 0;
    for (Vyk_BusIndexIterator it(type); it.IsValid(); it.Next(), ++k) {
        if (present[k]) continue;
        // Its readers read it already.
        if (Vyk_Edge* read = ReaderBitSignal(bus, k)) {
            read->SetFlag(Vyk_Edge::FLAG_KEEP);
            continue;
        }
        Vyk_Edge* bit = CreateBitSignal(present.size() == 1 ? base : base + it.GetIndexSuffix().str());
        bit->SetFlag(Vyk_Edge::FLAG_KEEP);
        if (busInfo) {
            bit->SetBusInfo(busInfo.get());
            busInfoTaken = true;
        }
        FireEdgeConverted(bus, bit, static_cast<long>(k));
    }
    if (busInfo && busInfoTaken) m_block->AddEdgeBusInfo(busInfo.release());
}

void Vyk_HierBlockConverter::ClearSourceBlock(Vyk_HierBlock* source) { source->DeleteAllBlocks(); }

void Vyk_HierBlockConverter::RestoreBitNames() {
    // The list still holds signals that joining or cleaning took out of the block; the block test
    // passes over those.
    for (const auto& renamed : m_renamedBits)
        if (renamed.first->GetBlock() == m_block) renamed.first->ChangeName(renamed.second, true);
    m_renamedBits.clear();
}
