#ifndef VYK_MACRO_MACROXOR_H
#define VYK_MACRO_MACROXOR_H

#include "macro/vykmacrobas.h"

#include <string>

// An n-operand XOR. Ports: PORT_IN "Data" (the concatenation of the n
// operands, size x width bits) and PORT_OUT "Result" (width bits).
class Vyk_MacroXor : public Vyk_MacroBas {
public:
    enum PortId { PORT_IN = 0, PORT_OUT = 1 };

    Vyk_MacroXor(int size, int width, Vyk_Macro* macroBlock);
    Vyk_MacroXor(const Vyk_MacroXor& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroXor(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_XOR; }
    std::string GetKindName() const override { return "xor"; }
    // The width of one operand.
    int GetWidth() const override { return m_width; }
    // The number of operands.
    int GetSize() const { return m_size; }

protected:
    void DescribePorts() override;

private:
    int m_size;
    int m_width;
};

#endif
