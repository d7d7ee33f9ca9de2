/*
 * Describes a decoder by its input width, output width and kind, and builds its two ports from the
 * widths.
 */
#include "macro/vykmacrodecode.h"

Vyk_MacroDecode::Vyk_MacroDecode(int inputWidth, int outputWidth, Kind kind, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock), m_inputWidth(inputWidth), m_outputWidth(outputWidth), m_kind(kind) {
    RefreshMacroPorts();
}

Vyk_MacroDecode::Vyk_MacroDecode(const Vyk_MacroDecode& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_inputWidth(other.m_inputWidth),
      m_outputWidth(other.m_outputWidth),
      m_kind(other.m_kind) {
    RefreshMacroPorts();
}

// The kind does not show in the ports, so one-hot and one-cold decoders look alike here.
void Vyk_MacroDecode::DescribePorts() {
    AddInPort(PORT_IN, "Data", m_inputWidth);
    AddOutPort(PORT_OUT, "Result", m_outputWidth);
}
