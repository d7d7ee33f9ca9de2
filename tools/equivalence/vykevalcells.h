#ifndef VYK_TOOLS_EQUIVALENCE_EVALCELLS_H
#define VYK_TOOLS_EQUIVALENCE_EVALCELLS_H

#include "macro/vykmacrobas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// The pieces the netlist evaluator simulates: cells reading and driving
// nets through pins. A cell is an operator, a macro instance or a memory;
// hierarchy is flattened before cells are made.
namespace VykEvalOperators {
struct OperatorSpec;
}

namespace VykEval {

// What a cell makes of a 'Z' that one of its input pins reads.
enum class HighImpedance {
    // It needs a value (a gate, a selector, an operand, a control, an
    // address, a clock): a 'Z' there floats, and a resolved run reads one
    // value for it at each step.
    FLOATS,
    // It moves what the pin reads on without looking at it (a buffer's
    // input, a multiplexer's data): a 'Z' goes on as a 'Z'.
    PASSES,
    // Storage loads it (a register's or latch's data, a written word): it
    // keeps no high impedance and holds a 'Z' as any value until it loads
    // again (PinValues::Loaded).
    HOLDS
};

// The nets of one pin, concatenated leftmost first. A pin without nets
// (an open port) reads all 'X' of its width; what it drives goes nowhere.
struct Pin {
    std::vector<int> nets;
    size_t width = 0;
    HighImpedance z = HighImpedance::FLOATS;
};

// The values a cell's input pins read at one moment. What Get gives stays
// valid, and each pin's text apart from every other pin's, while the
// values are read: a cell reads its pins without copying them.
class PinValues {
public:
    virtual ~PinValues() = default;
    virtual const std::string& Get(size_t pin) const = 0;
    char Bit(size_t pin) const {
        const std::string& text = Get(pin);
        return text.empty() ? 'X' : text[0];
    }
    // Where a rule gives any value as the design runs (an index past a
    // multiplexer's inputs): unknown, or in a resolved run one value drawn
    // for this cell, choice and step. choice tells the cell's places apart.
    virtual std::string AnyValue(size_t width, uint64_t choice) const {
        (void)choice;
        return std::string(width, 'X');
    }
    // What a read past a memory's end gives: unknown, also in a resolved
    // run; the check that looks for what made an unknown draws it.
    virtual std::string PastEnd(size_t width, uint64_t choice) const {
        (void)choice;
        return std::string(width, 'X');
    }
    // What storage takes of a value it loads: it keeps no high impedance,
    // and a 'Z' bit is any value until the next load, unknown, or in a
    // resolved run a value drawn at this load (choice tells a cell's loads
    // apart). Nothing is drawn for a value without a 'Z'.
    std::string Loaded(std::string data, uint64_t choice) const {
        if (data.find('Z') == std::string::npos) return data;
        const std::string drawn = AnyValue(data.size(), choice ^ kLoadChoice);
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i] == 'Z') data[i] = i < drawn.size() ? drawn[i] : 'X';
        return data;
    }

private:
    static constexpr uint64_t kLoadChoice = 0x4c6f616400000000ULL;
};

// The texts a PinValues composes for its pins (several nets, a draw, a
// merge), one string per pin made at the first, so that what Get gave for
// one pin stays valid while another is read.
class ComposedTexts {
public:
    explicit ComposedTexts(size_t pins) : m_pins(pins) {}
    // pin < the count given.
    std::string& For(size_t pin) const {
        if (m_texts.empty()) m_texts.resize(m_pins);
        return m_texts[pin];
    }
    static const std::string& None() {
        static const std::string kNone;
        return kNone;
    }

private:
    size_t m_pins;
    mutable std::vector<std::string> m_texts;
};

// Draws, for a resolved run, the one value that each unknown a design
// starts with or holds fixed takes (see Vyk_NetlistEvaluator::Resolution).
// Each unknown bit, each choice among states, and each stored bit where
// storage may hold a 'Z' it loads is a variable numbered in the order the
// cells resolve; a check may give some of them a value or leave them
// unknown (a list by number, in order), and the others are drawn (the
// draws of the others do not depend on what is given).
class Resolver {
public:
    // What a check gives a variable: a value from 0, or one of these.
    static constexpr int kDrawn = -2;
    static constexpr int kUnknown = -1;
    // Variables in a row of one cell and one count of values (2 for a
    // bit): a memory's contents are one such row.
    struct Variables {
        int cell;
        size_t first;
        size_t count;
        size_t values;
    };

