/*
 * Composes small netlist shapes by calling the host, which does the naming, drawing and text
 * output. A shape first makes a narrow signal that may hold 'Z', then gives it a second reader and
 * copies it onto a wider bus that a tristate also drives, either in the top block or inside a
 * child block. Results end as top outputs, so their values can be seen. Shapes hand signals on
 * with their type text and width, so later declarations and child ports match them. All draws come
 * from one sequence, so moving a host call changes the netlist that follows.
 */
#include "vykrandomreleased.h"

#include <sstream>
#include <vector>

// Draws with repetition, so one choice may run twice and another not at all. The choices must not
// be empty, because pick would be asked for a number below 0.
void Vyk_RandomReleasedHost::AddShapes(const std::vector<std::function<void()>>& choices) const {
    const int shapes = Between(1, 3);
    for (int i = 0; i < shapes; ++i) choices[static_cast<size_t>(pick(static_cast<int>(choices.size())))]();
}

namespace {

using Signal = Vyk_RandomShapeSignal;

class ReleasedShapes {
public:
    // Keeps a reference only, so the host must outlive this object.
    explicit ReleasedShapes(const Vyk_RandomReleasedHost& host) : m_host(host) {}

    void Copies() {
        // Each lambda builds its narrow signal when it is run, so a choice that is not drawn adds
        // no lines and uses up no draws.
        m_host.AddShapes({[this] { WidenOntoBus(ZMultiplexer()); }, [this] { WidenOntoBus(ZConstant()); },
                          [this] { WidenOntoBus(TristateBus()); }, [this] { ThroughChild(); }});
    }

private:
    Signal Declare(const std::string& type, int width, const std::string& extra) {
        return Signal{m_host.declare(type, extra), type, width};
    }
    Signal Vector(int width, int sign, const std::string& extra = std::string()) {
        return Declare(m_host.vectorType(width, sign), width, extra);
    }
    void Output(const Signal& s) { m_host.output(s.name, s.type); }

    // Bits drawn as '0' and '1', some 'Z', the leftmost (the sign) 'Z'.
    std::string ReleasedBits(int width) {
        // The width must be at least 1, since the first character is overwritten whatever was
        // drawn for it: a drawn "10Z" becomes "Z0Z".
        std::string bits;
        for (int i = 0; i < width; ++i) bits += m_host.Chance(30) ? 'Z' : m_host.Chance(50) ? '1' : '0';
        bits[0] = 'Z';
        return bits;
    }

    // Something reads the bit besides the bus: an output, a gate, a child.
    void ReadBeside(const Signal& s) {
        const int how = m_host.pick(3);
        if (how == 0) return Output(s);
        if (how == 1) {
            const Signal inverted = Declare(s.type, s.width, "");
            m_host.op(m_host.Chance(50) ? "Not" : "Buffer", "(" + s.name + ")", inverted.name);
            return Output(inverted);
        }
        const std::string block = m_host.fresh("rread");
        // The child's port types repeat the signal's own type text, so both sides of the instance
        // below agree.
        m_host.block("block " + block + "\n  port in x : " + s.type + "\n  port out y : " + s.type +
                     " on y\n  signal y : " + s.type + "\n  op b Buffer (x) -> y\nend\n");
        const Signal y = Declare(s.type, s.width, "");
        m_host.line("  inst " + m_host.fresh("u") + " " + block + " (x=" + s.name + ", y=" + y.name + ")");
        Output(y);
    }

    // A multiplexer between a constant with 'Z' bits and data.
    Signal ZMultiplexer() {
        const int width = m_host.Between(1, 4);
        // Sign 1 or 2, never 0: the constant and the multiplexer output are then both signed or
        // both unsigned.
        const int sign = m_host.Between(1, 2);
        const Signal kz = Vector(width, sign);
        m_host.op("Const[\"" + ReleasedBits(width) + "\"]", "", kz.name);
        const std::string data = m_host.signalOfWidth(width);
        const Signal m = Vector(width, sign, m_host.Chance(30) ? " {mux_extract=\"no\"}" : "");
        // The constant takes either data position, so each value of the selector can be the one
        // that passes its 'Z' bits.
        const std::string inputs = m_host.Chance(50) ? kz.name + ", " + data : data + ", " + kz.name;
        m_host.op("MuxCompact[selectors=1]", "(" + inputs + ", " + m_host.oneBit() + ")", m.name);
        return m;
    }

