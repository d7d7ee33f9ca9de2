/*
 * Wraps a netlist node to find its ports by name, bit index and direction, and to connect them to
 * edges, creating a port on request. Lookups go through FindPort and connections through
 * ConnectPort. The node is borrowed and may be null, in which case lookups give null, connections
 * give false and disconnecting does nothing.
 */
#include "macro/vykmacronode.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

Vyk_MacroNode::Vyk_MacroNode(Vyk_Node* node) : m_node(node) {}

void Vyk_MacroNode::SetBusDelimiter() { SetBusDelimiter(Vyk_BusInfo::GetLeftDelim(), Vyk_BusInfo::GetRightDelim()); }

// The delimiters affect only later lookups with an index of 0 or more.
void Vyk_MacroNode::SetBusDelimiter(char left, char right) {
    m_left = left;
    m_right = right;
}

// A negative index looks up the plain name. For "D" with delimiters "<" and ">", index 3 finds
// only "D<3>", while index 0 tries "D<0>" and then plain "D", so a one-bit port may be named
// either way. A port of the wrong direction counts as not found.
Vyk_Port* Vyk_MacroNode::FindPort(const std::string& name, int index, int dir) const {
    if (!m_node) return nullptr;
    auto withDir = [this, dir](const std::string& portName) -> Vyk_Port* {
        Vyk_Port* port = m_node->GetPortByName(portName);
        return port && port->GetDir() == dir ? port : nullptr;
    };
    if (index < 0) return withDir(name);
    if (Vyk_Port* bit = withDir(name + m_left + std::to_string(index) + m_right)) return bit;
    return index == 0 ? withDir(name) : nullptr;
}

Vyk_Port* Vyk_MacroNode::SecureGetInPortByName(const std::string& name, int index) const {
    return FindPort(name, index, Vyk_Port::DIR_IN);
}

Vyk_Port* Vyk_MacroNode::SecureGetOutPortByName(const std::string& name, int index) const {
    return FindPort(name, index, Vyk_Port::DIR_OUT);
}

bool Vyk_MacroNode::ConnectPort(const std::string& name, Vyk_Edge* edge, bool createPort, int dir) {
    if (!m_node) return false;
    Vyk_Port* port = FindPort(name, -1, dir);
    if (!port) {
        // A name taken by a port of the other direction is not ours to reuse.
        if (!createPort || m_node->GetPortByName(name)) return false;
        port = m_node->CreatePort(name, dir);
        if (!port) return false;
        // The type is taken from the edge only for a port created here; an existing port keeps its
        // own.
        if (edge && edge->GetHdlInfo()) port->SetHdlType(edge->GetHdlType());
    }
    // A null edge means disconnect, and it succeeds even if the port had no signal. With
    // createPort set, it can leave a new, unconnected port.
    if (!edge) {
        if (Vyk_Edge* old = port->GetSignal()) old->DisconnectFromPort(port);
        return true;
    }
    return edge->ConnectToPort(port);
}

bool Vyk_MacroNode::ConnectInPortToEdge(const std::string& name, Vyk_Edge* edge, bool createPort) {
    return ConnectPort(name, edge, createPort, Vyk_Port::DIR_IN);
}

bool Vyk_MacroNode::ConnectOutPortToEdge(const std::string& name, Vyk_Edge* edge, bool createPort) {
    return ConnectPort(name, edge, createPort, Vyk_Port::DIR_OUT);
}

void Vyk_MacroNode::DisconnectNodeWithoutDelete() {
    if (m_node) m_node->DisconnectNodeWithoutDelete();
}
