#ifndef VYK_MACRO_MACRORAM_H
#define VYK_MACRO_MACRORAM_H

#include "macro/vykmacrobas.h"

#include <string>

// A memory macro. For now only its identity: pattern nodes and the
// converters tell RAM instances apart by this class. The ports and the
// memory description come with the memory inference.
class Vyk_MacroRam : public Vyk_MacroBas {
public:
    explicit Vyk_MacroRam(Vyk_Macro* macroBlock);
    Vyk_MacroRam(const Vyk_MacroRam& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroRam(*this, GetMacroBlock()); }

    int GetMacroType() const override { return MACRO_RAM; }
    std::string GetKindName() const override { return "RAM"; }
    int GetWidth() const override { return 0; }

protected:
    void DescribePorts() override {}
};

#endif
