/*
 * Describes a RAM macro as a list of port records and derives its pins, sizes and printed
 * description from them. AddPort, SetWriteEnableWidth and UpdatePolarity change the records and
 * then call RefreshMacroPorts, so that the macro ports follow. The getters of a port's values read
 * through GetPort, which answers an index out of range with a default record. A control pin whose
 * polarity is POL_NONE counts as absent, and DescribePorts leaves it out.
 */
#include "macro/vykmacroram.h"

#include "netlist/vykedge.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "util/vykrunvalue.h"

#include <cstdio>

namespace {

// One shared default record lets GetPort return a reference for an index out of range too, so
// callers have no null to check.
const Vyk_MacroRamPort& NoPort() {
    static const Vyk_MacroRamPort none;
    return none;
}

// The index becomes a letter: "addr" with 1 gives "addrB". Past 25 the letters run out.
std::string PinName(const char* stem, int i) { return stem + std::string(1, static_cast<char>('A' + i)); }

}  // namespace

Vyk_MacroRam::Vyk_MacroRam(Vyk_Macro* macroBlock) : Vyk_MacroBas(macroBlock) {}

Vyk_MacroRam::Vyk_MacroRam(RamType type, RamType styleType, const std::vector<std::string>& initWords,
                           Vyk_Macro* macroBlock, Vyk_Edge* memory)
    : Vyk_MacroBas(macroBlock), m_type(type), m_styleType(styleType), m_initWords(initWords) {
    // The macro keeps the signal's name, not the pointer; a null signal leaves the name at its
    // default.
    if (memory) m_memoryName = memory->GetName();
}

Vyk_MacroRam::Vyk_MacroRam(const Vyk_MacroRam& other, Vyk_Macro* macroBlock)
    : Vyk_MacroBas(other, macroBlock),
      m_type(other.m_type),
      m_styleType(other.m_styleType),
      m_initWords(other.m_initWords),
      m_memoryName(other.m_memoryName),
      m_loc(other.m_loc),
      m_rloc(other.m_rloc),
      m_ports(other.m_ports) {
    // The base constructor cannot do this: while it runs, a virtual call does not reach this
    // class's DescribePorts, and m_ports is not copied yet.
    RefreshMacroPorts();
}

// Ports may differ in width, so the widest one counts; 0 while there is no port.
int Vyk_MacroRam::GetWidth() const {
    int widest = 0;
    for (const Vyk_MacroRamPort& port : m_ports)
        if (port.width > widest) widest = port.width;
    return widest;
}

namespace {
Vyk_RunValue<int> g_nameCounter(Vyk_RunMoment::FLOW_RUN, 0);
}  // namespace

// Each call uses up a number, so a name that is asked for and then dropped leaves a gap in the
// sequence.
std::string Vyk_MacroRam::GetNewName() { return "RAMB_" + std::to_string(g_nameCounter++); }

// A block RAM holds 16 Kbit of data; a memory that fills less than a
// quarter of one gains nothing from a power-saving block style.
bool Vyk_MacroRam::SmallBlockRam(int depth, int width) {
    if (depth <= 0 || width <= 0) return false;
    // Widened before multiplying, because the product can overflow an int. 512 x 8 = 4096 bits is
    // still small, 512 x 9 = 4608 is not.
    return static_cast<long long>(depth) * width <= 4096;
}

// Returns the new port's index, or -1 with nothing changed once MAX_PORTS ports exist. The sizes
// are stored as given, so their consistency is up to the caller. The write enable width is no
// parameter: it keeps the record's default until SetWriteEnableWidth changes it.
int Vyk_MacroRam::AddPort(bool hasWrite, bool hasRead, Vyk_MacroRamPort::Mode mode, int depth, int width, int addrWidth,
                          Polarity clkPol, Polarity enPol, const std::vector<Polarity>& wePolarities, Polarity readSync,
                          Polarity outRstPol, int reserved0, const std::string& outRstValue,
                          const std::string& outInitValue, int reserved1, const std::string& reservedText0,
                          const std::string& reservedText1) {
    if (GetNbPorts() >= MAX_PORTS) return -1;
    Vyk_MacroRamPort port;
    port.hasWrite = hasWrite;
    port.hasRead = hasRead;
    port.mode = mode;
    port.depth = depth;
    port.width = width;
    port.addrWidth = addrWidth;
    port.clkPol = clkPol;
    port.enPol = enPol;
    port.wePolarities = wePolarities;
    // Pads a short list with POL_NONE and cuts a long one, so an empty list means a port without
    // write enable.
    port.wePolarities.resize(Vyk_MacroRamPort::NB_WE_POLARITIES, POL_NONE);
    port.readSync = readSync;
    port.outRstPol = outRstPol;
    port.reserved0 = reserved0;
    port.outRstValue = outRstValue;
    port.outInitValue = outInitValue;
    port.reserved1 = reserved1;
    port.reservedText0 = reservedText0;
    port.reservedText1 = reservedText1;
    m_ports.push_back(port);
    RefreshMacroPorts();
    return GetNbPorts() - 1;
}

