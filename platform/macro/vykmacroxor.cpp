/*
 * Describes an XOR macro whose operands share one input port, with the ports derived from operand
 * count and width.
 */
#include "macro/vykmacroxor.h"

Vyk_MacroXor::Vyk_MacroXor(int size, int width, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock), m_size(size), m_width(width) {
    RefreshMacroPorts();
}

Vyk_MacroXor::Vyk_MacroXor(const Vyk_MacroXor& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock), m_size(other.m_size), m_width(other.m_width) {
    RefreshMacroPorts();
}

void Vyk_MacroXor::DescribePorts() {
    // Three operands of 8 bits give a 24-bit Data and an 8-bit Result.
    AddInPort(PORT_IN, "Data", m_size * m_width);
    AddOutPort(PORT_OUT, "Result", m_width);
}
