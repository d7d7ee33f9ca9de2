#include "bustobit/vykbitobjects.h"

#include "netlist/vykbusinfo.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vyknode.h"
#include "netlist/vykport.h"

#include <vector>

void Vyk_BitPortObj::AttachWithoutBusRecord(Vyk_Port* busPort, const Vyk_BitPortList& bits) {
    if (busPort) busPort->AttachObj(new Vyk_BitPortObj(bits), OBJ_ID, true);
}

void Vyk_BitPortObj::Attach(Vyk_Port* busPort, const Vyk_BitPortList& bits) {
    if (!busPort) return;
    AttachWithoutBusRecord(busPort, bits);
    if (bits.empty() || !bits.front() || !bits.front()->GetNode()) return;
    // Read without taking a copy of a type record the port shares.
    const Vyk_HdlType type = Vyk_BitLayoutOf(busPort->GetHdlType());
    if (type.GetType() != Vyk_HdlType::ARRAY) return;
    // The record lives with the node of the first bit: bits spread over
    // several nodes (one equation per bit, the supplies of a constant)
    // would keep it after that node went.
    const Vyk_Node* node = bits.front()->GetNode();
    for (const Vyk_Port* bit : bits)
        if (bit && bit->GetNode() != node) return;
    auto* busInfo = new Vyk_BusInfo(busPort->GetName(), static_cast<int32_t>(type.GetArrayLeftStatic()),
                                    static_cast<int32_t>(type.GetArrayRightStatic()));
    for (Vyk_Port* bit : bits)
        if (bit) bit->SetBusInfo(busInfo);
    bits.front()->GetNode()->AddPortBusInfo(busInfo);
}

const Vyk_BitPortList* Vyk_BitPortObj::Get(const Vyk_Port* busPort) {
    const auto* obj = busPort ? dynamic_cast<const Vyk_BitPortObj*>(busPort->PeekObj(OBJ_ID)) : nullptr;
    return obj ? &obj->m_bits : nullptr;
}

void Vyk_BitDefObj::Attach(Vyk_Node* source, Vyk_Node* converted) {
    if (source) source->AttachObj(new Vyk_BitDefObj(converted), OBJ_ID, true);
}

Vyk_Node* Vyk_BitDefObj::Get(const Vyk_Node* source) {
    const auto* obj = source ? dynamic_cast<const Vyk_BitDefObj*>(source->PeekObj(OBJ_ID)) : nullptr;
    return obj ? obj->m_converted : nullptr;
}

void Vyk_PortObj::Attach(Vyk_Port* port, void* pointer) {
    if (port) port->AttachObj(new Vyk_PortObj(pointer), OBJ_ID, true);
}

void* Vyk_PortObj::Get(const Vyk_Port* port) {
    const auto* obj = port ? dynamic_cast<const Vyk_PortObj*>(port->PeekObj(OBJ_ID)) : nullptr;
    return obj ? obj->m_pointer : nullptr;
}

namespace {

// An integer's bits read as a vector: the same count above the same lowest
// index, with its sign.
Vyk_HdlType IntegerBits(const Vyk_HdlType& integer) {
    return Vyk_HdlType::BitVector(integer.GetArrayNbElemStatic(), integer.GetSign(), Vyk_HdlType::DESCENDING,
                                  integer.GetArrayRightStatic());
}

}  // namespace

// Integers stand anywhere in the element chain: an array of integer words
// is an array of bit vectors, each word as many bits as its integer.
Vyk_HdlType Vyk_BitLayoutOf(const Vyk_HdlType& type) {
    std::vector<Vyk_HdlType> arrays;
    Vyk_HdlType inner = type;
    for (; inner.GetType() == Vyk_HdlType::ARRAY; inner = inner.GetElementType()) arrays.push_back(inner);
    if (inner.GetType() != Vyk_HdlType::INTEGER) return type;
    Vyk_HdlType layout = IntegerBits(inner);
    for (auto it = arrays.rbegin(); it != arrays.rend(); ++it)
        layout = Vyk_HdlType(it->GetRange(), it->GetSign(), layout);
    return layout;
}

long Vyk_BitCountOf(const Vyk_HdlType& type) {
    const long count = type.GetCardinalityStatic();
    return count > 0 ? count : 1;
}
