#ifndef VYK_MACRO_MACROBAS_H
#define VYK_MACRO_MACROBAS_H

#include "netlist/vykuserobj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vyk_Macro;
class Vyk_Port;

// Polarity codes of control pins: active high / rising edge, active low /
// falling edge, both edges, or no pin. Scoped, so that no integer passes
// for one; Vyk_MacroBas names them for the macro classes.
enum class Vyk_Polarity { POL_NONE = 0, POL_HIGH = 11, POL_LOW = 12, POL_BOTH = 13 };

// The implementation a multiplexer, multiplier, comparator, adder or
// shifter asks of the mapping, by the code netlists carry: none asked
// (the mapping's default), automatic, the multiplexer's wide and chained
// forms, and the multiplier's LUT, block, pipelined block, pipelined LUT,
// constant-coefficient and canonical signed digit forms. Scoped, so that no
// integer passes for one; a description read from a netlist may carry any
// code of the underlying type.
enum class Vyk_MacroStyle : int {
    STYLE_DEFAULT = 0,
    STYLE_AUTO = 41,
    STYLE_WIDE = 42,
    STYLE_CHAIN = 43,
    STYLE_LUT = 44,
    STYLE_BLOCK = 45,
    STYLE_PIPE_BLOCK = 46,
    STYLE_PIPE_LUT = 47,
    STYLE_KCM = 48,
    STYLE_CSD = 49
};

// One logical pin of a macro description ("DataA", "Result", "C"...). It
// knows its direction and width and, once the description generated the
// macro block's ports, the node ports that stand for it: one bus port in
// bus style, one port per bit in bit style.
class Vyk_MacroPort {
public:
    // Directions use the node port codes (Vyk_Port::DIR_OUT / DIR_IN).
    Vyk_MacroPort(int id, const std::string& name, int dir, int width, bool isSigned = false);
    virtual ~Vyk_MacroPort() = default;
    virtual Vyk_MacroPort* Clone() const { return new Vyk_MacroPort(*this); }
    // Same identifier, name, class and shape (node ports aside).
    virtual bool SameAs(const Vyk_MacroPort& other) const;

    // The identifier a description's GetMacroPort(id) looks it up by.
    int GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetDir() const { return m_dir; }
    bool IsInput() const;
    bool IsOutput() const;
    int GetWidth() const { return m_width; }
    bool IsSigned() const { return m_signed; }

    // Node ports of the macro block, in bit order from the left bound in bit
    // style. Empty until GeneratePorts ran.
    std::vector<Vyk_Port*> GetNodePorts() const;
    Vyk_Port* GetNodePort(int i = 0) const;
    int GetNbNodePorts() const;
    void AddNodePort(Vyk_Port* port);
    void ClearNodePorts();

protected:
    Vyk_MacroPort(const Vyk_MacroPort& other);
    Vyk_MacroPort& operator=(const Vyk_MacroPort&) = delete;

    // A control pin's polarity, kept here where it costs no room of its own.
    Vyk_Polarity m_pol = Vyk_Polarity::POL_NONE;

private:
    // The small fields first, packed: a design holds a few of these per
    // inferred macro.
    int m_id;
    int m_width;
    int8_t m_dir;
    bool m_signed;
    std::string m_name;
    // A bus port has one node port, kept in place; a bit-style port's
    // others go to a list made for them.
    Vyk_Port* m_firstNodePort = nullptr;
    std::unique_ptr<std::vector<Vyk_Port*>> m_moreNodePorts;
};

// A one-bit control pin with an active level or edge.
class Vyk_MacroBitPortWithPol : public Vyk_MacroPort {
public:
    Vyk_MacroBitPortWithPol(int id, const std::string& name, Vyk_Polarity pol)
        : Vyk_MacroPort(id, name, 1 /* Vyk_Port::DIR_IN */, 1) {
        m_pol = pol;
    }
    Vyk_MacroPort* Clone() const override { return new Vyk_MacroBitPortWithPol(*this); }
    bool SameAs(const Vyk_MacroPort& other) const override;

    // Vyk_MacroBas::POL_HIGH (active high / rising edge), POL_LOW (active
    // low / falling edge) or POL_NONE (pin absent).
    Vyk_Polarity GetPol() const { return m_pol; }
    void SetPol(Vyk_Polarity pol) { m_pol = pol; }
};

