/*
 * Classifies netlist nodes and finds their ports and signals for resource sharing. Macro instances
 * are recognised through the macro that Vyk_MacroBridge attaches to them, either by its type
 * number or by a cast to its class. The output queries build on each other: the macro gives the
 * port name, the name gives the port, the port gives the signal, and KEEP, the sharing constraint
 * and the read count are looked up from there. A null node is accepted throughout and gives the
 * empty, zero, null or false answer.
 */
#include "basicopt/resourcesharing/vykrsnodequeries.h"

#include "macro/vykmacrobas.h"
#include "macro/vykmacrobridge.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacroregaddsub.h"
#include "netlist/vykedge.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "netlist/vyksoledriver.h"
#include "util/vykutil.h"

#include <cstring>

namespace {

int MacroTypeOf(const Vyk_Node* definition) {
    const Vyk_MacroBas* macro = Vyk_MacroBridge::GetExpansion(definition);
    return macro ? macro->GetMacroType() : -1;
}

bool KeepOn(const Vyk_PropertyHolder* holder) { return holder && Vyk_Prop::KEEP.IsOn(holder); }

// A text shorter than the prefix compares unequal, so "Se" does not start with "Sel".
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// An instance and the macro it instantiates differ only in category: an adder instance gives (1,
// TYPE_MACRO, MACRO_REGADDSUB), the adder macro itself (2, TYPE_MACRO, MACRO_REGADDSUB). A null
// node keeps the defaults (0, -1, -1).
Vyk_NodeSignature Vyk_GetNodeSignature(const Vyk_Node* node) {
    Vyk_NodeSignature signature;
    if (!node) return signature;
    const Vyk_Node::NodeType type = node->GetNodeType();
    if (type == Vyk_Node::TYPE_HIERBLOCK || type == Vyk_Node::TYPE_UGATE) {
        signature.category = 2;
        signature.type = type;
    } else if (type == Vyk_Node::TYPE_MACRO) {
        signature.category = 2;
        signature.type = type;
        signature.extra = MacroTypeOf(node);
    } else if (type == Vyk_Node::TYPE_INST) {
        const Vyk_Node* definition = static_cast<const Vyk_Inst*>(node)->GetDefinition();
        signature.category = 1;
        // An instance without a definition stays in category 1 with type -1, so it matches no
        // macro kind.
        signature.type = definition ? definition->GetNodeType() : -1;
        if (signature.type == Vyk_Node::TYPE_MACRO) signature.extra = MacroTypeOf(definition);
    } else if (type == Vyk_Node::TYPE_HDLOPERATOR) {
        signature.category = 3;
        // Here type holds an operator kind, numbered apart from the node types, so type means
        // something only together with category.
        signature.type = static_cast<const Vyk_HdlOperator::Base*>(node)->GetOperatorKind();
    }
    return signature;
}

Vyk_RSNode::Kind Vyk_RSNodeQueries::GetOperatorKind(const Vyk_Node* node) {
    const Vyk_NodeSignature signature = Vyk_GetNodeSignature(node);
    // The category test keeps out macro definitions, which carry the same type and extra as their
    // instances.
    if (signature.category != 1 || signature.type != Vyk_Node::TYPE_MACRO) return Vyk_RSNode::KIND_OTHER;
    switch (signature.extra) {
    case Vyk_MacroBas::MACRO_REGADDSUB: return Vyk_RSNode::KIND_ADDSUB;
    case Vyk_MacroBas::MACRO_MULT: return Vyk_RSNode::KIND_MULT;
    case Vyk_MacroBas::MACRO_MUX: return Vyk_RSNode::KIND_MUX;
    default: return Vyk_RSNode::KIND_OTHER;
    }
}

bool Vyk_RSNodeQueries::IsShareableOperator(const Vyk_Node* node) {
    const Vyk_RSNode::Kind kind = GetOperatorKind(node);
    return kind == Vyk_RSNode::KIND_ADDSUB || kind == Vyk_RSNode::KIND_MULT;
}

// A node without an output port is judged by its own KEEP alone.
bool Vyk_RSNodeQueries::HasKeep(const Vyk_Node* node) {
    if (!node) return false;
    if (KeepOn(node)) return true;
    const Vyk_Port* output = GetOutputPort(node);
    if (!output) return false;
    if (Vyk_Prop::KEEP.IsOn(output)) return true;
    const Vyk_Edge* signal = output->GetEdge();
    return signal && Vyk_Prop::KEEP.IsOn(signal);
}

bool Vyk_RSNodeQueries::IsSharingAllowed(const Vyk_Node* node) {
    const Vyk_Edge* signal = GetOutputSignal(node);
    if (!signal) return false;
    std::string sharing;
    // Sharing is allowed unless the property is present and says no; any other text counts as
    // permission. A node without an output signal was already refused above.
    return !Vyk_Prop::RESOURCE_SHARING.TextValue(signal, &sharing) || !StrIsNoOrFalse(sharing);
}

unsigned Vyk_RSNodeQueries::GetSelectWidth(const Vyk_Node* mux) {
    const Vyk_MacroMux* macro = MuxOf(mux);
    const int width = macro ? macro->GetWidthSelect() : 0;
    // Clamped before the cast, since a negative width would turn into a huge unsigned number.
    return width > 0 ? static_cast<unsigned>(width) : 0u;
}

// An empty name means that the node is none of the three macro instances, which sends
// GetOutputPort to its fallback.
std::string Vyk_RSNodeQueries::GetOutputPortName(const Vyk_Node* node) {
    const Vyk_MacroPort* port = nullptr;
    if (const Vyk_MacroMult* mult = MultOf(node)) port = mult->GetMacroPort(Vyk_MacroMult::PORT_RESULT);
    if (const Vyk_MacroRegAddSub* addsub = AddSubOf(node)) port = addsub->GetMacroPort(Vyk_MacroRegAddSub::PORT_RESULT);
    if (const Vyk_MacroMux* mux = MuxOf(node)) port = mux->GetOutPorts();
    return port ? port->GetName() : std::string();
}

Vyk_Port* Vyk_RSNodeQueries::GetOutputPort(const Vyk_Node* node) {
    if (!node) return nullptr;
    const std::string name = GetOutputPortName(node);
    // Once the macro names its output, that name decides: if the node has no such port, the first
    // output port is not tried instead.
    if (!name.empty()) return node->GetOutPortByName(name);
    return node->GetNbOutPorts() > 0 ? node->GetOutPort(0) : nullptr;
}

Vyk_Edge* Vyk_RSNodeQueries::GetOutputSignal(const Vyk_Node* node) {
    const Vyk_Port* port = GetOutputPort(node);
    return port ? port->GetEdge() : nullptr;
}

std::vector<Vyk_Port*> Vyk_RSNodeQueries::GetDataInputPorts(const Vyk_Node* node) {
    std::vector<Vyk_Port*> ports;
    const Vyk_RSNode::Kind kind = GetOperatorKind(node);
    // A null node is KIND_OTHER too, so the node can be dereferenced from here on.
    if (kind == Vyk_RSNode::KIND_OTHER) return ports;
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        Vyk_Port* port = node->GetPort(i);
        if (!port->IsInput()) continue;
        // Control pins are told from data by the start of their names: "Sel" on a multiplexer,
        // "Add" on an adder/subtractor. A multiplier keeps all its inputs. The result follows the
        // node's port order.
        if (kind == Vyk_RSNode::KIND_MUX && StartsWith(port->GetName(), "Sel")) continue;
        if (kind == Vyk_RSNode::KIND_ADDSUB && StartsWith(port->GetName(), "Add")) continue;
        ports.push_back(port);
    }
    return ports;
}

