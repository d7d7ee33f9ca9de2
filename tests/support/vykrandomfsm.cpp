#include "vykrandomfsm.h"

#include <algorithm>

namespace {

class RandomFsm {
public:
    explicit RandomFsm(Vyk_RandomFsmSink& sink) : m_sink(sink) {}
    void Build();

private:
    // FREE: no reset; where initial values are allowed, the machine powers
    // up by one in its last state rather than the first (one that powers up
    // unknown never shows a known output, and nothing of it is compared).
    enum Start { ASYNC_RESET, SYNC_RESET, POWER_UP, FREE };

    // False when the features allow no start: the machine is left out.
    bool ChooseStart();

    bool Chance(int percent) { return m_sink.Pick(100) < percent; }
    // The draws of the shapes added late come from a stream of their own.
    bool LateChance(int percent) { return m_sink.PickLate(100) < percent; }
    void ChooseCodes();
    std::string Constant(const std::string& code);
    std::string Type() const;
    std::string StateIs(int state);
    std::string NextOf(int state);
    void WideChoice(int other, int to, const std::string& condition, const std::string& next);
    std::string WideCode(const std::string& code);
    std::string PartlyKnown(const std::string& code);
    std::string ResetConstant();
    std::string NextStateTree();
    std::string NextByStateBits();
    std::string NextByPriority();
    void Outputs(const std::string& next);
    void ConstantOutputs();
    std::string ModeType();

