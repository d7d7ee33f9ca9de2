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
    // keeps no high impedance and holds a 'Z' as any value, one value per
    // stored bit in a resolved run (Resolver::HeldForZ).
    HOLDS
};

// The nets of one pin, concatenated leftmost first. A pin without nets
// (an open port) reads all 'X' of its width; what it drives goes nowhere.
struct Pin {
    std::vector<int> nets;
    size_t width = 0;
    HighImpedance z = HighImpedance::FLOATS;
    // For a pin that holds a 'Z', in a resolved run: per bit, '1' where a
    // 'Z' may come (every driver of the net may let go of it), else '0'.
    // Filled before the cells resolve.
    std::string mayBringZ;
};

// The values a cell's input pins read at one moment.
class PinValues {
public:
    virtual ~PinValues() = default;
    virtual std::string Get(size_t pin) const = 0;
    char Bit(size_t pin) const {
        const std::string text = Get(pin);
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

    explicit Resolver(uint32_t seed, const Given* given = nullptr) : m_rng(seed), m_given(given) {}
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
    // What storage holds for a 'Z' that its data pins load, per bit
    // position counted from the right: a variable where one of the pins
    // may bring a 'Z', 'X' where none can (no variable, as nothing can
    // read it). See VykEvalBits::Stored.
    std::string HeldForZ(const std::vector<const Pin*>& data) {
        size_t width = 0;
        for (const Pin* pin : data) width = std::max(width, pin->mayBringZ.size());
        std::string may(width, '0');
        for (const Pin* pin : data)
            for (size_t k = 0; k < pin->mayBringZ.size(); ++k)
                if (pin->mayBringZ[pin->mayBringZ.size() - 1 - k] == '1') may[width - 1 - k] = '1';
        std::string held(width, 'X');
        for (size_t i = 0; i < width; ++i) {
            if (may[i] != '1') continue;
            const int value = Take(2);
            if (value != kUnknown) held[i] = value ? '1' : '0';
        }
        return held;
    }
    // The same for a memory of size bits, which the data pins write a word
    // of their width at a time, words laid from the left: one variable per
    // stored bit where a pin may bring a 'Z' to that bit of its word, so a
    // word written with a 'Z' holds its own value, the same at every load.
    std::string HeldForZ(const std::vector<const Pin*>& data, size_t size) {
        std::string held;
        for (const Pin* pin : data)
            if (pin->mayBringZ.find('1') != std::string::npos) held.assign(size, 'X');
        for (size_t m = 0; m < held.size(); ++m) {
            bool may = false;
            for (const Pin* pin : data)
                may = may || (!pin->mayBringZ.empty() && pin->mayBringZ[m % pin->mayBringZ.size()] == '1');
            if (!may) continue;
            const int value = Take(2);
            if (value != kUnknown) held[m] = value ? '1' : '0';
        }
        return held;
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
        const int given = isGiven ? (*m_given)[m_next].second : kDrawn;
        if (given == kDrawn) return drawn;
        return given == kUnknown ? kUnknown : static_cast<int>(static_cast<size_t>(given) % count);
    }

    std::mt19937 m_rng;
    const Given* m_given;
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
    // A buffer-like operator (Buffer, Not, Conv_Buffer, Index, Slice) through
    // which a clock is traced back to a top input.
    bool passesClock = false;
    // It may drive a 'Z' of its own, whatever its inputs: a tristate, a
    // constant with 'Z' bits.
    bool drivesZ = false;

    // Output texts (one per output pin) from the inputs and the held state.
    virtual void Evaluate(const PinValues& in, std::vector<std::string>& out) = 0;
    // End of a settle: level-sensitive state (latches, asynchronous
    // controls and writes) takes what the last evaluation showed.
    virtual void Commit() {}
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
    // Input pins that carry clocks.
    virtual std::vector<size_t> ClockPins() const { return {}; }
    // Before the first settle of a resolved run: the unknowns the cell
    // starts with (its initial state) or holds fixed (a constant's 'X'
    // bits, the value a rule leaves open, what storage holds for a 'Z' it
    // loads) each take one value.
    virtual void Resolve(Resolver& resolver) { (void)resolver; }
};

// A cell whose outputs are a function of its inputs.
class CombCell : public Cell {
public:
    using Function = std::function<void(const PinValues&, std::vector<std::string>&)>;
    explicit CombCell(Function function) : m_function(std::move(function)) {}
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
