#include "vykrandomnetlist.h"

#include "vykrandombusreads.h"
#include "vykrandomfsm.h"
#include "vykrandomjoins.h"
#include "vykrandommemory.h"
#include "vykrandommemoryshapes.h"
#include "vykrandomopencontrols.h"
#include "vykrandomreleased.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

const char* const kFeatureNames[] = {"Logic",
                                     "Arithmetic",
                                     "Multiply",
                                     "Modulo",
                                     "Compare",
                                     "MixedCompare",
                                     "Shift",
                                     "Mux",
                                     "ConstSelector",
                                     "RepeatedSelector",
                                     "Encoder",
                                     "Decoder",
                                     "Concat",
                                     "ConstInConcat",
                                     "SliceIndex",
                                     "Conversion",
                                     "UnknownConstants",
                                     "Signed",
                                     "Unsigned",
                                     "Integer",
                                     "Ascending",
                                     "OffsetBounds",
                                     "NegativeBounds",
                                     "Retype",
                                     "MixedOperands",
                                     "KeepFlag",
                                     "KeepProperty",
                                     "OpenInputs",
                                     "InitValues",
                                     "Registers",
                                     "AsyncControls",
                                     "PerBitControls",
                                     "ClockEnable",
                                     "SyncReset",
                                     "FallingClock",
                                     "Counters",
                                     "UnclockedRegisters",
                                     "Latches",
                                     "LatchControls",
                                     "MultidrivenControls",
                                     "TristateBuses",
                                     "IntegerStorage",
                                     "WordRegisters",
                                     "Memories",
                                     "RepeatedMemoryWrites",
                                     "DeepChain",
                                     "LevelMemoryWrites",
                                     "MemoryContents",
                                     "StateMachines",
                                     "UnresetStateMachines",
                                     "UnknownMemoryWrites",
                                     "DeepMemories",
                                     "NotSelectors",
                                     "WideMux",
                                     "IntegerSelectors",
                                     "ZConstants",
                                     "RomTables",
                                     "StateBitNext",
                                     "FsmConditions",
                                     "ConstantFsmOutputs",
                                     "PinNames",
                                     "BitNames",
                                     "SignExtension",
                                     "SharedOperands",
                                     "ConstantWidths",
                                     "Hierarchy",
                                     "MemoryInstances",
                                     "ByteLaneWrites",
                                     "TwoWritePorts",
                                     "MemoryBounds",
                                     "WideAddresses",
                                     "WriteEnableMux",
                                     "VariableMemories",
                                     "WholeMemoryReads",
                                     "NotStateConditions",
                                     "IntegerFsmOutputs",
                                     "ClearAtConstantAddress",
                                     "SelfSums",
                                     "ZMultiplexers",
                                     "AnyValueSelectors",
                                     "InoutPads",
                                     "BlackBoxes",
                                     "ZSignExtension",
                                     "ConstantBesideTristate",
                                     "KeptConstants",
                                     "KeptBitNames",
                                     "ReleasedBitCopies",
                                     "ConstantMuxBits",
                                     "UnreadBlackBoxes",
                                     "MarkNamedProperties",
                                     "UndrivenReaders",
                                     "UndrivenAddressBits",
                                     "SharedNetJoins",
                                     "MixedAddressWidths",
                                     "ExclusivePushes",
                                     "FullRangeGrammars",
                                     "BusReads",
                                     "OpenControls"};
static_assert(sizeof kFeatureNames / sizeof kFeatureNames[0] == static_cast<size_t>(Vyk_RandomFeature::Count),
              "one name per feature");
static_assert(static_cast<int>(Vyk_RandomFeature::Count) <= 64 * Vyk_RandomFeatures::kWords, "room for every feature");

using F = Vyk_RandomFeature;

// A type of the generated text. Words: an array (0 to left... ) of unsigned
// words of wordWidth bits.
struct GenType {
    enum Kind { BIT, VECTOR, INTEGER, WORDS } kind = BIT;
    int sign = 0;  // 0 none, 1 signed, 2 unsigned
    bool ascending = false;
    long left = 0, right = 0;
    int width = 1;
    int wordWidth = 0;

    long Low() const { return std::min(left, right); }
    long High() const { return std::max(left, right); }

    std::string Text() const {
        switch (kind) {
        case BIT: return "bit";
        case INTEGER: return "integer(" + std::to_string(width) + (sign == 2 ? ", unsigned)" : ")");
        case WORDS:
            return "array(0 to " + std::to_string(width / wordWidth - 1) + ") of unsigned(" +
                   std::to_string(wordWidth - 1) + " downto 0)";
        case VECTOR: break;
        }
        const char* stem = sign == 1 ? "signed(" : sign == 2 ? "unsigned(" : "array(";
        return stem + std::to_string(left) + (ascending ? " to " : " downto ") + std::to_string(right) + ")";
    }
};

struct GenSignal {
    std::string name;
    GenType type;
};

class RandomNetlistBuilder {
public:
    explicit RandomNetlistBuilder(const Vyk_RandomNetlistOptions& options)
        : m_options(options),
          m_random(options.seed),
          m_zRandom(options.seed ^ 0x5a17u),
          m_zMuxRandom(options.seed ^ 0x3c96u),
          m_initRandom(options.seed ^ 0x1f0a5eedu),
          m_lateRandom(options.seed ^ 0x7e11c0deu),
          m_userRandom(options.seed ^ 0x05e7b0c5u),
          m_memoryShapesRandom(options.seed ^ 0x3e30a11cu) {}

