/*
 * Models a RAM macro as one evaluator cell whose contents are a single text, word 0 first, that
 * ports of different widths view as lanes of a word. Construction turns each macro port into a
 * RamPortModel and sizes the contents from the deepest of them. Clocked ports work in two steps:
 * Sample finds the edges and prepares new contents and output registers, then ApplySample or its
 * merged form makes them current. Writes without a clock are worked out by Evaluate and kept by
 * Commit. Unknown controls, addresses or edges merge the possible results, so only the bits on
 * which they agree stay known.
 */
#include "equivalence/vykevalram.h"

#include "equivalence/vykevalbits.h"
#include "macro/vykmacroram.h"

#include <algorithm>

namespace VykEval {
namespace {
namespace B = VykEvalBits;

// Beyond this many bits a RAM is not modelled.
const size_t kMaxModelBits = size_t(1) << 26;
// Beyond this many unknown address bits a read is not narrowed down.
const size_t kMaxSpelledBits = 12;

// [active]
char Active(char value, Vyk_Polarity polarity) {
    if (!B::IsKnown(value)) return 'X';
    if (polarity == Vyk_MacroBas::POL_HIGH) return value;
    if (polarity == Vyk_MacroBas::POL_LOW) return B::Not(value);
    // Both callers deal with POL_NONE first, so this is left for a polarity that is neither high
    // nor low.
    return 'X';
}

// Whether an address with unknown bits may spell the value.
bool MaySpell(const std::string& address, uint64_t value) {
    // The rightmost character is bit 0. For "1X0" the values 4 (100) and 6 (110) pass, while 5
    // (101) fails on its last bit.
    const size_t n = address.size();
    for (size_t k = 0; k < n; ++k) {
        const char bit = k < 64 && ((value >> k) & 1u) ? '1' : '0';
        const char shown = address[n - 1 - k];
        if (B::IsKnown(shown) && shown != bit) return false;
    }
    // A value with bits above the address's width cannot be spelled by it. The size test comes
    // first because shifting a 64-bit number by 64 or more is undefined.
    return n >= 64 || (value >> n) == 0;
}

// One port: its pins (input pin indices on the cell, -1 when absent), its
// shape and, for a synchronous read, its output register.
struct RamPortModel {
    int addr = -1, clk = -1, en = -1, we = -1, din = -1, rst = -1;
    int out = -1;  // output pin index
    // lanes is how many of the port's own words fit in one RAM word; depth below counts those
    // narrower words, not RAM words.
    size_t width = 1, lanes = 1;
    // Bits of the write enable, one per byte lane of the data.
    size_t weWidth = 1;
    uint64_t depth = 0;
    size_t addrWidth = 0;
    Vyk_Polarity clkPol = Vyk_MacroBas::POL_NONE, enPol = Vyk_MacroBas::POL_NONE, wePol = Vyk_MacroBas::POL_NONE,
                 rstPol = Vyk_MacroBas::POL_NONE;
    Vyk_MacroRamPort::Mode mode = Vyk_MacroRamPort::MODE_WRITE_FIRST;
    // A port that is not usable gets no lane from LaneOffset, so its writes change nothing and its
    // reads are handled like reads past the end.
    bool writes = false, reads = false, sync = false, usable = true;
    std::string rstValue;
    // outState is what a synchronous read shows now; outPending is what it will show once the
    // sampled edge is applied.
    std::string outState, outPending;
    // The clock value at the last Sample, unknown until the first one.
    char seen = 'X';
};

// Clocked writes reach m_state only through m_pending, level writes only through m_last, so an
// evaluation or a sample can be computed without disturbing the current contents.
class RamCell : public Cell {
public:
    RamCell(const Vyk_MacroRam& ram, const MacroPinResolver& pinOf, std::string& note) {
        // Set before the ports are made, since MakePort divides it by each port's width to find
        // the lanes.
        m_wordWidth = static_cast<size_t>(std::max(1, ram.GetWidth()));
        for (int i = 0; i < ram.GetNbPorts(); ++i) m_ports.push_back(MakePort(ram, i, pinOf, note));
        for (const RamPortModel& port : m_ports) {
            const uint64_t bits = port.depth * port.width;
            // Rounded up so that the last partial word exists: 10 entries of 4 bits over 16-bit
            // words need (40 + 15) / 16 = 3 words.
            m_words = std::max<uint64_t>(m_words, (bits + m_wordWidth - 1) / m_wordWidth);
        }
        // Needs the final m_words, hence after the loop over the ports.
        m_state = InitialContents(ram.GetInitWords());
        // A read or a write without a clock settles with the gates; only a
        // write without a clock changes the contents in a turn.
        actsInTurns = false;
        for (const RamPortModel& port : m_ports) {
            if (port.reads && !port.sync) settlesWithGates = true;
            if (LevelWrite(port)) settlesWithGates = actsInTurns = true;
        }
    }

