#ifndef VYK_MACRO_MACROFF_H
#define VYK_MACRO_MACROFF_H

#include "macro/vykmacrobas.h"
#include "macro/vykmacropipereg.h"
#include "netlist/vykhdlrange.h"
#include "port/vykstring.h"

#include <string>
#include <vector>

// A register: data in "D", data out "Q" (its bounds, as the
// register's bus declares them) and the
// control pins of its pipe register. Synchronous and asynchronous controls
// are told apart by the pipe register's reset kind: a register has the
// synchronous pins or the asynchronous ones, never both.
//
// Ports by identifier: PORT_D, PORT_Q, then the present control pins.
class Vyk_Macroff : public Vyk_MacroBas {
public:
    enum PortId { PORT_D = 0, PORT_Q = 1, PORT_CLK = 2, PORT_CE = 3, PORT_RST = 4, PORT_SET = 5, PORT_CST = 6 };
    // The register's type code; it carries no function, and a netlist may
    // hold any other code, which a rebuild keeps.
    enum Kind : int { KIND_REGISTER = MACRO_FF };

    // init is the INIT text (null or empty for none); portStyle the style
    // the creator intends.
    Vyk_Macroff(const Vyk_HdlRange& bounds, Kind kind, const char* init, Vyk_Macro* macroBlock, PortStyle portStyle);
    Vyk_Macroff(const Vyk_HdlRange& bounds, Kind kind, const std::string& init, Vyk_Macro* macroBlock,
                PortStyle portStyle)
        : Vyk_Macroff(bounds, kind, init.c_str(), macroBlock, portStyle) {}
    Vyk_Macroff(const Vyk_HdlRange& bounds, Kind kind, const Port::StringBase<char>& init, Vyk_Macro* macroBlock,
                PortStyle portStyle)
        : Vyk_Macroff(bounds, kind, init.c_str(), macroBlock, portStyle) {}
    Vyk_Macroff(const Vyk_Macroff& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_Macroff(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_FF; }
    std::string GetKindName() const override { return "register"; }
    int GetWidth() const override;
    const Vyk_HdlRange& GetBounds() const { return m_bounds; }
    Kind GetKind() const { return m_kind; }

    Vyk_MacropiperegWithSet* GetPipeReg() { return &m_pipeReg; }
    const Vyk_MacropiperegWithSet* GetPipeReg() const { return &m_pipeReg; }

    // INIT text; null when the register has none (an empty text is none).
    const char* GetInit() const { return m_init.empty() ? nullptr : m_init.c_str(); }
    void SetInit(const char* init) { m_init = init ? init : ""; }
    // Value loaded by the constant control (synchronous or asynchronous);
    // null when none was set. Null or "" clears it.
    const char* GetValSConst() const { return m_valSConst.empty() ? nullptr : m_valSConst.c_str(); }
    void SetValSConst(const char* value) { m_valSConst = value ? value : ""; }

    // Names of the register's bits, from the lowest bus index up.
    void AddNameForBit(const std::string& name) { m_bitNames.push_back(name); }
    const std::vector<std::string>& GetNamesForBits() const { return m_bitNames; }

    // Whether the user allows the synchronous controls to be extracted
    // (1 allowed, 0 refused).
    void SetUseClkEn(int use) { m_useClkEn = use; }
    void SetUseSSet(int use) { m_useSSet = use; }
    void SetUseSClear(int use) { m_useSClear = use; }
    int GetUseClkEn() const { return m_useClkEn; }
    int GetUseSSet() const { return m_useSSet; }
    int GetUseSClear() const { return m_useSClear; }

    // Pin names. A control pin's name is given even when the register does
    // not use the control; look the pin up on the node to know.
    std::string GetNameDin() const { return "D"; }
    std::string GetNameDout() const { return "Q"; }
    std::string GetNameClk() const { return Vyk_Macropipereg::NAME_CLK; }
    std::string GetNameClkEn() const { return Vyk_Macropipereg::NAME_CE; }
    std::string GetNameSClear() const { return Vyk_Macropipereg::NAME_SCLR; }
    std::string GetNameSSet() const { return Vyk_Macropipereg::NAME_SSET; }
    std::string GetNameSConst() const { return Vyk_Macropipereg::NAME_SCONST; }
    std::string GetNameAClear() const { return Vyk_Macropipereg::NAME_ACLR; }
    std::string GetNameASet() const { return Vyk_Macropipereg::NAME_ASET; }
    std::string GetNameAConst() const { return Vyk_Macropipereg::NAME_ACONST; }

    // Present control pins (null when absent or of the other reset kind).
    Vyk_MacroBitPortWithPol* GetPortClk() const { return m_pipeReg.GetPortClk(); }
    Vyk_MacroBitPortWithPol* GetPortClkEn() const { return m_pipeReg.GetPortCe(); }
    Vyk_MacroBitPortWithPol* GetPortSClr() const { return Sync(m_pipeReg.GetPortRst()); }
    Vyk_MacroBitPortWithPol* GetPortSSet() const { return Sync(m_pipeReg.GetPortSet()); }
    Vyk_MacroBitPortWithPol* GetPortSConst() const { return Sync(m_pipeReg.GetPortCst()); }
    Vyk_MacroBitPortWithPol* GetPortAClr() const { return Async(m_pipeReg.GetPortRst()); }
    Vyk_MacroBitPortWithPol* GetPortASet() const { return Async(m_pipeReg.GetPortSet()); }
    Vyk_MacroBitPortWithPol* GetPortAConst() const { return Async(m_pipeReg.GetPortCst()); }

    // Polarities: POL_HIGH, POL_LOW, or POL_NONE when the pin is absent.
    Polarity GetPolClk() const { return m_pipeReg.GetPolClk(); }
    Polarity GetPolClkEn() const { return m_pipeReg.GetPolCe(); }
    Polarity GetPolSClear() const { return PolOf(GetPortSClr()); }
    Polarity GetPolSSet() const { return PolOf(GetPortSSet()); }
    Polarity GetPolSConst() const { return PolOf(GetPortSConst()); }
    Polarity GetPolAClear() const { return PolOf(GetPortAClr()); }
    Polarity GetPolASet() const { return PolOf(GetPortASet()); }
    Polarity GetPolAConst() const { return PolOf(GetPortAConst()); }

protected:
    void DescribePorts() override;

private:
    Vyk_MacroBitPortWithPol* Sync(Vyk_MacroBitPortWithPol* port) const {
        return m_pipeReg.IsAsyncRst() ? nullptr : port;
    }
    Vyk_MacroBitPortWithPol* Async(Vyk_MacroBitPortWithPol* port) const {
        return m_pipeReg.IsAsyncRst() ? port : nullptr;
    }
    static Polarity PolOf(const Vyk_MacroBitPortWithPol* port) { return port ? port->GetPol() : POL_NONE; }

    Vyk_HdlRange m_bounds;
    Kind m_kind;
    std::string m_init;
    std::string m_valSConst;
    std::vector<std::string> m_bitNames;
    int m_useClkEn = 1;
    int m_useSSet = 1;
    int m_useSClear = 1;
    Vyk_MacropiperegWithSet m_pipeReg;
};

#endif