    std::string Build();

private:
    bool Has(F f) const { return m_options.features.Has(f); }
    // Every draw and every fresh name is taken in a statement of its own:
    // the operands of a + chain and the arguments of a call may be
    // evaluated in any order, so that two compilers would make two netlists
    // of one seed. The statements keep the order the netlists were first
    // made in (the last operand first).
    int Pick(int n) { return n > 0 ? static_cast<int>(m_random() % static_cast<uint32_t>(n)) : 0; }
    int Between(int low, int high) { return low + Pick(high - low + 1); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // The draws of the shapes added inside the storage, state machine and
    // memory generators late: a stream of their own, so that every other
    // shape of a seed stays what it was.
    int PickLate(int n) { return n > 0 ? static_cast<int>(m_lateRandom() % static_cast<uint32_t>(n)) : 0; }

    // Types.
    GenType VectorType(int width);
    GenType MakeType(int width);
    GenType TypeLike(const GenSignal& model, int width);
    GenType OutputType(const GenSignal& model, int width);
    GenType StorageType(int width);

    // Signals and lines.
    GenSignal Declare(const GenType& type, const std::string& extra = std::string());
    std::string DeclareExtras(bool storage, const GenType& type);
    std::string InitValue(const GenType& type);
    void Op(const std::string& kind, const std::vector<std::string>& inputs, const GenSignal& out);
    GenSignal Const(const GenType& type, const std::string& bits);
    GenSignal RandomConst(const GenType& type);
    std::string RandomBits(int width, bool unknowns);
    void Pool(const GenSignal& s) { m_pool.push_back(s); }

    // Picking operands.
    GenSignal AnySignal();
    GenSignal FlatSignal();
    GenSignal OfWidth(int width, const GenSignal* like = nullptr);
    GenSignal OneBit();
    GenSignal MaybeOpen(const GenSignal& s, std::string* name);
    std::string Operand(const GenSignal& s);

    // Combinational operators.
    void RandomOperator();
    void LogicOp();
    void ArithmeticOp();
    void MultiplyOp();
    void ModuloOp();
    void CompareOp();
    void ShiftOp();
    void MuxOp();
    void EncoderOp();
    void DecoderOp();
    void ConcatOp();
    void SliceIndexOp();
    void ConversionOp();

    // Storage and the rest.
    void Inputs();
    void DeclareRegisters();
    void Register(const GenSignal& q);
    GenSignal RegisterData(const GenSignal& q);
    std::string Control(bool perBitAllowed, int width);
    std::string PerBitControl(int width);
    std::string Clock();
    void Latches();
    void TristateBuses();
    GenSignal TristateBus(const GenType& type, int drivers);
    void Memories();
    void DeepChain();
    void StateMachine();
    void Outputs();
    void SelfSum();
    // After the outputs, so that the rest of a seed's netlist stays as it
    // was: each makes its own ports.
    void Pads();
    void Pad();
    void BlackBoxes();
    std::string PadControl();

    // Selection, names and the shapes beside the plain operators.
    std::string SignalName();
    std::string OpName();
    GenSignal Selector();
    GenSignal IntegerBit(const GenSignal& bit);
    GenSignal AnyValueBit(const GenSignal& bit);
    GenSignal ZConst(const GenType& type);
    // The 'Z' that storage starts with or loads, and that a state machine
    // output releases a bus with (ZConstants).
    bool ZChance(int percent) { return static_cast<int>(m_zRandom() % 100u) < percent; }
    std::string WithZ(const std::string& bits, int percent);
    GenSignal QuietConst(const GenType& type, const std::string& bits);
    GenSignal HeldLoad(const GenSignal& q, const GenSignal& d);
    GenSignal LatchData(const GenType& type);
    std::string StateCondition();
    void SignExtensionOp();
    void SharedOperandsOp();
    void RomTable();
    void Hierarchy();
    std::string OutputName(const GenSignal& s, int index, const std::vector<GenSignal>& written);

    // Multiplexers that may pass a 'Z'.
    void ZMultiplexers();
    void TwoZConstantsMux();
    void ZConstantEncoder();
    void TristateBusMux();
    void ZAcrossBlocks();
    std::string MuxExtractNo();
    void ZOutput(const GenSignal& s);
    // State that feeds itself starts known (with InitValues): a register
    // without a live reset or set whose data reads storage gets an initial
    // value, else its output would stay unknown and the check compare
    // nothing of it.
    bool ReadsStorage(const std::string& signal) const;
    static bool IsLiveControl(const std::string& control, const std::string& zero);
    void GiveInitialValue(const GenSignal& q);
    std::string FeedbackInit(const GenType& type);
    // Shapes made after the outputs, each with output ports of its own, so
    // that the other features' netlists stay as they were.
    void ReleasedAndKeptShapes();
    void OutputPort(const GenSignal& s);
    std::string KeepMark();
    std::string WithReleasedBits(std::string bits, bool first);
    GenSignal ReleasableSigned(int width);
    void ZSignExtensionShape();
    void ConstantBesideTristateShape();
    void ConstantDriver(const GenSignal& bus);
    void KeptConstantShape();
    void KeptBitNameShape();
    // Bits of a multiplexer tree of 32-bit integer constants.
    void ConstantMuxBitsShape();
    GenSignal WideConstant(const GenType& type);
    void BitsOfTree(const GenSignal& tree);
    // What the user brings that the flow must leave alone, and nets nobody
    // drives: drawn from a stream of their own after everything else, so
    // that the rest of a seed's netlist stays the same text.
    void UserShapes();
    void UnreadBlackBox();
    void UndrivenReadersShape();
    void UndrivenAddressBitsShape();
    void MarkNamedProperties();
    std::string MarkNamedProperty();
    void SharedNetJoins();
    // Bits that may be released copied onto buses with other drivers
    // (vykrandomreleased.cpp), from a stream of their own.
    void ReleasedCopyShapes();
    void BusReadShapes();
    Vyk_RandomReleasedHost ShapeHost();

    friend class RandomFsmSink;

    Vyk_RandomNetlistOptions m_options;
    std::mt19937 m_random;
    // The draws of the 'Z' in storage have a stream of their own, so that
    // every other shape of a seed stays what it was without them.
    std::mt19937 m_zRandom;
    std::mt19937 m_zMuxRandom;  // the stream the 'Z' multiplexers draw from
    int m_nextName = 0;
    std::set<std::string> m_pinNamesTaken;
    bool m_oldGateNameTaken = false;
    std::set<std::string> m_inputs;     // top inputs: never an output's signal
    std::vector<std::string> m_blocks;  // child block definitions
    std::vector<GenSignal> m_pool;      // what combinational operators may read
    std::vector<GenSignal> m_registers;
    std::vector<GenSignal> m_outputs;
    std::vector<GenSignal> m_controls;  // one-bit inputs for controls
    std::vector<std::string> m_ports, m_signals, m_ops;
    std::string m_clockInverted;
    // What each combinational operator's output reads, and the line of
    // each register's declaration.
    std::map<std::string, std::vector<std::string>> m_reads;
    std::map<std::string, size_t> m_registerLines;
    // The bits of the initial values given to feedback state: a stream of
    // their own, so that the rest of a seed's netlist stays as it was.
    std::mt19937 m_initRandom;
    std::mt19937 m_lateRandom;
    std::mt19937 m_userRandom;  // the stream of UserShapes
    // The stream of the memory generator's shapes beside its memories.
    std::mt19937 m_memoryShapesRandom;
    std::string m_topProperties;
};

// ---- types -----------------------------------------------------------------

GenType RandomNetlistBuilder::VectorType(int width) {
    GenType t;
    t.kind = GenType::VECTOR;
    t.width = width;
    std::vector<int> signs = {0};
    if (Has(F::Signed)) signs.push_back(1);
    if (Has(F::Unsigned)) signs.push_back(2);
    t.sign = signs[Pick(static_cast<int>(signs.size()))];
    t.ascending = Has(F::Ascending) && Chance(30);
    long low = 0;
    if (Has(F::NegativeBounds) && Chance(25)) low = -Between(1, width);  // the range holds -1
    else if (Has(F::OffsetBounds) && Chance(30)) low = Between(1, 12);
    const long high = low + width - 1;
    t.left = t.ascending ? low : high;
    t.right = t.ascending ? high : low;
    return t;
}

GenType RandomNetlistBuilder::MakeType(int width) {
    if (width == 1 && Chance(50)) return GenType();
    if (width >= 2 && Has(F::Integer) && Chance(15)) {
        GenType t;
        t.kind = GenType::INTEGER;
        t.width = width;
        t.sign = Chance(60) ? 1 : 2;
        return t;
    }
    return VectorType(width);
}

// The model's type when the width agrees, so that a join of the two keeps
// the meaning unless the design asks for another type of that width.
GenType RandomNetlistBuilder::TypeLike(const GenSignal& model, int width) {
    if (model.type.width == width && model.type.kind != GenType::WORDS) return model.type;
    if (width == 1) return GenType();
    GenType t = VectorType(width);
    if (model.type.kind == GenType::VECTOR || model.type.kind == GenType::INTEGER) t.sign = model.type.sign;
    return t;
}

GenType RandomNetlistBuilder::OutputType(const GenSignal& model, int width) {
    if (Has(F::Retype) && Chance(40)) return MakeType(width);
    return TypeLike(model, width);
}

GenType RandomNetlistBuilder::StorageType(int width) {
    if (Has(F::IntegerStorage) && width >= 2 && Chance(30)) {
        GenType t;
        t.kind = GenType::INTEGER;
        t.width = width;
        t.sign = Chance(50) ? 1 : 2;
        return t;
    }
    if (width == 1 && Chance(50)) return GenType();
    return VectorType(width);
}

// ---- signals and lines -----------------------------------------------------

std::string RandomNetlistBuilder::RandomBits(int width, bool unknowns) {
    std::string bits;
    for (int i = 0; i < width; ++i) {
        if (unknowns && Chance(20)) bits += Chance(50) ? 'X' : '-';
        else bits += Chance(50) ? '1' : '0';
    }
    return bits;
}

std::string RandomNetlistBuilder::InitValue(const GenType& type) {
    if (!Has(F::InitValues) || !Chance(60)) return "";
    return " init \"" + WithZ(RandomBits(type.width, false), 20) + "\"";
}

std::string RandomNetlistBuilder::DeclareExtras(bool storage, const GenType& type) {
    std::string extra = storage ? InitValue(type) : "";
    if (Has(F::KeepFlag) && Chance(8)) extra += " flag keep";
    if (Has(F::KeepProperty) && Chance(8)) {
        static const char* const values[] = {"true", "\"yes\"", "\"true\"", "false", "\"no\""};
        extra += std::string(" {KEEP=") + values[Pick(5)] + "}";
    }
    return extra;
}

// Now and then a name a macro pin has, which a rewrite must never take
// for the pin itself.
std::string RandomNetlistBuilder::SignalName() {
    static const char* const kPinNames[] = {"Clk",   "ClkEn",  "AConst", "SConst", "D",   "Q",       "AClr",
                                            "ASet",  "SClr",   "SSet",   "G",      "GE",  "Data",    "DataA",
                                            "DataB", "Result", "Sel",    "OE",     "Out", "Distance"};
    const int count = static_cast<int>(sizeof kPinNames / sizeof kPinNames[0]);
    if (Has(F::PinNames) && Chance(6)) {
        const std::string name = kPinNames[Pick(count)];
        if (m_pinNamesTaken.insert(name).second) return name;
    }
    return "s" + std::to_string(m_nextName++);
}

// Now and then an operator named like the gates the bit-level conversion
// makes for itself, which it must never take for one of its own. Chosen by
// the counter, not the random source, so the seed's shape stays the same.
std::string RandomNetlistBuilder::OpName() {
    const int k = m_nextName++;
    if (!Has(F::PinNames) || k % 11 != 0) return "n" + std::to_string(k);
    if (!m_oldGateNameTaken) {
        m_oldGateNameTaken = true;
        return "_VYK_INTERNAL_BIT_HANDLER_BUSTOBIT_";
    }
    return "_VYKPASS_" + std::to_string(k);
}

GenSignal RandomNetlistBuilder::Declare(const GenType& type, const std::string& extra) {
    GenSignal s{SignalName(), type};
    m_signals.push_back("  signal " + s.name + " : " + type.Text() + extra);
    return s;
}

void RandomNetlistBuilder::Op(const std::string& kind, const std::vector<std::string>& inputs, const GenSignal& out) {
    m_reads[out.name] = inputs;
    std::string line = "  op " + OpName() + " " + kind;
    if (!inputs.empty()) {
        line += " (";
        for (size_t i = 0; i < inputs.size(); ++i) line += (i ? ", " : "") + inputs[i];
        line += ")";
    }
    m_ops.push_back(line + " -> " + out.name);
}

GenSignal RandomNetlistBuilder::Const(const GenType& type, const std::string& bits) {
    const GenSignal s = Declare(type);
    Op("Const[\"" + bits + "\"]", {}, s);
    return s;
}

GenSignal RandomNetlistBuilder::RandomConst(const GenType& type) {
    return Const(type, RandomBits(type.width, Has(F::UnknownConstants) && Chance(30)));
}

// ---- operands --------------------------------------------------------------

GenSignal RandomNetlistBuilder::AnySignal() {
    // Recent signals more often, so that operators build on each other.
    const int n = static_cast<int>(m_pool.size());
    const int at = Chance(50) ? n - 1 - Pick(std::min(n, 6)) : Pick(n);
    return m_pool[at];
}

GenSignal RandomNetlistBuilder::FlatSignal() {
    for (int tries = 0; tries < 8; ++tries) {
        const GenSignal s = AnySignal();
        if (s.type.kind == GenType::VECTOR) return s;
    }
    const GenSignal s = Declare(VectorType(Between(2, 6)));
    Op("Conv_Buffer[type=" + s.type.Text() + "]", {AnySignal().name}, s);
    Pool(s);
    return s;
}

// A signal of the width; a made-up constant takes the type of `like` when
// given (a constant of its own sign, where a sign of its own would matter).
GenSignal RandomNetlistBuilder::OfWidth(int width, const GenSignal* like) {
    const bool sameType = like && !Has(F::MixedOperands) && like->type.width == width;
    std::vector<int> matches;
    for (int i = 0; i < static_cast<int>(m_pool.size()); ++i)
        if (m_pool[i].type.width == width && (!sameType || m_pool[i].type.Text() == like->type.Text()))
            matches.push_back(i);
    if (!matches.empty() && Chance(80)) return m_pool[matches[Pick(static_cast<int>(matches.size()))]];
    return RandomConst(like ? TypeLike(*like, width) : MakeType(width));
}

// A selector, enable or control bit: a constant only where constant
// selectors are wanted.
GenSignal RandomNetlistBuilder::OneBit() {
    if (!Chance(50)) {
        std::vector<int> bits;
        for (int i = 0; i < static_cast<int>(m_pool.size()); ++i)
            if (m_pool[i].type.width == 1) bits.push_back(i);
        if (!bits.empty()) return m_pool[bits[Pick(static_cast<int>(bits.size()))]];
    }
    if (Has(F::ConstSelector) && Chance(10)) return Const(GenType(), Chance(50) ? "1" : "0");
    return m_controls[Pick(static_cast<int>(m_controls.size()))];
}

// A selector or enable: a bit, now and then through an integer or a Not.
GenSignal RandomNetlistBuilder::Selector() {
    GenSignal s = OneBit();
    if (Has(F::IntegerSelectors) && Chance(15)) s = IntegerBit(s);
    if (Has(F::AnyValueSelectors) && Chance(10)) s = AnyValueBit(s);
    if (Has(F::NotSelectors) && Chance(25)) {
        const GenSignal inverted = Declare(GenType());
        Op("Not", {s.name}, inverted);
        s = inverted;
    }
    return s;
}

// A bit of an integer signal of the pool, or the bit itself held in a
// one-bit integer.
GenSignal RandomNetlistBuilder::IntegerBit(const GenSignal& bit) {
    std::vector<int> integers;
    for (int i = 0; i < static_cast<int>(m_pool.size()); ++i)
        if (m_pool[i].type.kind == GenType::INTEGER) integers.push_back(i);
    if (!integers.empty() && Chance(50)) {
        const GenSignal& whole = m_pool[integers[Pick(static_cast<int>(integers.size()))]];
        const GenSignal b = Declare(GenType());
        Op("Index[index=" + std::to_string(Pick(whole.type.width)) + "]", {whole.name}, b);
        return b;
    }
    GenType t;
    t.kind = GenType::INTEGER;
    t.width = 1;
    t.sign = 2;
    const GenSignal b = Declare(t);
    Op("Buffer", {bit.name}, b);
    return b;
}

// The bit while another bit is 0, and any value while it is 1: an index
// past a multiplexer's one input, or a tristate that lets go. What such a
// bit selects may be shared or folded into a register's enable, and stays
// right for every value it takes at every step.
GenSignal RandomNetlistBuilder::AnyValueBit(const GenSignal& bit) {
    const GenSignal when = OneBit();
    const GenSignal any = Declare(GenType());
    if (Chance(50)) {
        Op("MuxCompact[selectors=1]", {bit.name, when.name}, any);
        return any;
    }
    m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Tri (input=" + bit.name + ", control=" + when.name +
                    ") -> " + any.name);
    m_reads[any.name] = {bit.name, when.name};
    return any;
}

// A constant with 'Z' bits among known ones.
GenSignal RandomNetlistBuilder::ZConst(const GenType& type) {
    std::string bits = RandomBits(type.width, false);
    bits[static_cast<size_t>(Pick(type.width))] = 'Z';
    for (char& bit : bits)
        if (Chance(30)) bit = 'Z';
    return Const(type, bits);
}

// Now and then (percent) the bits with one or more of them 'Z'.
std::string RandomNetlistBuilder::WithZ(const std::string& bits, int percent) {
    if (!Has(F::ZConstants) || bits.empty() || !ZChance(percent)) return bits;
    std::string released = bits;
    released[m_zRandom() % released.size()] = 'Z';
    for (char& bit : released)
        if (ZChance(30)) bit = 'Z';
    return released;
}

// A constant declared without a draw of the main stream.
GenSignal RandomNetlistBuilder::QuietConst(const GenType& type, const std::string& bits) {
    const GenSignal s{"s" + std::to_string(m_nextName++), type};
    m_signals.push_back("  signal " + s.name + " : " + type.Text());
    Op("Const[\"" + bits + "\"]", {}, s);
    return s;
}

// What a register loads when its hold branch does not hold: the data, or
// now and then a 'Z' (q <= en ? 'Z' : q).
GenSignal RandomNetlistBuilder::HeldLoad(const GenSignal& q, const GenSignal& d) {
    if (!Has(F::ZConstants) || q.type.kind == GenType::WORDS || !ZChance(15)) return d;
    return QuietConst(q.type, WithZ(std::string(static_cast<size_t>(q.type.width), '0'), 100));
}

// A latch's data: now and then a constant with 'Z' bits.
GenSignal RandomNetlistBuilder::LatchData(const GenType& type) {
    const GenSignal d = OfWidth(type.width);
    if (!Has(F::ZConstants) || !ZChance(10)) return d;
    return QuietConst(type, WithZ(std::string(static_cast<size_t>(type.width), '1'), 100));
}

std::string RandomNetlistBuilder::Operand(const GenSignal& s) {
    if (Has(F::OpenInputs) && Chance(3)) return "open";
    return s.name;
}

// ---- combinational operators ----------------------------------------------

void RandomNetlistBuilder::LogicOp() {
    const GenSignal a = AnySignal();
    const int w = a.type.width;
    switch (Pick(4)) {
    case 0:
        Pool(Declare(OutputType(a, w)));
        Op(Chance(50) ? "Not" : "Buffer", {a.name}, m_pool.back());
        return;
    case 1: {
        static const char* const kinds[] = {"And1", "Or1", "Xor1"};
        Pool(Declare(OutputType(a, 1)));
        Op(kinds[Pick(3)], {a.name}, m_pool.back());
        return;
    }
    default: {
        static const char* const kinds[] = {"AndN", "OrN", "XorN"};
        std::vector<std::string> inputs = {a.name};
        const int n = Between(1, 3);
        for (int i = 0; i < n; ++i) inputs.push_back(Operand(OfWidth(w, &a)));
        Pool(Declare(OutputType(a, w)));
        Op(kinds[Pick(3)], inputs, m_pool.back());
        return;
    }
    }
}

void RandomNetlistBuilder::ArithmeticOp() {
    const GenSignal a = AnySignal();
    if (Chance(20)) {
        Pool(Declare(OutputType(a, a.type.width)));
        Op("Minus1", {a.name}, m_pool.back());
        return;
    }
    GenSignal b;
    if (Chance(30)) {
        const GenType zeroType = MakeType(Between(1, 6));
        b = Const(zeroType, std::string(static_cast<size_t>(zeroType.width), '0'));
    } else if (Chance(20)) {
        const GenSignal negated = OfWidth(Between(1, 6));
        b = Declare(TypeLike(negated, negated.type.width));
        Op("Minus1", {negated.name}, b);
    } else {
        b = OfWidth(Chance(50) ? a.type.width : Between(1, 6), &a);
    }
    const int w = std::max(1, std::max(a.type.width, b.type.width) + Between(-1, 1));
    const bool leftConst = Chance(20);
    Pool(Declare(OutputType(a, w)));
    const std::string right = Operand(leftConst ? a : b);
    const char* const kind = Chance(50) ? "Plus2" : "Minus2";
    Op(kind, {leftConst ? b.name : a.name, right}, m_pool.back());
}

void RandomNetlistBuilder::MultiplyOp() {
    const GenSignal a = AnySignal();
    const GenSignal b = Chance(30) ? RandomConst(MakeType(Between(1, 4))) : OfWidth(Between(1, 5));
    const int w = std::min(16, a.type.width + b.type.width - Pick(2));
    Pool(Declare(OutputType(a, std::max(1, w))));
    Op("Mult2", {a.name, Operand(b)}, m_pool.back());
}

void RandomNetlistBuilder::ModuloOp() {
    GenSignal a = AnySignal();
    GenType divisor = VectorType(Between(2, 5));
    if (Has(F::Signed) && Chance(50)) divisor.sign = 1;
    const int power = Pick(divisor.width - (divisor.sign == 1 ? 1 : 0));
    std::string bits(static_cast<size_t>(divisor.width), '0');
    bits[static_cast<size_t>(divisor.width - 1 - power)] = '1';
    const GenSignal d = Const(divisor, bits);
    Pool(Declare(Has(F::Retype) && Chance(40) ? MakeType(divisor.width) : divisor));
    Op("Mod", {a.name, d.name}, m_pool.back());
}

void RandomNetlistBuilder::CompareOp() {
    const GenSignal a = AnySignal();
    const bool mixed = Has(F::MixedCompare);
    const int width = mixed && Chance(40) ? Between(1, 6) : a.type.width;
    const GenSignal b = Chance(50) ? RandomConst(mixed ? MakeType(width) : TypeLike(a, width))
                                   : OfWidth(Chance(50) ? a.type.width : Between(1, 6), mixed ? nullptr : &a);
    const GenSignal out = Declare(Has(F::Retype) ? MakeType(1) : GenType());
    Pool(out);
    if (Chance(50)) {
        Op("Equal", {a.name, Operand(b)}, out);
        return;
    }
    const std::string left = Operand(a);
    const char* const isSigned = Chance(50) ? "true" : "false";
    Op(std::string("Sup[signed=") + isSigned + "]", {left, b.name}, out);
}

void RandomNetlistBuilder::ShiftOp() {
    static const char* const kinds[] = {"Sll", "Srl", "Sla", "Sra", "Rol", "Ror"};
    const GenSignal a = FlatSignal();
    const GenSignal amount = Chance(40) ? RandomConst(VectorType(Between(1, 3))) : OfWidth(Between(1, 3));
    Pool(Declare(OutputType(a, a.type.width)));
    Op(kinds[Pick(6)], {a.name, amount.name}, m_pool.back());
}

void RandomNetlistBuilder::MuxOp() {
    const int selectors = Has(F::WideMux) && Chance(25) ? Between(3, 4) : Between(1, 2);
    const int data = Between(2, 1 << selectors);
    const GenSignal first = AnySignal();
    std::vector<std::string> inputs = {first.name};
    for (int i = 1; i < data; ++i) {
        if (Has(F::ZConstants) && Chance(12)) inputs.push_back(ZConst(first.type).name);
        else inputs.push_back((Chance(25) ? RandomConst(first.type) : OfWidth(first.type.width, &first)).name);
    }
    std::string previous;
    for (int i = 0; i < selectors; ++i) {
        std::string sel = Selector().name;
        if (Has(F::ConstSelector) && Chance(15)) sel = Const(GenType(), Chance(50) ? "1" : "0").name;
        if (Has(F::RepeatedSelector) && i > 0 && Chance(40)) sel = previous;
        inputs.push_back(sel);
        previous = sel;
    }
    Pool(Declare(OutputType(first, first.type.width)));
    Op("MuxCompact[selectors=" + std::to_string(selectors) + "]", inputs, m_pool.back());
}

void RandomNetlistBuilder::EncoderOp() {
    const int n = Between(2, 3);
    const GenSignal first = AnySignal();
    std::vector<std::string> data = {first.name}, selectors;
    for (int i = 1; i < n; ++i) data.push_back(OfWidth(first.type.width, &first).name);
    for (int i = 0; i < n; ++i) selectors.push_back(Selector().name);
    data.insert(data.end(), selectors.begin(), selectors.end());
    Pool(Declare(OutputType(first, first.type.width)));
    Op(std::string("Encoder[priority=") + (Chance(60) ? "true" : "false") + "]", data, m_pool.back());
}

void RandomNetlistBuilder::DecoderOp() {
    const GenSignal a = OfWidth(Between(1, 3));
    const int outputs = 1 << a.type.width;
    GenType t = VectorType(outputs);
    if (!Has(F::Retype)) {
        t.sign = 0;
        t.ascending = false;
        t.left = outputs - 1;
        t.right = 0;
    }
    Pool(Declare(t));
    Op("Decoder", {a.name}, m_pool.back());
}

void RandomNetlistBuilder::ConcatOp() {
    const int n = Between(2, 3);
    std::vector<std::string> inputs;
    int width = 0;
    GenSignal first;
    for (int i = 0; i < n; ++i) {
        const GenSignal s = Has(F::ConstInConcat) && Chance(35) ? RandomConst(MakeType(Between(1, 3))) : AnySignal();
        if (i == 0) first = s;
        inputs.push_back(s.name);
        width += s.type.width;
    }
    if (width > 24) {
        Pool(Declare(OutputType(first, first.type.width)));
        Op("Buffer", {first.name}, m_pool.back());
        return;
    }
    const GenType t = MakeType(width);
    Pool(Declare(t));
    Op("Aggregate[type=" + t.Text() + "]", inputs, m_pool.back());
}

void RandomNetlistBuilder::SliceIndexOp() {
    const GenSignal a = FlatSignal();
    const GenType& t = a.type;
    if (Chance(40)) {
        Pool(Declare(Has(F::Retype) ? MakeType(1) : GenType()));
        Op("Index[index=" + std::to_string(Between(static_cast<int>(t.Low()), static_cast<int>(t.High()))) + "]",
           {a.name}, m_pool.back());
        return;
    }
    long x = Between(static_cast<int>(t.Low()), static_cast<int>(t.High()));
    long y = Between(static_cast<int>(t.Low()), static_cast<int>(t.High()));
    if (x > y) std::swap(x, y);
    GenType out = t;
    out.left = t.ascending ? x : y;
    out.right = t.ascending ? y : x;
    out.width = static_cast<int>(y - x + 1);
    if (Has(F::Retype) && Chance(40)) out = MakeType(out.width);
    Pool(Declare(out));
    Op("Slice[left=" + std::to_string(t.ascending ? x : y) + ", right=" + std::to_string(t.ascending ? y : x) + "]",
       {a.name}, m_pool.back());
}

void RandomNetlistBuilder::ConversionOp() {
    const GenSignal a = AnySignal();
    int w = Between(1, 8);
    if (w == a.type.width && !Has(F::Retype)) w = a.type.width + 1;
    const GenType t = MakeType(w);
    Pool(Declare(t));
    Op("Conv_Buffer[type=" + t.Text() + "]", {a.name}, m_pool.back());
}

// A signed value widened into an unsigned one: the new bits copy the sign.
void RandomNetlistBuilder::SignExtensionOp() {
    if (!Has(F::Signed)) return ConversionOp();
    GenSignal a = AnySignal();
    if (a.type.sign != 1 || a.type.kind == GenType::WORDS) {
        GenType t = VectorType(a.type.width);
        t.sign = 1;
        const GenSignal s = Declare(t);
        Op("Conv_Buffer[type=" + t.Text() + "]", {a.name}, s);
        a = s;
    }
    GenType wide = VectorType(a.type.width + Between(1, 4));
    wide.sign = 2;
    if (Has(F::Integer) && Chance(20)) {
        wide.kind = GenType::INTEGER;
        wide.sign = 2;
    }
    const GenSignal out = Declare(wide);
    if (Chance(50)) {
        Op("Conv_Buffer[type=" + wide.Text() + "]", {a.name}, out);
    } else {
        const std::string other = OfWidth(Between(1, a.type.width)).name;
        Op(Chance(50) ? "Plus2" : "Minus2", {a.name, other}, out);
    }
    Pool(out);
}

// Two sums under one multiplexer that read one operand in swapped places
// (a - b and c - a): sharing them must keep each one's order.
void RandomNetlistBuilder::SharedOperandsOp() {
    const GenSignal a = AnySignal();
    const int w = a.type.width;
    const GenSignal b = OfWidth(w, &a), c = OfWidth(w, &a);
    const GenType t = TypeLike(a, w + Pick(2));
    static const struct {
        const char* first;
        const char* second;
        bool swapSecond;  // the second reads (x, a) rather than (a, x)
    } shapes[] = {{"Minus2", "Minus2", true},
                  {"Plus2", "Plus2", true},
                  {"Minus2", "Plus2", true},
                  {"Minus2", "Minus2", false},
                  {"Plus2", "Minus2", true}};
    const auto& shape = shapes[Pick(5)];
    const GenSignal first = Declare(t), second = Declare(t);
    Op(shape.first, {a.name, b.name}, first);
    const std::string other = Chance(30) ? b.name : c.name;
    Op(shape.second,
       shape.swapSecond ? std::vector<std::string>{other, a.name} : std::vector<std::string>{a.name, other}, second);
    // The selector comes from the pool before the output joins it: it
    // could otherwise select itself, a loop.
    const GenSignal selector = Selector();
    Pool(Declare(t));
    Op("MuxCompact[selectors=1]", {first.name, second.name, selector.name}, m_pool.back());
}

void RandomNetlistBuilder::RandomOperator() {
    using Maker = void (RandomNetlistBuilder::*)();
    static const std::pair<F, Maker> makers[] = {{F::Logic, &RandomNetlistBuilder::LogicOp},
                                                 {F::Arithmetic, &RandomNetlistBuilder::ArithmeticOp},
                                                 {F::Multiply, &RandomNetlistBuilder::MultiplyOp},
                                                 {F::Modulo, &RandomNetlistBuilder::ModuloOp},
                                                 {F::Compare, &RandomNetlistBuilder::CompareOp},
                                                 {F::Shift, &RandomNetlistBuilder::ShiftOp},
                                                 {F::Mux, &RandomNetlistBuilder::MuxOp},
                                                 {F::Encoder, &RandomNetlistBuilder::EncoderOp},
                                                 {F::Decoder, &RandomNetlistBuilder::DecoderOp},
                                                 {F::Concat, &RandomNetlistBuilder::ConcatOp},
                                                 {F::SliceIndex, &RandomNetlistBuilder::SliceIndexOp},
                                                 {F::Conversion, &RandomNetlistBuilder::ConversionOp},
                                                 {F::SignExtension, &RandomNetlistBuilder::SignExtensionOp},
                                                 {F::SharedOperands, &RandomNetlistBuilder::SharedOperandsOp}};
    std::vector<Maker> enabled;
    for (const auto& maker : makers)
        if (Has(maker.first)) enabled.push_back(maker.second);
    if (enabled.empty()) return;
    (this->*enabled[Pick(static_cast<int>(enabled.size()))])();
}

// ---- storage ---------------------------------------------------------------

void RandomNetlistBuilder::Inputs() {
    m_ports.push_back("  port in clk : bit");
    m_ports.push_back("  port in clk2 : bit");
    // Control inputs named like the pins a state machine or a register
    // gets, which may then read them.
    std::vector<std::string> controlNames = {"c0", "c1", "c2"};
    if (Has(F::PinNames) && Chance(50)) {
        controlNames = {"Clk", "ClkEn", "AConst"};
        std::swap(controlNames[static_cast<size_t>(Pick(3))], controlNames[2]);
        for (const std::string& name : controlNames) m_pinNamesTaken.insert(name);
    }
    for (int i = 0; i < 3; ++i) {
        const GenSignal s{controlNames[static_cast<size_t>(i)], GenType()};
        m_ports.push_back("  port in " + s.name + " : bit");
        m_controls.push_back(s);
        m_pool.push_back(s);
        m_inputs.insert(s.name);
    }
    const int data = Between(2, 4);
    for (int i = 0; i < data; ++i) {
        const GenSignal s{"i" + std::to_string(i), MakeType(Between(1, 8))};
        m_ports.push_back("  port in " + s.name + " : " + s.type.Text());
        m_pool.push_back(s);
        m_inputs.insert(s.name);
        if (Has(F::BitNames) && s.type.width > 1 && Chance(40)) {
            // A one-bit port named as a bit of the bus beside it.
            const GenSignal bit{
                "\"" + s.name + "<" +
                    std::to_string(Between(static_cast<int>(s.type.Low()), static_cast<int>(s.type.High()))) + ">\"",
                GenType()};
            m_ports.push_back("  port in " + bit.name + " : bit");
            m_pool.push_back(bit);
            m_inputs.insert(bit.name);
        }
    }
}

// Register outputs exist before the logic, so that the logic may read them
// and feed them back.
void RandomNetlistBuilder::DeclareRegisters() {
    if (!Has(F::Registers)) return;
    const int n = Between(1, 4);
    for (int i = 0; i < n; ++i) {
        const GenType t = StorageType(Between(1, 6));
        const GenSignal q = Declare(t, DeclareExtras(true, t));
        m_registerLines[q.name] = m_signals.size() - 1;
        m_registers.push_back(q);
        if (t.kind != GenType::INTEGER || !Has(F::IntegerStorage)) Pool(q);
    }
    if (Has(F::WordRegisters)) {
        GenType words;
        words.kind = GenType::WORDS;
        words.wordWidth = Between(2, 3);
        words.width = 2 * words.wordWidth;
        m_registers.push_back(Declare(words, DeclareExtras(true, words)));
        m_registerLines[m_registers.back().name] = m_signals.size() - 1;
    }
}

std::string RandomNetlistBuilder::Control(bool perBitAllowed, int width) {
    if (Has(F::OpenInputs) && Chance(15)) return "open";
    if (perBitAllowed && Has(F::PerBitControls) && Chance(30)) return PerBitControl(width);
    const GenSignal bit = m_controls[Pick(static_cast<int>(m_controls.size()))];
    if (!Chance(40)) return bit.name;
    const GenSignal inverted = Declare(GenType());
    Op("Not", {bit.name}, inverted);
    return inverted.name;
}

// Gathered from the control inputs, not taken from the logic: the logic may
// read the register's own output, and a loop through an asynchronous pin
// settles to whatever the order of evaluation makes of it.
std::string RandomNetlistBuilder::PerBitControl(int width) {
    std::vector<std::string> bits;
    for (int i = 0; i < width; ++i) bits.push_back(m_controls[Pick(static_cast<int>(m_controls.size()))].name);
    const GenSignal control = Declare(MakeType(width));
    Op("Aggregate[type=" + control.type.Text() + "]", bits, control);
    return control.name;
}

std::string RandomNetlistBuilder::Clock() {
    if (Has(F::UnclockedRegisters) && Chance(10)) return "open";
    if (Has(F::FallingClock) && Chance(25)) {
        if (m_clockInverted.empty()) {
            const GenSignal inverted = Declare(GenType());
            Op("Not", {"clk"}, inverted);
            m_clockInverted = inverted.name;
        }
        return m_clockInverted;
    }
    return Chance(80) ? "clk" : "clk2";
}

GenSignal RandomNetlistBuilder::RegisterData(const GenSignal& q) {
    const int w = q.type.width;
    if (q.type.kind == GenType::WORDS) {
        const GenSignal d = Declare(q.type);
        Op("Aggregate[type=" + q.type.Text() + "]", {OfWidth(q.type.wordWidth).name, OfWidth(q.type.wordWidth).name},
           d);
        return d;
    }
    GenSignal d = OfWidth(w, &q);
    if (Has(F::Counters) && Chance(35)) {
        const GenSignal one = Const(TypeLike(q, w), std::string(static_cast<size_t>(w - 1), '0') + "1");
        d = Declare(q.type);
        Op("Plus2", {q.name, one.name}, d);
        if (Has(F::Modulo) && w >= 2 && Chance(40)) {
            const GenType divisor = q.type;
            const int power = Pick(w - (divisor.sign == 1 ? 1 : 0));
            std::string bits(static_cast<size_t>(w), '0');
            bits[static_cast<size_t>(w - 1 - power)] = '1';
            const GenSignal m = Const(divisor, bits);
            const GenSignal wrapped = Declare(q.type);
            Op("Mod", {d.name, m.name}, wrapped);
            d = wrapped;
        }
    }
    if (Has(F::ClockEnable) && Chance(40)) {
        const GenSignal held = Declare(q.type);
        Op("MuxCompact[selectors=1]", {q.name, HeldLoad(q, d).name, Selector().name}, held);
        d = held;
    }
    if (Has(F::SyncReset) && Chance(35)) {
        GenSignal value = RandomConst(q.type);
        if (Has(F::ConstantWidths) && Chance(40)) {
            // A constant of another width, extended or cut to the register's.
            const GenSignal other =
                RandomConst(MakeType(std::max(1, w + (Chance(50) ? -Between(1, 3) : Between(1, 3)))));
            value = Declare(q.type);
            Op("Conv_Buffer[type=" + q.type.Text() + "]", {other.name}, value);
        }
        const GenSignal forced = Declare(q.type);
        const bool constFirst = Chance(50);
        Op("MuxCompact[selectors=1]",
           {constFirst ? value.name : d.name, constFirst ? d.name : value.name, Selector().name}, forced);
        d = forced;
    }
    return d;
}

void RandomNetlistBuilder::Register(const GenSignal& q) {
    const GenSignal d = RegisterData(q);
    const bool async = Has(F::AsyncControls);
    const bool words = q.type.kind == GenType::WORDS;
    const std::string zero = Const(GenType(), "0").name;
    const std::string reset = async && Chance(60) ? Control(!words, q.type.width) : zero;
    const std::string set = async && Chance(30) ? Control(!words, q.type.width) : zero;
    if (Has(F::InitValues) && !IsLiveControl(reset, zero) && !IsLiveControl(set, zero) && ReadsStorage(d.name))
        GiveInitialValue(q);
    const std::string clock = Clock();
    m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Dffrs (D=" + d.name + ", Reset=" + reset +
                    ", Set=" + set + ", Clock=" + clock + ") -> " + q.name);
    m_outputs.push_back(q);
}

bool RandomNetlistBuilder::IsLiveControl(const std::string& control, const std::string& zero) {
    return control != zero && control != "open";
}

// Whether the signal reads a register's output, through the combinational
// operators made so far.
bool RandomNetlistBuilder::ReadsStorage(const std::string& signal) const {
    std::set<std::string> seen;
    std::vector<std::string> pending{signal};
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second) continue;
        if (m_registerLines.count(name)) return true;
        const auto reads = m_reads.find(name);
        if (reads == m_reads.end()) continue;
        for (const std::string& input : reads->second) {
            // "D=x" and the like name their signal after the '='.
            const size_t eq = input.find('=');
            pending.push_back(eq == std::string::npos ? input : input.substr(eq + 1));
        }
    }
    return false;
}