    using Given = std::vector<std::pair<size_t, int>>;

    // onlyGiven: a variable that is not given stays unknown.
    explicit Resolver(uint32_t seed, const Given* given = nullptr, bool onlyGiven = false)
        : m_rng(seed), m_given(given), m_onlyGiven(onlyGiven) {}
    // The variables taken so far: the number of the next one.
    size_t Count() const { return m_count; }
    // The cell whose unknowns the next variables are.
    void SetCell(int cell) { m_cell = cell; }
    // Every bit that is not '0', '1' or 'Z' becomes '0' or '1' (or stays,
    // left unknown).
    void Resolve(std::string& text) {
        for (char& bit : text) {
            if (bit == '0' || bit == '1' || bit == 'Z') continue;
            const int value = Take(2);
            if (value != kUnknown) bit = value ? '1' : '0';
        }
    }
    std::string Resolved(std::string text) {
        Resolve(text);
        return text;
    }
    // One of count choices (count > 0); false when it is left unknown.
    bool Pick(size_t count, size_t& choice) {
        const int value = Take(count);
        if (value == kUnknown) return false;
        choice = static_cast<size_t>(value);
        return true;
    }
    const std::vector<Variables>& Rows() const { return m_rows; }

private:
    int Take(size_t count) {
        const size_t number = m_count++;
        if (!m_rows.empty() && m_rows.back().cell == m_cell && m_rows.back().values == count) ++m_rows.back().count;
        else m_rows.push_back(Variables{m_cell, number, 1, count});
        const int drawn = static_cast<int>(count == 2 ? (m_rng() & 1u) : m_rng() % count);
        while (m_given && m_next < m_given->size() && (*m_given)[m_next].first < number) ++m_next;
        const bool isGiven = m_given && m_next < m_given->size() && (*m_given)[m_next].first == number;
        const int given = isGiven ? (*m_given)[m_next].second : m_onlyGiven ? kUnknown : kDrawn;
        if (given == kDrawn) return drawn;
        return given == kUnknown ? kUnknown : static_cast<int>(static_cast<size_t>(given) % count);
    }

    std::mt19937 m_rng;
    const Given* m_given;
    bool m_onlyGiven = false;
    size_t m_next = 0;
    std::vector<Variables> m_rows;
    size_t m_count = 0;
    int m_cell = -1;
};

class Cell {
public:
    virtual ~Cell() = default;

    std::string name;
    std::vector<Pin> inputs;
    std::vector<Pin> outputs;
    // A function of its inputs alone: a clock on its output depends on its
    // inputs (state cells stop the trace).
    bool combinational = false;
    // A cell that holds state and whose outputs also follow some of its
    // inputs along a path no clock gates (a latch's data while it is open,
    // a read or a write without a clock, a state machine's outputs): that
    // path settles with the gates (Pass), and the state acts in its turn
    // (Evaluate, Commit) only where actsInTurns says so (a latch's or a
    // machine's asynchronous control, a write without a clock); otherwise
    // only an edge changes the state.
    bool settlesWithGates = false;
    bool actsInTurns = true;
    // A buffer-like cell (Buffer, Not, Conv_Buffer, Index, Slice, a
    // one-variable equation): a clock passes through it as a clock. Per bit
    // of its first output, leftmost first, the bit of its first input it
    // carries, -1 for every bit; empty: every bit of every input.
    bool passesClock = false;
    std::vector<long> clockSourceBits;
    // What the bench learns of the cell to draw the inputs a design
    // compares with a constant: a Buffer or Conv_Buffer moves its input's
    // value on (its rightmost bits), a comparison (Equal, Sup) compares its
    // two inputs (extended by its sign; Sup orders them, so that both sides
    // of the constant matter), an Aggregate joins its inputs, leftmost
    // first, a constant drives its value.
    bool copiesValue = false;
    bool compares = false;
    bool comparesSigned = false;
    bool orders = false;
    bool joins = false;
    std::string constant;
    // An operator that is a function of its input values alone (and of
    // the free values it may ask for): the evaluator may compute it from
    // the nets its pins read, where they stand, without going through
    // Evaluate.
    const VykEvalOperators::OperatorSpec* plainOperator = nullptr;
    // For a register or latch (an operator or a macro): per bit of its
    // state, leftmost first, the name of the signal bit it drives
    // ("u1_q#3"; see Vyk_NetlistEvaluator::Resolution::stateBits), empty
    // where it has none.
    std::vector<std::string> stateBitNames;
    // The state such a cell starts with, before a resolution.
    virtual std::string PowerUpState() const { return std::string(); }

