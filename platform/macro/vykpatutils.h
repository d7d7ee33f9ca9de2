#ifndef VYK_MACRO_PATUTILS_H
#define VYK_MACRO_PATUTILS_H

#include <string>

class Vyk_HierBlock;
class Vyk_Inst;
class Vyk_MacroBas;
class Vyk_Node;

// Helpers of the macro generators for macro instances.
class Vyk_PatternUtils {
public:
    // The macro description of an instance's definition (also accepts a
    // macro block itself); null for anything else.
    static Vyk_MacroBas* GetMacroBase(const Vyk_Node* inst);

    // A new instance of the macro's block in block; null when the macro has
    // no block or the block cannot hold it.
    static Vyk_Inst* InstantiateMacro(const Vyk_MacroBas* macro, const std::string& name, Vyk_HierBlock* block);

    // A new instance of definition in oldInst's block, each of its ports
    // connected to the signal that oldInst's port of the same name has
    // (ports without counterpart stay open). With replaceOld, oldInst then
    // loses all its signals and stays in its block for the cleaning pass;
    // otherwise it keeps them, so a signal it drove still has it as driver.
    // Without a name the new instance takes oldInst's name, and oldInst is
    // renamed "<name>_replaced" (a free variant) to make room.
    // Null when definition or oldInst is null or oldInst is in no block.
    static Vyk_Inst* CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(Vyk_Node* definition, Vyk_Node* oldInst,
                                                                               const std::string& name,
                                                                               bool replaceOld);
    static Vyk_Inst* CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(Vyk_Node* definition, Vyk_Node* oldInst,
                                                                               const char* name, bool replaceOld) {
        return CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(definition, oldInst,
                                                                         std::string(name ? name : ""), replaceOld);
    }
    static Vyk_Inst* CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(Vyk_Node* definition, Vyk_Node* oldInst,
                                                                               bool replaceOld);
};

#endif
