/*
 * Gives each bit-level node kind its own class, which ties together a type tag, a class name text
 * and the visitor method that handles it. A walk calls Accept on a node, which passes the node to
 * the visitor method of its kind and turns the answer into a bool. Constructors of the concrete
 * classes are private, so creation goes through the friend classes. Apart from the type name of
 * Vyk_UGate, these classes add no data to Vyk_Node.
 */
#ifndef VYK_NETLIST_BITNODES_H
#define VYK_NETLIST_BITNODES_H

#include "netlist/vykeqn.h"
#include "netlist/vyknode.h"

// The bit-level node classes: what a graph holds after bus-to-bit
// conversion, and the supply nodes of every block.

// An untyped gate: as a definition (a leaf cell known by its type name) or
// as an instance made directly in a block.
class Vyk_UGate : public Vyk_Node {
public:
    NodeType GetNodeType() const override { return TYPE_UGATE; }
    // True only when the visitor answers GO_ON; every other answer becomes false, so the caller
    // cannot tell the other answers apart.
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitUGate(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "ugate"; }
    const std::string& GetTypeName() const { return m_typeName; }

private:
    // Vyk_Graph is a friend here and not in the other node classes, since a gate can also be a
    // definition and not just a node inside a block.
    friend class Vyk_Graph;
    friend class Vyk_HierBlock;
    // The node name and the type name are separate: two gates g1 and g2 can share one type name.
    Vyk_UGate(const std::string& name, const std::string& typeName) : Vyk_Node(name), m_typeName(typeName) {}
    std::string m_typeName;
};

// The supply nodes: one output port "O" driving the constant.
class Vyk_Gnd : public Vyk_Node {
public:
    NodeType GetNodeType() const override { return TYPE_GROUND; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitGround(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "gnd"; }

private:
    friend class Vyk_HierBlock;
    explicit Vyk_Gnd(const std::string& name) : Vyk_Node(name) {}
};

// The counterpart of Vyk_Gnd for the other constant. Its tag is TYPE_POWER while its visitor
// method and class name say vcc, so a search for one word does not find all the places that handle
// it.
class Vyk_Vcc : public Vyk_Node {
public:
    NodeType GetNodeType() const override { return TYPE_POWER; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitVcc(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "vcc"; }

private:
    friend class Vyk_HierBlock;
    explicit Vyk_Vcc(const std::string& name) : Vyk_Node(name) {}
};

// Generic gate-level nodes that only the visitor dispatch needs to know.
template <Vyk_Node::NodeType Type>
class Vyk_GateLevelNode : public Vyk_Node {
public:
    // The tag comes from the template argument, so a derived class states it once, in its base.
    // Each tag makes a distinct base class: these nodes share no common type below Vyk_Node to
    // cast to.
    NodeType GetNodeType() const override { return Type; }

protected:
    explicit Vyk_GateLevelNode(const std::string& name) : Vyk_Node(name) {}
};

class Vyk_Gate : public Vyk_GateLevelNode<Vyk_Node::TYPE_GATE> {
public:
    // Accept stays in each concrete class, because each one calls a visitor method of a different
    // name and passes its own static type.
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitGate(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "gate"; }

private:
    friend class Vyk_HierBlock;
    // Inside the class the base can be named without its template argument, so the tag is not
    // repeated here.
    explicit Vyk_Gate(const std::string& name) : Vyk_GateLevelNode(name) {}
};

class Vyk_Seq : public Vyk_GateLevelNode<Vyk_Node::TYPE_SEQ> {
public:
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitSeq(this) == Vyk_Walk::GO_ON; }
    // The RTL view prints this text as the first word of a node's heading, so changing it changes
    // the dump.
    std::string GetClassName() const override { return "seq"; }

private:
    friend class Vyk_HierBlock;
    explicit Vyk_Seq(const std::string& name) : Vyk_GateLevelNode(name) {}
};

class Vyk_ClockBuffer : public Vyk_GateLevelNode<Vyk_Node::TYPE_CLOCKBUFFER> {
public:
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitClockBuffer(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "clockbuffer"; }

private:
    friend class Vyk_HierBlock;
    // A new kind built on this pattern needs its own tag, visitor method and class name, and a
    // friend that can reach its private constructor.
    explicit Vyk_ClockBuffer(const std::string& name) : Vyk_GateLevelNode(name) {}
};

class Vyk_BidirBuffer : public Vyk_GateLevelNode<Vyk_Node::TYPE_BIDIRBUFFER> {
public:
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitBidirBuffer(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "bidirbuffer"; }

private:
    friend class Vyk_HierBlock;
    explicit Vyk_BidirBuffer(const std::string& name) : Vyk_GateLevelNode(name) {}
};

class Vyk_Choice : public Vyk_GateLevelNode<Vyk_Node::TYPE_CHOICE> {
public:
    // As with the other kinds, only this node is handed over; Accept itself does not go on to
    // ports or neighbours.
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitChoice(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "choice"; }

private:
    friend class Vyk_HierBlock;
    explicit Vyk_Choice(const std::string& name) : Vyk_GateLevelNode(name) {}
};

#endif
