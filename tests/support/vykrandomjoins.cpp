/*
 * Writes netlist text in which one signal both feeds a reader of its own and drives a bus that a
 * tri-state buffer drives too. Nothing is returned: ports, signals, operators and blocks all leave
 * as text through the host's callbacks. A shape first settles its source signal, then the operator
 * that copies it, then the bus type those two imply, and only then declares the bus and its
 * drivers. The random choices all come from the host's pick, so the order of calls decides what a
 * given random sequence produces.
 */
#include "vykrandomjoins.h"

#include <vector>

namespace {

// What takes the signal onto the bus; each one's value is its input.
enum class Answer { Buffer, ConvBuffer, Slice, OneInputOr, AndTwice, Concat, XorZero, MuxEither, Count };

// Keeps nothing between shapes but the host reference; two shapes can still meet on one signal
// when existing() returns it twice.
class JoinShapes {
public:
    explicit JoinShapes(const Vyk_RandomJoinsHost& host) : m_host(host) {}

    void Add() {
        const int shapes = 2 + m_host.pick(3);
        for (int i = 0; i < shapes; ++i) Shape();
    }

private:
    // pick(100) gives 0 to 99, so Chance(30) holds for 0 to 29.
    bool Chance(int percent) { return m_host.pick(100) < percent; }

    // Leaves vector false and both bounds 0, so a caller that passes an array type and wants it
    // sliced must fill them in, as NewVectorInput does.
    Vyk_RandomJoinsSignal Input(const std::string& type, int width) {
        Vyk_RandomJoinsSignal s;
        s.name = m_host.name();
        s.type = type;
        s.width = width;
        m_host.port("  port in " + s.name + " : " + type);
        return s;
    }

    Vyk_RandomJoinsSignal NewVectorInput() {
        const int width = 1 + m_host.pick(6);
        // Width 1 comes in two forms: a plain bit, or "unsigned(0 downto 0)", an array of one
        // element that may be sliced.
        if (width == 1 && Chance(50)) return Input("bit", 1);
        Vyk_RandomJoinsSignal s = Input("unsigned(" + std::to_string(width - 1) + " downto 0)", width);
        s.vector = true;
        s.left = width - 1;
        return s;
    }

    std::string Declare(const std::string& type) {
        const std::string name = m_host.name();
        m_host.signal("  signal " + name + " : " + type);
        return name;
    }

    void Output(const std::string& signal, const std::string& type) {
        m_host.port("  port out " + m_host.name() + " : " + type + " on " + signal);
    }

    void Line(const std::string& body) { m_host.op("  op " + m_host.name() + " " + body); }

    // A multiplexer that releases its output while its selector is 0.
    Vyk_RandomJoinsSignal ReleasingMux() {
        const Vyk_RandomJoinsSignal data = NewVectorInput();
        const std::string released = Declare(data.type);
        Line("Const[\"" + std::string(static_cast<size_t>(data.width), 'Z') + "\"] -> " + released);
        const std::string select = Input("bit", 1).name;
        // Copying data carries over its width, vector flag and bounds, so a slice of the
        // multiplexer's output still takes all of it.
        Vyk_RandomJoinsSignal mux = data;
        mux.name = Declare(data.type);
        Line("MuxCompact[selectors=1] (" + released + ", " + data.name + ", " + select + ") -> " + mux.name);
        return mux;
    }

    // The signal the bus copies, and its other reader: an inverter read by
    // an output, or an output on it (a released multiplexer's 'Z' shows).
    Vyk_RandomJoinsSignal Source() {
        if (Chance(20)) {
            const Vyk_RandomJoinsSignal mux = ReleasingMux();
            Output(mux.name, mux.type);
            return mux;
        }
        Vyk_RandomJoinsSignal source = m_host.existing(m_host.pick(1000));
        // The 30 percent draw is made only when existing() gave a signal; swapping the two tests
        // would shift the later draws whenever it gave none.
        if (source.name.empty() || Chance(30)) source = NewVectorInput();
        const std::string inverse = Declare(source.type);
        Line("Not (" + source.name + ") -> " + inverse);
        Output(inverse, source.type);
        return source;
    }

    Answer PickAnswer(const Vyk_RandomJoinsSignal& source) {
        for (;;) {
            // Count is never drawn, so a new operator belongs before it. The loop can end for any
            // source, as only Slice is ever refused.
            const auto answer = static_cast<Answer>(m_host.pick(static_cast<int>(Answer::Count)));
            if (answer != Answer::Slice || source.vector) return answer;
        }
    }

    // The bus's type: the input's, an array for a concatenation of a bit.
    static std::string BusType(const Vyk_RandomJoinsSignal& source, Answer answer) {
        if (answer == Answer::Concat && !source.vector && source.width == 1) return "array(0 downto 0)";
        return source.type;
    }

