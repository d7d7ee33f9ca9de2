#include "macro/vykmacroram.h"

Vyk_MacroRam::Vyk_MacroRam(Vyk_Macro* macroBlock) : Vyk_MacroBas(macroBlock) {}

Vyk_MacroRam::Vyk_MacroRam(const Vyk_MacroRam& other, Vyk_Macro* macroBlock) : Vyk_MacroBas(other, macroBlock) {
    RefreshMacroPorts();
}
