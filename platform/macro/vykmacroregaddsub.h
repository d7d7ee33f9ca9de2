#ifndef VYK_MACRO_MACROREGADDSUB_H
#define VYK_MACRO_MACROREGADDSUB_H

#include "macro/vykmacrobas.h"

#include <string>

// An adder, a subtractor, or an adder/subtractor steered by a control pin.
// Ports: PORT_A "DataA", PORT_B "DataB", PORT_RESULT "Result", and
// PORT_ADDSUB "AddSub" (one bit) when the macro has a control.
class Vyk_MacroRegAddSub : public Vyk_MacroBas {
public:
    enum PortId { PORT_A = 0, PORT_B = 1, PORT_RESULT = 2, PORT_ADDSUB = 5 };
    // Of type int, as a description read from a netlist may carry any code.
    enum Direction : int { DIR_ADD = 5, DIR_SUB = 6, DIR_ADDSUB = 7 };
    enum Representation : int { REP_SIGNED = 3, REP_UNSIGNED = 4 };

    // polAddSub is the control's polarity (POL_NONE = no control): POL_HIGH adds
    // when the control is 1, POL_LOW adds when it is 0.
    Vyk_MacroRegAddSub(int widthA, int widthB, int widthSum, Representation repA, Representation repB,
                       Representation repSum, Direction direction, Polarity polAddSub, bool registered,
                       Vyk_Macro* macroBlock);
    Vyk_MacroRegAddSub(const Vyk_MacroRegAddSub& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroRegAddSub(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_REGADDSUB; }
    std::string GetKindName() const override;
    // The result's width.
    int GetWidth() const override { return m_widthSum; }
    int GetWidthA() const { return m_widthA; }
    int GetWidthB() const { return m_widthB; }
    int GetWidthSum() const { return m_widthSum; }
    Representation GetRepresentationA() const { return m_repA; }
    Representation GetRepresentationB() const { return m_repB; }
    // The result's representation.
    Representation GetRepresentation() const { return m_repSum; }
    Direction GetDirection() const { return m_direction; }
    Polarity GetPolAddSub() const { return m_polAddSub; }
    bool IsRegistered() const { return m_registered; }
    // STYLE_DEFAULT until set.
    Vyk_MacroStyle GetStyle() const { return m_style; }
    void SetStyle(Vyk_MacroStyle style) { m_style = style; }

    // Gives the macro its add/sub control with that polarity; the macro then
    // both adds and subtracts (DIR_ADDSUB).
    void AddPortAddSub(Polarity pol);

protected:
    void DescribePorts() override;

private:
    int m_widthA;
    int m_widthB;
    int m_widthSum;
    Representation m_repA;
    Representation m_repB;
    Representation m_repSum;
    Direction m_direction;
    Polarity m_polAddSub;
    bool m_registered;
    Vyk_MacroStyle m_style = Vyk_MacroStyle::STYLE_DEFAULT;
};

#endif
