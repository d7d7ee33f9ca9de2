#include "vykrandommemory.h"

#include <algorithm>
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
        if (width > 1)
            range += wordAscending ? "[0:" + std::to_string(width - 1) + "]" : "[" + std::to_string(width - 1) + ":0]";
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
    // A late maker draws and names from the stream of the shapes added late.
    explicit MemoryMaker(const Vyk_RandomMemoryHost& host, bool late = false) : m_host(host), m_late(late) {}

    void Make() {
        MemoryShape shape = Shape();
        const bool level = m_host.levelWrites && Chance(35);
        const bool lanes = !level && m_host.byteLanes && Chance(15);
        if (lanes) {
            shape.width = Chance(60) ? 16 : 4 << Pick(2);
            // A port per bit of a deep memory is more flip-flops than a
            // run can afford, when it is not a RAM.
            if (shape.width != 16) shape.depth = std::min(shape.depth, 8);
        }
        int writes = !level && m_host.repeatedWrites && Chance(40) ? 3 : 1 + Pick(2);
        if (m_host.readOnly && Chance(15)) writes = 0;
        m_variable = m_host.variables && writes > 0 && Chance(30);
        const bool twoProcesses = m_host.twoWritePorts && writes == 2 && Chance(50);
        const bool clearing = !lanes && !level && !m_variable && writes > 0 && ClearsAtConstantAddress();
        m_contentsReadWhole = writes == 0 && ContentsReadWhole();
        m_memory = m_host.declare(shape.Type(), Extras(shape, writes > 1 || lanes || clearing, writes == 0));
        if (clearing) {
            ClearOrPush(shape);
        } else if (lanes) {
            LaneWrites(shape);
        } else {
            std::string first;
            for (int i = 0; i < writes; ++i) {
                std::string args = WriteArgs(shape, level);
                if (i == 0) first = args;
                if (writes == 3 && i == 2) args = first;
                const std::string kind = level ? "MemoryWrite" : "ClockedMemoryWrite";
                const int process = twoProcesses && i == 1 ? 2 : 1;
                m_host.op("  op " + m_host.opName() + " " + kind + "[process=" + std::to_string(process) +
                          ", order=" + std::to_string(WriteOrder(i)) + "] (" + args + ") -> " + m_memory);
            }
        }
        if (!lanes && !clearing) m_writes = writes;
        if (!m_flattenedWord.empty() && Chance(60)) FlattenedWordRead(shape);
        const int reads = 1 + Pick(3);
        for (int i = 0; i < reads; ++i) {
            if (m_host.childReads && Chance(30)) ChildRead(shape);
            else Read(shape);
        }
        if (clearing) ReadAtConstantOrPointer(shape);
        if (m_host.wholeReads && (m_contentsReadWhole || Chance(30))) WholeRead(shape);
    }