    bool TooLarge() const { return m_words * m_wordWidth > kMaxModelBits; }

    void Evaluate(const PinValues& in, std::vector<std::string>& out) override {
        // Without a write without a clock the contents change only at an
        // edge: nothing to keep, and nothing to copy.
        if (!actsInTurns) return Show(m_state, in, out);
        // Restarts from the committed contents each time, so repeated evaluations before a Commit
        // do not pile up writes from input values that have since changed.
        m_last = m_state;
        for (const RamPortModel& port : m_ports)
            if (LevelWrite(port)) Write(m_last, port, in, true);
        Show(m_last, in, out);
    }
    void Pass(const PinValues& in, std::vector<std::string>& out) const override {
        if (!actsInTurns) return Show(m_state, in, out);
        // The same computation as Evaluate on a local copy, leaving m_last, and so what Commit
        // will keep, untouched.
        std::string contents = m_state;
        for (const RamPortModel& port : m_ports)
            if (LevelWrite(port)) Write(contents, port, in, true);
        Show(contents, in, out);
    }
    // The pins that can change an output with no clock edge: the address of an unclocked read, and
    // everything a level write looks at. A port that does both lists its address twice.
    std::vector<size_t> PassPins() const override {
        std::vector<size_t> pins;
        for (const RamPortModel& port : m_ports) {
            if (port.reads && !port.sync && port.addr >= 0) pins.push_back(static_cast<size_t>(port.addr));
            if (!LevelWrite(port)) continue;
            for (int pin : {port.addr, port.en, port.we, port.din})
                if (pin >= 0) pins.push_back(static_cast<size_t>(pin));
        }
        return pins;
    }
    // Covers the contents only; the output registers are not part of the digest.
    uint64_t HiddenState() const override { return B::Digest(m_state, 0x52414dULL); }
    void Commit() override {
        if (actsInTurns) m_state = m_last;
    }
    // Where the old contents and the level writes' result differ, the bit becomes unknown instead
    // of taking the new value.
    void CommitMerged() override {
        if (actsInTurns) m_state = B::Merge(m_state, m_last);
    }