// The reference points into m_ports, so a later AddPort may leave it dangling.
const Vyk_MacroRamPort& Vyk_MacroRam::GetPort(int i) const {
    if (i < 0 || i >= GetNbPorts()) return NoPort();
    return m_ports[static_cast<size_t>(i)];
}

void Vyk_MacroRam::SetWriteEnableWidth(int i, int width) {
    if (i < 0 || i >= GetNbPorts() || width < 1) return;
    Vyk_MacroRamPort& port = m_ports[static_cast<size_t>(i)];
    // The enable width must divide the data width, so that the bits can cover equal slices: a
    // 32-bit port takes 4 enables but not 5. A width that does not fit is ignored without notice.
    if (port.width % width != 0 || port.weWidth == width) return;
    port.weWidth = width;
    RefreshMacroPorts();
}

int Vyk_MacroRam::GetWriteEnableWidth(int i) const { return GetPort(i).weWidth; }

// A style type, when there is one, wins over m_type.
Vyk_MacroRam::RamType Vyk_MacroRam::GetType() const { return m_styleType != RAM_TYPE_NONE ? m_styleType : m_type; }

int Vyk_MacroRam::GetSize(int i) const { return GetPort(i).depth; }
int Vyk_MacroRam::GetWidth(int i) const { return GetPort(i).width; }
int Vyk_MacroRam::GetAddrWidth(int i) const { return GetPort(i).addrWidth; }
Vyk_MacroRamPort::Mode Vyk_MacroRam::GetMode(int i) const { return GetPort(i).mode; }
Vyk_MacroBas::Polarity Vyk_MacroRam::GetPolClk(int i) const { return GetPort(i).clkPol; }
Vyk_MacroBas::Polarity Vyk_MacroRam::GetPolEn(int i) const { return GetPort(i).enPol; }
Vyk_MacroBas::Polarity Vyk_MacroRam::GetReadSync(int i) const { return GetPort(i).readSync; }
Vyk_MacroBas::Polarity Vyk_MacroRam::GetPolRst(int i) const { return GetPort(i).outRstPol; }
bool Vyk_MacroRam::IsWriter(int i) const { return GetPort(i).hasWrite; }
bool Vyk_MacroRam::IsReader(int i) const { return GetPort(i).hasRead; }

Vyk_MacroBas::Polarity Vyk_MacroRam::GetPolWe(int i, int k) const {
    const Vyk_MacroRamPort& port = GetPort(i);
    // A port that does not write answers POL_NONE even if its record holds polarities.
    if (!port.hasWrite || k < 0 || k >= static_cast<int>(port.wePolarities.size())) return POL_NONE;
    return port.wePolarities[static_cast<size_t>(k)];
}

std::string Vyk_MacroRam::GetNameAddr(int i) const { return PinName("addr", i); }
std::string Vyk_MacroRam::GetNameDout(int i) const { return PinName("do", i); }
std::string Vyk_MacroRam::GetNameClk(int i) const { return PinName("clk", i); }
std::string Vyk_MacroRam::GetNameEn(int i) const { return PinName("en", i); }
std::string Vyk_MacroRam::GetNameWe(int i) const { return PinName("we", i); }
std::string Vyk_MacroRam::GetNameDin(int i) const { return PinName("di", i); }
std::string Vyk_MacroRam::GetNameRst(int i) const { return PinName("rst", i); }