    Vyk_RandomFsmSink& m_sink;
    int m_width = 2;
    int m_offset = 0;
    Start m_start = ASYNC_RESET;
    std::vector<std::string> m_codes;
    std::vector<std::string> m_constants;
    std::string m_state;
};

// State 0 is the start; an asynchronous reset loads all zeros, so its
// code is all zeros then.
void RandomFsm::ChooseCodes() {
    // An asynchronous reset loads all zeros, which is no one-hot code.
    const bool oneHot = m_start != ASYNC_RESET && Chance(35);
    const int states = 2 + m_sink.Pick(4);
    m_width = oneHot ? states : std::max(2, states > 4 ? 3 : 2);
    std::vector<std::string> all;
    for (int v = 0; v < (1 << m_width); ++v) {
        std::string code;
        for (int b = m_width - 1; b >= 0; --b) code += (v >> b) & 1 ? '1' : '0';
        if (!oneHot || std::count(code.begin(), code.end(), '1') == 1) all.push_back(code);
    }
    if (m_start == ASYNC_RESET) m_codes.push_back(all.front());
    while (static_cast<int>(m_codes.size()) < states && !all.empty()) {
        const int at = m_sink.Pick(static_cast<int>(all.size()));
        if (std::find(m_codes.begin(), m_codes.end(), all[at]) == m_codes.end()) m_codes.push_back(all[at]);
        all.erase(all.begin() + at);
    }
    for (const std::string& code : m_codes) m_constants.push_back(Constant(code));
}

std::string RandomFsm::Type() const {
    return "array(" + std::to_string(m_offset + m_width - 1) + " downto " + std::to_string(m_offset) + ")";
}

std::string RandomFsm::Constant(const std::string& code) {
    const std::string name = m_sink.Signal(Type(), m_width, "");
    m_sink.Op("Const[\"" + code + "\"]", {}, name);
    return name;
}

std::string RandomFsm::StateIs(int state) {
    const std::string is = m_sink.Signal("bit", 1, "");
    if (Chance(20)) {
        m_sink.Op("Equal", {m_constants[state], m_state}, is);
    } else {
        m_sink.Op("Equal", {m_state, m_constants[state]}, is);
    }
    return is;
}

// Where a state goes: a fixed state, one of two on an input, or a state
// taken on an input while it stays otherwise.
std::string RandomFsm::NextOf(int state) {
    const int n = static_cast<int>(m_codes.size());
    const int toIndex = m_sink.Pick(n);
    const std::string to = m_constants[toIndex];
    const int shape = m_sink.Pick(3);
    if (shape == 0) return to;
    const int otherIndex = shape == 1 ? m_sink.Pick(n) : -1;
    const std::string other = otherIndex >= 0 ? m_constants[otherIndex] : m_state;
    const std::string next = m_sink.Signal(Type(), m_width, "");
    const std::string condition = m_sink.Condition();
    if (otherIndex >= 0 && m_sink.Wants(Vyk_RandomFeature::ConstantMuxBits) && LateChance(30))
        WideChoice(otherIndex, toIndex, condition, next);
    else m_sink.Op("MuxCompact[selectors=1]", {other, to, condition}, next);
    (void)state;
    return next;
}

// A choice between two codes written with integer constants, as a front
// end elaborates state <= c ? A : B: a multiplexer of 32-bit integers (the
// first code now and then behind a second multiplexer on the same
// condition), converted to a vector and cut to the state's bits, next.
void RandomFsm::WideChoice(int other, int to, const std::string& condition, const std::string& next) {
    std::string first = WideCode(m_codes[static_cast<size_t>(other)]);
    if (LateChance(30)) {
        const std::string inner = m_sink.LateSignal("integer(32)", 32, "");
        const std::string third =
            WideCode(m_codes[static_cast<size_t>(m_sink.PickLate(static_cast<int>(m_codes.size())))]);
        m_sink.Op("MuxCompact[selectors=1]", {first, third, condition}, inner);
        first = inner;
    }
    const std::string mux = m_sink.LateSignal("integer(32)", 32, "");
    m_sink.Op("MuxCompact[selectors=1]", {first, WideCode(m_codes[static_cast<size_t>(to)]), condition}, mux);
    const std::string vectorType =
        "array(" + std::to_string(m_offset + 31) + " downto " + std::to_string(m_offset) + ")";
    const std::string vector = m_sink.LateSignal(vectorType, 32, "");
    m_sink.Op("Conv_Buffer[type=" + vectorType + "]", {mux}, vector);
    m_sink.Op("Slice[left=" + std::to_string(m_offset + m_width - 1) + ", right=" + std::to_string(m_offset) + "]",
              {vector}, next);
}

// The code in the integer's low bits; above it zeros, or bits the cut drops.
std::string RandomFsm::WideCode(const std::string& code) {
    const bool zeros = LateChance(60);
    std::string bits;
    for (int i = m_width; i < 32; ++i) bits += zeros || LateChance(50) ? '0' : '1';
    const std::string name = m_sink.LateSignal("integer(32)", 32, "");
    m_sink.Op("Const[\"" + bits + code + "\"]", {}, name);
    return name;
}

// The code with one or more of its bits, not all, unknown ('Z' or 'X'):
// an initial value or a reset load a front end left partly open. Empty
// when the features allow neither character.
std::string RandomFsm::PartlyKnown(const std::string& code) {
    std::string unknowns;
    if (m_sink.Wants(Vyk_RandomFeature::ZConstants)) unknowns += 'Z';
    if (m_sink.Wants(Vyk_RandomFeature::UnknownConstants)) unknowns += 'X';
    if (unknowns.empty() || code.size() < 2) return std::string();
    std::string bits = code;
    const size_t kept = static_cast<size_t>(m_sink.PickLate(static_cast<int>(bits.size())));
    for (size_t i = 0; i < bits.size(); ++i)
        if (i != kept && (LateChance(50) || i == (kept + 1) % bits.size()))
            bits[i] = unknowns[static_cast<size_t>(m_sink.PickLate(static_cast<int>(unknowns.size())))];
    return bits;
}

// What a synchronous reset loads: the first state, now and then with some
// bits 'Z' (a register holds any value for them, the same at every load).
std::string RandomFsm::ResetConstant() {
    if (!m_sink.Wants(Vyk_RandomFeature::ZConstants) || !LateChance(20) || m_width < 2) return m_constants[0];
    std::string bits = m_codes[0];
    bits[static_cast<size_t>(m_sink.PickLate(m_width))] = 'Z';
    const std::string name = m_sink.LateSignal(Type(), m_width, "");
    m_sink.Op("Const[\"" + bits + "\"]", {}, name);
    return name;
}

// One multiplexer whose selectors are the state bits, the leftmost first:
// data input j is where code j goes; codes of no state go to a fixed
// state, and trailing ones may be left out.
std::string RandomFsm::NextByStateBits() {
    const int codes = 1 << m_width;
    const int used = Chance(30) ? 1 + m_sink.Pick(codes) : codes;
    std::vector<std::string> inputs;
    for (int v = 0; v < used; ++v) {
        std::string code;
        for (int b = m_width - 1; b >= 0; --b) code += (v >> b) & 1 ? '1' : '0';
        const auto at = std::find(m_codes.begin(), m_codes.end(), code);
        inputs.push_back(at == m_codes.end() ? m_constants[m_sink.Pick(static_cast<int>(m_codes.size()))]
                                             : NextOf(static_cast<int>(at - m_codes.begin())));
    }
    for (int b = m_width - 1; b >= 0; --b) {
        const std::string bit = m_sink.Signal("bit", 1, "");
        m_sink.Op("Index[index=" + std::to_string(m_offset + b) + "]", {m_state}, bit);
        inputs.push_back(bit);
    }
    const std::string next = m_sink.Signal(Type(), m_width, "");
    m_sink.Op("MuxCompact[selectors=" + std::to_string(m_width) + "]", inputs, next);
    return next;
}

// A priority encoder over the state comparisons, as an if-elsif chain
// with an else: its last input is the default, and a state left out of
// the chain takes it.
std::string RandomFsm::NextByPriority() {
    const int n = static_cast<int>(m_codes.size());
    const int skipped = Chance(40) ? m_sink.Pick(n) : -1;
    std::vector<std::string> data, selectors;
    for (int s = 0; s < n; ++s) {
        if (s == skipped) continue;
        data.push_back(NextOf(s));
        selectors.push_back(StateIs(s));
    }
    data.push_back(Chance(50) ? m_constants[m_sink.Pick(n)] : NextOf(m_sink.Pick(n)));
    if (Chance(50)) {
        selectors.push_back(m_sink.InputBit());
    } else {
        const std::string one = m_sink.Signal("bit", 1, "");
        m_sink.Op("Const[\"1\"]", {}, one);
        selectors.push_back(one);
    }
    data.insert(data.end(), selectors.begin(), selectors.end());
    const std::string next = m_sink.Signal(Type(), m_width, "");
    m_sink.Op("Encoder[priority=true]", data, next);
    return next;
}

// A chain of multiplexers, one per state, the first state's outermost;
// codes that are no state go to a fixed state.
std::string RandomFsm::NextStateTree() {
    std::string chain;
    if (m_sink.Wants(Vyk_RandomFeature::StateBitNext) && Chance(50)) {
        chain = Chance(50) ? NextByStateBits() : NextByPriority();
    } else {
        chain = m_constants[m_sink.Pick(static_cast<int>(m_codes.size()))];
        for (int s = static_cast<int>(m_codes.size()) - 1; s >= 0; --s) {
            const std::string choice = m_sink.Signal(Type(), m_width, "");
            m_sink.Op("MuxCompact[selectors=1]", {chain, NextOf(s), StateIs(s)}, choice);
            chain = choice;
        }
    }
    if (m_start != SYNC_RESET) return chain;
    const std::string reset = m_sink.Signal(Type(), m_width, "");
    m_sink.Op("MuxCompact[selectors=1]", {chain, ResetConstant(), m_sink.InputBit()}, reset);
    return reset;
}

// Moore outputs: a comparison, a bit, an order comparison, the whole
// state, a multiplexer of constants under a comparison, a comparison of
// two bits; a Mealy comparison of the next state.
// The type of a multiplexed output: two bits, or an integer.
std::string RandomFsm::ModeType() {
    if (m_sink.Wants(Vyk_RandomFeature::IntegerFsmOutputs) && Chance(40))
        return Chance(50) ? "integer(2)" : "integer(2, unsigned)";
    return "array(1 downto 0)";
}

// Outputs that read the state and are the same in every state.
void RandomFsm::ConstantOutputs() {
    const int n = static_cast<int>(m_codes.size());
    const std::string value = Chance(50) ? "10" : Chance(50) ? "00" : "11";
    const int outputs = 1 + m_sink.Pick(2);
    for (int i = 0; i < outputs; ++i) {
        const std::string type = ModeType();
        const std::string mode = m_sink.Signal(type, 2, "");
        const std::string a = m_sink.Signal(type, 2, "");
        const std::string b = m_sink.Signal(type, 2, "");
        m_sink.Op("Const[\"" + value + "\"]", {}, a);
        m_sink.Op("Const[\"" + value + "\"]", {}, b);
        m_sink.Op("MuxCompact[selectors=1]", {b, a, StateIs(m_sink.Pick(n))}, mode);
        m_sink.Output(mode);
    }
}

void RandomFsm::Outputs(const std::string& next) {
    const int n = static_cast<int>(m_codes.size());
    if (m_sink.Wants(Vyk_RandomFeature::ConstantFsmOutputs) && Chance(30)) {
        ConstantOutputs();
        return;
    }
    m_sink.Output(StateIs(m_sink.Pick(n)));
    const std::string bit = m_sink.Signal("bit", 1, "");
    m_sink.Op("Index[index=" + std::to_string(m_offset + m_sink.Pick(m_width)) + "]", {m_state}, bit);
    m_sink.Output(bit);
    if (Chance(50)) {
        const std::string above = m_sink.Signal("bit", 1, "");
        m_sink.Op("Sup", {m_state, m_constants[m_sink.Pick(n)]}, above);
        m_sink.Output(above);
    }
    if (Chance(30)) m_sink.Output(m_state);
    if (Chance(50)) {
        const std::string type = ModeType();
        const std::string mode = m_sink.Signal(type, 2, "");
        const std::string a = m_sink.Signal(type, 2, "");
        const std::string b = m_sink.Signal(type, 2, "");
        m_sink.Op("Const[\"" + m_sink.Released("10") + "\"]", {}, a);
        m_sink.Op("Const[\"" + m_sink.Released("01") + "\"]", {}, b);
        m_sink.Op("MuxCompact[selectors=1]", {b, a, StateIs(m_sink.Pick(n))}, mode);
        m_sink.Output(mode);
    }
    if (Chance(40)) {
        std::vector<std::string> bits;
        for (int i = 0; i < 2; ++i) {
            bits.push_back(m_sink.Signal("bit", 1, ""));
            m_sink.Op("Index[index=" + std::to_string(m_offset + (i ? 0 : m_width - 1)) + "]", {m_state}, bits.back());
        }
        const std::string pair = m_sink.Signal("array(1 downto 0)", 2, "");
        m_sink.Op("Aggregate", bits, pair);
        const std::string value = m_sink.Signal("array(1 downto 0)", 2, "");
        m_sink.Op("Const[\"" + std::string(Chance(50) ? "11" : "01") + "\"]", {}, value);
        const std::string same = m_sink.Signal("bit", 1, "");
        m_sink.Op("Equal", {pair, value}, same);
        m_sink.Output(same);
    }
    if (Chance(40)) {
        const std::string going = m_sink.Signal("bit", 1, "");
        m_sink.Op("Equal", {next, m_constants[m_sink.Pick(n)]}, going);
        m_sink.Output(going);
    }
}

bool RandomFsm::ChooseStart() {
    std::vector<Start> allowed;
    if (m_sink.MayStartUnknown()) allowed.push_back(FREE);
    if (m_sink.MayResetAsynchronously()) allowed.push_back(ASYNC_RESET);
    if (m_sink.MayResetSynchronously()) allowed.push_back(SYNC_RESET);
    if (m_sink.MayStartFromInitialValue()) allowed.push_back(POWER_UP);
    if (allowed.empty()) return false;
    m_start = allowed[static_cast<size_t>(m_sink.Pick(static_cast<int>(allowed.size())))];
    return true;
}

void RandomFsm::Build() {
    if (!ChooseStart()) return;
    m_offset = Chance(30) ? 2 : 0;
    ChooseCodes();
    const bool lastState = m_start == FREE && m_sink.MayStartFromInitialValue();
    std::string init = m_start == POWER_UP ? m_codes[0] : lastState ? m_codes.back() : "";
    // Beside a reset, now and then an initial value only partly known: the
    // machine must start where the known bits allow.
    const bool resets = m_start == ASYNC_RESET || m_start == SYNC_RESET;
    if (resets && m_sink.MayStartFromInitialValue() && LateChance(30))
        init = PartlyKnown(m_codes[static_cast<size_t>(m_sink.PickLate(static_cast<int>(m_codes.size())))]);
    m_state = m_sink.Signal(Type(), m_width, init);
    const std::string next = NextStateTree();
    const std::string zero = m_sink.Signal("bit", 1, "");
    m_sink.Op("Const[\"0\"]", {}, zero);
    const std::string reset = m_start == ASYNC_RESET ? m_sink.InputBit() : zero;
    m_sink.Op("Dffrs", {"D=" + next, "Reset=" + reset, "Set=" + zero, "Clock=clk"}, m_state);
    Outputs(next);
}

}  // namespace

void Vyk_AddRandomStateMachine(Vyk_RandomFsmSink& sink) { RandomFsm(sink).Build(); }
