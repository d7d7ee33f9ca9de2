#ifndef VYK_MACRO_MACROBUSTRI_H
#define VYK_MACRO_MACROBUSTRI_H

#include "macro/vykmacrobas.h"

#include <string>

// A tristate bus driver: "Data" (width bits) drives "Out" while the output
// enable "OE" is active. Its polarity: POL_HIGH drives while OE is 1,
// POL_LOW while OE is 0. left and right are the data's bounds (-1 when the
// data is no array).
class Vyk_MacroBusTri : public Vyk_MacroBas {
public:
    enum PortId { PORT_DATA = 0, PORT_OE = 1, PORT_OUT = 2 };

    Vyk_MacroBusTri(int width, int left, int right, Polarity polarity, Vyk_Macro* macroBlock);
    // Takes its source by non-constant reference, as its callers hold one.
    Vyk_MacroBusTri(Vyk_MacroBusTri& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override;

    int GetMacroType() const override { return MACRO_BUSTRI; }
    std::string GetKindName() const override { return "tristate buffer"; }
    int GetWidth() const override { return m_width; }
    int GetLeft() const { return m_left; }
    int GetRight() const { return m_right; }
    Polarity GetPolarity() const { return m_polarity; }

    std::string GetDataPortName() const { return "Data"; }
    std::string GetOEPortName() const { return "OE"; }
    std::string GetOutPortName() const { return "Out"; }

protected:
    void DescribePorts() override;

private:
    int m_width;
    int m_left;
    int m_right;
    Polarity m_polarity;
};

#endif
