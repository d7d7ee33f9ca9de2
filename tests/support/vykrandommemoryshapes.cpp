#include "vykrandommemoryshapes.h"

#include <string>

namespace {

int BitsFor(int count) {
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

// Shapes beside the memories, drawn from a stream of their own and named
// without a draw of the main stream, so that every other shape of a seed
// stays what it was: words of a memory written several at once under
// strobes of their own and read one at a time; contents read at their word
// width and at half of it; tables of constants on one selector list beside
// one another.
class MemoryShapesBeside {
public:
    explicit MemoryShapesBeside(const Vyk_RandomMemoryHost& host) : m_host(host) {}

    void Make() {
        if (m_host.byteLanes && Chance(12)) StrobedWords();
        if (m_host.readOnly && Chance(12)) ContentsAtTwoWidths();
        if (m_host.tables && Chance(25)) Tables();
    }

private:
    int Pick(int n) { return m_host.pickBeside(n); }
    bool Chance(int percent) { return Pick(100) < percent; }
    std::string Declare(const std::string& type, const std::string& extra = "") {
        return m_host.declareLate(type, extra);
    }
    void Op(const std::string& text) { m_host.op("  op " + m_host.opName() + " " + text); }
    std::string Clock() { return Chance(80) ? "clk" : "clk2"; }
    static std::string Vector(int width) {
        return width == 1 ? "bit" : "array(" + std::to_string(width - 1) + " downto 0)";
    }
    static std::string Unsigned(int width) { return "unsigned(" + std::to_string(width - 1) + " downto 0)"; }
    static std::string Bits(int value, int width) {
        std::string bits;
        for (int b = width - 1; b >= 0; --b) bits += (value >> b) & 1 ? '1' : '0';
        return bits;
    }
    std::string Constant(const std::string& bits, const std::string& type) {
        const std::string name = Declare(type);
        Op("Const[\"" + bits + "\"] -> " + name);
        return name;
    }
    std::string One() { return m_one.empty() ? m_one = Constant("1", "bit") : m_one; }
    std::string Zero() { return m_zero.empty() ? m_zero = Constant("0", "bit") : m_zero; }
    void Read(const std::string& memory, const std::string& address, int width) {
        const std::string type = width == 1 ? "bit" : Unsigned(width);
        const std::string out = Declare(type);
        Op("MemoryRead[type=" + type + "] (memory=" + memory + ", address=" + address + ", enable=" + One() + ") -> " +
           out);
        m_host.output(out, type);
    }
    std::string Memory(int depth, int width, const std::string& extra) {
        const std::string range = "[0:" + std::to_string(depth - 1) + "]";
        const std::string fullRange = width == 1 ? range : range + "[" + std::to_string(width - 1) + ":0]";
        return Declare("array(0 to " + std::to_string(depth - 1) + ") of " + Vector(width),
                       extra + " {FULL_RANGE=\"" + fullRange + "\", ORIG_DEPTH=" + std::to_string(depth) + "}");
    }

    // The strobe of a word: a plain bit, "wen ? '1' : '0'", "wen_n ? '0' :
    // '1'", or "sel ? wen : '0'" behind a RAM enable sel the words share.
    std::string Strobe(int form, const std::string& shared) {
        const std::string bit = m_host.input(1);
        if (form == 0) return bit;
        const std::string strobe = Declare("bit");
        // The constants are named in the order the netlists were first made
        // in: the right one of a pair first.
        std::string inputs;
        if (form == 1) {
            const std::string one = One();
            inputs = Zero() + ", " + one + ", " + bit;
        } else if (form == 2) {
            const std::string zero = Zero();
            inputs = One() + ", " + zero + ", " + bit;
        } else {
            inputs = Zero() + ", " + bit + ", " + shared;
        }
        Op("MuxCompact[selectors=1] (" + inputs + ") -> " + strobe);
        return strobe;
    }

    // 2^k words written at once at {a, k}, word k under a strobe of its own
    // ("if (wen[k]) mem[{a, k}] <= d[k]" for a memory of bytes), all of one
    // strobe form or each of its own; read one word at a time, now and then
    // all 2^k at once too.
    void StrobedWords() {
        const int rankBits = 1 + Pick(2), words = 1 << rankBits;
        const int width = Chance(50) ? 8 : 1 + Pick(4);
        const int depth = words * (2 + Pick(7));
        const std::string memory = Memory(depth, width, " multidriven");
        const int wordBits = BitsFor(depth / words);
        const std::string address = m_host.input(wordBits), shared = m_host.input(1);
        const std::string data = m_host.input(words * width), clock = Clock();
        const int oneForm = Pick(4);
        const bool ownForms = Chance(30);
        for (int k = 0; k < words; ++k) {
            const std::string rank = Constant(Bits(k, rankBits), Vector(rankBits));
            const std::string at = Declare(Unsigned(wordBits + rankBits));
            Op("Aggregate[type=" + Unsigned(wordBits + rankBits) + "] (" + address + ", " + rank + ") -> " + at);
            const std::string word = Declare(Vector(width));
            if (width == 1) Op("Index[index=" + std::to_string(k) + "] (" + data + ") -> " + word);
            else
                Op("Slice[left=" + std::to_string(k * width + width - 1) + ", right=" + std::to_string(k * width) +
                   "] (" + data + ") -> " + word);
            Op("ClockedMemoryWrite[process=1, order=" + std::to_string(k + 1) + "] (address=" + at + ", enable=" +
               Strobe(ownForms ? Pick(4) : oneForm, shared) + ", data=" + word + ", clock=" + clock + ") -> " + memory);
        }
        Read(memory, m_host.input(BitsFor(depth)), width);
        if (Chance(30)) Read(memory, address, words * width);
    }

    // A memory only its contents drive, read at its word width and at half
    // of it: the half read's address a plain number of half words, or a
    // word address followed by a constant half number (the lanes form).
    void ContentsAtTwoWidths() {
        const int width = 2 * (1 + Pick(4));
        const int depth = 2 + Pick(15);
        std::string bits;
        for (int i = 0; i < depth * width; ++i) bits += Chance(50) ? '1' : '0';
        const std::string memory = Memory(depth, width, " init \"" + bits + "\"");
        const std::string wordAddress = m_host.input(BitsFor(depth));
        Read(memory, wordAddress, width);
        std::string address = m_host.input(BitsFor(2 * depth));
        if (Chance(40)) {
            const int addressBits = BitsFor(depth) + 1;
            const std::string half = Constant(Chance(50) ? "1" : "0", "array(0 downto 0)");
            address = Declare(Unsigned(addressBits));
            Op("Aggregate[type=" + Unsigned(addressBits) + "] (" +
               (Chance(50) ? wordAddress : m_host.input(addressBits - 1)) + ", " + half + ") -> " + address);
        }
        Read(memory, address, width / 2);
    }

    // Tables of constants on one selector list, as a front end makes of case
    // statements that choose several values by one index: a plain table
    // beside others whose entries hold 'Z' (with 'Z' constants) or 'X'
    // bits, or whose output says rom_extract="no"; each loaded into a
    // register or read as it is.
    void Tables() {
        const int selectors = 4 + Pick(2);
        const std::string index = m_host.input(selectors);
        std::string list;
        for (int i = selectors - 1; i >= 0; --i) {
            const std::string bit = Declare("bit");
            Op("Index[index=" + std::to_string(i) + "] (" + index + ") -> " + bit);
            list += ", " + bit;
        }
        const int tables = 2 + Pick(2);
        for (int t = 0; t < tables; ++t) Table(1 << selectors, list, t == 0 ? 0 : 1 + Pick(3));
    }

    // kind 0: plain; 1: entries with 'Z' bits (plain without zTables); 2:
    // entries with 'X' bits; 3: kept from a ROM.
    void Table(int entries, const std::string& selectors, int kind) {
        const int width = 1 + Pick(8);
        std::string inputs;
        for (int e = 0; e < entries; ++e) {
            std::string value;
            for (int b = 0; b < width; ++b) value += Chance(50) ? '1' : '0';
            if (kind == 1 && m_host.zTables && Chance(30)) value[static_cast<size_t>(Pick(width))] = 'Z';
            if (kind == 2 && Chance(20)) value[static_cast<size_t>(Pick(width))] = 'X';
            inputs += (e ? ", " : "") + Constant(value, Vector(width));
        }
        const std::string out = Declare(Vector(width), kind == 3 ? " {rom_extract=\"no\"}" : "");
        Op("MuxCompact[selectors=" + std::to_string(BitsFor(entries)) + "] (" + inputs + selectors + ") -> " + out);
        if (Chance(40)) {
            m_host.output(out, Vector(width));
            return;
        }
        const std::string q = Declare(Vector(width));
        const std::string clock = Clock();
        const std::string zero = Zero();
        Op("Dffrs (D=" + out + ", Reset=" + zero + ", Set=" + zero + ", Clock=" + clock + ") -> " + q);
        m_host.output(q, Vector(width));
    }

    const Vyk_RandomMemoryHost& m_host;
    std::string m_one;
    std::string m_zero;
};

}  // namespace

void Vyk_AddRandomMemoryShapes(const Vyk_RandomMemoryHost& host) { MemoryShapesBeside(host).Make(); }