private:
    // Every draw and every fresh name is taken in a statement of its own,
    // in the order the netlists were first made in (the last operand of a
    // line first): a + chain leaves the order to the compiler.
    int Pick(int n) { return m_late ? m_host.pickLate(n) : m_host.pick(n); }
    std::string Declare(const std::string& type, const std::string& extra) {
        return m_late ? m_host.declareLate(type, extra) : m_host.declare(type, extra);
    }
    bool Chance(int percent) { return Pick(100) < percent; }
    // The draws of the shapes added late come from a stream of their own.
    bool LateChance(int percent) { return m_host.pickLate(100) < percent; }

    // A variable's writes take the even statement orders, so that a read
    // may come before, between or after them.
    int WriteOrder(int i) const { return m_variable ? 2 * (i + 1) : i + 1; }
    std::string ReadArguments() {
        if (!m_variable) return "";
        const int process = Chance(20) ? 0 : 1;
        return ", process=" + std::to_string(process) + ", order=" + std::to_string(2 * Pick(m_writes + 1) + 1);
    }

    MemoryShape Shape() {
        static const int depths[] = {2, 3, 4, 5, 6, 8};
        MemoryShape shape;
        shape.depth = depths[Pick(6)];
        if (m_host.deepMemories && Chance(30)) shape.depth = 16 << Pick(4);
        shape.width = 1 + Pick(4);
        shape.ascending = !m_host.ascending || Chance(60);
        shape.wordAscending = m_host.ascending && Chance(25);
        if (m_host.negativeBounds && Chance(30)) shape.low = -1 - Pick(shape.depth + 4);  // from -1 to wholly below 0
        else if (m_host.offsetBounds && Chance(40)) shape.low = 1 + Pick(6);
        shape.wordSign = m_host.signedWords && Chance(40) ? 1 : Pick(3) == 0 ? 0 : 2;
        if (m_host.bounds && Chance(40)) shape.low = Chance(50) ? -1 - Pick(shape.depth) : 1 + Pick(12);
        return shape;
    }

    std::string Extras(const MemoryShape& shape, bool multidriven, bool readOnly) {
        std::string extra = m_host.bounds ? Bounded(shape, multidriven) : Plain(shape, multidriven);
        std::string inside;
        if (m_variable) inside += ", IS_VARIABLE=1";
        if (readOnly && Chance(40)) inside += Chance(50) ? ", rom_extract=\"no\"" : ", ram_extract=\"no\"";
        if (inside.empty()) return extra;
        if (!extra.empty() && extra.back() == '}') return extra.substr(0, extra.size() - 1) + inside + "}";
        return extra + " {" + inside.substr(2) + "}";
    }

    // FULL_RANGE with or without ORIG_DEPTH, ORIG_DEPTH alone, or neither.
    std::string Bounded(const MemoryShape& shape, bool multidriven) {
        std::string extra = Contents(shape);
        if (multidriven) extra += " multidriven";
        const int form = Pick(4);
        std::vector<std::string> properties;
        if (form <= 1) properties.push_back("FULL_RANGE=\"" + FullRangeText(shape) + "\"");
        if (form == 0 || form == 2) properties.push_back("ORIG_DEPTH=" + std::to_string(shape.depth));
        if (form <= 1 && Chance(50)) properties.push_back("ORIG_WIDTH=" + std::to_string(shape.width));
        if (properties.empty()) return extra;
        extra += " {";
        for (size_t i = 0; i < properties.size(); ++i) extra += (i ? ", " : "") + properties[i];
        return extra + "}";
    }

    std::string Contents(const MemoryShape& shape) {
        // The late shapes leave the stream of 'Z' bits to the others.
        if (m_late || !m_host.contents || (!m_contentsReadWhole && !Chance(60))) return "";
        std::string bits;
        for (int i = 0; i < shape.depth * shape.width; ++i) bits += Chance(50) ? '1' : '0';
        return " init \"" + (m_host.withZ ? m_host.withZ(bits) : bits) + "\"";
    }

    std::string Plain(const MemoryShape& shape, bool multidriven) {
        std::string extra = Contents(shape);
        if (multidriven) extra += " multidriven";
        extra += " {FULL_RANGE=\"" + FullRangeText(shape) + "\"";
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
        const std::string address = known || Chance(60) ? m_host.input(width) : m_host.signalOfWidth(width);
        if (!m_host.wideAddresses || !Chance(15)) return address;
        // Zeros in front: the memory words a wide address reaches are the
        // same few.
        const int wide = std::max(width + 1, WideAddressWidth(width));
        const std::string type = "unsigned(" + std::to_string(wide - 1) + " downto 0)";
        const std::string widened = m_host.declare(type, "");
        if (Chance(50)) {
            m_host.op("  op " + m_host.opName() + " Conv_Buffer[type=" + type + "] (" + address + ") -> " + widened);
            return widened;
        }
        const std::string zeros = m_host.declare("array(" + std::to_string(wide - width - 1) + " downto 0)", "");
        m_host.op("  op " + m_host.opName() + " Const[\"" + std::string(static_cast<size_t>(wide - width), '0') +
                  "\"] -> " + zeros);
        m_host.op("  op " + m_host.opName() + " Aggregate[type=" + type + "] (" + zeros + ", " + address + ") -> " +
                  widened);
        return widened;
    }

    // A few bits more, some twenty more, or the widths of a plain integer
    // and of a 64-bit one: what a memory's analysis walks must follow its
    // words, never the words the address could spell.
    int WideAddressWidth(int width) {
        const int form = Pick(4);
        if (form == 0) return width + 2 + Pick(4);
        if (form == 1) return width + 18 + Pick(5);
        return form == 2 ? 31 : 64;
    }

    std::string Enable(bool known = false) {
        const std::string plain = PlainEnable(known);
        if (m_host.wideEnables && LateChance(15)) return BitOf(WideCondition(plain));
        return plain;
    }

    std::string PlainEnable(bool known) {
        if (m_host.enableMux && Chance(30)) return MultiplexedEnable(known);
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
        const std::string data = m_host.signalOfWidth(width);
        const std::string enable = Enable(known);
        std::string args = "address=" + Address(shape, width, known) + ", enable=" + enable + ", data=" + data;
        if (!level) args += ", clock=" + m_host.clock();
        return args;
    }

    // A write enable through a multiplexer: of two inputs on two
    // selectors, sel ? we : '0', or the NOT of that.
    std::string MultiplexedEnable(bool known) {
        const auto bit = [&]() { return known ? m_host.input(1) : m_host.oneBit(); };
        const std::string enable = m_host.declare("bit", "");
        const int shape = Pick(3);
        if (shape == 0) {
            std::string first = bit();
            if (Chance(50)) {
                first = m_host.declare("bit", "");
                m_host.op("  op " + m_host.opName() + " Const[\"0\"] -> " + first);
            }
            const std::string lastSelector = bit();
            const std::string secondData = bit();
            const std::string firstData = bit();
            m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=2] (" + firstData + ", " + secondData + ", " +
                      first + ", " + lastSelector + ") -> " + enable);
            return enable;
        }
        const std::string zero = m_host.declare("bit", "");
        m_host.op("  op " + m_host.opName() + " Const[\"0\"] -> " + zero);
        const std::string gated = shape == 1 ? enable : m_host.declare("bit", "");
        const std::string select = bit();
        const std::string we = bit();
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + zero + ", " + we + ", " + select +
                  ") -> " + gated);
        if (shape == 2) m_host.op("  op " + m_host.opName() + " Not (" + gated + ") -> " + enable);
        return enable;
    }

    // The lanes of a word written apart, under one RAM enable and a write
    // enable each: bytes of a 16-bit word, or each bit of a 4- or 8-bit
    // word; the address is the word's followed by the lane's number.
    void LaneWrites(const MemoryShape& shape) {
        const int laneWidth = shape.width == 16 ? 8 : 1;
        const int lanes = shape.width / laneWidth;
        const int rankBits = BitsFor(lanes);
        const int wordBits = BitsFor(shape.depth);
        const bool flattened = Chance(30);
        const bool frontEndEnables = Chance(30);
        if (flattened) m_flattenedWord = FlattenedWordSlice(wordBits);
        const std::string word = flattened ? "" : m_host.input(wordBits);
        const std::string ramEnable = Enable(true);
        // Pieces are cut by position: the data is retyped "w-1 downto 0".
        const std::string dataType = "array(" + std::to_string(shape.width - 1) + " downto 0)";
        const std::string data = m_host.declare(dataType, "");
        const std::string source = m_host.signalOfWidth(shape.width);
        m_host.op("  op " + m_host.opName() + " Conv_Buffer[type=" + dataType + "] (" + source + ") -> " + data);
        const std::string clock = m_host.clock();
        const int addressWidth = BitsFor(shape.depth) + rankBits;
        for (int lane = 0; lane < lanes; ++lane) {
            if (lanes > 2 && Chance(10)) continue;
            std::string rank;
            for (int b = rankBits - 1; b >= 0; --b) rank += (lane >> b) & 1 ? '1' : '0';
            const std::string rankSignal = m_host.declare("array(" + std::to_string(rankBits - 1) + " downto 0)", "");
            m_host.op("  op " + m_host.opName() + " Const[\"" + rank + "\"] -> " + rankSignal);
            const std::string address =
                m_host.declare("unsigned(" + std::to_string(addressWidth - 1) + " downto 0)", "");
            const std::string laneWord = flattened ? ConvertedWord(m_flattenedWord, wordBits) : word;
            m_host.op("  op " + m_host.opName() + " Aggregate[type=unsigned(" + std::to_string(addressWidth - 1) +
                      " downto 0)] (" + laneWord + ", " + rankSignal + ") -> " + address);
            std::string enable = ramEnable;
            if (frontEndEnables) {
                enable = FrontEndLaneEnable();
            } else if (laneWidth > 1 || Chance(30)) {
                enable = m_host.declare("bit", "");
                if (Chance(50)) {
                    const std::string write = m_host.input(1);
                    m_host.op("  op " + m_host.opName() + " AndN (" + ramEnable + ", " + write + ") -> " + enable);
                } else {
                    const std::string zero = m_host.declare("bit", "");
                    m_host.op("  op " + m_host.opName() + " Const[\"0\"] -> " + zero);
                    const std::string write = m_host.input(1);
                    m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + zero + ", " + write + ", " +
                              ramEnable + ") -> " + enable);
                }
            }
            const std::string piece =
                m_host.declare(laneWidth == 1 ? "bit" : "array(" + std::to_string(laneWidth - 1) + " downto 0)", "");
            // Lane 0 is the word's leftmost piece: position 0 of the data.
            const int left = shape.width - 1 - lane * laneWidth;
            if (laneWidth == 1)
                m_host.op("  op " + m_host.opName() + " Index[index=" + std::to_string(left) + "] (" + data + ") -> " +
                          piece);
            else
                m_host.op("  op " + m_host.opName() + " Slice[left=" + std::to_string(left) +
                          ", right=" + std::to_string(left - laneWidth + 1) + "] (" + data + ") -> " + piece);
            m_host.op("  op " + m_host.opName() + " ClockedMemoryWrite[process=1, order=" +
                      std::to_string(WriteOrder(lane)) + "] (address=" + address + ", enable=" + enable +
                      ", data=" + piece + ", clock=" + clock + ") -> " + m_memory);
        }
        m_writes = lanes;
    }

    // "if (wen[k])" as front ends elaborate it: a one-selector multiplexer
    // of the constants '0' and '1', either way round.
    std::string FrontEndLaneEnable() {
        const std::string zero = m_host.declare("bit", "");
        const std::string one = m_host.declare("bit", "");
        m_host.op("  op " + m_host.opName() + " Const[\"0\"] -> " + zero);
        m_host.op("  op " + m_host.opName() + " Const[\"1\"] -> " + one);
        const std::string enable = m_host.declare("bit", "");
        const bool activeHigh = Chance(50);
        const std::string write = m_host.input(1);
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + (activeHigh ? zero : one) + ", " +
                  (activeHigh ? one : zero) + ", " + write + ") -> " + enable);
        return enable;
    }

    // A word address as a flattened design has its child's address port:
    // bits 2 and up of a wider bus, which each reader sees through a
    // conversion of its own (ConvertedWord).
    std::string FlattenedWordSlice(int bits) {
        const std::string bus = m_host.input(bits + 2 + Pick(3));
        const std::string slice = m_host.declare("unsigned(" + std::to_string(bits + 1) + " downto 2)", "");
        m_host.op("  op " + m_host.opName() + " Slice[left=" + std::to_string(bits + 1) + ", right=2] (" + bus +
                  ") -> " + slice);
        return slice;
    }

    std::string ConvertedWord(const std::string& slice, int bits) {
        const std::string type = "unsigned(" + std::to_string(bits - 1) + " downto 0)";
        const std::string word = m_host.declare(type, "");
        m_host.op("  op " + m_host.opName() + " Conv_Buffer[type=" + type + "] (" + slice + ") -> " + word);
        return word;
    }

    // A read of the whole word at the lanes' flattened word address, through
    // a conversion of its own.
    void FlattenedWordRead(const MemoryShape& shape) {
        const std::string type = ReadType(shape.width);
        const std::string out = m_host.declare(type, "");
        const std::string enable = OneConstant();
        const std::string address = ConvertedWord(m_flattenedWord, BitsFor(shape.depth));
        const std::string arguments = ReadArguments();
        m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + arguments + "] (memory=" + m_memory +
                  ", address=" + address + ", enable=" + enable + ") -> " + out);
        m_host.output(out, type);
    }

    std::string ReadType(int width) {
        const bool isSigned = m_host.signedWords && Chance(50);
        return width == 1 ? "bit" : (isSigned ? "signed(" : "unsigned(") + std::to_string(width - 1) + " downto 0)";
    }

    void Read(const MemoryShape& shape) {
        const int width = AccessWidth(shape, true);
        const std::string type = ReadType(width);
        const std::string out = m_host.declare(type, "");
        const std::string enable = Chance(70) ? OneConstant() : Enable();
        const std::string address = Address(shape, width);
        const std::string arguments = ReadArguments();
        m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + arguments + "] (memory=" + m_memory +
                  ", address=" + address + ", enable=" + enable + ") -> " + out);
        m_host.output(out, type);
    }

    // A child block that reads the memory through an input port of the
    // memory's type; instantiated once or twice.
    void ChildRead(const MemoryShape& shape) {
        const int width = AccessWidth(shape, true);
        const std::string type = ReadType(width);
        const int addressWidth = BitsFor(shape.depth * shape.width / width);
        const std::string addressType = "unsigned(" + std::to_string(addressWidth - 1) + " downto 0)";
        const std::string block = "reader" + m_host.opName();
        std::string text = "block " + block + "\n  port in mem : " + shape.Type() +
                           "\n  port in addr : " + addressType + "\n  port out q : " + type + " on qs\n";
        if (Chance(50)) text += "  signal mem : " + shape.Type() + " {FULL_RANGE=\"" + FullRangeText(shape) + "\"}\n";
        text += "  signal qs : " + type +
                "\n  signal one : bit\n  op k1 Const[\"1\"] -> one\n"
                "  op rd MemoryRead[type=" +
                type + "] (memory=mem, address=addr, enable=one) -> qs\nend\n";
        m_host.block(text);
        const int instances = 1 + Pick(2);
        for (int i = 0; i < instances; ++i) {
            const std::string out = m_host.declare(type, "");
            const std::string address = m_host.input(addressWidth);
            m_host.op("  inst " + m_host.opName() + " " + block + " (mem=" + m_memory + ", addr=" + address +
                      ", q=" + out + ")");
            m_host.output(out, type);
        }
    }

    void WholeRead(const MemoryShape& shape) {
        const int form = Pick(3);
        if (form == 2) return WordRead(shape);
        if (form == 0) {
            m_host.output(m_memory, shape.Type());
            return;
        }
        const std::string copy = m_host.declare(shape.Type(), "");
        m_host.op("  op " + m_host.opName() + " Buffer (" + m_memory + ") -> " + copy);
        m_host.output(copy, shape.Type());
    }

    // One word taken whole by Index, as a front end writes a constant
    // subscript of the memory.
    void WordRead(const MemoryShape& shape) {
        const std::string type = shape.WordType();
        const std::string word = m_host.declare(type, "");
        const long index = shape.low + Pick(shape.depth);
        m_host.op("  op " + m_host.opName() + " Index[index=" + std::to_string(index) + "] (" + m_memory + ") -> " +
                  word);
        m_host.output(word, type);
    }

    // A memory only its initial contents drive, now and then also read
    // whole: its whole readers must see the contents its word reads see.
    bool ContentsReadWhole() { return m_host.wholeReads && m_host.contents && Chance(50); }

    // A FIFO that clears one entry at a constant address and otherwise
    // pushes at the write pointer, on one clock (if (clear) mem[c] <= x;
    // else if (we) mem[wp] <= d), either condition first, each written as
    // a multiplexer of '0' and '1' and the second behind the first.
    bool ClearsAtConstantAddress() { return m_host.clearWrites && Chance(35); }

    void ClearOrPush(const MemoryShape& shape) {
        const std::string clock = m_host.clock();
        m_clear = m_host.input(1);
        const std::string push = m_host.input(1);
        const bool wide = m_host.wideEnables && LateChance(50);
        const std::string onClear = wide ? WideCondition(ConditionOf(m_clear)) : ConditionOf(m_clear);
        const std::string onPush = wide ? WideCondition(ConditionOf(push)) : ConditionOf(push);
        const bool clearFirst = Chance(50);
        // The second branch writes only while the first one's bit is off.
        const std::string second = m_host.declare(wide ? kWideType : "bit", "");
        const std::string off = wide ? WideWord('0') : ZeroBit();
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + (clearFirst ? onPush : onClear) + ", " +
                  off + ", " + (clearFirst ? m_clear : push) + ") -> " + second);
        m_constantAddress = ConstantAddress(shape);
        const std::string cleared = Chance(50) ? m_host.signalOfWidth(shape.width) : ZeroWord(shape.width);
        const auto enable = [&](const std::string& condition) { return wide ? BitOf(condition) : condition; };
        const std::string clearWrite = "address=" + m_constantAddress +
                                       ", enable=" + enable(clearFirst ? onClear : second) + ", data=" + cleared +
                                       ", clock=" + clock;
        const std::string pushed = m_host.signalOfWidth(shape.width);
        const std::string pushEnable = enable(clearFirst ? second : onPush);
        const std::string pushWrite =
            "address=" + Pointer(shape) + ", enable=" + pushEnable + ", data=" + pushed + ", clock=" + clock;
        for (int i = 0; i < 2; ++i)
            m_host.op("  op " + m_host.opName() + " ClockedMemoryWrite[process=1, order=" + std::to_string(i + 1) +
                      "] (" + ((i == 0) == clearFirst ? clearWrite : pushWrite) + ") -> " + m_memory);
        m_writes = 2;
    }

    // The word at the cleared entry while clear is on, else at a pointer.
    void ReadAtConstantOrPointer(const MemoryShape& shape) {
        const std::string type = ReadType(shape.width);
        const std::string atConstant = Declare(type, ""), atPointer = Declare(type, "");
        const std::string one = OneConstant();
        m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + "] (memory=" + m_memory +
                  ", address=" + m_constantAddress + ", enable=" + one + ") -> " + atConstant);
        const std::string pointer = Pointer(shape);
        m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + "] (memory=" + m_memory +
                  ", address=" + pointer + ", enable=" + one + ") -> " + atPointer);
        const std::string out = Declare(type, "");
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + atPointer + ", " + atConstant + ", " +
                  m_clear + ") -> " + out);
        m_host.output(out, type);
    }

    // "if (bit)" as a front end that computes it for every data bit writes
    // it: bit ? -1 : 0 at the width of an integer.
    static constexpr const char* kWideType = "integer(32)";
    std::string WideCondition(const std::string& bit) {
        const std::string condition = m_host.declareLate(kWideType, "");
        const std::string ones = WideWord('1');
        const std::string zeros = WideWord('0');
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + zeros + ", " + ones + ", " + bit +
                  ") -> " + condition);
        return condition;
    }

    std::string WideWord(char bit) {
        const std::string word = m_host.declareLate(kWideType, "");
        m_host.op("  op " + m_host.opName() + " Const[\"" + std::string(32, bit) + "\"] -> " + word);
        return word;
    }

    // A bit of such a condition (every bit is the condition).
    std::string BitOf(const std::string& condition) {
        const std::string bit = m_host.declareLate("bit", "");
        const int index = m_host.pickLate(32);
        m_host.op("  op " + m_host.opName() + " Index[index=" + std::to_string(index) + "] (" + condition + ") -> " +
                  bit);
        return bit;
    }

    // "if (bit)" as a front end writes it: bit ? '1' : '0'.
    std::string ConditionOf(const std::string& bit) {
        const std::string condition = Declare("bit", "");
        const std::string one = OneConstant();
        const std::string zero = ZeroBit();
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + zero + ", " + one + ", " + bit + ") -> " +
                  condition);
        return condition;
    }

    // A pointer as wide as the constant address: one port's address.
    std::string Pointer(const MemoryShape& shape) { return m_host.input(BitsFor(shape.depth)); }

    std::string ConstantAddress(const MemoryShape& shape) {
        const int width = BitsFor(shape.depth);
        const int entry = Pick(shape.depth);
        std::string bits;
        for (int b = width - 1; b >= 0; --b) bits += (entry >> b) & 1 ? '1' : '0';
        const std::string address = Declare("unsigned(" + std::to_string(width - 1) + " downto 0)", "");
        m_host.op("  op " + m_host.opName() + " Const[\"" + bits + "\"] -> " + address);
        return address;
    }

    std::string ZeroWord(int width) {
        const std::string type = width == 1 ? "bit" : "array(" + std::to_string(width - 1) + " downto 0)";
        const std::string zeros = Declare(type, "");
        m_host.op("  op " + m_host.opName() + " Const[\"" + std::string(static_cast<size_t>(width), '0') + "\"] -> " +
                  zeros);
        return zeros;
    }

    std::string ZeroBit() {
        if (m_zero.empty()) {
            m_zero = Declare("bit", "");
            m_host.op("  op " + m_host.opName() + " Const[\"0\"] -> " + m_zero);
        }
        return m_zero;
    }

    std::string OneConstant() {
        if (m_one.empty()) {
            m_one = Declare("bit", "");
            m_host.op("  op " + m_host.opName() + " Const[\"1\"] -> " + m_one);
        }
        return m_one;
    }

    // --- Memories as other front ends write them ---

    // FULL_RANGE as "[L:R]" groups, or now and then in another grammar the
    // netlist library reads: "(L to R)(7 downto 0)", "L to R, 7 downto 0".
    std::string FullRangeText(const MemoryShape& shape) {
        if (!m_host.fullRangeGrammars || LateChance(34)) return shape.FullRange();
        const bool parentheses = LateChance(50);
        std::vector<std::pair<long, long>> ranges{{shape.Left(), shape.Right()}};
        if (shape.width > 1)
            ranges.emplace_back(shape.wordAscending ? 0 : shape.width - 1, shape.wordAscending ? shape.width - 1 : 0);
        std::string text;
        for (const auto& range : ranges) {
            const std::string words = std::to_string(range.first) + (range.first < range.second ? " to " : " downto ") +
                                      std::to_string(range.second);
            text += parentheses ? "(" + words + ")" : (text.empty() ? "" : ", ") + words;
        }
        return text;
    }

    // A FIFO cleared at a constant address of another width than its
    // pointer (if (clear) fifo[c] <= x; else if (we) fifo[wp] <= d, the
    // constant as a front end elaborates an integer subscript), the pointer
    // now and then one bit wider than the words need.
    void ClearAtWideConstant(const MemoryShape& shape) {
        const std::string clock = ClockSignal();
        m_clear = m_host.input(1);
        const std::string onClear = ConditionOf(m_clear), onPush = ConditionOf(m_host.input(1));
        const std::string pushed = Declare("bit", "");
        const std::string zero = ZeroBit();
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + onPush + ", " + zero + ", " + m_clear +
                  ") -> " + pushed);
        m_constantAddress = WideConstantAddress(shape);
        const std::string pointer = m_host.input(BitsFor(shape.depth) + (Chance(25) ? 1 : 0));
        const std::string cleared = Chance(50) ? Data(shape.width) : ZeroWord(shape.width);
        m_host.op("  op " + m_host.opName() + " ClockedMemoryWrite[process=1, order=1] (address=" + m_constantAddress +
                  ", enable=" + onClear + ", data=" + cleared + ", clock=" + clock + ") -> " + m_memory);
        const std::string data = Data(shape.width);
        m_host.op("  op " + m_host.opName() + " ClockedMemoryWrite[process=1, order=2] (address=" + pointer +
                  ", enable=" + pushed + ", data=" + data + ", clock=" + clock + ") -> " + m_memory);
        m_writes = 2;
    }

    // A word's address as a constant 32 bits wide (a bit vector or an
    // integer), or the pointer's width with '0's in front.
    std::string WideConstantAddress(const MemoryShape& shape) {
        const int entry = Pick(shape.depth);
        const int form = Pick(3);
        const int width = form == 2 ? BitsFor(shape.depth) : 32;
        std::string bits;
        for (int b = width - 1; b >= 0; --b) bits += (entry >> b) & 1 ? '1' : '0';
        const std::string type = form == 1 ? "integer" : "array(" + std::to_string(width - 1) + " downto 0)";
        const std::string constant = Declare(type, "");
        m_host.op("  op " + m_host.opName() + " Const[\"" + bits + "\"] -> " + constant);
        if (form != 2) return constant;
        const std::string zeros = ZeroWord(2);
        const std::string padded = Declare("unsigned(" + std::to_string(width + 1) + " downto 0)", "");
        m_host.op("  op " + m_host.opName() + " Aggregate[type=unsigned(" + std::to_string(width + 1) +
                  " downto 0)] (" + zeros + ", " + constant + ") -> " + padded);
        return padded;
    }

    // Reads through an address one bit narrower than the words need (a
    // register file read by a shorter index) and one bit wider.
    void ReadsOfOtherWidths(const MemoryShape& shape) {
        const int bits = BitsFor(shape.depth);
        for (const int width : {bits - 1, bits + 1}) {
            if (width < 1) continue;
            const std::string type = ReadType(shape.width);
            const std::string out = Declare(type, "");
            const std::string one = OneConstant();
            const std::string address = m_host.input(width);
            m_host.op("  op " + m_host.opName() + " MemoryRead[type=" + type + "] (memory=" + m_memory +
                      ", address=" + address + ", enable=" + one + ") -> " + out);
            m_host.output(out, type);
        }
    }

    // A FIFO with a clear and two pushes on one clock, each write behind
    // the conditions before it (if (clear) fifo[c] <= x; else if (we1)
    // fifo[wp1] <= d1; else if (we2) fifo[wp2] <= d2), the clear first or
    // last; the third condition is a multiplexer of '0' and the second's
    // inverse, or AndN(Not(we1), we2).
    void ClearAndTwoPushes(const MemoryShape& shape) {
        const std::string clock = ClockSignal();
        m_clear = m_host.input(1);
        const bool clearFirst = Chance(50);
        const std::string we1 = m_host.input(1), we2 = m_host.input(1);
        const std::vector<std::string> order =
            clearFirst ? std::vector<std::string>{m_clear, we1, we2} : std::vector<std::string>{we1, we2, m_clear};
        const std::string second = BehindFirst(ConditionOf(order[1]), order[0]);
        std::string third = Declare("bit", "");
        if (Chance(30)) {
            const std::string inverse = Declare("bit", "");
            m_host.op("  op " + m_host.opName() + " Not (" + order[1] + ") -> " + inverse);
            m_host.op("  op " + m_host.opName() + " AndN (" + inverse + ", " + order[2] + ") -> " + third);
        } else {
            const std::string zero = ZeroBit();
            const std::string condition = ConditionOf(order[2]);
            m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + condition + ", " + zero + ", " +
                      order[1] + ") -> " + third);
        }
        third = BehindFirst(third, order[0]);
        const std::vector<std::string> enables{ConditionOf(order[0]), second, third};
        m_constantAddress = ConstantAddress(shape);
        for (int i = 0; i < 3; ++i) {
            const bool isClear = order[static_cast<size_t>(i)] == m_clear;
            const std::string address = isClear ? m_constantAddress : Pointer(shape);
            const std::string data = isClear && Chance(50) ? ZeroWord(shape.width) : Data(shape.width);
            m_host.op("  op " + m_host.opName() + " ClockedMemoryWrite[process=1, order=" + std::to_string(i + 1) +
                      "] (address=" + address + ", enable=" + enables[static_cast<size_t>(i)] + ", data=" + data +
                      ", clock=" + clock + ") -> " + m_memory);
        }
        m_writes = 3;
    }

    // The condition while the first one's bit is off: first ? '0' : condition.
    std::string BehindFirst(const std::string& condition, const std::string& first) {
        const std::string behind = Declare("bit", "");
        const std::string zero = ZeroBit();
        m_host.op("  op " + m_host.opName() + " MuxCompact[selectors=1] (" + condition + ", " + zero + ", " + first +
                  ") -> " + behind);
        return behind;
    }

