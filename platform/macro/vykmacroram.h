#ifndef VYK_MACRO_MACRORAM_H
#define VYK_MACRO_MACRORAM_H

#include "macro/vykmacrobas.h"

#include <string>
#include <vector>

class Vyk_Edge;
class Vyk_Inst;
class Vyk_Node;

// One port of a RAM macro: its sides, shape, controls and read behaviour.
// Ports are lettered A, B, C, D in the order they were added; the letter is
// the suffix of the port's pin names ("addrA", "doB"...).
class Vyk_MacroRamPort {
public:
    // Read behaviour of a synchronous read when the port writes the word it
    // reads on the same clock edge. An asynchronous read always shows the
    // current contents, which is what write-first gives.
    enum Mode { MODE_WRITE_FIRST = 1, MODE_READ_FIRST = 2, MODE_NO_CHANGE = 3 };
    // Number of write-enable polarity entries a port keeps.
    static const int NB_WE_POLARITIES = 4;

    bool hasWrite = false;
    bool hasRead = false;
    Mode mode = MODE_WRITE_FIRST;
    // Words of `width` bits this port addresses.
    int depth = 0;
    int width = 0;
    int addrWidth = 0;
    // POL_HIGH / POL_LOW, or POL_NONE when the pin is absent.
    Vyk_Polarity clkPol = Vyk_Polarity::POL_NONE;
    Vyk_Polarity enPol = Vyk_Polarity::POL_NONE;
    // Entry 0 is the write enable's polarity; the others are kept as given
    // and must be POL_NONE (one polarity serves every write-enable bit).
    std::vector<Vyk_Polarity> wePolarities;
    // Bits of the write enable: 1, or n lanes of width / n bits each (byte
    // writes): bit k, counted from the right, enables lane k, counted from
    // the right end of the data.
    int weWidth = 1;
    // Synchronous read: POL_NONE reads asynchronously; otherwise the data
    // output is registered on the port clock (which must be present).
    Vyk_Polarity readSync = Vyk_Polarity::POL_NONE;
    // Synchronous reset of the output register: polarity and the value it
    // loads (width characters; empty means all '0').
    Vyk_Polarity outRstPol = Vyk_Polarity::POL_NONE;
    std::string outRstValue;
    // Power-up value of the output register (empty: all 'X').
    std::string outInitValue;
    // Reserved; callers pass 0 and empty texts.
    int reserved0 = 0;
    int reserved1 = 0;
    std::string reservedText0;
    std::string reservedText1;
};

// A RAM (or ROM) macro: up to four ports over one array of words, with its
// initial contents. See docs/macro-objects.md for what it computes.
//
// The contents are words of the widest port's width W; initial word k is
// the word at address k (MSB first). A port of width w = W / n at address a
// reaches word a / n, lane a % n counted from the right end of the word.
class Vyk_MacroRam : public Vyk_MacroBas {
public:
    enum RamType { RAM_TYPE_NONE = 0, RAM_TYPE_BLOCK = 1, RAM_TYPE_DISTRIBUTED = 2 };
    // Identifiers of the macro ports: port i's pin p is i * PINS_PER_PORT + p.
    enum PinKind { PIN_ADDR = 0, PIN_DOUT, PIN_CLK, PIN_EN, PIN_WE, PIN_DIN, PIN_RST, PINS_PER_PORT };
    static const int MAX_PORTS = 4;

    // Identity only (the text format and tests make empty descriptions).
    explicit Vyk_MacroRam(Vyk_Macro* macroBlock);
    // type and styleType use RamType; styleType RAM_TYPE_NONE means "no
    // user style". initWords: initial word per address from 0. memory: the
    // memory signal the macro implements, or null (kept for its name only).
    Vyk_MacroRam(RamType type, RamType styleType, const std::vector<std::string>& initWords, Vyk_Macro* macroBlock,
                 Vyk_Edge* memory);
    Vyk_MacroRam(const Vyk_MacroRam& other, Vyk_Macro* macroBlock);
    Vyk_UserObj* Clone() const override { return new Vyk_MacroRam(*this, GetMacroBlock()); }

