/*
 * Keeps each control pin of a register as a one-bit port that is made on first use, and hands out
 * the present ones as pointers the register still owns. Setting a pin back to POL_NONE hides it
 * but keeps its port object. The reset kind picks a pin's name both when the pin is made and when
 * the kind changes, so polarities and SetAsyncRst may be set in either order.
 */
#include "macro/vykmacropipereg.h"

namespace {
// Identifiers of the pins, for Vyk_MacroPort::GetId.
enum PinId { PIN_CLK = 100, PIN_CE, PIN_RST, PIN_SET, PIN_CST };
}  // namespace

// Copies the port itself, so a polarity flipped through one register's pins does not reach its
// copy. The defaulted copies of the registers rely on this.
Vyk_PipeRegPin::Vyk_PipeRegPin(const Vyk_PipeRegPin& other)
    : m_id(other.m_id), m_port(other.m_port ? new Vyk_MacroBitPortWithPol(*other.m_port) : nullptr) {}

Vyk_PipeRegPin& Vyk_PipeRegPin::operator=(const Vyk_PipeRegPin& other) {
    // Assignment deletes the old port, so pointers got from Present() before it dangle;
    // self-assignment leaves them valid.
    if (this != &other) {
        m_id = other.m_id;
        m_port.reset(other.m_port ? new Vyk_MacroBitPortWithPol(*other.m_port) : nullptr);
    }
    return *this;
}

Vyk_Polarity Vyk_PipeRegPin::GetPol() const { return m_port ? m_port->GetPol() : Vyk_MacroBas::POL_NONE; }

// The name counts only when the pin is made here; an existing port keeps the name it has.
void Vyk_PipeRegPin::SetPol(Vyk_Polarity pol, const char* name) {
    if (m_port) m_port->SetPol(pol);
    else if (pol != Vyk_MacroBas::POL_NONE) m_port.reset(new Vyk_MacroBitPortWithPol(m_id, name, pol));
}

void Vyk_PipeRegPin::SetName(const char* name) {
    if (m_port) m_port->SetName(name);
}

Vyk_MacroBitPortWithPol* Vyk_PipeRegPin::Present() const {
    // The pins are parts of the register; callers may flip their polarity.
    return m_port && m_port->GetPol() != Vyk_MacroBas::POL_NONE ? m_port.get() : nullptr;
}

Vyk_Macropipereg::Vyk_Macropipereg() : m_clk(PIN_CLK), m_ce(PIN_CE), m_rst(PIN_RST) {}

Vyk_Macropipereg::Vyk_Macropipereg(const Vyk_Macropipereg& other) = default;
Vyk_Macropipereg& Vyk_Macropipereg::operator=(const Vyk_Macropipereg& other) = default;
Vyk_Macropipereg::~Vyk_Macropipereg() = default;

void Vyk_Macropipereg::SetAsyncRst(bool async) {
    m_async = async;
    m_rst.SetName(async ? NAME_ACLR : NAME_SCLR);
}

std::vector<Vyk_MacroBitPortWithPol*> Vyk_Macropipereg::GetMacroPorts() const {
    std::vector<Vyk_MacroBitPortWithPol*> ports;
    for (Vyk_MacroBitPortWithPol* port : {GetPortClk(), GetPortCe(), GetPortRst()})
        if (port) ports.push_back(port);
    AppendExtraPorts(ports);
    return ports;
}

void Vyk_Macropipereg::AppendExtraPorts(std::vector<Vyk_MacroBitPortWithPol*>&) const {}

Vyk_MacropiperegWithSet::Vyk_MacropiperegWithSet() : m_set(PIN_SET), m_cst(PIN_CST) {}

void Vyk_MacropiperegWithSet::SetPipeReg(Vyk_Polarity polClk, Vyk_Polarity polCe, Vyk_Polarity polRst,
                                         Vyk_Polarity polSet, Vyk_Polarity polCst, bool async) {
    SetPolClk(polClk);
    SetPolCe(polCe);
    SetPolRst(polRst);
    SetPolSet(polSet);
    SetPolCst(polCst);
    // Comes last: the pins set above may still carry the names of the former reset kind, and this
    // renames them.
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
