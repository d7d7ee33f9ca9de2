/*
 * Describes an adder, a subtractor or a steered adder/subtractor as a macro with two operand ports
 * and a result port. The fields hold the shape, and DescribePorts turns the widths and the control
 * polarity into ports. A change to those fields needs RefreshMacroPorts after it, as in
 * AddPortAddSub.
 */
#include "macro/vykmacroregaddsub.h"

Vyk_MacroRegAddSub::Vyk_MacroRegAddSub(int widthA, int widthB, int widthSum, Representation repA, Representation repB,
                                       Representation repSum, Direction direction, Polarity polAddSub, bool registered,
                                       Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock),
      m_widthA(widthA),
      m_widthB(widthB),
      m_widthSum(widthSum),
      m_repA(repA),
      m_repB(repB),
      m_repSum(repSum),
      m_direction(direction),
      m_polAddSub(polAddSub),
      m_registered(registered) {
    // Stays in this body, after the fields are set: during the base constructor a virtual call
    // would not reach this class's DescribePorts.
    RefreshMacroPorts();
}

Vyk_MacroRegAddSub::Vyk_MacroRegAddSub(const Vyk_MacroRegAddSub& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_widthA(other.m_widthA),
      m_widthB(other.m_widthB),
      m_widthSum(other.m_widthSum),
      m_repA(other.m_repA),
      m_repB(other.m_repB),
      m_repSum(other.m_repSum),
      m_direction(other.m_direction),
      m_polAddSub(other.m_polAddSub),
      m_registered(other.m_registered),
      m_style(other.m_style) {
    RefreshMacroPorts();
}

std::string Vyk_MacroRegAddSub::GetKindName() const {
    switch (m_direction) {
    case DIR_ADD: return "adder";
    case DIR_SUB: return "subtractor";
    // Takes DIR_ADDSUB and also codes outside the enum.
    default: return "adder/subtractor";
    }
}

void Vyk_MacroRegAddSub::AddPortAddSub(Polarity pol) {
    m_polAddSub = pol;
    m_direction = DIR_ADDSUB;
    RefreshMacroPorts();
}

void Vyk_MacroRegAddSub::DescribePorts() {
    AddInPort(PORT_A, "DataA", m_widthA);
    AddInPort(PORT_B, "DataB", m_widthB);
    // The polarity alone decides on the pin, not the direction: DIR_ADD with POL_HIGH still gets
    // one.
    if (m_polAddSub != POL_NONE) AddMacroPort(new Vyk_MacroBitPortWithPol(PORT_ADDSUB, "AddSub", m_polAddSub));
    AddOutPort(PORT_RESULT, "Result", m_widthSum);
}
