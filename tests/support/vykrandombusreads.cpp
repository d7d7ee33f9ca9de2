#include "vykrandombusreads.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using Bus = Vyk_RandomShapeSignal;

class BusReadShapes {
public:
    explicit BusReadShapes(const Vyk_RandomReleasedHost& host) : m_host(host) {}

    void Shapes() {
        m_host.AddShapes(
            {[this] { AsyncReset(); }, [this] { StateMachine(); }, [this] { Selector(); }, [this] { ClockEnable(); }});
    }

private:
    std::string Declare(const std::string& type, const std::string& extra = std::string()) {
        return m_host.declare(type, extra);
    }

    std::string Bits(int width, bool released) {
        std::string bits;
        for (int i = 0; i < width; ++i) bits += released && m_host.Chance(60) ? 'Z' : m_host.Chance(50) ? '1' : '0';
        return bits;
    }

    // A driver that lets the bus go at times: a constant of 'Z' bits (some
    // bits driven), or a multiplexer between such a constant and data.
    void DriveReleased(const Bus& bus) {
        std::string bits = Bits(bus.width, true);
        bits[static_cast<size_t>(m_host.pick(bus.width))] = 'Z';
        if (m_host.Chance(50)) return m_host.op("Const[\"" + bits + "\"]", "", bus.name);
        const std::string released = Declare(bus.type);
        m_host.op("Const[\"" + bits + "\"]", "", released);
        const std::string data = m_host.Chance(50) ? Constant(bus) : m_host.signalOfWidth(bus.width);
        const std::string inputs = m_host.Chance(50) ? released + ", " + data : data + ", " + released;
        m_host.op("MuxCompact[selectors=1]", "(" + inputs + ", " + m_host.oneBit() + ")", bus.name);
    }

    std::string Constant(const Bus& like) {
        const std::string name = Declare(like.type);
        m_host.op("Const[\"" + Bits(like.width, false) + "\"]", "", name);
        return name;
    }

    void DriveByTristate(const Bus& bus, const std::string& input) {
        const std::string control = m_host.oneBit();
        m_host.line("  op " + m_host.fresh("n") + " Tri (input=" + input + ", control=" + control + ") -> " + bus.name);
    }

    // The released driver and one or two tristates, the released one first
    // or last in the node order.
    Bus NewBus(int width, const std::string& tristateInput = std::string()) {
        Bus bus{"", m_host.vectorType(width, m_host.Between(0, 2)), width};
        bus.name = Declare(bus.type, " multidriven");
        const bool releasedFirst = m_host.Chance(50);
        if (releasedFirst) DriveReleased(bus);
        const int tristates = m_host.Between(1, 2);
        for (int i = 0; i < tristates; ++i)
            DriveByTristate(bus, tristateInput.empty() ? m_host.signalOfWidth(width) : tristateInput);
        if (!releasedFirst) DriveReleased(bus);
        return bus;
    }

    // A bit of the vector type "KIND(L downto R)" or "KIND(L to R)", by
    // its index (the bounds may be offset or negative).
    int IndexIn(const std::string& type) {
        const size_t open = type.find('(');
        const size_t direction = type.find(" to ", open);
        const size_t second = direction == std::string::npos ? type.find(" downto ", open) + 8 : direction + 4;
        const int left = std::stoi(type.substr(open + 1));
        const int right = std::stoi(type.substr(second));
        return std::min(left, right) + m_host.pick(std::abs(left - right) + 1);
    }

    // A one-bit bus, or one bit of a wider one.
    std::string BusBit() {
        const int width = m_host.Between(1, 3);
        const Bus bus = NewBus(width);
        if (width == 1) return bus.name;
        const std::string bit = Declare("bit");
        m_host.op("Index[index=" + std::to_string(IndexIn(bus.type)) + "]", "(" + bus.name + ")", bit);
        return bit;
    }

    std::string Register(const std::string& d, const std::string& controls, const std::string& extra) {
        const std::string q = Declare("bit", extra);
        m_host.op("Dffrs", "(D=" + d + controls + ", Clock=clk)", q);
        m_host.output(q, "bit");
        return q;
    }

    // The bus decides, with another input, whether the register resets.
    void AsyncReset() {
        const std::string reset = Declare("bit");
        m_host.op(m_host.Chance(50) ? "OrN" : "AndN", "(" + m_host.oneBit() + ", " + BusBit() + ")", reset);
        Register(m_host.oneBit(), ", Reset=" + reset, "");
    }

    // The register loads new data while the bus is 1, holds otherwise; a
    // reset gives the fed-back state a known start.
    void ClockEnable() {
        const std::string q = Declare("bit");
        const std::string d = Declare("bit");
        m_host.op("MuxCompact[selectors=1]", "(" + q + ", " + m_host.oneBit() + ", " + BusBit() + ")", d);
        m_host.op("Dffrs", "(D=" + d + ", Reset=" + m_host.oneBit() + ", Clock=clk)", q);
        m_host.output(q, "bit");
    }

    void Selector() {
        const std::string out = Declare("bit");
        m_host.op("MuxCompact[selectors=1]", "(" + m_host.oneBit() + ", " + m_host.oneBit() + ", " + BusBit() + ")",
                  out);
        m_host.output(out, "bit");
    }

    // A two-bit state register over state comparisons, whose next state
    // from one state is the bus: a tristate of a state code beside a
    // released driver.
    void StateMachine() {
        const std::string type = "array(1 downto 0)";
        std::string codes[4];
        for (int i = 0; i < 4; ++i) {
            codes[i] = Declare(type);
            m_host.op("Const[\"" + std::string(1, char('0' + i / 2)) + char('0' + i % 2) + "\"]", "", codes[i]);
        }
        const std::string state = Declare(type);
        std::string is[3];
        for (int i = 0; i < 3; ++i) {
            is[i] = Declare("bit");
            m_host.op("Equal", "(" + state + ", " + codes[i] + ")", is[i]);
        }
        const Bus bus = NewBus(2, codes[3]);
        const std::string hold = Declare(type), fromOne = Declare(type), next = Declare(type);
        m_host.op("MuxCompact[selectors=1]", "(" + state + ", " + codes[2] + ", " + m_host.oneBit() + ")", hold);
        m_host.op("MuxCompact[selectors=1]", "(" + hold + ", " + bus.name + ", " + is[1] + ")", fromOne);
        m_host.op("MuxCompact[selectors=1]", "(" + fromOne + ", " + codes[1] + ", " + is[0] + ")", next);
        m_host.op("Dffrs", "(D=" + next + ", Reset=" + m_host.oneBit() + ", Clock=clk)", state);
        for (int i = 0; i < 3; ++i) m_host.output(is[i], "bit");
    }

    const Vyk_RandomReleasedHost& m_host;
};

}  // namespace

void Vyk_AddRandomBusReads(const Vyk_RandomReleasedHost& host) { BusReadShapes(host).Shapes(); }
