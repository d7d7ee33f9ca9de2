#include "bustobit/vykbustobit.h"

#include "bustobit/vykaggregateforwarding.h"
#include "bustobit/vykbitobjects.h"
#include "bustobit/vykbusindexiterator.h"
#include "bustobit/vykmemorycontents.h"
#include "core/vykprotectobj.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"
#include "util/vykparams.h"
#include "util/vykrunvalue.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace {

const char* const kSource = "bustobit/vykbustobit";
const char* const kRevision = "$Revision: 1.5.44.1 $";

Port::Message ConverterMessage(int line) { return Port::Message("Vyk", kSource, line, kRevision); }

bool IsConvertibleType(int type) {
    switch (type) {
    case Vyk_Node::TYPE_GROUND:
    case Vyk_Node::TYPE_POWER:
    case Vyk_Node::TYPE_HIERBLOCK:
    case Vyk_Node::TYPE_UGATE:
    case Vyk_Node::TYPE_MACRO:
    case Vyk_Node::TYPE_INST:
    case Vyk_Node::TYPE_EQUATION:
    case Vyk_Node::TYPE_HDLOPERATOR: return true;
    default: return false;
    }
}

// The ports of a definition in the order its bit ports are made: inputs
// first, then the others.
std::vector<const Vyk_Port*> PortsInBitOrder(const Vyk_Node* definition) {
    std::vector<const Vyk_Port*> ports;
    for (auto it = definition->GetInPortItr(); it.More();) ports.push_back(it.GetAndIncrement());
    for (auto it = definition->GetPortItr(); it.More();) {
        const Vyk_Port* port = it.GetAndIncrement();
        if (!port->IsInput()) ports.push_back(port);
    }
    return ports;
}

// Reports each port of the definition one of whose bit ports would take a
// name that an earlier port's bit has (a one-bit port "p<1>" beside a bus
// port p): one of the two would be lost.
int ReportBitPortNameClashes(const Vyk_Node* definition) {
    std::unordered_map<std::string, const Vyk_Port*> owners;
    int clashes = 0;
    for (const Vyk_Port* port : PortsInBitOrder(definition)) {
        const Vyk_Port* other = nullptr;
        std::string shared;
        for (Vyk_BusIndexIterator bit(Vyk_BitLayoutOf(port->GetHdlType())); bit.IsValid(); bit.Next()) {
            const auto placed = owners.emplace(port->GetName() + bit.GetIndexSuffix().str(), port);
            if (placed.second || other) continue;
            other = placed.first->second;
            shared = placed.first->first;
        }
        if (!other) continue;
        ConverterMessage(__LINE__).Error(
            "Port \"%s\" in block \"%s\" would share the bit-level name \"%s\" with port \"%s\".\n",
            port->GetName().c_str(), definition->GetName().c_str(), shared.c_str(), other->GetName().c_str());
        ++clashes;
    }
    return clashes;
}

std::string Counted(int count, const char* what, const char* plural) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : plural);
}

}  // namespace

Vyk_BusToBitConverter::Vyk_BusToBitConverter(Vyk_Graph* source, Vyk_Graph* destination)
    : m_source(source), m_destination(destination), m_selector(destination) {
    Vyk_NodeConverter& blocks = m_selector.GetBlockConverter();
    Vyk_ConvertAdaptations* adapt = &m_adaptations;
    blocks.NodeCompleted.connect([adapt](Vyk_Node* converted) { adapt->RenameDoNotInfer(converted); });
    // The cleaning that ends a block conversion must not take away an
    // instance of the design because the bits leave its outputs unread.
    blocks.NodeCompleted.connect(
        [](Vyk_Node* converted) { Vyk_ProtectObj::MarkInstanciatedNodes(dynamic_cast<Vyk_HierBlock*>(converted)); });
    blocks.EdgeConverted.connect([adapt](Vyk_Edge* bus, Vyk_Edge* bit, long) { adapt->AdaptEdgeFlags(bus, bit); });
    blocks.EdgeConverted.connect(
        [adapt](Vyk_Edge* bus, Vyk_Edge* bit, long position) { adapt->AdaptEdgeProperties(bus, bit, position); });
    blocks.PortConverted.connect(
        [adapt](Vyk_Port* bus, Vyk_Port* bit, long position) { adapt->AdaptPortProperties(bus, bit, position); });
    blocks.NodeConverted.connect(
        [adapt](Vyk_Node* source, Vyk_Node* converted) { adapt->MatchBitPorts(source, converted); });
}