std::string RandomNetlistBuilder::FeedbackInit(const GenType& type) {
    std::string bits;
    for (int i = 0; i < type.width; ++i) bits += (m_initRandom() & 1u) ? '1' : '0';
    return " init \"" + bits + "\"";
}

// The initial value goes right after the type, before any flag or
// property of the declaration.
void RandomNetlistBuilder::GiveInitialValue(const GenSignal& q) {
    const auto at = m_registerLines.find(q.name);
    if (at == m_registerLines.end()) return;
    std::string& line = m_signals[at->second];
    if (line.find(" init \"") != std::string::npos) return;
    line.insert(("  signal " + q.name + " : " + q.type.Text()).size(), FeedbackInit(q.type));
}

void RandomNetlistBuilder::Latches() {
    if (!Has(F::Latches)) return;
    std::vector<std::string> gates;
    for (int i = 0; i < 2; ++i) {
        std::string gate = m_controls[Pick(static_cast<int>(m_controls.size()))].name;
        if (Chance(40)) {
            const GenSignal inverted = Declare(GenType());
            Op("Not", {gate}, inverted);
            gate = inverted.name;
        }
        gates.push_back(gate);
    }
    if (Has(F::MultidrivenControls)) gates.push_back(TristateBus(GenType(), 2).name);
    const int n = Between(1, 4);
    for (int i = 0; i < n; ++i) {
        const GenType t = StorageType(Between(1, 5));
        const GenSignal q = Declare(t, DeclareExtras(true, t));
        const GenSignal d = LatchData(t);
        const std::string zero = Const(GenType(), "0").name;
        const bool controls = Has(F::LatchControls) && Chance(50);
        std::string reset = controls ? Control(false, t.width) : zero;
        if (Has(F::MultidrivenControls) && Chance(30)) reset = gates.back();
        const std::string set = controls && Chance(40) ? Control(false, t.width) : zero;
        const std::string& gate = gates[static_cast<size_t>(Pick(static_cast<int>(gates.size())))];
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Latchrs (D=" + d.name + ", Reset=" + reset +
                        ", Set=" + set + ", Enable=" + gate + ") -> " + q.name);
        m_outputs.push_back(q);
    }
}

