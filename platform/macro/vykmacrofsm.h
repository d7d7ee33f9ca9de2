#ifndef VYK_MACRO_MACROFSM_H
#define VYK_MACRO_MACROFSM_H

#include "macro/vykmacrobas.h"

#include <string>

// A finite state machine macro. For now only its identity and name:
// pattern nodes and the converters tell state machine instances apart by
// this class. States, transitions and ports come with the state machine
// extraction.
class Vyk_MacroFsm : public Vyk_MacroBas {
public:
    Vyk_MacroFsm(const std::string& name, Vyk_Macro* macroBlock);
    Vyk_MacroFsm(const Vyk_MacroFsm& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroFsm(*this, GetMacroBlock()); }

    int GetMacroType() const override { return MACRO_FSM; }
    std::string GetKindName() const override { return "FSM"; }
    int GetWidth() const override { return 0; }
    const std::string& GetFsmName() const { return m_name; }

protected:
    void DescribePorts() override {}

private:
    std::string m_name;
};

#endif
