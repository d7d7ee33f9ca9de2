#ifndef VYK_MACRO_PATTERNINSTINFO_H
#define VYK_MACRO_PATTERNINSTINFO_H

#include <string>
#include <vector>

class Vyk_Node;
class Vyk_Port;

// What a match tells about one bound pattern node: the graph node, the port
// of that node through which the match reached it, and, for every link the
// match made across one of its ports, the port at the other end (a port of
// another bound node).
//
// A link usually joins the two ends of one signal. When the match looked
// through buffers (an in-extension bus) or through an absent optional node,
// the other end is the port the match bound at last, not the next port on
// the signal: it answers "which matched port feeds this input".
class Vyk_PatternInstInfo {
public:
    struct Connection {
        Vyk_Port* ownPort;
        Vyk_Port* matchedPort;
    };

    explicit Vyk_PatternInstInfo(Vyk_Node* node = nullptr) : m_node(node) {}

    Vyk_Node* GetNode() const { return m_node; }
    // Null for the root of a match.
    Vyk_Port* GetReachedByPort() const { return m_reachedBy; }
    void SetReachedByPort(Vyk_Port* port) { m_reachedBy = port; }

    void AddConnection(Vyk_Port* ownPort, Vyk_Port* matchedPort);
    const std::vector<Connection>& GetConnections() const { return m_connections; }
    // The matched port linked to this port of the node (the first link
    // made), or null when the match made no link there.
    Vyk_Port* GetConnectedToPortFromInst(const Vyk_Port* ownPort) const;
    Vyk_Port* GetConnectedToPortFromInst(const std::string& ownPortName) const;

private:
    Vyk_Node* m_node;
    Vyk_Port* m_reachedBy = nullptr;
    std::vector<Connection> m_connections;
};

#endif
