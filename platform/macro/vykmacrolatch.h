#ifndef VYK_MACRO_MACROLATCH_H
#define VYK_MACRO_MACROLATCH_H

#include "macro/vykmacrobas.h"
#include "netlist/vykhdlrange.h"
#include "port/vykstring.h"

#include <string>

// A level-sensitive latch: data "D", output "Q" (its bounds, as the latch's
// bus declares them), gate
// "G", gate enable "GE", asynchronous clear "AClr", set "ASet" and constant
// load "AConst", and the synchronous clear "SClr" and set "SSet" (sampled
// while the gate is open). A control pin exists when its polarity is not
// POL_NONE.
class Vyk_MacroLatch : public Vyk_MacroBas {
public:
    enum PortId {
        PORT_D = 0,
        PORT_Q = 1,
        PORT_GATE = 2,
        PORT_GATE_EN = 3,
        PORT_ACONST = 4,
        PORT_ACLR = 5,
        PORT_ASET = 6,
        PORT_SCLR = 7,
        PORT_SSET = 8
    };
    // The latch's type code; the flow sets none. It carries no function,
    // and a netlist may hold any other code, which a rebuild keeps.
    enum Kind : int { KIND_NONE = 0 };

    Vyk_MacroLatch(const Vyk_HdlRange& bounds, const Port::StringBase<char>& init, Kind kind, Polarity polGate,
                   Polarity polGateEn, Polarity polAConst, Polarity polAClear, Polarity polASet, Polarity polSClear,
                   Polarity polSSet, Vyk_Macro* macroBlock);
    Vyk_MacroLatch(const Vyk_MacroLatch& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroLatch(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_LATCH; }
    std::string GetKindName() const override { return "latch"; }
    int GetWidth() const override;
    const Vyk_HdlRange& GetBounds() const { return m_bounds; }
    Kind GetKind() const { return m_kind; }
    // The initial value text; empty for none.
    const std::string& GetInit() const { return m_init; }

    Polarity GetPolGate() const { return m_polGate; }
    Polarity GetPolGateEn() const { return m_polGateEn; }
    Polarity GetPolAConst() const { return m_polAConst; }
    Polarity GetPolAClear() const { return m_polAClear; }
    Polarity GetPolASet() const { return m_polASet; }
    Polarity GetPolSClear() const { return m_polSClear; }
    Polarity GetPolSSet() const { return m_polSSet; }

    std::string GetDataPortName() const { return "D"; }
    std::string GetOutPortName() const { return "Q"; }
    std::string GetClkPortName() const { return "G"; }
    std::string GetCEPortName() const { return "GE"; }
    std::string GetAConstPortName() const { return "AConst"; }
    std::string GetAResetPortName() const { return "AClr"; }
    std::string GetASetPortName() const { return "ASet"; }
    std::string GetSResetPortName() const { return "SClr"; }
    std::string GetSSetPortName() const { return "SSet"; }

protected:
    void DescribePorts() override;

private:
    void AddControl(int id, const std::string& name, Polarity pol);

    Vyk_HdlRange m_bounds;
    std::string m_init;
    Kind m_kind;
    Polarity m_polGate;
    Polarity m_polGateEn;
    Polarity m_polAConst;
    Polarity m_polAClear;
    Polarity m_polASet;
    Polarity m_polSClear;
    Polarity m_polSSet;
};

#endif