// Counts ports, not nodes: an operator that reads the signal on both operands counts as two, so
// IsReadOnce is false for it.
int Vyk_RSNodeQueries::GetReadCount(const Vyk_Node* node) {
    const Vyk_Edge* signal = GetOutputSignal(node);
    return signal ? signal->GetNbDstPorts() : 0;
}

const Vyk_MacroRegAddSub* Vyk_RSNodeQueries::AddSubOf(const Vyk_Node* node) {
    // The bridge also answers for macro definitions, as MacroTypeOf relies on; this test limits
    // the answer to instances. MultOf and MuxOf do the same.
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_INST) return nullptr;
    return dynamic_cast<const Vyk_MacroRegAddSub*>(Vyk_MacroBridge::GetExpansion(node));
}

const Vyk_MacroMult* Vyk_RSNodeQueries::MultOf(const Vyk_Node* node) {
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_INST) return nullptr;
    return dynamic_cast<const Vyk_MacroMult*>(Vyk_MacroBridge::GetExpansion(node));
}

const Vyk_MacroMux* Vyk_RSNodeQueries::MuxOf(const Vyk_Node* node) {
    if (!node || node->GetNodeType() != Vyk_Node::TYPE_INST) return nullptr;
    return dynamic_cast<const Vyk_MacroMux*>(Vyk_MacroBridge::GetExpansion(node));
}

Vyk_Edge* Vyk_RSNodeQueries::SignalOn(const Vyk_Node* node, const std::string& portName) {
    const Vyk_Port* port = node ? node->GetPortByName(portName) : nullptr;
    return port ? port->GetEdge() : nullptr;
}

std::string Vyk_RSNodeQueries::PrintableName(const std::string& name) {
    std::string printable = name;
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 names, from being negative where
    // char is signed and so taken for control characters. A tab (0x09) becomes '?'.
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return printable;
}