public:
    // A memory of the shapes added late, drawn from their own stream: a
    // FIFO cleared at a wide constant address and read at other widths, or
    // one with a clear and two pushes.
    void MakeLate() {
        const MemoryShape shape = Shape();
        const bool mixed = m_host.mixedAddressWidths && (!m_host.exclusivePushes || Chance(50));
        m_memory = Declare(shape.Type(), Extras(shape, true, false));
        if (mixed) {
            ClearAtWideConstant(shape);
        } else {
            ClearAndTwoPushes(shape);
        }
        ReadAtConstantOrPointer(shape);
        if (mixed) ReadsOfOtherWidths(shape);
    }

private:
    // The data and the clock of the late shapes: new inputs, the main clock.
    std::string Data(int width) { return m_late ? m_host.input(width) : m_host.signalOfWidth(width); }
    std::string ClockSignal() { return m_late ? std::string("clk") : m_host.clock(); }

    const Vyk_RandomMemoryHost& m_host;
    const bool m_late;
    std::string m_memory;
    std::string m_one;
    std::string m_zero;
    std::string m_clear;
    std::string m_constantAddress;
    std::string m_flattenedWord;  // the lanes' word address slice, when flattened
    bool m_variable = false;
    bool m_contentsReadWhole = false;
    int m_writes = 0;
};

}  // namespace

void Vyk_AddRandomMemories(const Vyk_RandomMemoryHost& host) {
    const int memories = 1 + host.pick(2);
    for (int i = 0; i < memories; ++i) MemoryMaker(host).Make();
    if ((host.mixedAddressWidths || host.exclusivePushes) && host.pickLate(100) < 60)
        MemoryMaker(host, true).MakeLate();
}