// The description of a macro: the function, widths and options of a macro
// block, and the ports it gives that block. It is a user object owned by the
// macro block it describes (see Vyk_MacroBridge).
//
// Each class describes its macro ports from its own state (DescribePorts).
// The list is rebuilt by the constructors, by setters that change the
// macro's shape and by GeneratePorts, which then creates the matching node
// ports on the macro block. A rebuild keeps the port objects whose shape did
// not change, so pointers to them (a multiplexer's tree) stay valid.
class Vyk_MacroBas : public Vyk_UserObj {
public:
    // Macro type codes (GetMacroType). 2, 3, 6, 7, 8, 10 and 12 are reserved
    // for kinds this library does not describe. A new kind takes its code
    // before MACRO_TYPE_COUNT, which then still bounds every code, and the
    // switches over the kinds (they have no default) name what misses it.
    enum MacroType {
        MACRO_RAM = 1,
        MACRO_MULT = 4,
        MACRO_REGADDSUB = 5,
        MACRO_FF = 9,
        MACRO_LATCH = 11,
        MACRO_COMPARE = 13,
        MACRO_MUX = 14,
        MACRO_LSHIFTER = 15,
        MACRO_DECODE = 16,
        MACRO_PRIORITYENCODER = 17,
        MACRO_BUSTRI = 18,
        MACRO_FSM = 19,
        MACRO_XOR = 20,
        // One more than the largest code: the size of a table indexed by
        // code. No description has it.
        MACRO_TYPE_COUNT
    };
    // Port styles of GeneratePorts: one one-bit node port per bit (named
    // "Name<i>" with the bus delimiters, i counting from 0 at the right
    // end, listed from the left end) or one node port per macro port
    // carrying the whole width. A one-bit macro port is one port "Name" in
    // both styles.
    enum PortStyle { PORT_STYLE_BIT = 0, PORT_STYLE_BUS = 1 };
    using Polarity = Vyk_Polarity;
    static constexpr Polarity POL_NONE = Polarity::POL_NONE;
    static constexpr Polarity POL_HIGH = Polarity::POL_HIGH;
    static constexpr Polarity POL_LOW = Polarity::POL_LOW;
    static constexpr Polarity POL_BOTH = Polarity::POL_BOTH;

    explicit Vyk_MacroBas(Vyk_Macro* macroBlock);
    // A copy of other's description for another macro block; the node ports
    // of other are not carried over.
    Vyk_MacroBas(const Vyk_MacroBas& other, Vyk_Macro* macroBlock);
    Vyk_MacroBas& operator=(const Vyk_MacroBas&) = delete;
    ~Vyk_MacroBas() override;

    virtual MacroType GetMacroType() const = 0;
    // The main data width of the macro (each class says which).
    virtual int GetWidth() const = 0;
    // Creates the macro block's node ports (with an HDL type of their width)
    // for every macro port, in GetMacroPorts order. A node port that already
    // exists under the name is reused, so a second call adds nothing.
    // False when the description has no macro block.
    virtual bool GeneratePorts(PortStyle style);
    // A short text for reports and dumps ("comparator", "register"...).
    virtual std::string GetKindName() const = 0;

    Vyk_Macro* GetMacroBlock() const { return m_macroBlock; }
    void SetMacroBlock(Vyk_Macro* macroBlock) { m_macroBlock = macroBlock; }
    // The macro block's type name; empty without a block.
    std::string GetName() const;
    PortStyle GetPortStyle() const { return m_portStyle; }

    const std::vector<Vyk_MacroPort*>& GetMacroPorts() const { return m_portView; }
    int GetNbMacroPorts() const { return static_cast<int>(m_portView.size()); }
    // The macro port of an identifier (each class lists its identifiers);
    // null when the description has none.
    Vyk_MacroPort* GetMacroPort(int id) const;
    Vyk_MacroPort* GetMacroPortByName(const std::string& name) const;
    // The first output macro port.
    virtual Vyk_MacroPort* GetMacroOutPort() const;

protected:
    // Rebuilds the list of macro ports from the description's state.
    void RefreshMacroPorts();
    virtual void DescribePorts() = 0;
    Vyk_MacroPort* AddMacroPort(Vyk_MacroPort* port);
    Vyk_MacroPort* AddMacroPort(int id, const std::string& name, int dir, int width, bool isSigned = false);
    Vyk_MacroPort* AddInPort(int id, const std::string& name, int width, bool isSigned = false);
    Vyk_MacroPort* AddOutPort(int id, const std::string& name, int width, bool isSigned = false);

private:
    Vyk_Macro* m_macroBlock;
    PortStyle m_portStyle = PORT_STYLE_BUS;
    // Owned: one list, not a second one of owners beside the view, as every
    // inferred macro carries a description.
    std::vector<Vyk_MacroPort*> m_portView;
    // During a rebuild: the previous ports, for AddMacroPort to take back
    // (a port taken is nulled there).
    std::vector<Vyk_MacroPort*>* m_reusable = nullptr;
};

#endif
