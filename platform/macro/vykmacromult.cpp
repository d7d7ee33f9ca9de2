/*
 * Describes a multiplier as a macro with two operands and a result, each of its own width.
 */
#include "macro/vykmacromult.h"

// The widths are stored as given, without a swap, so the caller passes the wider operand first.
Vyk_MacroMult::Vyk_MacroMult(int widthA, int widthB, int widthResult, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock), m_widthA(widthA), m_widthB(widthB), m_widthResult(widthResult) {
    RefreshMacroPorts();
}

// Also carries over what the setters changed after construction.
Vyk_MacroMult::Vyk_MacroMult(const Vyk_MacroMult& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_widthA(other.m_widthA),
      m_widthB(other.m_widthB),
      m_widthResult(other.m_widthResult),
      m_style(other.m_style),
      m_representation(other.m_representation),
      m_signA(other.m_signA),
      m_signB(other.m_signB) {
    RefreshMacroPorts();
}

void Vyk_MacroMult::DescribePorts() {
    AddInPort(PORT_A, "DataA", m_widthA);
    AddInPort(PORT_B, "DataB", m_widthB);
    AddOutPort(PORT_RESULT, "Result", m_widthResult);
}
