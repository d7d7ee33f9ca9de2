#ifndef VYK_NETLIST_MACRO_H
#define VYK_NETLIST_MACRO_H

#include "netlist/vyknode.h"

// A macro block: a definition with ports only, whose function is the macro
// description attached to it (through the macro bridge). Instances of it
// are Vyk_Inst nodes. The type name ("MComparator", "MMux_2"...) is the
// node name; several macro blocks may share one.
class Vyk_Macro : public Vyk_Node {
public:
    NodeType GetNodeType() const override { return TYPE_MACRO; }
    bool Accept(Vyk_Visitor* visitor) override { return visitor->VisitMacro(this) == Vyk_Walk::GO_ON; }
    std::string GetClassName() const override { return "macro"; }
    const std::string& GetTypeName() const { return GetName(); }

    // A macro block the inference made goes with its last instance (see
    // Vyk_Graph::RemoveUnusedMacros) unless it is kept: one the user
    // declared, or one a cache hands out again later.
    bool IsKeptWithoutInstances() const { return m_rare && m_rare->keptWithoutInstances; }
    void KeepWithoutInstances() { GetRare().keptWithoutInstances = true; }

private:
    friend class Vyk_Graph;
    explicit Vyk_Macro(const std::string& typeName) : Vyk_Node(typeName) {}
};

#endif
