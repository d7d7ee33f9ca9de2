#ifndef VYK_NETLIST_PORT_H
#define VYK_NETLIST_PORT_H

#include "netlist/vykportname.h"
#include "netlist/vykproperty.h"
#include "netlist/vykuserobj.h"

#include <cstdint>
#include <string>

class Vyk_BusInfo;
class Vyk_Edge;
class Vyk_HdlInfo;
class Vyk_HdlType;
class Vyk_Node;
class Vyk_Visitor;

// A pin of a node. A port holds at most one signal: for a port of an
// operator, instance or macro it is the signal in the block that holds the
// node; for a block's own port it is the signal inside the block.
//
// Direction is the declared one: a block's own output port reads the inner
// signal but still answers DIR_OUT.
class Vyk_Port : public Vyk_PropertyHolder, public Vyk_UserObjContainer {
public:
    enum DirType { DIR_OUT = 0, DIR_IN = 1, DIR_INOUT = 2 };

    Vyk_Port(const Vyk_Port&) = delete;
    Vyk_Port& operator=(const Vyk_Port&) = delete;
    ~Vyk_Port() override;

    const std::string& GetName() const { return m_name->text; }
    std::string GetHierName() const;
    // Fails when another port of the node has the name.
    bool ChangeName(const std::string& name);
    Vyk_Node* GetNode() const { return m_node; }
    int GetDir() const { return m_dir; }
    bool IsInput() const { return m_dir == DIR_IN; }
    bool IsOutput() const { return m_dir == DIR_OUT; }
    // Always 1: the signal on a port is both its GetSignal and its
    // GetChildSignal (a port has one signal, on the side its node lives).
    int GetDirection() const { return 1; }
    bool IsInOut() const { return m_inOut; }
    void SetInOut(bool inOut) { m_inOut = inOut; }

    Vyk_Edge* GetEdge() const { return m_edge; }
    Vyk_Edge* GetSignal() const { return m_edge; }
    Vyk_Edge* GetChildSignal() const { return m_edge; }
    // The signal the port reads (null for a driving port).
    Vyk_Edge* GetSrcEdge() const { return ReadsEdge() ? m_edge : nullptr; }
    // The signal the port drives (null for a reading port).
    Vyk_Edge* GetDstEdge() const { return DrivesEdge() ? m_edge : nullptr; }
    // Whether the port is a driver (source) or a reader (destination) of its
    // signal: reversed for a block's own ports; an inout port is both.
    bool DrivesEdge() const;
    bool ReadsEdge() const;
    bool IsOwnPortOfBlock() const;
    // Whether the port stands among its signal's drivers (readers), as it
    // was connected.
    bool IsAmongDrivers() const;
    bool IsAmongReaders() const;

    // The definition's port that an instance port stands for: the one of
    // the same name, looked up rather than kept, since it costs a pointer
    // per pin and the name already ties the two.
    Vyk_Port* GetAssociation() const;

    Vyk_HdlInfo* GetHdlInfo() const;
    Vyk_HdlType GetHdlType() const;
    void SetHdlType(const Vyk_HdlType& type);

    unsigned GetMarks() const { return m_marks; }
    void SetMark(unsigned mark) { m_marks |= mark; }
    void ResetMark(unsigned mark) { m_marks &= ~mark; }
    bool HasMark(unsigned mark) const { return (m_marks & mark) != 0; }
    // Not owned (the node owns its ports' records, AddPortBusInfo). Kept
    // in a table of the node: few ports have one, and a field would cost
    // every pin. A port copied to another node does not take it along.
    Vyk_BusInfo* GetBusInfo() const;
    void SetBusInfo(Vyk_BusInfo* info);

    bool Accept(Vyk_Visitor* visitor);
    Vyk_PropertyHolder* GetEnclosingHolder() const override;

protected:
    // In a table of the node, like the bus record: few pins have
    // properties, and a field would cost every one.
    const List* PropertyList() const override;
    std::unique_ptr<List>& PropertyListSlot() override;

private:
    friend class Vyk_Node;
    friend class Vyk_Edge;
    Vyk_Port(Vyk_Node* node, const std::string& name, int dir);

    Vyk_Node* m_node;
    // Shared with the other ports of the graph that have the name.
    Vyk_PortNameTable::Entry* m_name;
    // Small fields together, without padding: a port is allocated per pin.
    int8_t m_dir;
    bool m_inOut = false;
    // Which of its signal's lists hold the port (Vyk_Edge's bits).
    uint8_t m_edgeLists = 0;
    // Eight mark bits are kept: marks are the node's flags, all below 256.
    uint8_t m_marks = 0;
    // The port's index in its signal's readers, so that leaving is O(1).
    uint32_t m_readerPos = 0;
    Vyk_Edge* m_edge = nullptr;
};

#endif