GenSignal RandomNetlistBuilder::TristateBus(const GenType& type, int drivers) {
    const GenSignal bus = Declare(type, " multidriven");
    for (int i = 0; i < drivers; ++i) {
        const GenSignal data = OfWidth(type.width);
        const std::string control = Control(false, 1);
        const std::string enable = control == "open" ? OneBit().name : control;
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Tri (input=" + data.name + ", control=" + enable +
                        ") -> " + bus.name);
    }
    return bus;
}

void RandomNetlistBuilder::TristateBuses() {
    if (!Has(F::TristateBuses)) return;
    const int n = Between(1, 2);
    for (int i = 0; i < n; ++i) {
        const int drivers = Between(2, 3);
        m_outputs.push_back(TristateBus(StorageType(Between(1, 6)), drivers));
    }
}

void RandomNetlistBuilder::Memories() {
    if (!Has(F::Memories)) return;
    Vyk_RandomMemoryHost host;
    host.pick = [this](int n) { return Pick(n); };
    host.pickLate = [this](int n) { return PickLate(n); };
    host.pickBeside = [this](int n) {
        return n > 0 ? static_cast<int>(m_memoryShapesRandom() % static_cast<uint32_t>(n)) : 0;
    };
    host.signalOfWidth = [this](int width) { return OfWidth(width).name; };
    host.oneBit = [this]() { return OneBit().name; };
    host.input = [this](int width) {
        const std::string name = "a" + std::to_string(m_nextName++);
        m_ports.push_back("  port in " + name + " : unsigned(" + std::to_string(width - 1) + " downto 0)");
        return name;
    };
    host.clock = [this]() {
        const std::string clock = Clock();
        return clock == "open" ? std::string("clk") : clock;
    };
    host.declare = [this](const std::string& type, const std::string& extra) {
        const std::string name = SignalName();
        m_signals.push_back("  signal " + name + " : " + type + extra);
        return name;
    };
    host.declareLate = [this](const std::string& type, const std::string& extra) {
        const std::string name = "s" + std::to_string(m_nextName++);
        m_signals.push_back("  signal " + name + " : " + type + extra);
        return name;
    };
    host.opName = [this]() { return "n" + std::to_string(m_nextName++); };
    host.op = [this](const std::string& line) { m_ops.push_back(line); };
    host.output = [this](const std::string& name, const std::string& type) {
        m_ports.push_back("  port out m" + std::to_string(m_nextName++) + " : " + type + " on " + name);
    };
    host.repeatedWrites = Has(F::RepeatedMemoryWrites);
    host.levelWrites = Has(F::LevelMemoryWrites);
    host.contents = Has(F::MemoryContents);
    host.withZ = [this](const std::string& bits) { return WithZ(bits, 30); };
    host.ascending = Has(F::Ascending);
    host.offsetBounds = Has(F::OffsetBounds);
    host.negativeBounds = Has(F::NegativeBounds);
    host.signedWords = Has(F::Signed);
    host.unknownWrites = Has(F::UnknownMemoryWrites);
    host.deepMemories = Has(F::DeepMemories);
    host.block = [this](const std::string& text) { m_blocks.push_back(text); };
    host.childReads = Has(F::MemoryInstances);
    host.byteLanes = Has(F::ByteLaneWrites);
    host.twoWritePorts = Has(F::TwoWritePorts);
    host.bounds = Has(F::MemoryBounds);
    host.wideAddresses = Has(F::WideAddresses);
    host.enableMux = Has(F::WriteEnableMux);
    host.variables = Has(F::VariableMemories);
    host.wholeReads = Has(F::WholeMemoryReads);
    host.readOnly = Has(F::RomTables) && Has(F::MemoryContents);
    host.clearWrites = Has(F::ClearAtConstantAddress);
    host.tables = Has(F::RomTables);
    host.zTables = Has(F::ZConstants);
    host.wideEnables = Has(F::ConstantMuxBits);
    host.mixedAddressWidths = Has(F::MixedAddressWidths);
    host.exclusivePushes = Has(F::ExclusivePushes);
    host.fullRangeGrammars = Has(F::FullRangeGrammars);
    Vyk_AddRandomMemories(host);
    Vyk_AddRandomMemoryShapes(host);
}

