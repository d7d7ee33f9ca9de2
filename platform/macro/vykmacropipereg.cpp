#include "macro/vykmacropipereg.h"

namespace {
// Identifiers of the pins, for Vyk_MacroPort::GetId.
enum PinId { PIN_CLK = 100, PIN_CE, PIN_RST, PIN_SET, PIN_CST };
}  // namespace

Vyk_Macropipereg::Vyk_Macropipereg()
    : m_clk(PIN_CLK, NAME_CLK, Vyk_MacroBas::POL_NONE),
      m_ce(PIN_CE, NAME_CE, Vyk_MacroBas::POL_NONE),
      m_rst(PIN_RST, NAME_SCLR, Vyk_MacroBas::POL_NONE) {}

Vyk_Macropipereg::Vyk_Macropipereg(const Vyk_Macropipereg& other) = default;
Vyk_Macropipereg& Vyk_Macropipereg::operator=(const Vyk_Macropipereg& other) = default;
Vyk_Macropipereg::~Vyk_Macropipereg() = default;

void Vyk_Macropipereg::SetAsyncRst(bool async) {
    m_async = async;
    m_rst.SetName(async ? NAME_ACLR : NAME_SCLR);
}

Vyk_MacroBitPortWithPol* Vyk_Macropipereg::Present(const Vyk_MacroBitPortWithPol& port) {
    // The pins are parts of the register; callers may flip their polarity.
    return port.GetPol() == Vyk_MacroBas::POL_NONE ? nullptr : const_cast<Vyk_MacroBitPortWithPol*>(&port);
}

std::vector<Vyk_MacroBitPortWithPol*> Vyk_Macropipereg::GetMacroPorts() const {
    std::vector<Vyk_MacroBitPortWithPol*> ports;
    for (Vyk_MacroBitPortWithPol* port : {GetPortClk(), GetPortCe(), GetPortRst()})
        if (port) ports.push_back(port);
    AppendExtraPorts(ports);
    return ports;
}

void Vyk_Macropipereg::AppendExtraPorts(std::vector<Vyk_MacroBitPortWithPol*>&) const {}

Vyk_MacropiperegWithSet::Vyk_MacropiperegWithSet()
    : m_set(PIN_SET, NAME_SSET, Vyk_MacroBas::POL_NONE), m_cst(PIN_CST, NAME_SCONST, Vyk_MacroBas::POL_NONE) {}

void Vyk_MacropiperegWithSet::SetPipeReg(int polClk, int polCe, int polRst, int polSet, int polCst, bool async) {
    SetPolClk(polClk);
    SetPolCe(polCe);
    SetPolRst(polRst);
    SetPolSet(polSet);
    SetPolCst(polCst);
    SetAsyncRst(async);
}

void Vyk_MacropiperegWithSet::SetAsyncRst(bool async) {
    Vyk_Macropipereg::SetAsyncRst(async);
    m_set.SetName(async ? NAME_ASET : NAME_SSET);
    m_cst.SetName(async ? NAME_ACONST : NAME_SCONST);
}

void Vyk_MacropiperegWithSet::AppendExtraPorts(std::vector<Vyk_MacroBitPortWithPol*>& ports) const {
    for (Vyk_MacroBitPortWithPol* port : {GetPortSet(), GetPortCst()})
        if (port) ports.push_back(port);
}
