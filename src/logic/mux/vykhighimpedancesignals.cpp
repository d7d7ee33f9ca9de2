/*
 * Finds the signals that may carry a 'Z' with a worklist: starting signals go into m_signals and
 * onto a pending list, and Spread follows their readers until the list is empty. CollectGraph does
 * this over all blocks and leaves in m_ports the block ports a 'Z' can cross. Collect redoes it
 * for a single block, taking the crossings from such a port set instead of following instances, so
 * CollectGraph has to run first on the same graph. Both replace m_signals, so MayCarry answers for
 * whichever ran last.
 */
#include "logic/mux/vykhighimpedancesignals.h"

#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhdloperatormeaning.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"

#include <string>

namespace Op = Vyk_HdlOperator;

namespace {

// The top block comes first, then each definition that is a block. A block listed twice would cost
// only time, since Mark and LeaveBlock ignore what they have already seen.
std::vector<const Vyk_HierBlock*> UserBlocks(const Vyk_Graph* graph) {
    std::vector<const Vyk_HierBlock*> blocks;
    if (graph->GetTopNode()) blocks.push_back(graph->GetTopNode());
    for (auto itr = graph->GetDefinitionItr(); itr.More();)
        if (const auto* block = dynamic_cast<const Vyk_HierBlock*>(itr.GetAndIncrement())) blocks.push_back(block);
    return blocks;
}

}  // namespace

void Vyk_HighImpedanceSignals::Clear() {
    m_signals.clear();
    m_ports.clear();
}

void Vyk_HighImpedanceSignals::CollectGraph(const Vyk_Graph* graph) {
    Clear();
    if (!graph) return;
    std::vector<const Vyk_Edge*> pending;
    for (const Vyk_HierBlock* block : UserBlocks(graph)) {
        MarkSources(block, pending);
        // An output that no signal inside the block drives floats.
        for (int i = 0; i < block->GetNbPorts(); ++i) {
            const Vyk_Port* own = block->GetPort(i);
            // With no edge on the port there is nothing for Spread to start from, so the port goes
            // to LeaveBlock directly.
            if (own && !own->GetEdge() && own->ReadsEdge()) LeaveBlock(own, pending);
        }
    }
    Spread(pending, true);
}

void Vyk_HighImpedanceSignals::Collect(const Vyk_HierBlock* block, const PortSet& ports) {
    // m_ports is kept: 'ports' may be this object's own Ports(), and clearing it would empty the
    // argument before MarkPorts reads it.
    m_signals.clear();
    if (!block) return;
    std::vector<const Vyk_Edge*> pending;
    MarkSources(block, pending);
    MarkPorts(block, ports, pending);
    Spread(pending, false);
}

void Vyk_HighImpedanceSignals::Mark(const Vyk_Edge* edge, std::vector<const Vyk_Edge*>& pending) {
    // Only the first insertion queues the signal, so each is walked once and a loop through
    // registers ends. A null edge is ignored.
    if (edge && m_signals.insert(edge).second) pending.push_back(edge);
}

void Vyk_HighImpedanceSignals::MarkSources(const Vyk_HierBlock* block, std::vector<const Vyk_Edge*>& pending) {
    Vyk_HierBlock::EdgeItr edges = block->GetEdgeItr();
    while (edges.More()) {
        const Vyk_Edge* edge = edges.GetAndIncrement();
        if (edge && IsSource(edge)) Mark(edge, pending);
    }
}

// The block's own ports that bring a 'Z' in, and the pins of its instances
// of user blocks that bring one out.
void Vyk_HighImpedanceSignals::MarkPorts(const Vyk_HierBlock* block, const PortSet& ports,
                                         std::vector<const Vyk_Edge*>& pending) {
    if (ports.empty()) return;
    for (int i = 0; i < block->GetNbPorts(); ++i) {
        const Vyk_Port* own = block->GetPort(i);
        // Seen from inside, a port that drives an edge is one through which a signal enters the
        // block.
        if (own && own->DrivesEdge() && ports.count(own)) Mark(own->GetEdge(), pending);
    }
    for (auto nodes = block->GetNodeItr(); nodes.More();) {
        const Vyk_Node* node = nodes.GetAndIncrement();
        const Vyk_HierBlock* definition = UserDefinitionOf(node);
        if (!definition) continue;
        for (int i = 0; i < node->GetNbPorts(); ++i) {
            const Vyk_Port* pin = node->GetPort(i);
            // The set holds the ports of definitions, not the pins of instances, so a pin is
            // looked up through the definition's port of the same name.
            if (pin && pin->DrivesEdge() && ports.count(definition->GetPortByName(pin->GetName())))
                Mark(pin->GetEdge(), pending);
        }
    }
}

void Vyk_HighImpedanceSignals::Spread(std::vector<const Vyk_Edge*>& pending, bool acrossBlocks) {
    while (!pending.empty()) {
        const Vyk_Edge* edge = pending.back();
        pending.pop_back();
        for (const Vyk_Port* reader : edge->GetDstPorts()) {
            const Vyk_Node* node = reader ? reader->GetNode() : nullptr;
            if (!node) continue;
            // The order of these tests matters. PassesBitsOn accepts every instance, so one of a
            // user block must be caught before it, or a 'Z' on one pin would mark all its outputs
            // whatever the block does inside.
            if (reader->IsOwnPortOfBlock()) {
                if (acrossBlocks) LeaveBlock(reader, pending);
            } else if (UserDefinitionOf(node)) {
                // Within a single block the walk stops at the instance; MarkPorts has already
                // marked the pins that bring a 'Z' back out.
                if (acrossBlocks) EnterDefinition(reader, pending);
            } else if (PassesBitsOn(node)) {
                MarkOutputs(node, pending);
            }
        }
    }
}