// The state machine's lines go through this builder (vykrandomfsm.cpp).
class RandomFsmSink : public Vyk_RandomFsmSink {
public:
    explicit RandomFsmSink(RandomNetlistBuilder& builder) : m_builder(builder) {}
    bool MayResetAsynchronously() override { return Wants(F::AsyncControls); }
    bool MayResetSynchronously() override { return Wants(F::SyncReset); }
    bool MayStartFromInitialValue() override { return Wants(F::InitValues); }
    bool MayStartUnknown() override { return Wants(F::UnresetStateMachines); }
    bool Wants(Vyk_RandomFeature feature) override { return m_builder.Has(feature); }
    std::string Signal(const std::string& type, int width, const std::string& init) override {
        GenSignal s{m_builder.SignalName(), TypeOf(type, width)};
        m_types[s.name] = s.type;
        m_builder.m_signals.push_back("  signal " + s.name + " : " + type +
                                      (init.empty() ? "" : " init \"" + init + "\""));
        return s.name;
    }
    // Named without a draw of the main stream (see PickLate).
    std::string LateSignal(const std::string& type, int width, const std::string& init) override {
        GenSignal s{"s" + std::to_string(m_builder.m_nextName++), TypeOf(type, width)};
        m_types[s.name] = s.type;
        m_builder.m_signals.push_back("  signal " + s.name + " : " + type +
                                      (init.empty() ? "" : " init \"" + init + "\""));
        return s.name;
    }
    void Op(const std::string& kind, const std::vector<std::string>& inputs, const std::string& out) override {
        m_builder.Op(kind, inputs, GenSignal{out, GenType()});
    }
    std::string InputBit() override {
        return m_builder.m_controls[static_cast<size_t>(Pick(static_cast<int>(m_builder.m_controls.size())))].name;
    }
    std::string Condition() override { return m_builder.StateCondition(); }
    void Output(const std::string& name) override { m_builder.m_outputs.push_back(GenSignal{name, m_types.at(name)}); }
    int Pick(int n) override { return m_builder.Pick(n); }
    int PickLate(int n) override { return m_builder.PickLate(n); }
    std::string Released(const std::string& bits) override { return m_builder.WithZ(bits, 25); }

private:
    // The declared type text is kept whole (bounds and all) for the port.
    static GenType TypeOf(const std::string& text, int width) {
        GenType type;
        type.width = width;
        if (text == "bit") return type;
        if (text.rfind("integer(", 0) == 0) {
            type.kind = GenType::INTEGER;
            type.sign = text.find("unsigned") != std::string::npos ? 2 : 1;
            return type;
        }
        type.kind = GenType::VECTOR;
        const size_t open = text.find('('), word = text.find(" downto "), close = text.find(')');
        type.left = std::stol(text.substr(open + 1, word - open - 1));
        type.right = std::stol(text.substr(word + 8, close - word - 8));
        return type;
    }

    RandomNetlistBuilder& m_builder;
    std::map<std::string, GenType> m_types;
};

// A transition's condition: a control input, now and then through an
// integer or a Not, or another register compared with a constant.
std::string RandomNetlistBuilder::StateCondition() {
    GenSignal bit = m_controls[static_cast<size_t>(Pick(static_cast<int>(m_controls.size())))];
    if (Has(F::FsmConditions) && Chance(30)) {
        std::vector<GenSignal> others;
        for (const GenSignal& q : m_registers)
            if (q.type.kind != GenType::WORDS) others.push_back(q);
        if (!others.empty()) {
            const GenSignal& other = others[static_cast<size_t>(Pick(static_cast<int>(others.size())))];
            const std::string bits = RandomBits(other.type.width, false);
            const GenSignal constant = Const(TypeLike(other, other.type.width), bits);
            bit = Declare(GenType());
            Op("Equal", {other.name, constant.name}, bit);
        }
    }
    if (Has(F::IntegerFsmOutputs) && Chance(15)) bit = IntegerBit(bit);
    if (Has(F::NotStateConditions) && Chance(30)) {
        const GenSignal inverted = Declare(GenType());
        Op("Not", {bit.name}, inverted);
        bit = inverted;
    }
    return bit.name;
}

void RandomNetlistBuilder::StateMachine() {
    if (!Has(F::StateMachines) || !Chance(60)) return;
    RandomFsmSink sink(*this);
    Vyk_AddRandomStateMachine(sink);
}

// Long enough that a walk recursing per node would overflow the stack.
void RandomNetlistBuilder::DeepChain() {
    if (!Has(F::DeepChain)) return;
    GenSignal previous = OfWidth(Between(1, 4));
    const GenSignal other = OfWidth(previous.type.width);
    const GenSignal select = OneBit();
    for (int i = 0; i < m_options.chainLength; ++i) {
        const GenSignal next = Declare(previous.type);
        switch (i % 5) {
        case 0: Op("Not", {previous.name}, next); break;
        case 1: Op("Buffer", {previous.name}, next); break;
        case 2: Op("XorN", {previous.name, other.name}, next); break;
        case 3: Op("Plus2", {previous.name, other.name}, next); break;
        default: Op("MuxCompact[selectors=1]", {previous.name, other.name, select.name}, next); break;
        }
        previous = next;
    }
    m_outputs.push_back(previous);
}

// A table: a multiplexer of constants on three to six selectors, runs of
// equal entries and trailing unknown ones among them, loaded into a
// register; the multiplexer's output may say rom_extract.
void RandomNetlistBuilder::RomTable() {
    const int selectors = Between(3, 5);
    const int entries = Chance(30) ? Between(2, 1 << selectors) : 1 << selectors;
    const GenType t = StorageType(Between(1, 8));
    std::vector<std::string> inputs;
    std::string previous;
    const int unknownFrom = Chance(20) ? entries - Between(1, std::max(1, entries / 4)) : entries;
    for (int i = 0; i < entries; ++i) {
        if (i >= unknownFrom) {
            inputs.push_back(Const(t, std::string(static_cast<size_t>(t.width), 'X')).name);
        } else if (!previous.empty() && Chance(35)) {
            inputs.push_back(previous);
        } else {
            inputs.push_back(Const(t, RandomBits(t.width, false)).name);
        }
        previous = inputs.back();
    }
    for (int i = 0; i < selectors; ++i) inputs.push_back(Selector().name);
    static const char* const extracts[] = {"", " {rom_extract=\"no\"}", " {rom_extract=\"yes\"}",
                                           " {rom_extract=\"false\"}", " {ram_extract=\"no\"}"};
    const GenSignal table = Declare(t, extracts[Chance(50) ? 0 : Between(1, 4)]);
    Op("MuxCompact[selectors=" + std::to_string(selectors) + "]", inputs, table);
    const GenSignal q = Declare(t, DeclareExtras(true, t));
    GenSignal d = table;
    if (Chance(30)) {
        d = Declare(t);
        Op("MuxCompact[selectors=1]", {q.name, table.name, Selector().name}, d);
    }
    const std::string zero = Const(GenType(), "0").name;
    const std::string clock = Clock();
    m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Dffrs (D=" + d.name + ", Reset=" + zero +
                    ", Set=" + zero + ", Clock=" + clock + ") -> " + q.name);
    m_outputs.push_back(q);
    if (Chance(30)) m_outputs.push_back(table);
}

// A child block of a little logic and a register, instantiated twice on
// other operands; its ports may bear pin names.
void RandomNetlistBuilder::Hierarchy() {
    if (!Has(F::Hierarchy) || !Chance(50)) return;
    const std::string block = "sub" + std::to_string(m_nextName++);
    const GenType t = VectorType(Between(1, 6));
    const bool pins = Has(F::PinNames) && Chance(50);
    const std::string a = pins ? "D" : "a", b = pins ? "DataB" : "b", sel = pins ? "ClkEn" : "sel",
                      clk = pins ? "Clk" : "clk", y = pins ? "Result" : "y", q = pins ? "Q" : "q";
    static const char* const kinds[] = {"Plus2", "Minus2", "XorN", "AndN"};
    // Drawn in the order the text once drew them.
    std::string init = InitValue(t);
    const char* const kind = kinds[Pick(4)];
    const bool holds = !Chance(50);
    if (Has(F::InitValues) && holds && init.empty()) init = FeedbackInit(t);
    std::ostringstream text;
    text << "block " << block << "\n"
         << "  port in " << a << " : " << t.Text() << "\n"
         << "  port in " << b << " : " << t.Text() << "\n"
         << "  port in " << sel << " : bit\n"
         << "  port in " << clk << " : bit\n"
         << "  port out " << y << " : " << t.Text() << " on ys\n"
         << "  port out " << q << " : " << t.Text() << " on qs\n"
         << "  signal t : " << t.Text() << "\n"
         << "  signal ys : " << t.Text() << "\n"
         << "  signal qs : " << t.Text() << init << "\n"
         << "  signal zero : bit\n"
         << "  op k0 Const[\"0\"] -> zero\n"
         << "  op op0 " << kind << " (" << a << ", " << b << ") -> t\n"
         << "  op mux0 MuxCompact[selectors=1] (" << (holds ? "qs" : a) << ", t, " << sel << ") -> ys\n"
         << "  op reg0 Dffrs (D=ys, Reset=zero, Set=zero, Clock=" << clk << ") -> qs\n"
         << "end\n";
    m_blocks.push_back(text.str());
    for (int i = 0; i < 2; ++i) {
        const GenSignal ys = Declare(t), qs = Declare(t);
        const std::string clock = Clock();
        const std::string selector = Selector().name;
        const std::string second = OfWidth(t.width).name;
        const std::string first = OfWidth(t.width).name;
        m_ops.push_back("  inst u" + std::to_string(m_nextName++) + " " + block + " (" + a + "=" + first + ", " + b +
                        "=" + second + ", " + sel + "=" + selector + ", " + clk + "=" + clock + ", " + y + "=" +
                        ys.name + ", " + q + "=" + qs.name + ")");
        // Both outputs read the operands through the child; its own
        // register starts known (see above), or holds what they gave it.
        m_reads[ys.name] = m_reads[qs.name] = {first, second, selector};
        Pool(ys);
        m_outputs.push_back(qs);
    }
}

// ---- multiplexers that may pass a 'Z' -------------------------------------

// Drawn from a stream of their own and written after everything else, so
// that with or without them the rest of a netlist is the same text.
void RandomNetlistBuilder::ZMultiplexers() {
    if (!Has(F::ZMultiplexers)) return;
    std::swap(m_random, m_zMuxRandom);
    if (Chance(50)) TwoZConstantsMux();
    if (Chance(40)) ZConstantEncoder();
    if (Chance(50)) TristateBusMux();
    if (Chance(35)) ZAcrossBlocks();
    std::swap(m_random, m_zMuxRandom);
}

std::string RandomNetlistBuilder::MuxExtractNo() { return Chance(50) ? " {mux_extract=\"no\"}" : ""; }

void RandomNetlistBuilder::ZOutput(const GenSignal& s) {
    m_ports.push_back("  port out z" + std::to_string(m_nextName++) + " : " + s.type.Text() + " on " + s.name);
}

// A multiplexer of constants only, two of them with 'Z' bits: too few
// signals for the multiplexer inference.
void RandomNetlistBuilder::TwoZConstantsMux() {
    const GenType t = MakeType(Between(1, 5));
    const int selectors = Between(1, 2);
    const int data = Between(2, 1 << selectors);
    const int first = Pick(data - 1);
    std::vector<std::string> inputs;
    for (int i = 0; i < data; ++i)
        inputs.push_back((i == first || i == first + 1 || Chance(40) ? ZConst(t) : RandomConst(t)).name);
    for (int i = 0; i < selectors; ++i) inputs.push_back(Selector().name);
    const GenSignal out = Declare(t, MuxExtractNo());
    Op("MuxCompact[selectors=" + std::to_string(selectors) + "]", inputs, out);
    ZOutput(out);
}

// An encoder over constants with 'Z' bits; priority_extract "no" turns a
// priority encoder into a chain of multiplexers of such constants.
void RandomNetlistBuilder::ZConstantEncoder() {
    const GenType t = MakeType(Between(1, 5));
    const int n = Between(2, 3);
    std::vector<std::string> data, selectors;
    for (int i = 0; i < n; ++i) data.push_back((i < 2 || Chance(50) ? ZConst(t) : OfWidth(t.width)).name);
    for (int i = 0; i < n; ++i) selectors.push_back(Selector().name);
    data.insert(data.end(), selectors.begin(), selectors.end());
    const GenSignal out = Declare(t, Chance(60) ? " {priority_extract=\"no\"}" : " {priority_extract=\"yes\"}");
    Op(std::string("Encoder[priority=") + (Chance(75) ? "true" : "false") + "]", data, out);
    ZOutput(out);
}

// A multiplexer reading a tristate bus, whole or a slice of it, beside
// plain data or a 'Z' constant.
void RandomNetlistBuilder::TristateBusMux() {
    const GenType busType = VectorType(Between(2, 6));
    const GenSignal bus = TristateBus(busType, Between(2, 3));
    GenSignal read = bus;
    if (Chance(40)) {
        read = Declare(VectorType(Between(1, busType.width)));
        const long low = busType.Low() + Pick(busType.width - read.type.width + 1);
        const long high = low + read.type.width - 1;
        const long left = busType.ascending ? low : high, right = busType.ascending ? high : low;
        Op("Slice[left=" + std::to_string(left) + ", right=" + std::to_string(right) + "]", {bus.name}, read);
    }
    std::vector<std::string> inputs = {read.name, (Chance(30) ? ZConst(read.type) : OfWidth(read.type.width)).name};
    if (Chance(50)) std::swap(inputs[0], inputs[1]);
    inputs.push_back(Selector().name);
    const GenSignal out = Declare(read.type, MuxExtractNo());
    Op("MuxCompact[selectors=1]", inputs, out);
    ZOutput(out);
}

