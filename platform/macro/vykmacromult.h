#ifndef VYK_MACRO_MACROMULT_H
#define VYK_MACRO_MACROMULT_H

#include "macro/vykmacrobas.h"

#include <string>

// A multiplier; the wider operand is A. Ports: PORT_A "DataA", PORT_B
// "DataB", PORT_RESULT "Result".
class Vyk_MacroMult : public Vyk_MacroBas {
public:
    enum PortId { PORT_A = 0, PORT_B = 1, PORT_RESULT = 2 };
    // Of type int, as a description read from a netlist may carry any code.
    enum Representation : int { REP_SIGNED = 3, REP_UNSIGNED = 4 };
    // Operand mark: the operand's most significant bit is known to be 0.
    enum OperandSign : int { SIGN_NONE = 0, SIGN_MSB_ZERO = 24 };

    Vyk_MacroMult(int widthA, int widthB, int widthResult, Vyk_Macro* macroBlock);
    Vyk_MacroMult(const Vyk_MacroMult& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroMult(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_MULT; }
    std::string GetKindName() const override { return "multiplier"; }
    // The result's width.
    int GetWidth() const override { return m_widthResult; }
    int GetWidthA() const { return m_widthA; }
    int GetWidthB() const { return m_widthB; }

    // STYLE_DEFAULT until set; inference sets STYLE_AUTO or one of the
    // multiplier's own forms.
    void SetStyle(Vyk_MacroStyle style) { m_style = style; }
    Vyk_MacroStyle GetStyle() const { return m_style; }
    void SetRepresentation(Representation representation) { m_representation = representation; }
    Representation GetRepresentation() const { return m_representation; }
    void SetSignA(OperandSign sign) { m_signA = sign; }
    void SetSignB(OperandSign sign) { m_signB = sign; }
    OperandSign GetSignA() const { return m_signA; }
    OperandSign GetSignB() const { return m_signB; }

protected:
    void DescribePorts() override;

private:
    int m_widthA;
    int m_widthB;
    int m_widthResult;
    Vyk_MacroStyle m_style = Vyk_MacroStyle::STYLE_DEFAULT;
    Representation m_representation = REP_UNSIGNED;
    OperandSign m_signA = SIGN_NONE;
    OperandSign m_signB = SIGN_NONE;
};

#endif