    // [ram.write] [ram.sync] [ram.reset]
    bool Sample(const PinValues& before, const PinValues& now) override {
        std::vector<int> edges;
        bool any = false;
        for (RamPortModel& port : m_ports) {
            // Starts from the current register, so a port without an edge, or with its enable off,
            // keeps its output when the sample is applied.
            port.outPending = port.outState;
            int edge = 0;
            if (port.clkPol != Vyk_MacroBas::POL_NONE && port.clk >= 0) {
                // The clock is read from the new pin values, while data, address and controls
                // below come from the values before the edge.
                const char clock = now.Bit(static_cast<size_t>(port.clk));
                edge = EdgeOf(port.seen, clock, port.clkPol);
                port.seen = clock;
            }
            edges.push_back(edge);
            any = any || edge != 0;
        }
        // m_pending is not refreshed on this path and may hold the result of an earlier edge, so
        // applying a sample goes with a true result only.
        if (!any) return false;
        m_pending = m_state;
        // All writes are done before any output is loaded, because a write-first read looks in
        // m_pending and must find the writes of every port there. When two ports surely write the
        // same bits at once, the later port's data stays.
        for (size_t i = 0; i < m_ports.size(); ++i)
            if (edges[i] && m_ports[i].writes) Write(m_pending, m_ports[i], before, edges[i] == 1);
        for (size_t i = 0; i < m_ports.size(); ++i)
            if (edges[i] && m_ports[i].reads && m_ports[i].sync) LoadOutput(m_ports[i], before, edges[i] == 1);
        return true;
    }
    void ApplySample() override {
        m_state = m_pending;
        for (RamPortModel& port : m_ports) port.outState = port.outPending;
    }
    void ApplySampleMerged() override {
        m_state = B::Merge(m_state, m_pending);
        for (RamPortModel& port : m_ports) port.outState = B::Merge(port.outState, port.outPending);
    }
    // Only what can show: an output register where a port reads through
    // one.
    void Resolve(Resolver& resolver) override {
        resolver.Resolve(m_state);
        for (RamPortModel& port : m_ports)
            if (port.reads && port.sync) resolver.Resolve(port.outState);
    }
    std::vector<size_t> ClockPins() const override {
        std::vector<size_t> pins;
        for (const RamPortModel& port : m_ports)
            if (port.clkPol != Vyk_MacroBas::POL_NONE && port.clk >= 0) pins.push_back(static_cast<size_t>(port.clk));
        return pins;
    }

private:
    static bool LevelWrite(const RamPortModel& port) { return port.writes && port.clkPol == Vyk_MacroBas::POL_NONE; }

    // The read ports' outputs from the contents: a synchronous one its
    // output register.
    void Show(const std::string& contents, const PinValues& in, std::vector<std::string>& out) const {
        for (const RamPortModel& port : m_ports)
            if (port.reads)
                out[static_cast<size_t>(port.out)] = port.sync ? port.outState : ReadLane(contents, port, in);
    }

    // Appends the pin to inputs and returns its index there, so the order of the calls in MakePort
    // fixes the cell's pin numbering. Returns -1, adding nothing, when the macro has no such port.
    int InPin(const Vyk_MacroRam& ram, int id, const MacroPinResolver& pinOf) {
        const Vyk_MacroPort* port = ram.GetMacroPort(id);
        if (!port) return -1;
        inputs.push_back(pinOf(id, port->GetName(), static_cast<size_t>(std::max(1, port->GetWidth()))));
        return static_cast<int>(inputs.size()) - 1;
    }