// A child block whose tristate output its parent's multiplexer reads, and
// whose own multiplexer reads a tristate bus of the parent through a port.
void RandomNetlistBuilder::ZAcrossBlocks() {
    const std::string block = "zsub" + std::to_string(m_nextName++);
    const GenType t = VectorType(Between(1, 4));
    const bool pins = Has(F::PinNames) && Chance(50);
    const std::string d = pins ? "Data" : "d", b = pins ? "DataB" : "b", oe = pins ? "OE" : "oe",
                      s = pins ? "Sel" : "s", y = pins ? "Out" : "y", m = pins ? "Result" : "m";
    std::ostringstream text;
    text << "block " << block << "\n"
         << "  port in " << d << " : " << t.Text() << "\n"
         << "  port in " << b << " : " << t.Text() << "\n"
         << "  port in " << oe << " : bit\n"
         << "  port in " << s << " : bit\n"
         << "  port out " << y << " : " << t.Text() << " on ys\n"
         << "  port out " << m << " : " << t.Text() << " on ms\n"
         << "  signal ys : " << t.Text() << "\n"
         << "  signal ms : " << t.Text() << MuxExtractNo() << "\n"
         << "  op t0 Tri (input=" << d << ", control=" << oe << ") -> ys\n"
         << "  op mux0 MuxCompact[selectors=1] (" << b << ", " << d << ", " << s << ") -> ms\n"
         << "end\n";
    m_blocks.push_back(text.str());
    const GenSignal bus = TristateBus(t, 2);
    const GenSignal ys = Declare(t), ms = Declare(t);
    const std::string select = Selector().name;
    const std::string enable = OneBit().name;
    const std::string data = OfWidth(t.width).name;
    m_ops.push_back("  inst u" + std::to_string(m_nextName++) + " " + block + " (" + d + "=" + data + ", " + b + "=" +
                    bus.name + ", " + oe + "=" + enable + ", " + s + "=" + select + ", " + y + "=" + ys.name + ", " +
                    m + "=" + ms.name + ")");
    const GenSignal out = Declare(t, MuxExtractNo());
    Op("MuxCompact[selectors=1]", {ys.name, OfWidth(t.width).name, Selector().name}, out);
    ZOutput(ms);
    ZOutput(out);
}

void RandomNetlistBuilder::Outputs() {
    // The newest logic, and a few older signals so that some have several
    // readers.
    const int n = static_cast<int>(m_pool.size());
    for (int i = std::max(0, n - 4); i < n; ++i) m_outputs.push_back(m_pool[i]);
    for (int i = 0; i < 3 && n > 0; ++i) m_outputs.push_back(m_pool[Pick(n)]);
    std::vector<std::string> seen;
    std::vector<GenSignal> written;  // the ports so far, by port name
    for (const GenSignal& s : m_outputs) {
        if (std::find(seen.begin(), seen.end(), s.name) != seen.end()) continue;
        if (m_inputs.count(s.name)) continue;
        seen.push_back(s.name);
        const std::string name = OutputName(s, static_cast<int>(written.size()), written);
        written.push_back(GenSignal{name, s.type});
        m_ports.push_back("  port out " + name + " : " + s.type.Text() + " on " + s.name);
    }
}

// x + x, which the adder trees turn into a shift, and now and then its
// wrap by a Mod of a power of two, which becomes the low bits: both take
// bits of an integer operand. Made last, on a port of its own, so that the
// rest of a seed's netlist stays as it was.
void RandomNetlistBuilder::SelfSum() {
    if (!Has(F::SelfSums) || !Chance(50)) return;
    std::vector<GenSignal> integers, wide;
    for (const GenSignal& s : m_pool) {
        if (s.type.kind == GenType::INTEGER) integers.push_back(s);
        if (s.type.kind != GenType::WORDS && s.type.width > 1) wide.push_back(s);
    }
    const std::vector<GenSignal>& from = integers.empty() ? wide : integers;
    if (from.empty()) return;
    const GenSignal a = from[static_cast<size_t>(Pick(static_cast<int>(from.size())))];
    GenSignal sum = Declare(a.type);
    Op("Plus2", {a.name, a.name}, sum);
    if (Chance(50)) {
        const int w = a.type.width;
        std::string bits(static_cast<size_t>(w), '0');
        bits[static_cast<size_t>(w - 1 - Pick(w - (a.type.sign == 1 ? 1 : 0)))] = '1';
        const GenSignal wrapped = Declare(a.type);
        Op("Mod", {sum.name, Const(a.type, bits).name}, wrapped);
        sum = wrapped;
    }
    m_ports.push_back("  port out oself : " + sum.type.Text() + " on " + sum.name);
}

// o<index>, or for a bit now and then the name of a bit of a bus port
// written before ("o2<1>" beside o2).
std::string RandomNetlistBuilder::OutputName(const GenSignal& s, int index, const std::vector<GenSignal>& written) {
    const std::string plain = "o" + std::to_string(index);
    if (!Has(F::BitNames) || s.type.width != 1 || !Chance(50)) return plain;
    std::vector<const GenSignal*> buses;
    for (const GenSignal& port : written)
        if (port.type.kind == GenType::VECTOR && port.type.width > 1 && port.name[0] == 'o') buses.push_back(&port);
    if (buses.empty()) return plain;
    const GenSignal& bus = *buses[static_cast<size_t>(Pick(static_cast<int>(buses.size())))];
    const std::string name =
        "\"" + bus.name + "<" +
        std::to_string(Between(static_cast<int>(bus.type.Low()), static_cast<int>(bus.type.High()))) + ">\"";
    for (const GenSignal& port : written)
        if (port.name == name) return plain;
    return name;
}

// ---- pads and black boxes --------------------------------------------------

void RandomNetlistBuilder::Pads() {
    if (!Has(F::InoutPads)) return;
    const int n = Between(1, 2);
    for (int i = 0; i < n; ++i) Pad();
}

// A control input, now and then inverted: a pad's drivers stay off for
// long stretches, so that what comes in through it counts.
std::string RandomNetlistBuilder::PadControl() {
    const GenSignal bit = m_controls[static_cast<size_t>(Pick(static_cast<int>(m_controls.size())))];
    if (Chance(50)) return bit.name;
    const GenSignal inverted = Declare(GenType());
    Op("Not", {bit.name}, inverted);
    return inverted.name;
}

// An inout port driven by one or two tristate buffers of the design's data,
// read back through an inverter and, now and then, a register: what the
// pad brings in while the design releases it reaches an output.
void RandomNetlistBuilder::Pad() {
    const GenSignal data = AnySignal();
    const GenSignal pad{"p" + std::to_string(m_nextName++), data.type};
    m_ports.push_back("  port inout " + pad.name + " : " + pad.type.Text());
    m_signals.push_back("  signal " + pad.name + " : " + pad.type.Text() + " multidriven");
    const int drivers = Chance(30) ? 2 : 1;
    for (int i = 0; i < drivers; ++i) {
        const std::string input = i ? OfWidth(data.type.width, &data).name : data.name;
        const std::string control = PadControl();
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Tri (input=" + input + ", control=" + control +
                        ") -> " + pad.name);
    }
    GenSignal read = Declare(pad.type);
    Op("Not", {pad.name}, read);
    if (Chance(40)) {
        const GenSignal held = Declare(pad.type);
        const std::string zero = Const(GenType(), "0").name;
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Dffrs (D=" + read.name + ", Reset=" + zero +
                        ", Set=" + zero + ", Clock=clk) -> " + held.name);
        read = held;
    }
    m_ports.push_back("  port out y" + std::to_string(m_nextName++) + " : " + read.type.Text() + " on " + read.name);
}

// A macro block without a description (a core the user brings), pins
// named like a macro's now and then, instantiated once or twice on the
// design's data; what it gives reaches outputs through logic.
void RandomNetlistBuilder::BlackBoxes() {
    if (!Has(F::BlackBoxes) || !Chance(60)) return;
    const GenSignal in = AnySignal();
    const GenType outType = MakeType(Between(1, 6));
    const bool pins = Has(F::PinNames) && Chance(50);
    const std::string a = pins ? "D" : "din", en = pins ? "CE" : "en", y = pins ? "Q" : "dout";
    const std::string box = "ip" + std::to_string(m_nextName++);
    m_blocks.push_back("macro " + box + "\n  port in " + a + " : " + in.type.Text() + "\n  port in " + en +
                       " : bit\n  port out " + y + " : " + outType.Text() + "\nend\n");
    const int instances = Chance(40) ? 2 : 1;
    std::vector<std::string> outs;
    for (int i = 0; i < instances; ++i) {
        std::string data = in.name;
        if (i > 0) {
            const GenSignal inverted = Declare(in.type);
            Op("Not", {in.name}, inverted);
            data = inverted.name;
        }
        const GenSignal out = Declare(outType);
        const std::string enable = PadControl();
        m_ops.push_back("  inst u" + std::to_string(m_nextName++) + " " + box + " (" + a + "=" + data + ", " + en +
                        "=" + enable + ", " + y + "=" + out.name + ")");
        outs.push_back(out.name);
    }
    const GenSignal read = Declare(outType);
    Op(instances > 1 ? "XorN" : "Not", outs, read);
    m_ports.push_back("  port out y" + std::to_string(m_nextName++) + " : " + read.type.Text() + " on " + read.name);
}

// ---- bits of multiplexer trees of wide constants -----------------------------

// A 32-bit constant; now and then with unknown or 'Z' bits, which a
// multiplexer moves as they are.
GenSignal RandomNetlistBuilder::WideConstant(const GenType& type) {
    std::string bits = RandomBits(type.width, Has(F::UnknownConstants) && Chance(20));
    if (Has(F::ZConstants) && Chance(15)) bits[static_cast<size_t>(Pick(type.width))] = 'Z';
    if (Chance(30)) bits = std::string(static_cast<size_t>(type.width), Chance(50) ? '1' : '0');
    return Const(type, bits);
}

// A tree of one to three multiplexers over 32-bit integer constants (each
// new one over the last and a constant, or over constants only), read
// through bits and bit ranges: one to three readers, now and then more
// bits together than the tree has, now and then the tree read whole or an
// inner multiplexer read on its own.
void RandomNetlistBuilder::ConstantMuxBitsShape() {
    if (!Has(F::ConstantMuxBits)) return;
    GenType integer;
    integer.kind = GenType::INTEGER;
    integer.width = 32;
    integer.sign = Chance(70) ? 1 : 2;
    GenSignal tree = WideConstant(integer);
    const int muxes = Between(1, 3);
    for (int i = 0; i < muxes; ++i) {
        const GenSignal mux = Declare(integer);
        if (Chance(25)) {
            std::vector<std::string> inputs;
            for (int k = 0; k < 4; ++k) inputs.push_back(k == 0 ? tree.name : WideConstant(integer).name);
            std::swap(inputs[0], inputs[static_cast<size_t>(Pick(4))]);
            inputs.push_back(Selector().name);
            inputs.push_back(Selector().name);
            Op("MuxCompact[selectors=2]", inputs, mux);
        } else {
            const std::string constant = WideConstant(integer).name;
            const bool treeFirst = Chance(50);
            Op("MuxCompact[selectors=1]",
               {treeFirst ? tree.name : constant, treeFirst ? constant : tree.name, Selector().name}, mux);
        }
        if (i + 1 < muxes && Chance(15)) OutputPort(mux);
        tree = mux;
    }
    if (Chance(20)) OutputPort(tree);
    BitsOfTree(tree);
}

// An Index of the integer itself, or Index and Slice readers of a
// conversion of it to a 32-bit vector of any bounds.
void RandomNetlistBuilder::BitsOfTree(const GenSignal& tree) {
    GenSignal base = tree;
    if (Chance(60)) {
        base = Declare(VectorType(32));
        Op("Conv_Buffer[type=" + base.type.Text() + "]", {tree.name}, base);
    }
    const GenType& t = base.type;
    const int readers = Between(1, 3);
    for (int i = 0; i < readers; ++i) {
        const long low = base.type.kind == GenType::INTEGER ? 0 : t.Low();
        const long high = low + 31;
        if (base.type.kind == GenType::INTEGER || Chance(40)) {
            const GenSignal bit = Declare(GenType());
            Op("Index[index=" + std::to_string(Between(static_cast<int>(low), static_cast<int>(high))) + "]",
               {base.name}, bit);
            OutputPort(bit);
            continue;
        }
        long x = Between(static_cast<int>(low), static_cast<int>(high));
        long y =
            Chance(70) ? std::min(high, x + Between(0, 5)) : Between(static_cast<int>(low), static_cast<int>(high));
        if (x > y) std::swap(x, y);
        GenType out = t;
        out.left = t.ascending ? x : y;
        out.right = t.ascending ? y : x;
        out.width = static_cast<int>(y - x + 1);
        const GenSignal range = Declare(out);
        Op("Slice[left=" + std::to_string(out.left) + ", right=" + std::to_string(out.right) + "]", {base.name}, range);
        OutputPort(range);
    }
}