// Every instance of the block sees the 'Z' on its pin of the port.
void Vyk_HighImpedanceSignals::LeaveBlock(const Vyk_Port* own, std::vector<const Vyk_Edge*>& pending) {
    // A port already in m_ports ends the call. For a tristate in a block with two instances, the
    // first arrival at the output port marks the signals on both instances' pins, and a second
    // arrival returns here.
    if (!m_ports.insert(own).second) return;
    for (const Vyk_Inst* inst : own->GetNode()->GetInstanciatedBy()) {
        const Vyk_Port* pin = inst ? inst->GetPortByName(own->GetName()) : nullptr;
        if (pin) Mark(pin->GetEdge(), pending);
    }
}

// The pin must belong to an instance of a user block, as Spread has checked: the definition is
// used here without a test. The edge inside is shared by all instances, so feeding one of them
// marks it for all.
void Vyk_HighImpedanceSignals::EnterDefinition(const Vyk_Port* pin, std::vector<const Vyk_Edge*>& pending) {
    const Vyk_Port* own = UserDefinitionOf(pin->GetNode())->GetPortByName(pin->GetName());
    if (!own) return;
    m_ports.insert(own);
    Mark(own->GetEdge(), pending);
}

// Which input received the 'Z' is not considered: one on a multiplexer's selector marks the output
// just as one on a data input does.
void Vyk_HighImpedanceSignals::MarkOutputs(const Vyk_Node* node, std::vector<const Vyk_Edge*>& pending) {
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        const Vyk_Port* port = node->GetPort(i);
        if (port && port->DrivesEdge()) Mark(port->GetEdge(), pending);
    }
}

bool Vyk_HighImpedanceSignals::IsSource(const Vyk_Edge* edge) {
    if (edge->GetNbSrcPorts() == 0 || IsHighImpedanceConstant(edge)) return true;
    // The block's own ports are skipped: whether they bring a 'Z' in depends on the instances,
    // which MarkPorts or EnterDefinition accounts for.
    for (const Vyk_Port* port : edge->GetSrcPorts())
        if (port && !port->IsOwnPortOfBlock() && ReleasesItsOutputs(port->GetNode())) return true;
    return false;
}

bool Vyk_HighImpedanceSignals::IsHighImpedanceConstant(const Vyk_Edge* edge) {
    Vyk_HdlConst value;
    if (!edge || !Op::Base::ConstValueOf(edge, value)) return false;
    // A constant without a vector value is turned into a one-character string, so both forms share
    // the search. One 'Z' bit is enough: 01Z0 counts.
    const std::string text = value.HasVectorValue() ? value.GetVectorValue() : std::string(1, value.GetBitValue());
    return text.find_first_of("Zz") != std::string::npos;
}

// A tristate, as the operator or as the macro the tristate inference makes
// of it, and a cell whose function the library does not know: an instance
// of a macro block without a description, an operator of a kind without
// semantics.
bool Vyk_HighImpedanceSignals::ReleasesItsOutputs(const Vyk_Node* node) {
    if (dynamic_cast<const Op::Tri*>(node) || Op::IsWithoutSemantics(node)) return true;
    const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
    // An instance of a user block is no source in itself; its output pins are judged from the
    // signals inside the block.
    if (!inst || UserDefinitionOf(inst)) return false;
    const Vyk_MacroBas* macro = Vyk_MacroBridge::GetExpansion(inst);
    // Without an expansion the cell is unknown and is assumed to float. Of the known macros only
    // the bus tristate is a source; the others can merely pass on a 'Z' they are fed.
    return !macro || dynamic_cast<const Vyk_MacroBusTri*>(macro);
}

// Gates such as AndN are not listed, so the walk ends at them. Registers and memories are, because
// they hand on the value they stored.
bool Vyk_HighImpedanceSignals::PassesBitsOn(const Vyk_Node* node) {
    return dynamic_cast<const Op::Slice*>(node) || dynamic_cast<const Op::Index*>(node) ||
           dynamic_cast<const Op::Aggregate*>(node) || dynamic_cast<const Op::Buffer*>(node) ||
           dynamic_cast<const Op::Conv_Buffer*>(node) || dynamic_cast<const Op::Shift*>(node) ||
           dynamic_cast<const Op::MuxCompact*>(node) || dynamic_cast<const Op::Encoder*>(node) ||
           dynamic_cast<const Op::Dffrs*>(node) || dynamic_cast<const Op::Latchrs*>(node) ||
           dynamic_cast<const Op::MemoryElement*>(node) || dynamic_cast<const Vyk_Inst*>(node);
}

// Null for a node that is no instance and for an instance whose definition is not a Vyk_HierBlock;
// callers rely on this to tell user blocks from macros.
const Vyk_HierBlock* Vyk_HighImpedanceSignals::UserDefinitionOf(const Vyk_Node* node) {
    const auto* inst = dynamic_cast<const Vyk_Inst*>(node);
    return inst ? dynamic_cast<const Vyk_HierBlock*>(inst->GetDefinition()) : nullptr;
}