    // [pins] [ram.address] [ram.read]
    RamPortModel MakePort(const Vyk_MacroRam& ram, int i, const MacroPinResolver& pinOf, std::string& note) {
        const Vyk_MacroRamPort& desc = ram.GetPort(i);
        const int base = i * Vyk_MacroRam::PINS_PER_PORT;
        RamPortModel port;
        port.width = static_cast<size_t>(std::max(1, desc.width));
        port.depth = static_cast<uint64_t>(std::max(0, desc.depth));
        port.addrWidth = static_cast<size_t>(std::max(0, desc.addrWidth));
        // Lanes must tile the word exactly. Otherwise the port is kept, with its pins, but never
        // touches the contents, and note tells why.
        port.usable = m_wordWidth % port.width == 0;
        if (!port.usable) note = "RAM port " + ram.GetNameAddr(i) + " has a width that does not divide the word";
        port.lanes = port.usable ? m_wordWidth / port.width : 1;
        port.writes = desc.hasWrite;
        port.reads = desc.hasRead;
        port.sync = desc.hasRead && desc.readSync != Vyk_MacroBas::POL_NONE;
        port.mode = desc.mode;
        port.clkPol = desc.clkPol;
        port.enPol = desc.enPol;
        port.wePol = ram.GetPolWe(i, 0);
        port.weWidth = static_cast<size_t>(std::max(1, desc.weWidth));
        if (port.width % port.weWidth != 0) {
            port.usable = false;
            note = "RAM port " + ram.GetNameWe(i) + " has write-enable bits that do not divide its width";
        }
        // Without a reset pin the polarity becomes none, which LoadOutput takes as a reset that is
        // never active, whatever polarity the port describes.
        port.rstPol = ram.GetMacroPort(base + Vyk_MacroRam::PIN_RST) ? desc.outRstPol : Vyk_MacroBas::POL_NONE;
        // The defaults differ: a reset value not given is all zeros, an initial value not given is
        // unknown.
        port.rstValue = desc.outRstValue.empty() ? std::string(port.width, '0') : Texts(desc.outRstValue, port.width);
        port.outState = desc.outInitValue.empty() ? B::Unknown(port.width) : Texts(desc.outInitValue, port.width);
        port.addr = InPin(ram, base + Vyk_MacroRam::PIN_ADDR, pinOf);
        if (port.clkPol != Vyk_MacroBas::POL_NONE) port.clk = InPin(ram, base + Vyk_MacroRam::PIN_CLK, pinOf);
        if (port.enPol != Vyk_MacroBas::POL_NONE) port.en = InPin(ram, base + Vyk_MacroRam::PIN_EN, pinOf);
        if (port.wePol != Vyk_MacroBas::POL_NONE) port.we = InPin(ram, base + Vyk_MacroRam::PIN_WE, pinOf);
        if (port.writes) port.din = InPin(ram, base + Vyk_MacroRam::PIN_DIN, pinOf);
        if (port.din >= 0) inputs[static_cast<size_t>(port.din)].z = HighImpedance::HOLDS;
        if (port.rstPol != Vyk_MacroBas::POL_NONE) port.rst = InPin(ram, base + Vyk_MacroRam::PIN_RST, pinOf);
        if (port.reads) {
            const Vyk_MacroPort* dout = ram.GetMacroPort(base + Vyk_MacroRam::PIN_DOUT);
            Pin open;
            open.width = port.width;
            // A read port without a data output still gets a pin of its width, so that port.out is
            // a valid index for Show.
            outputs.push_back(dout ? pinOf(dout->GetId(), dout->GetName(), port.width) : open);
            port.out = static_cast<int>(outputs.size()) - 1;
        }
        return port;
    }

    // [texts] Characters other than '0' and '1' are unknown.
    static std::string Texts(const std::string& text, size_t width) {
        std::string value = B::Fit(text, width, 'X');
        for (char& bit : value)
            if (bit != '0' && bit != '1') bit = 'X';
        return value;
    }

    // [ram.contents]
    std::string InitialContents(const std::vector<std::string>& init) const {
        // Checked before anything is reserved. The cell then has no contents to index, which is
        // why MakeRamCell drops it.
        if (TooLarge()) return std::string();
        std::string contents;
        contents.reserve(static_cast<size_t>(m_words) * m_wordWidth);
        for (uint64_t k = 0; k < m_words; ++k) {
            // A word that is missing or not exactly as long as the RAM word is unknown as a whole;
            // it is not padded or cut.
            const bool given = k < init.size() && init[static_cast<size_t>(k)].size() == m_wordWidth;
            contents += given ? Texts(init[static_cast<size_t>(k)], m_wordWidth) : B::Unknown(m_wordWidth);
        }
        return contents;
    }

    std::string Get(const PinValues& in, int pin, size_t width) const {
        return pin < 0 ? B::Unknown(width) : B::Fit(in.Get(static_cast<size_t>(pin)), width, 'X');
    }
    // A control without a polarity does not exist for the port and counts as active; one with a
    // polarity but no pin is unknown.
    char Control(const PinValues& in, int pin, Vyk_Polarity polarity) const {
        if (polarity == Vyk_MacroBas::POL_NONE) return '1';
        return pin < 0 ? 'X' : Active(in.Bit(static_cast<size_t>(pin)), polarity);
    }
    // Offset of the lane at address a, or npos past the port's words.
    size_t LaneOffset(const RamPortModel& port, uint64_t a) const {
        if (!port.usable || a >= port.depth) return std::string::npos;
        const uint64_t word = a / port.lanes, lane = a % port.lanes;
        if (word >= m_words) return std::string::npos;
        // Lane 0 is the rightmost of its word. With 8-bit words and a 2-bit port there are 4
        // lanes: address 5 is word 1, lane 1, at offset 8 + (8 - 4) = 12, which is bits 3 and 2 of
        // that word.
        return static_cast<size_t>(word * m_wordWidth + (m_wordWidth - (lane + 1) * port.width));
    }