// ---- released bits, constants beside other drivers, kept signals -----------

void RandomNetlistBuilder::ReleasedAndKeptShapes() {
    ZSignExtensionShape();
    ConstantBesideTristateShape();
    KeptConstantShape();
    KeptBitNameShape();
}

// Draws and names from a stream of its own, so that the rest of a seed's
// netlist stays as it was.
void RandomNetlistBuilder::SharedNetJoins() {
    std::mt19937 random(m_options.seed ^ 0x70195u);
    Vyk_RandomJoinsHost host;
    host.pick = [&random](int n) { return n > 0 ? static_cast<int>(random() % static_cast<uint32_t>(n)) : 0; };
    host.existing = [this](int which) {
        std::vector<const GenSignal*> flat;
        for (const GenSignal& s : m_pool)
            if (s.type.kind != GenType::WORDS && s.type.width <= 8) flat.push_back(&s);
        Vyk_RandomJoinsSignal found;
        if (flat.empty()) return found;
        const GenSignal& s = *flat[static_cast<size_t>(which) % flat.size()];
        found = {s.name, s.type.Text(), s.type.width, s.type.kind == GenType::VECTOR, s.type.left, s.type.right};
        return found;
    };
    int names = 0;
    host.name = [&names]() { return "jn" + std::to_string(names++); };
    host.port = [this](const std::string& line) { m_ports.push_back(line); };
    host.signal = [this](const std::string& line) { m_signals.push_back(line); };
    host.op = [this](const std::string& line) { m_ops.push_back(line); };
    host.block = [this](const std::string& text) { m_blocks.push_back(text); };
    Vyk_AddRandomJoins(host);
}

void RandomNetlistBuilder::OutputPort(const GenSignal& s) {
    m_ports.push_back("  port out x" + std::to_string(m_nextName++) + " : " + s.type.Text() + " on " + s.name);
}

std::string RandomNetlistBuilder::KeepMark() {
    return Has(F::KeepFlag) && Chance(50) ? " flag keep" : " {KEEP=\"true\"}";
}

// Some bits 'Z', the first one always when asked.
std::string RandomNetlistBuilder::WithReleasedBits(std::string bits, bool first) {
    for (char& bit : bits)
        if (Chance(30)) bit = 'Z';
    if (first) bits[0] = 'Z';
    return bits;
}

// A signed bus whose sign bit may be released: a tristate bus, or a
// constant whose left bit is 'Z'.
GenSignal RandomNetlistBuilder::ReleasableSigned(int width) {
    GenType t = VectorType(width);
    if (!Has(F::Signed) || (Has(F::Integer) && width >= 2 && Chance(25))) t.kind = GenType::INTEGER;
    t.sign = 1;
    if (Has(F::TristateBuses) && Chance(50)) return TristateBus(t, Between(1, 2));
    return Const(t, WithReleasedBits(RandomBits(width, false), true));
}

// A signed widening: the extended bits repeat the sign bit, 'Z' included.
void RandomNetlistBuilder::ZSignExtensionShape() {
    if (!Has(F::ZSignExtension) || (!Has(F::Signed) && !Has(F::Integer))) return;
    const GenSignal narrow = ReleasableSigned(Between(Has(F::Signed) ? 1 : 2, 5));
    const GenSignal wide = Declare(MakeType(narrow.type.width + Between(1, 4)));
    Op("Conv_Buffer[type=" + wide.type.Text() + "]", {narrow.name}, wide);
    OutputPort(wide);
    if (Chance(40)) OutputPort(narrow);
}

// A bus that a tristate and a constant drive (without tristates, two
// constants); the constant's '0' and '1' are read elsewhere too.
void RandomNetlistBuilder::ConstantBesideTristateShape() {
    if (!Has(F::ConstantBesideTristate)) return;
    const GenType t = StorageType(Between(1, 6));
    GenSignal bus;
    if (Has(F::TristateBuses) && Chance(80)) {
        bus = TristateBus(t, Between(1, 2));
    } else {
        bus = Declare(t, " multidriven");
        Op("Const[\"" + WithReleasedBits(RandomBits(t.width, false), false) + "\"]", {}, bus);
    }
    ConstantDriver(bus);
    OutputPort(bus);
    if (Chance(50)) {
        const GenSignal inverted = Declare(t);
        Op("Not", {bus.name}, inverted);
        OutputPort(inverted);
    }
    const char* const bits = Chance(50) ? "10" : "01";
    OutputPort(Const(MakeType(2), bits));
}

// The constant driver: the constant itself, a concatenation of a constant
// and a signal, or a zero extension of a narrower unsigned signal.
void RandomNetlistBuilder::ConstantDriver(const GenSignal& bus) {
    const int width = bus.type.width;
    const int shape = width > 1 ? Pick(3) : 0;
    if (shape == 0) {
        Op("Const[\"" + WithReleasedBits(RandomBits(width, false), false) + "\"]", {}, bus);
        return;
    }
    const int narrow = Between(1, width - 1);
    GenType unsignedType = VectorType(narrow);
    unsignedType.sign = 2;
    const GenSignal part = Declare(unsignedType);
    Op("Conv_Buffer[type=" + unsignedType.Text() + "]", {OfWidth(narrow).name}, part);
    if (shape == 1) {
        Op("Conv_Buffer[type=" + bus.type.Text() + "]", {part.name}, bus);
        return;
    }
    const std::string bits = RandomBits(width - narrow, false);
    const GenSignal constant = Const(MakeType(width - narrow), bits);
    Op("Aggregate",
       Chance(50) ? std::vector<std::string>{constant.name, part.name}
                  : std::vector<std::string>{part.name, constant.name},
       bus);
}

// A kept constant bus holding 'Z' bits: read by an output, by logic, or
// by nothing.
void RandomNetlistBuilder::KeptConstantShape() {
    if (!Has(F::KeptConstants)) return;
    const GenType t = MakeType(Between(1, 6));
    const GenSignal kept = Declare(t, KeepMark());
    const bool first = Chance(50);
    Op("Const[\"" + WithReleasedBits(RandomBits(t.width, false), first) + "\"]", {}, kept);
    if (Chance(60)) OutputPort(kept);
    if (Chance(40)) {
        const GenSignal inverted = Declare(t);
        Op("Not", {kept.name}, inverted);
        OutputPort(inverted);
    }
}

// A kept one-bit signal named like a bit of a bus, or like a bit name the
// conversion would make unique ("s3<1>_0"), taken from that bus.
void RandomNetlistBuilder::KeptBitNameShape() {
    if (!Has(F::KeptBitNames)) return;
    const GenSignal bus = FlatSignal();
    const long index = Between(static_cast<int>(bus.type.Low()), static_cast<int>(bus.type.High()));
    static const char* const suffixes[] = {"_q", "_0", "", ".d"};
    const std::string stem = bus.name[0] == '"' ? bus.name.substr(1, bus.name.size() - 2) : bus.name;
    GenSignal bit{"\"" + stem + "<" + std::to_string(index) + ">" + suffixes[Pick(4)] + "\"", GenType()};
    // An input port may have the name already (BitNames).
    if (m_inputs.count(bit.name)) bit.name.insert(bit.name.size() - 1, "_q");
    m_signals.push_back("  signal " + bit.name + " : bit" + KeepMark());
    Op("Index[index=" + std::to_string(index) + "]", {bus.name}, bit);
    if (Chance(50)) OutputPort(bit);
    const GenSignal inverted = Declare(GenType());
    Op("Not", {bit.name}, inverted);
    OutputPort(inverted);
}

// ---- what the user brings, undriven nets ----------------------------------

void RandomNetlistBuilder::UserShapes() {
    std::swap(m_random, m_userRandom);
    if (Has(F::UnreadBlackBoxes) && Chance(60)) UnreadBlackBox();
    if (Has(F::UndrivenReaders) && Chance(60)) UndrivenReadersShape();
    // A write whose address reads an undriven bit is one whose address may
    // read unknown at run time.
    if (Has(F::UndrivenAddressBits) && Has(F::Memories) && Has(F::UnknownMemoryWrites) && Chance(50))
        UndrivenAddressBitsShape();
    // Last: it decorates every line made before.
    if (Has(F::MarkNamedProperties)) MarkNamedProperties();
    std::swap(m_random, m_userRandom);
}

// A core the design feeds and nothing reads back (a debug core, a pad
// cell), in the top block or inside a child block; with two outputs, now
// and then one of them is read. What it does is its own: it must stay.
void RandomNetlistBuilder::UnreadBlackBox() {
    const GenSignal probe = AnySignal();
    const GenType statusType = MakeType(Between(1, 4));
    const bool twoOutputs = Chance(40);
    const std::string box = "dbg" + std::to_string(m_nextName++);
    m_blocks.push_back("macro " + box + "\n  port in probe : " + probe.type.Text() +
                       "\n  port in en : bit\n  port out status : " + statusType.Text() +
                       (twoOutputs ? "\n  port out ack : bit" : "") + "\nend\n");
    const std::string enable = OneBit().name;
    if (Chance(30)) {
        // The child passes its input on and keeps the core to itself.
        const std::string child = "dbgsub" + std::to_string(m_nextName++);
        const std::string ack = twoOutputs ? ", ack=acks" : "";
        m_blocks.push_back("block " + child + "\n  port in a : " + probe.type.Text() +
                           "\n  port in en : bit\n  port out y : " + probe.type.Text() +
                           " on ys\n  signal st : " + statusType.Text() + "\n  op n0 Not (a) -> ys\n  inst core " +
                           box + " (probe=a, en=en, status=st" + ack + ")\nend\n");
        const GenSignal y = Declare(probe.type);
        m_ops.push_back("  inst u" + std::to_string(m_nextName++) + " " + child + " (a=" + probe.name +
                        ", en=" + enable + ", y=" + y.name + ")");
        OutputPort(y);
        return;
    }
    const std::string status = Has(F::OpenInputs) && Chance(25) ? "open" : Declare(statusType).name;
    std::string ack;
    if (twoOutputs) {
        const GenSignal a = Declare(GenType());
        ack = ", ack=" + a.name;
        if (Chance(50)) {
            const GenSignal read = Declare(GenType());
            Op("Not", {a.name}, read);
            OutputPort(read);
        }
    }
    m_ops.push_back("  inst u" + std::to_string(m_nextName++) + " " + box + " (probe=" + probe.name + ", en=" + enable +
                    ", status=" + status + ack + ")");
}

// A net nobody drives, read by a gate and by the clock enable of a
// register (or the gate of a latch): every reader sees the one value the
// net has at each step, whatever the flow makes a macro pin of.
void RandomNetlistBuilder::UndrivenReadersShape() {
    const GenSignal floating = Declare(GenType());
    const GenSignal gated = Declare(GenType());
    const std::string other = OneBit().name;
    Op(Chance(50) ? "AndN" : "OrN", {floating.name, other}, gated);
    OutputPort(gated);
    const int registers = Chance(40) ? 2 : 1;
    for (int i = 0; i < registers; ++i) {
        const GenType t = VectorType(Between(1, 3));
        const std::string zeros(static_cast<size_t>(t.width), '0');
        const bool init = Has(F::InitValues) && Chance(60);
        const GenSignal q = Declare(t, init ? " init \"" + zeros + "\"" : "");
        const GenSignal held = Declare(t);
        Op("MuxCompact[selectors=1]", {q.name, OfWidth(t.width).name, floating.name}, held);
        const std::string zero = Const(GenType(), "0").name;
        const std::string reset = init ? zero : m_controls[static_cast<size_t>(Pick(3))].name;
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Dffrs (D=" + held.name + ", Reset=" + reset +
                        ", Set=" + zero + ", Clock=clk) -> " + q.name);
        OutputPort(q);
    }
    if (Has(F::Latches) && Chance(30)) {
        const GenSignal q = Declare(GenType());
        const std::string zero = Const(GenType(), "0").name;
        const std::string reset = m_controls[static_cast<size_t>(Pick(3))].name;
        const std::string data = OneBit().name;
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " Latchrs (D=" + data + ", Reset=" + reset +
                        ", Set=" + zero + ", Enable=" + floating.name + ") -> " + q.name);
        OutputPort(q);
    }
}

