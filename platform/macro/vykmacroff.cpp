/*
 * Describes a register whose width comes from its bounds and whose control pins come from its pipe
 * register. Both constructors build the ports last, and a later rebuild picks up pins changed
 * since then.
 */
#include "macro/vykmacroff.h"

Vyk_Macroff::Vyk_Macroff(const Vyk_HdlRange& bounds, Kind kind, const char* init, Vyk_Macro* macroBlock, PortStyle)
    : Vyk_MacroBas(macroBlock), m_bounds(bounds), m_kind(kind) {
    SetInit(init);
    RefreshMacroPorts();
}

Vyk_Macroff::Vyk_Macroff(const Vyk_Macroff& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_bounds(other.m_bounds),
      m_kind(other.m_kind),
      m_init(other.m_init),
      m_valSConst(other.m_valSConst),
      m_bitNames(other.m_bitNames),
      m_useClkEn(other.m_useClkEn),
      m_useSSet(other.m_useSSet),
      m_useSClear(other.m_useSClear),
      m_pipeReg(other.m_pipeReg) {
    RefreshMacroPorts();
}

int Vyk_Macroff::GetWidth() const { return static_cast<int>(m_bounds.GetLength()); }

// The pipe register is changed in place by its users; GeneratePorts reads
// the control pins again through this description.
void Vyk_Macroff::DescribePorts() {
    AddInPort(PORT_D, GetNameDin(), GetWidth());
    // The identifiers and pins below pair up by position, so both lists must keep the same order.
    const int ids[] = {PORT_CLK, PORT_CE, PORT_RST, PORT_SET, PORT_CST};
    const Vyk_MacroBitPortWithPol* pins[] = {m_pipeReg.GetPortClk(), m_pipeReg.GetPortCe(), m_pipeReg.GetPortRst(),
                                             m_pipeReg.GetPortSet(), m_pipeReg.GetPortCst()};
    // Absent pins are null and skipped. Present ones are made anew, since the base class deletes
    // the ports in its list and the pipe register keeps its own.
    for (size_t i = 0; i < 5; ++i)
        if (pins[i]) AddMacroPort(new Vyk_MacroBitPortWithPol(ids[i], pins[i]->GetName(), pins[i]->GetPol()));
    AddOutPort(PORT_Q, GetNameDout(), GetWidth());
}
