/*
 * Describes a shifter or rotator as a macro with a data input, a distance input and a result. Only
 * the two widths shape the ports; kind, direction, style and the register flags are merely stored
 * for readers of the macro.
 */
#include "macro/vykmacrolshifter.h"

Vyk_MacroLShifter::Vyk_MacroLShifter(Kind kind, Direction direction, int width, int amountWidth, Vyk_MacroStyle style,
                                     Vyk_Macro* macroBlock, bool registeredIn, bool registeredOut)
    : Vyk_MacroBas(macroBlock),
      m_kind(kind),
      m_direction(direction),
      m_width(width),
      m_amountWidth(amountWidth),
      m_style(style),
      m_registeredIn(registeredIn),
      m_registeredOut(registeredOut) {
    RefreshMacroPorts();
}

// A field added to the class must be copied here too, since Clone relies on this constructor.
Vyk_MacroLShifter::Vyk_MacroLShifter(const Vyk_MacroLShifter& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_kind(other.m_kind),
      m_direction(other.m_direction),
      m_width(other.m_width),
      m_amountWidth(other.m_amountWidth),
      m_style(other.m_style),
      m_registeredIn(other.m_registeredIn),
      m_registeredOut(other.m_registeredOut) {
    RefreshMacroPorts();
}

// The result takes the data width: 16 data bits and a 4-bit distance give a 16-bit result.
void Vyk_MacroLShifter::DescribePorts() {
    AddInPort(PORT_DATA, "Data", m_width);
    AddInPort(PORT_AMOUNT, "Distance", m_amountWidth);
    AddOutPort(PORT_RESULT, "Result", m_width);
}