// The two bytes of a 16-bit word written apart at {word, lane} addresses,
// the word address holding a bit nobody drives, and read back a byte at a
// time at an address of its own.
void RandomNetlistBuilder::UndrivenAddressBitsShape() {
    const int wordBits = Between(2, 3), words = 1 << wordBits;
    const std::string bytes = std::to_string(2 * words);
    const GenSignal memory{"lanes" + std::to_string(m_nextName++), GenType()};
    m_signals.push_back("  signal " + memory.name + " : array(0 to " + std::to_string(2 * words - 1) +
                        ") of array(7 downto 0) multidriven {FULL_RANGE=\"[0:" + std::to_string(2 * words - 1) +
                        "][7:0]\", ORIG_DEPTH=" + bytes + "}");
    const std::string wordType = "unsigned(" + std::to_string(wordBits - 1) + " downto 0)";
    const std::string addressType = "unsigned(" + std::to_string(wordBits) + " downto 0)";
    const std::string inputType = "unsigned(" + std::to_string(wordBits - 2) + " downto 0)";
    const std::string writeWord = "lw" + std::to_string(m_nextName++), readWord = "lr" + std::to_string(m_nextName++);
    m_ports.push_back("  port in " + writeWord + " : " + inputType);
    m_ports.push_back("  port in " + readWord + " : " + wordType);
    const GenSignal floating = Declare(GenType());
    const GenSignal word{"lwa" + std::to_string(m_nextName++), GenType()};
    m_signals.push_back("  signal " + word.name + " : " + wordType);
    const bool floatingHigh = Chance(50);
    Op("Aggregate[type=" + wordType + "]",
       floatingHigh ? std::vector<std::string>{floating.name, writeWord}
                    : std::vector<std::string>{writeWord, floating.name},
       word);
    GenType plain16 = VectorType(16);
    plain16.sign = 0;
    plain16.ascending = false;
    plain16.left = 15;
    plain16.right = 0;
    const GenSignal data = Declare(plain16);
    Op("Conv_Buffer[type=" + data.type.Text() + "]", {OfWidth(16).name}, data);
    std::vector<std::string> reads;
    for (int lane = 0; lane < 2; ++lane) {
        const GenSignal rank = Const(GenType(), lane ? "1" : "0");
        const GenSignal address{"la" + std::to_string(m_nextName++), GenType()};
        m_signals.push_back("  signal " + address.name + " : " + addressType);
        Op("Aggregate[type=" + addressType + "]", {word.name, rank.name}, address);
        const GenSignal piece{"lp" + std::to_string(m_nextName++), GenType()};
        m_signals.push_back("  signal " + piece.name + " : array(7 downto 0)");
        Op("Slice[left=" + std::to_string(15 - 8 * lane) + ", right=" + std::to_string(8 - 8 * lane) + "]", {data.name},
           piece);
        const std::string enable = OneBit().name;
        m_ops.push_back("  op n" + std::to_string(m_nextName++) +
                        " ClockedMemoryWrite[process=1, order=" + std::to_string(lane) + "] (address=" + address.name +
                        ", enable=" + enable + ", data=" + piece.name + ", clock=clk) -> " + memory.name);
        const GenSignal readAddress{"lra" + std::to_string(m_nextName++), GenType()};
        m_signals.push_back("  signal " + readAddress.name + " : " + addressType);
        Op("Aggregate[type=" + addressType + "]", {readWord, rank.name}, readAddress);
        const GenSignal byte{"lq" + std::to_string(m_nextName++), GenType()};
        m_signals.push_back("  signal " + byte.name + " : array(7 downto 0)");
        const GenSignal one = Const(GenType(), "1");
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " MemoryRead[type=array(7 downto 0)] (memory=" +
                        memory.name + ", address=" + readAddress.name + ", enable=" + one.name + ") -> " + byte.name);
        reads.push_back(byte.name);
    }
    const GenSignal word16{"lq" + std::to_string(m_nextName++), plain16};
    m_signals.push_back("  signal " + word16.name + " : array(15 downto 0)");
    Op("Aggregate", reads, word16);
    m_ports.push_back("  port out " + word16.name + "_o : array(15 downto 0) on " + word16.name);
}

namespace {

// The names of the marks the flow keeps for itself while it works on a
// block, as docs/flow.md lists them: a design may carry its own properties
// under them, which are the user's.
const char* const kMarkNames[] = {"ce_mux_marked",
                                  "boundary_sig",
                                  "boundary_inf",
                                  "boundary_sup",
                                  "hash_fact",
                                  "ram_covered",
                                  "Msg0",
                                  "Msg2",
                                  "Msg4",
                                  "Msg7",
                                  "ff_loop_back",
                                  "mux_max_depth_in_ce_tree",
                                  "nb_loop_back",
                                  "nb_tree_inputs",
                                  "nb_expanded_tree_inputs",
                                  "fsm_rejected_report_done",
                                  "rs_node"};

// Where a property list of a node or instance line goes: after the kind and
// its arguments (op), or after the block name (inst).
size_t NodePropertiesAt(const std::string& line) {
    const bool inst = line.rfind("  inst ", 0) == 0;
    size_t at = line.find(' ', line.find(' ', 2) + 1) + 1;  // the kind or the block
    if (inst) return line.find(' ', at);
    int depth = 0;
    for (; at < line.size(); ++at) {
        if (line[at] == '[') ++depth;
        if (line[at] == ']') --depth;
        if (line[at] == ' ' && depth == 0) return at;
    }
    return std::string::npos;
}

// Adds the property to the list that starts at `at` (" {"), or as a list
// of its own there.
void AddProperty(std::string& line, size_t at, const std::string& property) {
    if (line.compare(at, 2, " {") == 0) line.insert(at + 2, property + ", ");
    else line.insert(at, " {" + property + "}");
}

}  // namespace

// A property named like a mark, in the mark's letter case, in capitals, or
// with a capital after each '_', of a value of any type.
std::string RandomNetlistBuilder::MarkNamedProperty() {
    std::string name = kMarkNames[Pick(static_cast<int>(sizeof kMarkNames / sizeof kMarkNames[0]))];
    const int spelling = Pick(3);
    for (size_t i = 0; i < name.size(); ++i) {
        const bool capital = spelling == 1 || (spelling == 2 && (i == 0 || name[i - 1] == '_'));
        if (capital) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    static const char* const values[] = {"\"from the user\"", "\"yes\"", "\"-42\"", "3", "0u", "true", "\"\""};
    return name + "=" + values[Pick(7)];
}

// Properties named like marks on a few lines of each kind the top block
// has (one per line), and now and then on the block itself.
void RandomNetlistBuilder::MarkNamedProperties() {
    if (Chance(30)) m_topProperties = " {" + MarkNamedProperty() + "}";
    const auto decorate = [this](std::vector<std::string>& lines, int count, size_t (*at)(const std::string&)) {
        std::set<size_t> done;
        for (int i = 0; i < count && !lines.empty(); ++i) {
            const size_t index = static_cast<size_t>(Pick(static_cast<int>(lines.size())));
            const size_t where = at(lines[index]);
            if (where == std::string::npos || !done.insert(index).second) continue;
            AddProperty(lines[index], where, MarkNamedProperty());
        }
    };
    // A port or signal line ends with its property list, when it has one.
    const auto atEnd = [](const std::string& line) {
        const size_t list = line.rfind(" {");
        return list != std::string::npos && line.back() == '}' ? list : line.size();
    };
    decorate(m_ports, Between(1, 3), atEnd);
    decorate(m_signals, Between(2, 4), atEnd);
    decorate(m_ops, Between(2, 4), NodePropertiesAt);
}

void RandomNetlistBuilder::ReleasedCopyShapes() {
    if (!Has(F::ReleasedBitCopies)) return;
    std::mt19937 own(m_options.seed ^ 0x2e1ea5edu);
    std::swap(m_random, own);
    Vyk_AddRandomReleasedCopies(ShapeHost());
    std::swap(m_random, own);
}

// A stream of its own, so that the netlists of the other features stay as
// they were.
void RandomNetlistBuilder::BusReadShapes() {
    if (!Has(F::BusReads)) return;
    std::mt19937 own(m_options.seed ^ 0x6b05d21cu);
    std::swap(m_random, own);
    Vyk_AddRandomBusReads(ShapeHost());
    std::swap(m_random, own);
}

// The services the shapes kept in files of their own build with.
Vyk_RandomReleasedHost RandomNetlistBuilder::ShapeHost() {
    Vyk_RandomReleasedHost host;
    host.pick = [this](int n) { return Pick(n); };
    host.vectorType = [this](int width, int sign) {
        GenType t = VectorType(width);
        if ((sign == 1 && Has(F::Signed)) || (sign == 2 && Has(F::Unsigned))) t.sign = sign;
        return t.Text();
    };
    host.signalOfWidth = [this](int width) { return OfWidth(width).name; };
    host.oneBit = [this]() { return OneBit().name; };
    host.declare = [this](const std::string& type, const std::string& extra) {
        const std::string name = SignalName();
        m_signals.push_back("  signal " + name + " : " + type + extra);
        return name;
    };
    host.op = [this](const std::string& kind, const std::string& inputs, const std::string& out) {
        m_ops.push_back("  op n" + std::to_string(m_nextName++) + " " + kind + (inputs.empty() ? "" : " " + inputs) +
                        " -> " + out);
    };
    host.line = [this](const std::string& line) { m_ops.push_back(line); };
    host.fresh = [this](const std::string& stem) { return stem + std::to_string(m_nextName++); };
    host.output = [this](const std::string& name, const std::string& type) {
        m_ports.push_back("  port out x" + std::to_string(m_nextName++) + " : " + type + " on " + name);
    };
    host.block = [this](const std::string& text) { m_blocks.push_back(text); };
    return host;
}

std::string RandomNetlistBuilder::Build() {
    Inputs();
    DeclareRegisters();
    for (int i = 0; i < m_options.operators; ++i) {
        if (i == m_options.operators / 2) Hierarchy();
        RandomOperator();
    }
    Latches();
    for (const GenSignal& q : std::vector<GenSignal>(m_registers)) Register(q);
    if (Has(F::RomTables) && Chance(30)) RomTable();
    TristateBuses();
    Memories();
    DeepChain();
    StateMachine();
    Outputs();
    SelfSum();
    ZMultiplexers();
    Pads();
    BlackBoxes();
    ReleasedAndKeptShapes();
    ConstantMuxBitsShape();
    UserShapes();
    if (Has(F::SharedNetJoins)) SharedNetJoins();
    ReleasedCopyShapes();
    BusReadShapes();
    if (Has(F::OpenControls)) {
        std::vector<std::string> declared(m_ports);
        declared.insert(declared.end(), m_signals.begin(), m_signals.end());
        Vyk_OpenRandomControls(m_ops, declared, m_options.seed);
    }

    std::ostringstream text;
    text << "# random netlist, seed " << m_options.seed << "\n# features: " << m_options.features.ToString()
         << "\ntop block r" << m_options.seed << m_topProperties << "\n";
    for (const std::string& line : m_ports) text << line << "\n";
    for (const std::string& line : m_signals) text << line << "\n";
    for (const std::string& line : m_ops) text << line << "\n";
    text << "end\n";
    for (const std::string& block : m_blocks) text << block;
    return text.str();
}

}  // namespace

const char* Vyk_RandomFeatureName(Vyk_RandomFeature f) {
    const int i = static_cast<int>(f);
    return i >= 0 && i < static_cast<int>(Vyk_RandomFeature::Count) ? kFeatureNames[i] : "?";
}

Vyk_RandomFeatures Vyk_RandomFeatures::All() {
    Vyk_RandomFeatures features;
    for (int i = 0; i < static_cast<int>(Vyk_RandomFeature::Count); ++i)
        features.Set(static_cast<Vyk_RandomFeature>(i));
    return features;
}

Vyk_RandomFeatures Vyk_RandomFeatures::FromBits(uint64_t low, uint64_t high) {
    const Vyk_RandomFeatures all = All();
    Vyk_RandomFeatures features;
    features.m_bits[0] = low & all.m_bits[0];
    features.m_bits[1] = high & all.m_bits[1];
    return features;
}

Vyk_RandomFeatures& Vyk_RandomFeatures::Set(Vyk_RandomFeature f, bool on) {
    const int i = static_cast<int>(f);
    const uint64_t bit = uint64_t(1) << (i % 64);
    m_bits[i / 64] = on ? (m_bits[i / 64] | bit) : (m_bits[i / 64] & ~bit);
    return *this;
}

std::string Vyk_RandomFeatures::ToString() const {
    std::string text;
    for (int i = 0; i < static_cast<int>(Vyk_RandomFeature::Count); ++i)
        if (Has(static_cast<Vyk_RandomFeature>(i))) text += (text.empty() ? "" : ",") + std::string(kFeatureNames[i]);
    return text.empty() ? "none" : text;
}

bool Vyk_RandomFeatures::Apply(const std::string& text, std::string* error) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream items(spaced);
    for (std::string item; items >> item;) {
        if (item == "all" || item == "none") {
            *this = item == "all" ? All() : None();
            continue;
        }
        const bool on = item[0] != '-';
        const std::string name = item[0] == '-' || item[0] == '+' ? item.substr(1) : item;
        int found = -1;
        for (int i = 0; i < static_cast<int>(Vyk_RandomFeature::Count); ++i)
            if (name == kFeatureNames[i]) found = i;
        if (found < 0) {
            if (error) *error = "unknown feature '" + name + "'";
            return false;
        }
        Set(static_cast<Vyk_RandomFeature>(found), on);
    }
    return true;
}

std::string Vyk_GenerateRandomNetlist(const Vyk_RandomNetlistOptions& options) {
    return RandomNetlistBuilder(options).Build();
}