bool Vyk_MacroRam::GeneratePorts(PortStyle style) { return Vyk_MacroBas::GeneratePorts(style); }

void Vyk_MacroRam::DescribePorts() {
    for (int i = 0; i < GetNbPorts(); ++i) {
        const Vyk_MacroRamPort& port = m_ports[static_cast<size_t>(i)];
        // Each port has its own range of PINS_PER_PORT identifiers, so a pin left out of one port
        // does not shift the identifiers of the others.
        const int base = i * PINS_PER_PORT;
        AddInPort(base + PIN_ADDR, GetNameAddr(i), port.addrWidth);
        if (port.hasRead) AddOutPort(base + PIN_DOUT, GetNameDout(i), port.width);
        if (port.clkPol != POL_NONE)
            AddMacroPort(new Vyk_MacroBitPortWithPol(base + PIN_CLK, GetNameClk(i), port.clkPol));
        if (port.enPol != POL_NONE) AddMacroPort(new Vyk_MacroBitPortWithPol(base + PIN_EN, GetNameEn(i), port.enPol));
        if (port.hasWrite && GetPolWe(i, 0) != POL_NONE) {
            // A write enable of several bits becomes a plain input port, which is given no
            // polarity here; GetPolWe still tells it.
            if (port.weWidth > 1) AddInPort(base + PIN_WE, GetNameWe(i), port.weWidth);
            else AddMacroPort(new Vyk_MacroBitPortWithPol(base + PIN_WE, GetNameWe(i), GetPolWe(i, 0)));
        }
        if (port.hasWrite) AddInPort(base + PIN_DIN, GetNameDin(i), port.width);
        // A reset polarity alone gives no pin: the port must also read, with readSync set.
        if (port.hasRead && port.readSync != POL_NONE && port.outRstPol != POL_NONE)
            AddMacroPort(new Vyk_MacroBitPortWithPol(base + PIN_RST, GetNameRst(i), port.outRstPol));
    }
}

// A control pin left open would read as unknown; the macro treats it as
// absent instead (always enabled), which is what the generators mean when
// they describe an enable they then have no signal for. The clock stays: a
// write without its clock must not turn into a level-sensitive one.
void Vyk_MacroRam::UpdatePolarity(Vyk_Inst* instance) {
    if (!instance) return;
    // A missing pin and a pin without a signal count the same, so the instance must be connected
    // before this runs. A polarity cleared too early is not restored here.
    auto carries = [instance](const std::string& name) {
        const Vyk_Port* pin = instance->GetInPortByName(name);
        return pin && pin->GetSignal();
    };
    bool changed = false;
    for (int i = 0; i < GetNbPorts(); ++i) {
        Vyk_MacroRamPort& port = m_ports[static_cast<size_t>(i)];
        auto clearUnless = [&changed](Polarity& pol, bool connected) {
            if (pol == POL_NONE || connected) return;
            pol = POL_NONE;
            changed = true;
        };
        clearUnless(port.enPol, carries(GetNameEn(i)));
        clearUnless(port.outRstPol, carries(GetNameRst(i)));
        // Clearing entry 0 is enough, as DescribePorts tests that one to decide whether the pin
        // exists.
        if (port.hasWrite && !port.wePolarities.empty()) clearUnless(port.wePolarities[0], carries(GetNameWe(i)));
    }
    if (changed) RefreshMacroPorts();
}

std::string Vyk_MacroRam::GetNewDescription(bool isRom) const {
    int writers = 0;
    for (const Vyk_MacroRamPort& port : m_ports)
        if (port.hasWrite) ++writers;
    std::string kind;
    const int ports = GetNbPorts();
    // Two ports make a "true dual-port" only when both write and the memory is no ROM.
    if (ports <= 1) kind = "single-port";
    else if (ports == 2) kind = !isRom && writers == 2 ? "true dual-port" : "dual-port";
    else kind = std::to_string(ports) + "-port";
    char size[64];
    // Depth and width are those of port 0, even where the ports differ: 1024 by 18 starts the text
    // with "1024x18-bit ".
    std::snprintf(size, sizeof size, "%dx%d-bit ", GetSize(0), GetWidth(0));
    return size + kind + (isRom ? " Read Only RAM" : " RAM");
}