    MacroType GetMacroType() const override { return MACRO_RAM; }
    std::string GetKindName() const override { return "RAM"; }
    // The widest port's width (0 without ports).
    int GetWidth() const override;

    // A fresh macro definition name ("RAMB_<n>", counted for the run).
    static std::string GetNewName();
    // Whether a memory of depth words of width bits is small for a block RAM
    // (its power styles then fall back to "auto").
    static bool SmallBlockRam(int depth, int width);

    // Appends a port; answers its index, or -1 when the macro is full.
    int AddPort(bool hasWrite, bool hasRead, Vyk_MacroRamPort::Mode mode, int depth, int width, int addrWidth,
                Polarity clkPol, Polarity enPol, const std::vector<Polarity>& wePolarities, Polarity readSync,
                Polarity outRstPol, int reserved0, const std::string& outRstValue, const std::string& outInitValue,
                int reserved1, const std::string& reservedText0, const std::string& reservedText1);
    int GetNbPorts() const { return static_cast<int>(m_ports.size()); }
    const Vyk_MacroRamPort& GetPort(int i) const;
    // Gives port i a write enable of width bits, one per lane of its data
    // (width must divide the port's width; 1 is one enable for the port).
    void SetWriteEnableWidth(int i, int width);

    // RAM_TYPE_BLOCK or RAM_TYPE_DISTRIBUTED: the style type when one was
    // given, else the constructor's type.
    RamType GetType() const;
    RamType GetRequestedType() const { return m_type; }
    RamType GetStyleType() const { return m_styleType; }
    void SetType(RamType type) { m_type = type; }

    const std::vector<std::string>& GetInitWords() const { return m_initWords; }
    void SetInitWords(const std::vector<std::string>& words) { m_initWords = words; }
    // Name of the memory signal the macro was built for ("" when none).
    const std::string& GetMemoryName() const { return m_memoryName; }
    void SetMemoryName(const std::string& name) { m_memoryName = name; }

    void SetLoc(const std::string& loc) { m_loc = loc; }
    void SetRloc(const std::string& rloc) { m_rloc = rloc; }
    const std::string& GetLoc() const { return m_loc; }
    const std::string& GetRloc() const { return m_rloc; }

    // Per port (an index past the ports answers 0 / false / "").
    int GetSize(int i) const;
    int GetWidth(int i) const;
    int GetAddrWidth(int i) const;
    Vyk_MacroRamPort::Mode GetMode(int i) const;
    Polarity GetPolClk(int i) const;
    Polarity GetPolEn(int i) const;
    Polarity GetPolWe(int i, int k) const;
    int GetWriteEnableWidth(int i) const;
    Polarity GetReadSync(int i) const;
    Polarity GetPolRst(int i) const;
    bool IsWriter(int i) const;
    bool IsReader(int i) const;

    // Pin names of port i (letter A for port 0...).
    std::string GetNameAddr(int i) const;
    std::string GetNameDout(int i) const;
    std::string GetNameClk(int i) const;
    std::string GetNameEn(int i) const;
    std::string GetNameWe(int i) const;
    std::string GetNameDin(int i) const;
    std::string GetNameRst(int i) const;

    // Creates the macro block's pins for the ports added.
    bool GeneratePorts(PortStyle style) override;
    // After the instance's pins are connected: an enable, write-enable or
    // reset pin that carries no signal is absent (its polarity becomes
    // POL_NONE, so the port is always enabled); the clock is kept.
    void UpdatePolarity(Vyk_Inst* instance);
    // The text of the "Found" report: "<depth>x<width>-bit single-port RAM",
    // "... dual-port RAM", "... Read Only RAM" and so on.
    std::string GetNewDescription(bool isRom) const;

protected:
    void DescribePorts() override;

private:
    RamType m_type = RAM_TYPE_NONE;
    RamType m_styleType = RAM_TYPE_NONE;
    std::vector<std::string> m_initWords;
    std::string m_memoryName;
    std::string m_loc;
    std::string m_rloc;
    std::vector<Vyk_MacroRamPort> m_ports;
};

#endif
