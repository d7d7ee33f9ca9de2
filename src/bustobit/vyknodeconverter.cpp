/*
 * Splits bus ports into single-bit ports on the converted node and tells listeners about each one
 * made. The resulting list is attached to the bus port, which is how later steps find the bits of
 * a source port.
 */
#include "bustobit/vyknodeconverter.h"

#include "bustobit/vykbusindexiterator.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

void Vyk_NodeConverter::CreateNodeBitPorts(Vyk_Node* source, Vyk_Node* converted) {
    for (auto it = source->GetInPortItr(); it.More();) CreateBitPorts(it.GetAndIncrement(), converted);
    for (auto it = source->GetPortItr(); it.More();) {
        Vyk_Port* port = it.GetAndIncrement();
        if (!port->IsInput()) CreateBitPorts(port, converted);
    }
}

Vyk_BitPortList Vyk_NodeConverter::CreateBitPorts(Vyk_Port* busPort, Vyk_Node* converted) {
    Vyk_BitPortList bits;
    const Vyk_HdlType type = Vyk_BitLayoutOf(busPort->GetHdlType());
    const int dir = busPort->IsInput()                         ? Vyk_Port::DIR_IN
                    : busPort->GetDir() == Vyk_Port::DIR_INOUT ? Vyk_Port::DIR_INOUT
                                                               : Vyk_Port::DIR_OUT;
    long position = 0;
    for (Vyk_BusIndexIterator it(type); it.IsValid(); it.Next(), ++position) {
        Vyk_Port* bit = converted->CreatePort(busPort->GetName() + it.GetIndexSuffix().str(), dir);
        // A port that could not be created still takes a null entry, so that list index and bit
        // position stay equal; listeners hear nothing of it.
        if (!bit) {
            bits.push_back(nullptr);
            continue;
        }
        bit->SetHdlType(Vyk_HdlType::Bit());
        bit->SetInOut(busPort->IsInOut());
        bits.push_back(bit);
        if (!PortConverted.empty()) PortConverted(busPort, bit, position);
    }
    Vyk_BitPortObj::Attach(busPort, bits);
    return bits;
}

void Vyk_NodeConverter::FireNodeConverted(Vyk_Node* source, Vyk_Node* converted) {
    // Listeners that need the source and the new node together run before those that take the
    // finished node alone.
    if (!NodeConverted.empty()) NodeConverted(source, converted);
    if (!NodeCompleted.empty()) NodeCompleted(converted);
}
