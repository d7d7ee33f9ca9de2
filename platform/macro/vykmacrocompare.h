#ifndef VYK_MACRO_MACROCOMPARE_H
#define VYK_MACRO_MACROCOMPARE_H

#include "macro/vykmacrobas.h"

#include <string>

// A comparator of two operands. Ports: PORT_LEFT "DataA", PORT_RIGHT
// "DataB", output "Result".
class Vyk_MacroCompare : public Vyk_MacroBas {
public:
    enum PortId { PORT_LEFT = 0, PORT_RIGHT = 1, PORT_OUT = 2 };
    // Relations. "Sup" is left > right. Of type int, as a description read
    // from a netlist may carry any code.
    enum ECompareType : int {
        CMP_INF = 1,
        CMP_SUP = 2,
        CMP_EQUAL = 3,
        CMP_SUPEQUAL = 4,
        CMP_NOTSUP = 5,
        CMP_NOTEQUAL = 6
    };
    // Representation codes.
    enum Representation : int { REP_SIGNED = 3, REP_UNSIGNED = 4 };

    Vyk_MacroCompare(int widthLeft, int widthRight, int widthOut, bool registered, ECompareType relation,
                     Representation representation, Vyk_MacroStyle style, Vyk_Macro* macroBlock);
    Vyk_MacroCompare(const Vyk_MacroCompare& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroCompare(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_COMPARE; }
    std::string GetKindName() const override { return "comparator"; }
    // The wider operand's width.
    int GetWidth() const override;
    int GetWidthLeft() const { return m_widthLeft; }
    int GetWidthRight() const { return m_widthRight; }
    int GetWidthOut() const { return m_widthOut; }
    bool IsRegistered() const { return m_registered; }
    ECompareType GetCompareType() const { return m_relation; }
    Representation GetRepresentation() const { return m_representation; }
    Vyk_MacroStyle GetStyle() const { return m_style; }

    // "<width>-bit comparator <relation>", with "signed " before
    // "comparator" for a signed ordering (equality ignores the sign).
    std::string GetDescription() const;
    // "less", "greater", "equal", "greatequal", "lessequal", "not equal",
    // or "" for an unknown code.
    static const char* RelationText(ECompareType relation);

protected:
    void DescribePorts() override;

private:
    int m_widthLeft;
    int m_widthRight;
    int m_widthOut;
    bool m_registered;
    ECompareType m_relation;
    Representation m_representation;
    Vyk_MacroStyle m_style;
};

#endif
