// Boolean equation nodes of the bit-level netlist.
#ifndef VYK_NETLIST_EQN_H
#define VYK_NETLIST_EQN_H

#include "netlist/vyknode.h"

#include <string>
#include <vector>

class DomFctTree;

// A Boolean equation node: one output port and one input port per variable
// of its function. The function's variables are bound to the input port
// objects, not to their names: renaming a port (as the bit-level clean-ups
// do) keeps the function reading it. Inside the tree a bound leaf is a
// variable id, the position of its port in GetVariablePorts.
class Vyk_Eqn : public Vyk_Node {
public:
    ~Vyk_Eqn() override;
    NodeType GetNodeType() const override { return TYPE_EQUATION; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitEquation(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "eqn"; }

    // Takes the tree over (the previous one is freed). Its leaves still have
    // to be bound: Vyk_Eqn_Helper::CoverTreeAndCreatePorts.
    void SetTree(DomFctTree* tree);
    const DomFctTree* GetTree() const { return m_tree; }
    // The port a variable id stands for; null when the port left the node.
    Vyk_Port* GetVariablePort(int id) const;
    int GetNbVariables() const { return static_cast<int>(m_variables.size()); }
    // Binds every name leaf and every signal leaf of the tree to an input
    // port: the port of that name (made when missing) for a name, a new
    // port reading the signal for a signal (one port per distinct signal,
    // named after it).
    void BindVariables();
    // The function with each variable of a son equation (one whose output
    // drives an input port of this one) replaced by the son's function, its
    // leaves being the signals the variables read; the caller owns it.
    DomFctTree* CollapseWithSons(const std::vector<Vyk_Eqn*>& sons) const;
    // The function with every variable as the signal its port reads (a name
    // leaf for an open port); the caller owns it.
    DomFctTree* CopyTreeOverSignals() const;

private:
    friend class Vyk_HierBlock;
    explicit Vyk_Eqn(const std::string& name) : Vyk_Node(name) {}
    int BindPort(Vyk_Port* port);

    DomFctTree* m_tree = nullptr;
    std::vector<Vyk_Port*> m_variables;
};

class Vyk_Eqn_Helper {
public:
    // Sets the function and binds its variables to input ports (see
    // Vyk_Eqn::BindVariables).
    static void CoverTreeAndCreatePorts(Vyk_Eqn* eqn, DomFctTree* tree);
};

#endif