    // A signed constant whose sign bit is 'Z'.
    Signal ZConstant() {
        const int width = m_host.Between(1, 4);
        // With width 1 the sign is the only bit, and the constant is just "Z".
        const Signal k = Vector(width, 1);
        m_host.op("Const[\"" + ReleasedBits(width) + "\"]", "", k.name);
        return k;
    }

    Signal TristateBus() {
        const int width = m_host.Between(1, 4);
        // The bus is marked multidriven even when a single driver is drawn.
        const Signal bus = Vector(width, m_host.Between(1, 2), " multidriven");
        const int drivers = m_host.Between(1, 2);
        for (int i = 0; i < drivers; ++i) DriveByTristate(bus);
        return bus;
    }

    // Drawn and named one at a time, the control first, as the netlists
    // were first made: a + chain leaves the order to the compiler.
    void DriveByTristate(const Signal& bus) {
        const std::string control = m_host.oneBit();
        const std::string input = m_host.signalOfWidth(bus.width);
        m_host.line("  op " + m_host.fresh("n") + " Tri (input=" + input + ", control=" + control + ") -> " + bus.name);
    }

    // The releasable signal, read beside, widened onto a bus a tristate
    // drives too.
    void WidenOntoBus(const Signal& narrow) {
        ReadBeside(narrow);
        // At least one bit wider than the source, so the copy has to extend: a width of 3 and a
        // draw of 2 give 5 bits.
        const Signal bus = Vector(narrow.width + m_host.Between(1, 4), 0, " multidriven");
        m_host.op("Conv_Buffer[type=" + bus.type + "]", "(" + narrow.name + ")", bus.name);
        DriveByTristate(bus);
        Output(bus);
    }

    // A child that widens its input port onto a tristate bus of its own and
    // reads the port besides, fed a releasable signal.
    void ThroughChild() {
        const Signal narrow = m_host.Chance(50) ? ZMultiplexer() : TristateBus();
        const int wide = narrow.width + m_host.Between(1, 3);
        // Drawn once and used for the child's d, b and o and for the signal outside, because a
        // second call might give other bounds.
        const std::string wideType = m_host.vectorType(wide, 0);
        const std::string block = m_host.fresh("rwide");
        std::ostringstream text;
        text << "block " << block << "\n"
             << "  port in p : " << narrow.type << "\n"
             << "  port in d : " << wideType << "\n"
             << "  port in c : bit\n"
             << "  port out o : " << wideType << " on b\n"
             << "  port out r : " << narrow.type << " on r\n"
             << "  signal b : " << wideType << " multidriven\n"
             << "  signal r : " << narrow.type << "\n"
             << "  op w Conv_Buffer[type=" << wideType << "] (p) -> b\n"
             << "  op t Tri (input=d, control=c) -> b\n"
             << "  op k Buffer (p) -> r\n"
             << "end\n";
        m_host.block(text.str());
        const Signal o = Declare(wideType, wide, ""), r = Declare(narrow.type, narrow.width, "");
        const std::string control = m_host.oneBit();
        const std::string data = m_host.signalOfWidth(wide);
        m_host.line("  inst " + m_host.fresh("u") + " " + block + " (p=" + narrow.name + ", d=" + data +
                    ", c=" + control + ", o=" + o.name + ", r=" + r.name + ")");
        // Both are made outputs: o shows the shared bus, r the input port as the child's buffer
        // read it.
        Output(o);
        Output(r);
    }

    const Vyk_RandomReleasedHost& m_host;
};

}  // namespace

void Vyk_AddRandomReleasedCopies(const Vyk_RandomReleasedHost& host) { ReleasedShapes(host).Copies(); }
