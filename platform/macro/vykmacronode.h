#ifndef VYK_MACRO_MACRONODE_H
#define VYK_MACRO_MACRONODE_H

#include "netlist/vykedge.h"

#include <string>

class Vyk_Node;
class Vyk_Port;

// A view of a node (a macro instance, an operator) for connecting it by
// port name. It holds nothing but the node and the bus delimiters that
// bit port names are formed with ("Name<3>"); it owns neither.
class Vyk_MacroNode {
public:
    explicit Vyk_MacroNode(Vyk_Node* node);

    Vyk_Node* GetNode() const { return m_node; }
    // Takes the bus delimiters in force (Vyk_BusInfo). Without this call
    // the view uses '<' and '>'.
    void SetBusDelimiter();
    void SetBusDelimiter(char left, char right);
    char GetLeftDelim() const { return m_left; }
    char GetRightDelim() const { return m_right; }

    // Connects the signal to the node's input (output) port of that name,
    // which leaves the signal it had. Without such a port, createPort
    // true adds one (typed like the signal); false leaves the node alone
    // and answers false. A null signal just disconnects the port.
    bool ConnectInPortToEdge(const std::string& name, Vyk_Edge* edge, bool createPort);
    bool ConnectInPortToEdge(const std::string& name, const Vyk_Edge_Ptr& edge, bool createPort) {
        return ConnectInPortToEdge(name, edge.get(), createPort);
    }
    bool ConnectOutPortToEdge(const std::string& name, Vyk_Edge* edge, bool createPort);
    bool ConnectOutPortToEdge(const std::string& name, const Vyk_Edge_Ptr& edge, bool createPort) {
        return ConnectOutPortToEdge(name, edge.get(), createPort);
    }

    // Every port loses its signal; the node stays in its block (for the
    // cleaning pass to remove).
    void DisconnectNodeWithoutDelete();

    // The input (output) port named name, or, with index >= 0, the bit port
    // "name<index>" (falling back on "name" for index 0, a one-bit port).
    // Null when there is none, also for a view of no node.
    Vyk_Port* SecureGetInPortByName(const std::string& name, int index = -1) const;
    Vyk_Port* SecureGetOutPortByName(const std::string& name, int index = -1) const;

private:
    Vyk_Port* FindPort(const std::string& name, int index, int dir) const;
    bool ConnectPort(const std::string& name, Vyk_Edge* edge, bool createPort, int dir);

    Vyk_Node* m_node;
    char m_left = '<';
    char m_right = '>';
};

#endif
