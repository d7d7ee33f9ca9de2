/*
 * Describes a tristate driver by its width, bounds and polarity, from which its three macro ports
 * are built.
 */
#include "macro/vykmacrobustri.h"

Vyk_MacroBusTri::Vyk_MacroBusTri(int width, const Vyk_HdlRange& bounds, Polarity polarity, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(macroBlock), m_width(width), m_bounds(bounds), m_polarity(polarity) {
    RefreshMacroPorts();
}

Vyk_MacroBusTri::Vyk_MacroBusTri(Vyk_MacroBusTri& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock), m_width(other.m_width), m_bounds(other.m_bounds), m_polarity(other.m_polarity) {
    // The base copy brings no ports, so they are built here from the copied fields.
    RefreshMacroPorts();
}

Vyk_UserObj* Vyk_MacroBusTri::Clone() const {
    return new Vyk_MacroBusTri(m_width, m_bounds, m_polarity, GetMacroBlock());
}

void Vyk_MacroBusTri::DescribePorts() {
    AddInPort(PORT_DATA, GetDataPortName(), m_width);
    // Carrying the polarity makes it count when a rebuild compares ports.
    AddMacroPort(new Vyk_MacroBitPortWithPol(PORT_OE, GetOEPortName(), m_polarity));
    AddOutPort(PORT_OUT, GetOutPortName(), m_width);
}
