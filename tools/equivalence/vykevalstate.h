#ifndef VYK_TOOLS_EQUIVALENCE_EVALSTATE_H
#define VYK_TOOLS_EQUIVALENCE_EVALSTATE_H

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalcells.h"

#include <string>
#include <vector>

// The cells of the evaluator that hold state: the Dffrs and Latchrs
// operators and the memories written by MemoryWrite and
// ClockedMemoryWrite. None of them keeps a high impedance: a 'Z' they
// start with reads unknown, and one they load any value until the next
// load (PinValues::Loaded).
namespace VykEval {

// Applies asynchronous, active-high set then reset (reset wins): each is
// one bit for every bit or one bit per bit; an unknown control merges.
std::string ForceSetReset(const std::string& value, const std::string& reset, const std::string& set);
// Applies one control of a known activity ('1' active, '0' inactive, else
// unknown): the forced value, the value unchanged, or their merge.
std::string ApplyControl(const std::string& value, char active, const std::string& forced);
// What a latch shows at a moment of the gates: what its data passes where
// both asynchronous controls are off, its state where one is on (the
// control acts in its turn), and the merge of both where one may be.
std::string PassedWhereReleased(const std::string& state, const std::string& passed, const std::string& reset,
                                const std::string& set);

// Dffrs: input pins D, Reset, Set, Clock; output pin out.
class DffrsCell : public Cell {
public:
    explicit DffrsCell(const std::string& initial) : m_state(VykEvalBits::Stored(initial)) {}
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override;
    void Commit() override { m_state = m_last; }
    void CommitMerged() override { m_state = VykEvalBits::Merge(m_state, m_last); }
    bool ShowState(std::vector<std::string>& out) const override { return ShowStateBits(m_state, out); }
    bool Sample(const PinValues& before, const PinValues& now) override;
    void ApplySample() override { m_state = m_pending; }
    void ApplySampleMerged() override { m_state = VykEvalBits::Merge(m_state, m_pending); }
    std::vector<size_t> ClockPins() const override { return {3}; }
    std::string PowerUpState() const override { return m_state; }
    void Resolve(Resolver& resolver) override { resolver.Resolve(m_state); }

private:
    std::string m_state;
    std::string m_last;
    std::string m_pending;
    char m_clock = 'X';
};

// Latchrs: input pins D, Reset, Set, Enable; output pin out.
class LatchrsCell : public Cell {
public:
    explicit LatchrsCell(const std::string& initial) : m_state(VykEvalBits::Stored(initial)) {
        settlesWithGates = true;
    }
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override;
    void Pass(const PinValues& in, std::vector<std::string>& out) const override;
    std::vector<size_t> PassPins() const override { return {0, 1, 2, 3}; }
    void Commit() override { m_state = m_last; }
    void CommitMerged() override { m_state = VykEvalBits::Merge(m_state, m_last); }
    bool ShowState(std::vector<std::string>& out) const override { return ShowStateBits(m_state, out); }
    std::vector<size_t> GatePins() const override { return {3}; }
    std::string PowerUpState() const override { return m_state; }
    void Resolve(Resolver& resolver) override { resolver.Resolve(m_state); }

private:
    std::string Passed(const PinValues& in) const;

    std::string m_state;
    std::string m_last;
};

// One memory signal and the write operators that drive it. Each write has
// the input pins address, enable, data, and (clocked) clock, in that order
// from its first pin; the output pin is the memory.
class MemoryCell : public Cell {
public:
    explicit MemoryCell(const std::string& initial) : m_state(VykEvalBits::Stored(initial)) {}
    // Adds a write; its pins must be appended to inputs right after. A
    // write without a clock settles with the gates.
    void AddWrite(bool clocked);
    void Evaluate(const PinValues& in, std::vector<std::string>& out) override;
    void Pass(const PinValues& in, std::vector<std::string>& out) const override;
    std::vector<size_t> PassPins() const override;
    void Commit() override { m_state = m_last; }
    void CommitMerged() override { m_state = VykEvalBits::Merge(m_state, m_last); }
    bool ShowState(std::vector<std::string>& out) const override { return ShowStateBits(m_state, out); }
    bool Sample(const PinValues& before, const PinValues& now) override;
    void ApplySample() override { m_state = m_pending; }
    void ApplySampleMerged() override { m_state = VykEvalBits::Merge(m_state, m_pending); }
    std::vector<size_t> ClockPins() const override;
    std::vector<size_t> GatePins() const override;
    void Resolve(Resolver& resolver) override { resolver.Resolve(m_state); }
    // certain: the write surely happens when its enable is '1' (a known
    // edge, or a level write); otherwise the words it may touch merge. A
    // 'Z' of data is stored as unknown (the cell draws it before).
    static void ApplyWrite(std::string& memory, const std::string& address, char enable, const std::string& data,
                           bool certain);

private:
    struct Write {
        size_t firstPin;
        bool clocked;
        char clock;
    };

    // The contents with the writes without a clock applied.
    std::string Written(const PinValues& in) const;

    std::vector<Write> m_writes;
    std::string m_state;
    std::string m_last;
    std::string m_pending;
};

}  // namespace VykEval

#endif
