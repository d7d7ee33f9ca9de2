/*
 * Sizes the three ports of a priority encoder from its input count and word width.
 */
#include "macro/vykmacropriorityencoder.h"

Vyk_MacroPriorityEncoder::Vyk_MacroPriorityEncoder(int nbInputs, int width, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock), m_nbInputs(nbInputs), m_width(width) {
    RefreshMacroPorts();
}

Vyk_MacroPriorityEncoder::Vyk_MacroPriorityEncoder(const Vyk_MacroPriorityEncoder& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock), m_nbInputs(other.m_nbInputs), m_width(other.m_width) {
    RefreshMacroPorts();
}

void Vyk_MacroPriorityEncoder::DescribePorts() {
    AddInPort(PORT_DATA, "Data", m_nbInputs * m_width);
    // The last word is the default and needs no selector: 4 inputs of 8 bits give 32, 3 and 8
    // bits.
    AddInPort(PORT_SEL, "Sel", m_nbInputs - 1);
    AddOutPort(PORT_OUT, "Result", m_width);
}
