#include "macro/vykmacrofsm.h"

Vyk_MacroFsm::Vyk_MacroFsm(const std::string& name, Vyk_Macro* macroBlock) : Vyk_MacroBas(macroBlock), m_name(name) {}

Vyk_MacroFsm::Vyk_MacroFsm(const Vyk_MacroFsm& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock), m_name(other.m_name) {
    RefreshMacroPorts();
}