    // Output texts (one per output pin) from the inputs and the held state.
    virtual void Evaluate(const PinValues& in, std::vector<std::string>& out) = 0;
    // Right after each evaluation in a settle: level-sensitive state
    // (latches, asynchronous controls and writes) takes what the evaluation
    // showed, known or not.
    virtual void Commit() {}
    // The same in a ring of turns that never settles: the state keeps only
    // what it held and what the evaluation showed alike, so that what changes
    // around the ring becomes unknown. Every storage cell merges; a cell
    // that does not at least takes what it showed.
    virtual void CommitMerged() { Commit(); }
    // For a cell that settles with the gates: what it shows at a moment of
    // the gates, from the state it kept last and its inputs along the paths
    // no clock or control gates. Nothing is kept.
    virtual void Pass(const PinValues& in, std::vector<std::string>& out) const {
        (void)in;
        (void)out;
    }
    // The input pins those paths read.
    virtual std::vector<size_t> PassPins() const { return {}; }
    // A digest of what the cell holds that its outputs do not show (a RAM's
    // contents, a state machine's states): with the nets' values, the
    // design's state, in which a ring shows as a state met again.
    virtual uint64_t HiddenState() const { return 0; }
    // At power-up, before its inputs act: what the cell shows from its state
    // alone (a register's or latch's state, a memory's contents). False for
    // a cell whose outputs read its inputs too (a RAM's read, a state
    // machine's outputs), which evaluates instead.
    virtual bool ShowState(std::vector<std::string>& out) const {
        (void)out;
        return false;
    }
    // After a settle: looks at the clock pins (their values now against the
    // ones it saw last) and, on an edge or a possible one, prepares the next
    // state from the values before the clock moved. True when it prepared
    // one.
    virtual bool Sample(const PinValues& before, const PinValues& now) {
        (void)before;
        (void)now;
        return false;
    }
    virtual void ApplySample() {}
    // The same in a ring of edges that never settles: the state merges with
    // what the edge loads.
    virtual void ApplySampleMerged() { ApplySample(); }
    // Input pins that carry clocks.
    virtual std::vector<size_t> ClockPins() const { return {}; }
    // Input pins that open level-sensitive storage (a latch's gate, a write
    // without a clock's enable): a clock may open a latch of a clock gate,
    // and reaching one does not make a clock data.
    virtual std::vector<size_t> GatePins() const { return {}; }
    // Before the first settle of a resolved run: the unknowns the cell
    // starts with (its initial state) or holds fixed (a constant's 'X'
    // bits, the value a rule leaves open) each take one value.
    virtual void Resolve(Resolver& resolver) { (void)resolver; }
};

// ShowState of a cell whose one output is its state.
inline bool ShowStateBits(const std::string& state, std::vector<std::string>& out) {
    if (out.empty()) return false;
    out[0] = state;
    return true;
}

// A cell whose outputs are a function of its inputs.
class CombCell : public Cell {
public:
    using Function = std::function<void(const PinValues&, std::vector<std::string>&)>;
    explicit CombCell(Function function) : m_function(std::move(function)) { combinational = true; }
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override { m_function(in, out); }

private:
    Function m_function;
};

// How an edge-triggered element sees its clock move: 0 no edge, 1 an
// active edge, 2 a possible one (an unknown value on either side).
// polarity: 11 rising, 12 falling, 13 both.
int EdgeOf(char before, char now, Vyk_Polarity polarity);

}  // namespace VykEval

#endif
