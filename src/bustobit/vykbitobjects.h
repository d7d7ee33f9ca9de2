// What the bus-to-bit conversion leaves on the source graph: the converted
// counterpart of each converted definition and the bit ports of each
// converted port.
#ifndef VYK_BUSTOBIT_VYKBITOBJECTS_H
#define VYK_BUSTOBIT_VYKBITOBJECTS_H

#include "netlist/vykhdltype.h"
#include "netlist/vykuserobj.h"

#include <vector>

class Vyk_Node;
class Vyk_Port;

typedef std::vector<Vyk_Port*> Vyk_BitPortList;

// The bit ports of a bus port, in bus index iterator order; an entry is null
// where a bit has no counterpart.
class Vyk_BitPortObj : public Vyk_UserObj {
public:
    static constexpr const char* OBJ_ID = "VykBitPorts";
    explicit Vyk_BitPortObj(const Vyk_BitPortList& bits) : m_bits(bits) {}
    Vyk_UserObj* Clone() const override { return new Vyk_BitPortObj(m_bits); }

    // Attaches the list to the bus port and gives its bit ports one bus
    // record (the bus port's name and bounds), registered with the node of
    // the first bit port.
    static void Attach(Vyk_Port* busPort, const Vyk_BitPortList& bits);
    // The list alone, for bit ports no one asks for their bus.
    static void AttachWithoutBusRecord(Vyk_Port* busPort, const Vyk_BitPortList& bits);
    // The bit ports of the port; null when it was not converted.
    static const Vyk_BitPortList* Get(const Vyk_Port* busPort);

private:
    Vyk_BitPortList m_bits;
};

// The converted counterpart (in the destination graph) of a definition.
class Vyk_BitDefObj : public Vyk_UserObj {
public:
    static constexpr const char* OBJ_ID = "VykBitDefinition";
    explicit Vyk_BitDefObj(Vyk_Node* converted) : m_converted(converted) {}
    Vyk_UserObj* Clone() const override { return new Vyk_BitDefObj(m_converted); }

    static void Attach(Vyk_Node* source, Vyk_Node* converted);
    static Vyk_Node* Get(const Vyk_Node* source);

private:
    Vyk_Node* m_converted;
};

// One pointer on a port, for a caller of the conversion to find its own
// record of a port again; not owned, and the conversion itself neither
// attaches nor reads one.
class Vyk_PortObj : public Vyk_UserObj {
public:
    static constexpr const char* OBJ_ID = "VykPort";
    explicit Vyk_PortObj(void* pointer) : m_pointer(pointer) {}
    Vyk_UserObj* Clone() const override { return new Vyk_PortObj(m_pointer); }

    // Replaces what the port had.
    static void Attach(Vyk_Port* port, void* pointer);
    // Null when the port has none.
    static void* Get(const Vyk_Port* port);

private:
    void* m_pointer;
};

// The bus type as the conversion walks it: an integer, alone or as the
// words of an array, is the vector of its bits (width-1 downto 0); every
// other type is itself.
Vyk_HdlType Vyk_BitLayoutOf(const Vyk_HdlType& type);
// The number of bits of a type, at least 1.
long Vyk_BitCountOf(const Vyk_HdlType& type);

#endif
