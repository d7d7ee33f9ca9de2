// Nodes that a cleaning must leave in place, read or not.
//
// A block converted to bit level holds the design's instances (of blocks,
// of macros, of gates) under the same names as before; an instance none of
// whose outputs the bits read is still part of the design, and the
// cleaning that tidies the converted block must not take it away. The
// mark is a user object on the node, so it travels with the node and goes
// with it.
#ifndef VYK_CORE_PROTECTOBJ_H
#define VYK_CORE_PROTECTOBJ_H

#include "netlist/vykuserobj.h"

class Vyk_HierBlock;
class Vyk_Node;

class Vyk_ProtectObj : public Vyk_UserObj {
public:
    static constexpr const char* OBJ_ID = "VykProtect";
    Vyk_UserObj* Clone() const override { return new Vyk_ProtectObj; }

    // Protects every instance the block holds (the nodes that instantiate
    // a definition); a null block is ignored.
    static void MarkInstanciatedNodes(Vyk_HierBlock* block);
    static void Protect(Vyk_Node* node);
    static bool IsProtected(const Vyk_Node* node);
};

#endif
