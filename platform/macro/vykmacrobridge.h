#ifndef VYK_MACRO_MACROBRIDGE_H
#define VYK_MACRO_MACROBRIDGE_H

class Vyk_MacroBas;
class Vyk_Node;

// Links a macro block with its macro description. The description is a user
// object of the macro block under OBJ_ID, so the block owns it and deletes
// it with itself.
class Vyk_MacroBridge {
public:
    static constexpr const char* OBJ_ID = "VykMacroExpansion";

    // Hands macro to macroBlock, replacing (and deleting) a description it
    // had; a null macro just removes that one. A description without a
    // block adopts this one when it is a Vyk_Macro. A null block deletes
    // macro, since nothing could own it.
    static void SetExpansion(Vyk_Node* macroBlock, Vyk_MacroBas* macro);
    // The description of a macro block. For an instance, that of its
    // definition, so "the macro of this instance" is one call. Null for any
    // other node and for a null node.
    static Vyk_MacroBas* GetExpansion(const Vyk_Node* node);
};

#endif