std::vector<Vyk_HierBlock*> Vyk_BusToBitConverter::SortDefinitions(Vyk_Graph* source) {
    std::vector<Vyk_HierBlock*> order;
    Vyk_HierBlock* top = source->GetTopNode();
    if (!top) return order;
    // Block -> the block definitions it instantiates, in definition order.
    std::map<const Vyk_Node*, std::vector<Vyk_HierBlock*>> children;
    for (auto it = source->GetDefinitionItr(); it.More();) {
        Vyk_Node* definition = it.GetAndIncrement();
        if (definition->GetNodeType() != Vyk_Node::TYPE_HIERBLOCK) continue;
        for (const Vyk_Inst* inst : definition->GetInstanciatedBy())
            children[inst->GetBlock()].push_back(static_cast<Vyk_HierBlock*>(definition));
    }
    // Depth first, children before their parent, without recursion; a
    // definition instantiated in several places comes once.
    std::set<const Vyk_Node*> placed;
    std::vector<std::pair<Vyk_HierBlock*, size_t>> stack{{top, 0}};
    placed.insert(top);
    while (!stack.empty()) {
        Vyk_HierBlock* block = stack.back().first;
        const std::vector<Vyk_HierBlock*>& own = children[block];
        if (stack.back().second < own.size()) {
            Vyk_HierBlock* child = own[stack.back().second++];
            if (placed.insert(child).second) stack.emplace_back(child, 0);
            continue;
        }
        order.push_back(block);
        stack.pop_back();
    }
    return order;
}

void Vyk_BusToBitConverter::RefuseWhatHasNoBitLevelForm(const std::vector<Vyk_HierBlock*>& blocks) const {
    int refused = 0, clashes = 0;
    std::set<const Vyk_Node*> gates;
    for (const Vyk_HierBlock* block : blocks) {
        clashes += ReportBitPortNameClashes(block);
        for (auto it = block->GetNodeItr(); it.More();) {
            const Vyk_Node* node = it.GetAndIncrement();
            const Vyk_Node* definition = node->GetNodeType() == Vyk_Node::TYPE_INST
                                             ? static_cast<const Vyk_Inst*>(node)->GetDefinition()
                                             : nullptr;
            // Gate definitions get their bit ports like blocks, once.
            if (definition && definition->GetNodeType() == Vyk_Node::TYPE_UGATE && gates.insert(definition).second)
                clashes += ReportBitPortNameClashes(definition);
            if (IsConvertibleType(node->GetNodeType()) && Vyk_NodeConverterSelector::HasBitLevelForm(node)) continue;
            const std::string what = node->GetNodeType() == Vyk_Node::TYPE_HDLOPERATOR
                                         ? static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorName()
                                         : node->GetClassName();
            ConverterMessage(__LINE__).Error("%s \"%s\" in block \"%s\" has no bit-level form.\n", what.c_str(),
                                             node->GetName().c_str(), block->GetName().c_str());
            ++refused;
        }
    }
    if (!refused && !clashes) return;
    std::string why;
    if (refused) why = Counted(refused, "node", "s") + " without bit-level form";
    if (clashes) why += (why.empty() ? "" : ", ") + Counted(clashes, "port", "s") + " whose bit-level name is taken";
    ConverterMessage(__LINE__).Fatal(1, "Bus-to-bit conversion refused: %s.\n", why.c_str());
}

Vyk_Graph* Vyk_BusToBitConverter::Convert() {
    // A conversion behaves as if it were the process's first.
    Vyk_RunValues::Forget(Vyk_RunMoment::CONVERSION);
    const std::vector<Vyk_HierBlock*> blocks = SortDefinitions(m_source);
    // Refused before the preparation touches the design: a refusal leaves
    // the source graph as it was.
    RefuseWhatHasNoBitLevelForm(blocks);
    for (Vyk_HierBlock* block : blocks) {
        Vyk_MemoryContents::PrepareBlock(block);
        Vyk_AggregateForwarding::PrepareBlock(block);
    }
    // Children come first whatever the mode, so that a block conversion
    // never starts inside another; the status lines belong to the mode
    // that asks for this order.
    const bool announce = Vyk_Param::NEW_STYLE_BUS_2_BIT.IsOn();
    for (Vyk_HierBlock* block : blocks) {
        if (announce) ConverterMessage(__LINE__).Status("comverting %s\n", block->GetName().c_str());
        if (m_selector.ConvertNode(block)) continue;
    }
    return m_destination;
}
