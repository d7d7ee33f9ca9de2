#ifndef VYK_NETLIST_INST_H
#define VYK_NETLIST_INST_H

#include "netlist/vyknode.h"

// An instance, in a block, of a definition: a user block, a macro block or
// an untyped gate definition. Its ports mirror the definition's ports when
// it is created, each associated with the definition's port of its name.
class Vyk_Inst : public Vyk_Node {
public:
    ~Vyk_Inst() override;
    NodeType GetNodeType() const override { return TYPE_INST; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitInst(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "inst"; }

    Vyk_Node* GetDefinition() const { return m_definition; }
    Vyk_Node* GetInstantiatedNode() const { return m_definition; }
    // Adds a port for every definition port this instance lacks.
    void SyncPortsWithDefinition();

protected:
    void PropertiesChanged() override;

private:
    friend class Vyk_HierBlock;
    friend class Vyk_Graph;
    friend class Vyk_Node;
    Vyk_Inst(const std::string& name, Vyk_Node* definition);
    void ForgetDefinition() { m_definition = nullptr; }
    // The graph whose hierarchy look-ups pass through this instance: that of
    // the block it instantiates; null for a macro block or gate instance.
    Vyk_Graph* HierarchyGraph() const;

    Vyk_Node* m_definition;
};

#endif
