/*
 * Describes a latch as a macro: its bounds give the width of data and output, and seven polarities
 * decide which control pins exist. Both constructors fill in all the fields before they refresh
 * the ports, because DescribePorts works from those fields alone.
 */
#include "macro/vykmacrolatch.h"

Vyk_MacroLatch::Vyk_MacroLatch(const Vyk_HdlRange& bounds, const Port::StringBase<char>& init, Kind kind,
                               Polarity polGate, Polarity polGateEn, Polarity polAConst, Polarity polAClear,
                               Polarity polASet, Polarity polSClear, Polarity polSSet, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock),
      m_bounds(bounds),
      m_init(init.str()),
      m_kind(kind),
      m_polGate(polGate),
      m_polGateEn(polGateEn),
      m_polAConst(polAConst),
      m_polAClear(polAClear),
      m_polASet(polASet),
      m_polSClear(polSClear),
      m_polSSet(polSSet) {
    // This has to be called here and not by the base constructor: while the base part is built, a
    // virtual call does not reach this class's DescribePorts and the fields are not yet set.
    RefreshMacroPorts();
}

Vyk_MacroLatch::Vyk_MacroLatch(const Vyk_MacroLatch& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_bounds(other.m_bounds),
      m_init(other.m_init),
      m_kind(other.m_kind),
      m_polGate(other.m_polGate),
      m_polGateEn(other.m_polGateEn),
      m_polAConst(other.m_polAConst),
      m_polAClear(other.m_polAClear),
      m_polASet(other.m_polASet),
      m_polSClear(other.m_polSClear),
      m_polSSet(other.m_polSSet) {
    RefreshMacroPorts();
}

int Vyk_MacroLatch::GetWidth() const { return static_cast<int>(m_bounds.GetLength()); }

// Leaves the pin out altogether for POL_NONE, so a lookup by its identifier has to expect no port.
void Vyk_MacroLatch::AddControl(int id, const std::string& name, Polarity pol) {
    if (pol != POL_NONE) AddMacroPort(new Vyk_MacroBitPortWithPol(id, name, pol));
}

// The order of adding is not the order of the identifiers: PORT_Q is 1 but is added last, after
// the controls.
void Vyk_MacroLatch::DescribePorts() {
    AddInPort(PORT_D, GetDataPortName(), GetWidth());
    AddControl(PORT_GATE, GetClkPortName(), m_polGate);
    AddControl(PORT_GATE_EN, GetCEPortName(), m_polGateEn);
    AddControl(PORT_ACONST, GetAConstPortName(), m_polAConst);
    AddControl(PORT_ACLR, GetAResetPortName(), m_polAClear);
    AddControl(PORT_ASET, GetASetPortName(), m_polASet);
    AddControl(PORT_SCLR, GetSResetPortName(), m_polSClear);
    AddControl(PORT_SSET, GetSSetPortName(), m_polSSet);
    AddOutPort(PORT_Q, GetOutPortName(), GetWidth());
}
