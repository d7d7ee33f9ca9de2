#ifndef VYK_MACRO_MACROLSHIFTER_H
#define VYK_MACRO_MACROLSHIFTER_H

#include "macro/vykmacrobas.h"

#include <string>

// A shifter or rotator of a data word by a variable amount. Ports:
// PORT_DATA "Data" and PORT_AMOUNT "Distance" in, PORT_RESULT "Result"
// out (as wide as the data).
class Vyk_MacroLShifter : public Vyk_MacroBas {
public:
    enum PortId { PORT_DATA = 0, PORT_RESULT = 1, PORT_AMOUNT = 2 };
    enum Kind : int { KIND_LOGICAL = 17, KIND_ARITHMETIC = 18, KIND_ROTATE = 19 };
    enum Direction : int { DIR_LEFT = 14, DIR_RIGHT = 15, DIR_LEFTRIGHT = 16 };
    Vyk_MacroLShifter(Kind kind, Direction direction, int width, int amountWidth, Vyk_MacroStyle style,
                      Vyk_Macro* macroBlock, bool registeredIn, bool registeredOut);
    Vyk_MacroLShifter(const Vyk_MacroLShifter& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroLShifter(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_LSHIFTER; }
    std::string GetKindName() const override { return "shifter"; }
    int GetWidth() const override { return m_width; }
    int GetAmountWidth() const { return m_amountWidth; }
    Kind GetKind() const { return m_kind; }
    Direction GetDirection() const { return m_direction; }
    // An implementation hint without function; the flow sets STYLE_DEFAULT.
    Vyk_MacroStyle GetStyle() const { return m_style; }
    bool IsRegisteredIn() const { return m_registeredIn; }
    bool IsRegisteredOut() const { return m_registeredOut; }

protected:
    void DescribePorts() override;

private:
    Kind m_kind;
    Direction m_direction;
    int m_width;
    int m_amountWidth;
    Vyk_MacroStyle m_style;
    bool m_registeredIn;
    bool m_registeredOut;
};

#endif
