#ifndef VYK_MACRO_MACROPRIORITYENCODER_H
#define VYK_MACRO_MACROPRIORITYENCODER_H

#include "macro/vykmacrobas.h"

#include <string>

// A priority encoder of n data words of width bits: the output takes the
// first data word whose selector is set, the last word when none is.
// Ports: PORT_DATA "Data" (n x width bits, word n-1 leftmost), PORT_SEL
// "Sel" (n-1 bits, selector n-2 leftmost), PORT_OUT "Result" (width bits).
class Vyk_MacroPriorityEncoder : public Vyk_MacroBas {
public:
    enum Port { PORT_DATA = 0, PORT_SEL = 1, PORT_OUT = 2 };

    Vyk_MacroPriorityEncoder(int nbInputs, int width, Vyk_Macro* macroBlock);
    Vyk_MacroPriorityEncoder(const Vyk_MacroPriorityEncoder& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroPriorityEncoder(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_PRIORITYENCODER; }
    std::string GetKindName() const override { return "priority encoder"; }
    int GetWidth() const override { return m_width; }
    int GetNbInputs() const { return m_nbInputs; }

protected:
    void DescribePorts() override;

private:
    int m_nbInputs;
    int m_width;
};

#endif
