// What the bus-to-bit conversion carries from the buses to their bits:
// flags, properties and bus records; and the merge of equations joined by
// do-not-infer signals.
#ifndef VYK_BUSTOBIT_VYKCONVADAPT_H
#define VYK_BUSTOBIT_VYKCONVADAPT_H

class Vyk_Edge;
class Vyk_Node;
class Vyk_Port;

class Vyk_ConvertAdaptations {
public:
    // The bit signal is internal unless the bus was named by the user, and
    // kept when the bus is.
    void AdaptEdgeFlags(Vyk_Edge* bus, Vyk_Edge* bit);
    // Position: the bit's place in the bus, in Vyk_BusIndexIterator order.
    void AdaptEdgeProperties(Vyk_Edge* bus, Vyk_Edge* bit, long position);
    void AdaptPortProperties(Vyk_Port* bus, Vyk_Port* bit, long position);
    // Gives the bit signals and bit ports of the converted block the bus
    // records of the buses they came from.
    void MatchBitPorts(Vyk_Node* source, Vyk_Node* converted);
    void RenameDoNotInfer(Vyk_Node* converted);
};

#endif