    // An address whose bits above the low 63 are all '0': any other may
    // spell a number past every port's depth, which reads any value.
    static bool FitsInWord(const std::string& address) {
        if (address.size() <= 63) return true;
        // When every character is '0' the search returns npos, the largest size, and the test
        // holds. An unknown character among the high ones fails it just as a '1' does.
        return address.find_first_not_of('0') >= address.size() - 63;
    }

    // [ram.address] An address with unknown bits reads the bits that every
    // lane it may spell agrees on.
    std::string ReadLane(const std::string& memory, const RamPortModel& port, const PinValues& in) const {
        const std::string address = Get(in, port.addr, std::max<size_t>(1, port.addrWidth));
        std::vector<size_t> unknown;
        for (size_t k = 0; k < address.size(); ++k)
            if (!B::IsKnown(address[address.size() - 1 - k])) unknown.push_back(k);
        // Bounds the loop below to 4096 lanes, and keeps each unknown position under 63 so that
        // the shifts stay within 64 bits.
        if (unknown.size() > kMaxSpelledBits || !FitsInWord(address)) return B::Unknown(port.width);
        std::string known = address.substr(address.size() - std::min<size_t>(address.size(), 63));
        for (char& bit : known)
            if (!B::IsKnown(bit)) bit = '0';
        const uint64_t base = B::ToUnsignedSaturated(known);
        std::string lane;
        // Each pick sets one combination of the unknown bits over a base where they are 0. For
        // "1X0X" the base is 8 and the unknown positions are 0 and 2, so the picks read addresses
        // 8, 9, 12 and 13.
        for (uint64_t pick = 0; pick < (uint64_t(1) << unknown.size()); ++pick) {
            uint64_t a = base;
            for (size_t j = 0; j < unknown.size(); ++j)
                if ((pick >> j) & 1u) a |= uint64_t(1) << unknown[j];
            const size_t at = LaneOffset(port, a);
            // A fully known address past the end asks PastEnd for the value. If just one of
            // several possible addresses has no lane, the whole read is unknown.
            if (at == std::string::npos)
                return unknown.empty() ? B::Fit(in.PastEnd(port.width, a), port.width, 'X') : B::Unknown(port.width);
            lane = pick == 0 ? memory.substr(at, port.width) : B::Merge(lane, memory.substr(at, port.width));
        }
        return lane;
    }

    // [ram.write] The enable of each write-enable bit, leftmost first: the
    // enable pin and that bit of the write enable.
    std::string ByteEnables(const RamPortModel& port, const PinValues& in) const {
        const char enable = Control(in, port.en, port.enPol);
        // Without a write enable of its own, each byte follows the enable pin alone.
        if (port.wePol == Vyk_MacroBas::POL_NONE) return std::string(port.weWidth, enable);
        const std::string we = port.we < 0 ? B::Unknown(port.weWidth) : Get(in, port.we, port.weWidth);
        std::string enables(port.weWidth, '0');
        for (size_t k = 0; k < port.weWidth; ++k) enables[k] = B::And(enable, Active(we[k], port.wePol));
        return enables;
    }

    // Writes data into the lane at offset at, byte by byte as enabled.
    void WriteBytes(std::string& memory, size_t at, const RamPortModel& port, const std::string& data,
                    const std::string& enables, bool certain) const {
        const size_t byte = port.width / port.weWidth;
        for (size_t k = 0; k < port.weWidth; ++k) {
            // With 16 data bits and enables "1X", the left 8 bits are replaced and the right 8
            // merged: there an old '0' under a new '0' stays '0', under a new '1' it becomes
            // unknown.
            if (enables[k] == '0') continue;
            const size_t from = k * byte;
            const std::string part = data.substr(from, byte);
            const bool sure = certain && enables[k] == '1';
            memory.replace(at + from, byte, sure ? part : B::Merge(memory.substr(at + from, byte), part));
        }
    }

