/*
 * Records the links a match made at one node and answers lookups by scanning them in the order
 * they were added.
 */
#include "macro/vykpatterninstinfo.h"

#include "netlist/vykport.h"

void Vyk_PatternInstInfo::AddConnection(Vyk_Port* ownPort, Vyk_Port* matchedPort) {
    // A link with a null end is dropped, which lets the lookup by name dereference ownPort without
    // a test.
    if (ownPort && matchedPort) m_connections.push_back(Connection{ownPort, matchedPort});
}

Vyk_Port* Vyk_PatternInstInfo::GetConnectedToPortFromInst(const Vyk_Port* ownPort) const {
    if (!ownPort) return nullptr;
    for (const Connection& link : m_connections)
        if (link.ownPort == ownPort) return link.matchedPort;
    return nullptr;
}

Vyk_Port* Vyk_PatternInstInfo::GetConnectedToPortFromInst(const std::string& ownPortName) const {
    for (const Connection& link : m_connections)
        if (link.ownPort->GetName() == ownPortName) return link.matchedPort;
    return nullptr;
}
