#include "vykrandommemory.h"

#include <string>
#include <vector>

namespace {

// One memory: depth words of width bits, declared with its bounds.
struct MemoryShape {
    int depth = 4;
    int width = 2;
    long low = 0;
    bool ascending = true;
    bool wordAscending = false;
    int wordSign = 2;  // 0 array of bits, 1 signed, 2 unsigned

    long Left() const { return ascending ? low : low + depth - 1; }
    long Right() const { return ascending ? low + depth - 1 : low; }
    std::string WordType() const {
        if (width == 1) return "bit";
        const char* stem = wordSign == 1 ? "signed(" : wordSign == 2 ? "unsigned(" : "array(";
        return stem + (wordAscending ? "0 to " + std::to_string(width - 1) : std::to_string(width - 1) + " downto 0") +
               ")";
    }
    std::string Type() const {
        return "array(" + std::to_string(Left()) + (ascending ? " to " : " downto ") + std::to_string(Right()) +
               ") of " + WordType();
    }
    // The shape memory inference reads: address range, then the word's.
    std::string FullRange() const {
        std::string range = "[" + std::to_string(Left()) + ":" + std::to_string(Right()) + "]";
        if (width > 1) range += wordAscending ? "[0:" + std::to_string(width - 1) + "]" : "[" + std::to_string(width - 1) + ":0]";
        return range;
    }
};

int BitsFor(int count) {
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

class MemoryMaker {
public:
    explicit MemoryMaker(const Vyk_RandomMemoryHost& host) : m_host(host) {}

    void Make() {
        const MemoryShape shape = Shape();
        const bool level = m_host.levelWrites && Chance(35);
        const int writes = !level && m_host.repeatedWrites && Chance(40) ? 3 : 1 + Pick(2);
        m_memory = m_host.declare(shape.Type(), Extras(shape, writes > 1));
        std::string first;
        for (int i = 0; i < writes; ++i) {
            std::string args = WriteArgs(shape, level);
            if (i == 0) first = args;
            if (writes == 3 && i == 2) args = first;
            const std::string kind = level ? "MemoryWrite" : "ClockedMemoryWrite";
            m_host.op("  op " + m_host.opName() + " " + kind + "[process=1, order=" + std::to_string(i + 1) + "] (" +
                      args + ") -> " + m_memory);
        }
        const int reads = 1 + Pick(3);
        for (int i = 0; i < reads; ++i) Read(shape);
    }

private:
    int Pick(int n) { return m_host.pick(n); }
    bool Chance(int percent) { return Pick(100) < percent; }

    MemoryShape Shape() {
        static const int depths[] = {2, 3, 4, 5, 6, 8};
        MemoryShape shape;
        shape.depth = depths[Pick(6)];
        if (m_host.deepMemories && Chance(30)) shape.depth = 16 << Pick(4);
        shape.width = 1 + Pick(4);
        shape.ascending = !m_host.ascending || Chance(60);
        shape.wordAscending = m_host.ascending && Chance(25);
        if (m_host.negativeBounds && Chance(30))
            shape.low = -1 - Pick(shape.depth + 4);  // from -1 to wholly below 0
        else if (m_host.offsetBounds && Chance(40))
            shape.low = 1 + Pick(6);
        shape.wordSign = m_host.signedWords && Chance(40) ? 1 : Pick(3) == 0 ? 0 : 2;
        return shape;
    }

    std::string Extras(const MemoryShape& shape, bool multidriven) {
        std::string extra;
        if (m_host.contents && Chance(60)) {
            std::string bits;
            for (int i = 0; i < shape.depth * shape.width; ++i) bits += Chance(50) ? '1' : '0';
            extra += " init \"" + bits + "\"";
        }
        if (multidriven) extra += " multidriven";
        extra += " {FULL_RANGE=\"" + shape.FullRange() + "\"";
        if (Chance(50)) extra += ", ORIG_DEPTH=" + std::to_string(shape.depth);
        if (Chance(50)) extra += ", ORIG_WIDTH=" + std::to_string(shape.width);
        return extra + "}";
    }

    // A word of the memory's width, or now and then a word twice as wide
    // (two memory words at once) when the depth allows it.
    int AccessWidth(const MemoryShape& shape, bool allowNarrow) {
        if (shape.depth % 2 == 0 && Chance(15)) return 2 * shape.width;
        if (allowNarrow && shape.width % 2 == 0 && Chance(15)) return shape.width / 2;
        return shape.width;
    }

    // An address that reaches every word, sometimes one bit wider (past the
    // end: the memory then reads unknown and writes nothing).
    std::string Address(const MemoryShape& shape, int accessWidth, bool known = false) {
        const int words = shape.depth * shape.width / accessWidth;
        const int width = BitsFor(words) + (Chance(20) ? 1 : 0);
        return known || Chance(60) ? m_host.input(width) : m_host.signalOfWidth(width);
    }

    std::string Enable(bool known = false) {
        if (Chance(15)) {
            const std::string one = m_host.declare("bit", "");
            m_host.op("  op " + m_host.opName() + " Const[\"1\"] -> " + one);
            return one;
        }
        return known ? m_host.input(1) : m_host.oneBit();
    }

    // A register built for a word that two writes reach takes their hits
    // as one clock enable; with an unknown hit it cannot keep every bit the
    // memory keeps (see UnknownMemoryWrites in vykrandomheldback.cpp).
    std::string WriteArgs(const MemoryShape& shape, bool level) {
        const int width = AccessWidth(shape, false);
        const bool known = !m_host.unknownWrites;
        std::string args = "address=" + Address(shape, width, known) + ", enable=" + Enable(known) +
                           ", data=" + m_host.signalOfWidth(width);
        if (!level) args += ", clock=" + m_host.clock();
        return args;
    }

    void Read(const MemoryShape& shape) {
        const int width = AccessWidth(shape, true);
        const bool isSigned = m_host.signedWords && Chance(50);
        const std::string type =
            width == 1 ? "bit" : (isSigned ? "signed(" : "unsigned(") + std::to_string(width - 1) + " downto 0)";
        const std::string out = m_host.declare(type, "");
        const std::string enable = Chance(70) ? OneConstant() : Enable();
        m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + "] (memory=" + m_memory +
                  ", address=" + Address(shape, width) + ", enable=" + enable + ") -> " + out);
        m_host.output(out, type);
    }

    std::string OneConstant() {
        if (m_one.empty()) {
            m_one = m_host.declare("bit", "");
            m_host.op("  op " + m_host.opName() + " Const[\"1\"] -> " + m_one);
        }
        return m_one;
    }

    const Vyk_RandomMemoryHost& m_host;
    std::string m_memory;
    std::string m_one;
};

}  // namespace

void Vyk_AddRandomMemories(const Vyk_RandomMemoryHost& host) {
    const int memories = 1 + host.pick(2);
    for (int i = 0; i < memories; ++i) MemoryMaker(host).Make();
}