    // certain: the write surely happens when enabled (a known edge or a
    // level write); otherwise the lanes it may touch merge. [storage] A
    // written 'Z' is any value until the next write there: unknown, in a
    // resolved run a value drawn at this write.
    void Write(std::string& memory, const RamPortModel& port, const PinValues& in, bool certain) const {
        const std::string enables = ByteEnables(port, in);
        // Leaves before Loaded is called, so a port with no byte enabled loads no data.
        if (enables.find_first_not_of('0') == std::string::npos) return;
        const std::string data = in.Loaded(Get(in, port.din, port.width), static_cast<uint64_t>(port.din));
        const std::string address = Get(in, port.addr, std::max<size_t>(1, port.addrWidth));
        if (B::AllKnown(address)) {
            const size_t at = LaneOffset(port, B::ToUnsignedSaturated(address));
            if (at != std::string::npos) WriteBytes(memory, at, port, B::Stored(data), enables, certain);
            // A known address past the port's depth writes nothing.
            return;
        }
        // Only one of the matching lanes is really written, so each is merged even at a sure edge.
        // The data was loaded once above, so all of them merge with the same value. The scan goes
        // through the port's whole depth.
        for (uint64_t a = 0; a < port.depth; ++a) {
            if (!MaySpell(address, a)) continue;
            const size_t at = LaneOffset(port, a);
            if (at != std::string::npos) WriteBytes(memory, at, port, B::Stored(data), enables, false);
        }
    }

    // [ram.sync] Whether the port writes at this edge: any of its bytes.
    char Writing(const RamPortModel& port, const PinValues& in) const {
        // One byte surely enabled makes the answer '1' even if others are unknown.
        char writing = '0';
        for (char enable : ByteEnables(port, in)) writing = B::Or(writing, enable);
        return writing;
    }

    void LoadOutput(RamPortModel& port, const PinValues& before, bool certain) {
        const char enable = Control(before, port.en, port.enPol);
        std::string value;
        if (port.mode == Vyk_MacroRamPort::MODE_WRITE_FIRST) {
            // m_pending already holds the writes of this sample, including those of other ports;
            // the other modes read m_state, the contents before them.
            value = ReadLane(m_pending, port, before);
        } else {
            value = ReadLane(m_state, port, before);
            if (port.mode == Vyk_MacroRamPort::MODE_NO_CHANGE && port.writes) {
                const char writing = Writing(port, before);
                // In the no-change mode a sure write keeps the old output, and a possible one
                // merges it with the word read.
                if (writing == '1') value = port.outState;
                else if (writing != '0') value = B::Merge(value, port.outState);
            }
        }
        const char reset = port.rstPol != Vyk_MacroBas::POL_NONE ? Control(before, port.rst, port.rstPol) : '0';
        // Applied after the mode, so an active reset wins over both the word read and a held
        // output.
        if (reset == '1') value = port.rstValue;
        else if (reset != '0') value = B::Merge(value, port.rstValue);
        // The enable gates the reset too: with it off, outPending keeps the old output that Sample
        // put there.
        if (enable == '0') return;
        port.outPending = certain && enable == '1' ? value : B::Merge(port.outState, value);
    }

    size_t m_wordWidth = 1;
    uint64_t m_words = 0;
    std::vector<RamPortModel> m_ports;
    // In order: the committed contents, the contents after the level writes of the last Evaluate,
    // and the contents after the last sampled edge.
    std::string m_state, m_last, m_pending;
    // What it holds for a 'Z' written, per bit of the contents ([storage]).
};

}  // namespace

std::unique_ptr<Cell> MakeRamCell(const Vyk_MacroRam& ram, const MacroPinResolver& pinOf, std::string& note) {
    // A note can also come back with a valid cell, when one of its ports is not usable; only a
    // null result means there is no model at all.
    note.clear();
    auto cell = std::make_unique<RamCell>(ram, pinOf, note);
    if (cell->TooLarge()) {
        note = "RAM macro too large to model";
        return nullptr;
    }
    return cell;
}

}  // namespace VykEval
