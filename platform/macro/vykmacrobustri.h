#ifndef VYK_MACRO_MACROBUSTRI_H
#define VYK_MACRO_MACROBUSTRI_H

#include "macro/vykmacrobas.h"
#include "netlist/vykhdlrange.h"

#include <string>

// A tristate bus driver: "Data" (width bits) drives "Out" while the output
// enable "OE" is active. Its polarity: POL_HIGH drives while OE is 1,
// POL_LOW while OE is 0. Its bounds are the data's, -1 and -1 when the data
// is no array; the width alone counts its bits.
class Vyk_MacroBusTri : public Vyk_MacroBas {
public:
    enum PortId { PORT_DATA = 0, PORT_OE = 1, PORT_OUT = 2 };

    Vyk_MacroBusTri(int width, const Vyk_HdlRange& bounds, Polarity polarity, Vyk_Macro* macroBlock);
    // Takes its source by non-constant reference, as its callers hold one.
    Vyk_MacroBusTri(Vyk_MacroBusTri& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override;

    MacroType GetMacroType() const override { return MACRO_BUSTRI; }
    std::string GetKindName() const override { return "tristate buffer"; }
    int GetWidth() const override { return m_width; }
    const Vyk_HdlRange& GetBounds() const { return m_bounds; }
    Polarity GetPolarity() const { return m_polarity; }

    std::string GetDataPortName() const { return "Data"; }
    std::string GetOEPortName() const { return "OE"; }
    std::string GetOutPortName() const { return "Out"; }

protected:
    void DescribePorts() override;

private:
    int m_width;
    Vyk_HdlRange m_bounds;
    Polarity m_polarity;
};

#endif