    // The operator text reading `in` (and `select` for the multiplexer,
    // `zero` for the XOR); the lines it needs besides are the caller's.
    static std::string AnswerText(Answer answer, const Vyk_RandomJoinsSignal& source, const std::string& busType,
                                  const std::string& in, const std::string& select, const std::string& zero) {
        switch (answer) {
        case Answer::Buffer: return "Buffer (" + in + ")";
        case Answer::ConvBuffer: return "Conv_Buffer[type=" + busType + "] (" + in + ")";
        case Answer::Slice:
            // The bounds are the source's own, so the slice is whole: a new input of width 4 gives
            // "Slice[left=3, right=0]".
            return "Slice[left=" + std::to_string(source.left) + ", right=" + std::to_string(source.right) + "] (" +
                   in + ")";
        case Answer::OneInputOr: return "OrN (" + in + ")";
        case Answer::AndTwice: return "AndN (" + in + ", " + in + ")";
        case Answer::Concat: return "Aggregate[type=" + busType + "] (" + in + ")";
        case Answer::XorZero: return "XorN (" + in + ", " + zero + ")";
        case Answer::MuxEither: return "MuxCompact[selectors=1] (" + in + ", " + in + ", " + select + ")";
        case Answer::Count: break;
        }
        return "Buffer (" + in + ")";
    }

    std::string Zeros(const Vyk_RandomJoinsSignal& source) const {
        return "Const[\"" + std::string(static_cast<size_t>(source.width), '0') + "\"]";
    }

    // The operator in the top block, onto the bus.
    void InTop(Answer answer, const Vyk_RandomJoinsSignal& source, const std::string& busType, const std::string& bus) {
        std::string select, zero;
        // The extra port or constant is made only for the operator that reads it; for the others
        // the string stays empty and AnswerText ignores it.
        if (answer == Answer::MuxEither) select = Input("bit", 1).name;
        if (answer == Answer::XorZero) {
            zero = Declare(source.type);
            Line(Zeros(source) + " -> " + zero);
        }
        Line(AnswerText(answer, source, busType, source.name, select, zero) + " -> " + bus);
    }

    // The operator inside a block of its own, whose output the top puts on
    // the bus.
    void InChild(Answer answer, const Vyk_RandomJoinsSignal& source, const std::string& busType,
                 const std::string& bus) {
        const std::string block = m_host.name();
        std::string text = "block " + block + "\n  port in a : " + source.type + "\n";
        // Pairs each child port with a signal of the top block, so a port added to the text needs
        // its entry here too.
        std::string pins = "a=" + source.name + ", o=" + bus;
        if (answer == Answer::MuxEither) {
            text += "  port in s : bit\n";
            pins += ", s=" + Input("bit", 1).name;
        }
        text += "  port out o : " + busType + "\n";
        if (answer == Answer::XorZero) text += "  signal z : " + source.type + "\n  op k " + Zeros(source) + " -> z\n";
        // "s" and "z" are passed every time but reach the text only for MuxEither and XorZero, the
        // cases that declared them above.
        text += "  op f " + AnswerText(answer, source, busType, "a", "s", "z") + " -> o\nend\n";
        m_host.block(text);
        m_host.op("  inst " + m_host.name() + " " + block + " (" + pins + ")");
    }

    void Shape() {
        const Vyk_RandomJoinsSignal source = Source();
        const Answer answer = PickAnswer(source);
        const std::string busType = BusType(source, answer);
        const std::string bus = m_host.name();
        // Written out instead of using Declare because the type must be followed by "multidriven":
        // the Tri and the copying operator both drive this signal.
        m_host.signal("  signal " + bus + " : " + busType + " multidriven");
        // Takes the bus's type, not the source's: for a concatenated bit these are "array(0 downto
        // 0)" and "bit".
        const std::string data = Input(busType, source.width).name;
        const std::string enable = Input("bit", 1).name;
        Line("Tri (input=" + data + ", control=" + enable + ") -> " + bus);
        if (Chance(30)) InChild(answer, source, busType, bus);
        else InTop(answer, source, busType, bus);
        Output(bus, busType);
        // The other way round: a buffer from the bus, which a gate also
        // reads, onto a signal of its own.
        if (Chance(30)) {
            const std::string copy = Declare(busType);
            Line("Buffer (" + bus + ") -> " + copy);
            Output(copy, busType);
            const std::string inverse = Declare(busType);
            Line("Not (" + bus + ") -> " + inverse);
            Output(inverse, busType);
        }
    }

    // Not a copy, so the host must outlive this object.
    const Vyk_RandomJoinsHost& m_host;
};

}  // namespace

void Vyk_AddRandomJoins(const Vyk_RandomJoinsHost& host) { JoinShapes(host).Add(); }
