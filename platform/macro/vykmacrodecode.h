#ifndef VYK_MACRO_MACRODECODE_H
#define VYK_MACRO_MACRODECODE_H

#include "macro/vykmacrobas.h"

#include <string>

// A decoder of a binary input to a one-hot (or one-cold) output. Ports:
// PORT_IN "Data" (input width) and PORT_OUT "Result" (output width).
class Vyk_MacroDecode : public Vyk_MacroBas {
public:
    enum PortId { PORT_IN = 0, PORT_OUT = 1 };
    // Any code but KIND_ONE_HOT decodes one-cold.
    enum Kind : int { KIND_ONE_HOT = 20, KIND_ONE_COLD = 21 };

    Vyk_MacroDecode(int inputWidth, int outputWidth, Kind kind, Vyk_Macro* macroBlock);
    Vyk_MacroDecode(const Vyk_MacroDecode& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroDecode(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_DECODE; }
    std::string GetKindName() const override { return "decoder"; }
    // The output's width.
    int GetWidth() const override { return m_outputWidth; }
    int GetInputWidth() const { return m_inputWidth; }
    int GetOutputWidth() const { return m_outputWidth; }
    Kind GetKind() const { return m_kind; }
    bool IsOneHot() const { return m_kind == KIND_ONE_HOT; }

protected:
    void DescribePorts() override;

private:
    int m_inputWidth;
    int m_outputWidth;
    Kind m_kind;
};

#endif
