#ifndef VYK_MACRO_MACROPIPEREG_H
#define VYK_MACRO_MACROPIPEREG_H

#include "macro/vykmacrobas.h"

#include <memory>
#include <vector>

// One control pin of a pipe register, made when it first gets a polarity:
// most registers use two or three of their five pins, and a pin costs a
// whole macro port.
class Vyk_PipeRegPin {
public:
    explicit Vyk_PipeRegPin(int id) : m_id(id) {}
    Vyk_PipeRegPin(const Vyk_PipeRegPin& other);
    Vyk_PipeRegPin& operator=(const Vyk_PipeRegPin& other);

    Vyk_Polarity GetPol() const;
    // name is the pin's name should it be made now.
    void SetPol(Vyk_Polarity pol, const char* name);
    void SetName(const char* name);
    // The pin, or null when its polarity is POL_NONE.
    Vyk_MacroBitPortWithPol* Present() const;

private:
    int m_id;
    std::unique_ptr<Vyk_MacroBitPortWithPol> m_port;
};

// The control side of a register: clock, clock enable and reset pins, each
// a one-bit port with a polarity (Vyk_MacroBas::POL_*; POL_NONE = pin absent).
// The reset pin is synchronous or asynchronous as a whole (IsAsyncRst), and
// its name says which, so the pin names always match the node ports a
// register generates.
class Vyk_Macropipereg {
public:
    // Pin names of the controls.
    static constexpr const char* NAME_CLK = "Clk";
    static constexpr const char* NAME_CE = "ClkEn";
    static constexpr const char* NAME_SCLR = "SClr";
    static constexpr const char* NAME_ACLR = "AClr";
    static constexpr const char* NAME_SSET = "SSet";
    static constexpr const char* NAME_ASET = "ASet";
    static constexpr const char* NAME_SCONST = "SConst";
    static constexpr const char* NAME_ACONST = "AConst";

    Vyk_Macropipereg();
    Vyk_Macropipereg(const Vyk_Macropipereg& other);
    Vyk_Macropipereg& operator=(const Vyk_Macropipereg& other);
    virtual ~Vyk_Macropipereg();

    bool IsAsyncRst() const { return m_async; }
    // Renames the reset-side pins to their synchronous or asynchronous names.
    virtual void SetAsyncRst(bool async);

    // A pin, or null when its polarity is 0.
    Vyk_MacroBitPortWithPol* GetPortClk() const { return m_clk.Present(); }
    Vyk_MacroBitPortWithPol* GetPortCe() const { return m_ce.Present(); }
    Vyk_MacroBitPortWithPol* GetPortRst() const { return m_rst.Present(); }
    virtual Vyk_MacroBitPortWithPol* GetPortSet() const { return nullptr; }
    virtual Vyk_MacroBitPortWithPol* GetPortCst() const { return nullptr; }

    Vyk_Polarity GetPolClk() const { return m_clk.GetPol(); }
    Vyk_Polarity GetPolCe() const { return m_ce.GetPol(); }
    Vyk_Polarity GetPolRst() const { return m_rst.GetPol(); }
    void SetPolClk(Vyk_Polarity pol) { m_clk.SetPol(pol, NAME_CLK); }
    void SetPolCe(Vyk_Polarity pol) { m_ce.SetPol(pol, NAME_CE); }
    void SetPolRst(Vyk_Polarity pol) { m_rst.SetPol(pol, m_async ? NAME_ACLR : NAME_SCLR); }

    // The present pins, in the order clock, clock enable, reset, set,
    // constant. Changing a pin's polarity through the list changes the
    // register.
    std::vector<Vyk_MacroBitPortWithPol*> GetMacroPorts() const;

protected:
    virtual void AppendExtraPorts(std::vector<Vyk_MacroBitPortWithPol*>& ports) const;

private:
    Vyk_PipeRegPin m_clk;
    Vyk_PipeRegPin m_ce;
    Vyk_PipeRegPin m_rst;
    bool m_async = false;
};

// A pipe register with set and constant-load pins as well.
class Vyk_MacropiperegWithSet : public Vyk_Macropipereg {
public:
    Vyk_MacropiperegWithSet();
    Vyk_MacropiperegWithSet(const Vyk_MacropiperegWithSet& other) = default;
    Vyk_MacropiperegWithSet& operator=(const Vyk_MacropiperegWithSet& other) = default;

    // Sets every polarity and the reset kind at once.
    void SetPipeReg(Vyk_Polarity polClk, Vyk_Polarity polCe, Vyk_Polarity polRst, Vyk_Polarity polSet,
                    Vyk_Polarity polCst, bool async);
    void SetAsyncRst(bool async) override;

    Vyk_MacroBitPortWithPol* GetPortSet() const override { return m_set.Present(); }
    Vyk_MacroBitPortWithPol* GetPortCst() const override { return m_cst.Present(); }
    Vyk_Polarity GetPolSet() const { return m_set.GetPol(); }
    Vyk_Polarity GetPolCst() const { return m_cst.GetPol(); }
    void SetPolSet(Vyk_Polarity pol) { m_set.SetPol(pol, IsAsyncRst() ? NAME_ASET : NAME_SSET); }
    void SetPolCst(Vyk_Polarity pol) { m_cst.SetPol(pol, IsAsyncRst() ? NAME_ACONST : NAME_SCONST); }

protected:
    void AppendExtraPorts(std::vector<Vyk_MacroBitPortWithPol*>& ports) const override;

private:
    Vyk_PipeRegPin m_set;
    Vyk_PipeRegPin m_cst;
};

#endif
