// The base of every converter of the bus-to-bit conversion.
#ifndef VYK_BUSTOBIT_VYKNODECONVERTER_H
#define VYK_BUSTOBIT_VYKNODECONVERTER_H

#include "bustobit/vykbitobjects.h"
#include "port/vykstring.h"

#include <boost/signals2/signal.hpp>

class Vyk_Edge;
class Vyk_Node;
class Vyk_Port;

// A converter turns one source node into its bit-level form and leaves on
// every port it handles the list of that port's bit ports
// (Vyk_BitPortObj). Its signals tell the listeners what it made.
class Vyk_NodeConverter {
public:
    virtual ~Vyk_NodeConverter() = default;
    virtual void Convert(Vyk_Node* source) = 0;
    virtual Port::StringBase<char> GetTypeName() const { return Port::StringBase<char>("Node"); }

    boost::signals2::signal<void(Vyk_Node*, Vyk_Node*)> NodeConverted;
    boost::signals2::signal<void(Vyk_Node*)> NodeCompleted;
    // The bus signal or port, one of its bits, and the bit's place in the
    // bus (0 the first of Vyk_BusIndexIterator's order).
    boost::signals2::signal<void(Vyk_Edge*, Vyk_Edge*, long)> EdgeConverted;
    boost::signals2::signal<void(Vyk_Port*, Vyk_Port*, long)> PortConverted;

    // One bit port on the new node for every bit of every port of the source
    // node: the inputs first, then the outputs.
    void CreateNodeBitPorts(Vyk_Node* source, Vyk_Node* converted);
    // The bit ports of one bus port ("name" + index suffix, the bus port's
    // direction), attached to it and returned.
    Vyk_BitPortList CreateBitPorts(Vyk_Port* busPort, Vyk_Node* converted);

protected:
    void FireNodeConverted(Vyk_Node* source, Vyk_Node* converted);
    void FireEdgeConverted(Vyk_Edge* bus, Vyk_Edge* bit, long position) {
        if (!EdgeConverted.empty()) EdgeConverted(bus, bit, position);
    }
};

#endif
