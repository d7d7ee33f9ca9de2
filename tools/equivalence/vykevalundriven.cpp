// Where a black box input reads what nobody drives. A net nobody drives is
// any value at a box input, so that a rewrite may clean it into an open pin;
// a cell that only moves a value on (a buffer, a conversion, an index, a
// slice, an aggregate, a selected data input, an enabled tristate) moves
// that freedom on with the 'Z', and the flow may drop such a cell or
// dissolve it into its bits. A 'Z' a driver lets go of is not free: it is
// compared.

#include "equivalence/vykevalbits.h"
#include "equivalence/vykevalimpl.h"

#include <unordered_map>

namespace {
using Impl = Vyk_NetlistEvaluator::Impl;

bool IsFloating(char bit) { return bit == 'Z' || bit == 'L' || bit == 'H'; }

// A cell's pins as given, and the free values the step drew for it.
class ProbePinValues : public VykEval::PinValues {
public:
    ProbePinValues(const Impl& impl, int cell, const std::vector<std::string>& texts)
        : m_impl(impl), m_cell(cell), m_texts(texts) {}
    const std::string& Get(size_t pin) const override {
        return pin < m_texts.size() ? m_texts[pin] : VykEval::ComposedTexts::None();
    }
    std::string AnyValue(size_t width, uint64_t choice) const override {
        return m_impl.FreeValue(m_cell, choice, width, false);
    }
    std::string PastEnd(size_t width, uint64_t choice) const override {
        return m_impl.FreeValue(m_cell, choice, width, true);
    }

private:
    const Impl& m_impl;
    int m_cell;
    const std::vector<std::string>& m_texts;
};

// The walk of one question: per net, '1' at each bit whose 'Z' came from a
// net nobody drives. Each net is answered once; a net met again while it is
// being answered (a loop of buffers) answers no such bit.
class NobodysWalk {
public:
    explicit NobodysWalk(const Impl& impl) : m_impl(impl) {}

    const std::string& Bits(int start) {
        std::vector<int> stack{start};
        while (!stack.empty()) {
            const int net = stack.back();
            auto known = m_bits.find(net);
            if (known != m_bits.end() && !m_open.count(net)) {
                stack.pop_back();
                continue;
            }
            if (known == m_bits.end()) {
                // Open: answer nothing for a loop back to it until done.
                m_bits[net] = std::string(Width(net), '0');
                m_open[net] = 1;
                if (Starts(net, stack)) continue;
            } else if (Waits(net, stack)) {
                continue;
            }
            Answer(net);
            m_open.erase(net);
            stack.pop_back();
        }
        return m_bits[start];
    }

private:
    size_t Width(int net) const { return m_impl.nets[static_cast<size_t>(net)].width; }
    std::string Value(int net) const { return Impl::Shown(m_impl.values[static_cast<size_t>(net)]); }

    // The cells that may move a 'Z' of nobody's onto the net: the
    // combinational ones (storage shows no 'Z').
    std::vector<int> Movers(int net) const {
        std::vector<int> movers;
        for (int cell : m_impl.nets[static_cast<size_t>(net)].driverCells)
            if (m_impl.cells[static_cast<size_t>(cell)]->combinational) movers.push_back(cell);
        return movers;
    }

    // The first visit of a net: pushes the nets its movers read that still
    // need an answer; true when there are some.
    bool Starts(int net, std::vector<int>& stack) {
        if (Value(net).find('Z') == std::string::npos || m_impl.Undriven(net)) return false;
        return Waits(net, stack);
    }

    bool Waits(int net, std::vector<int>& stack) {
        bool waits = false;
        for (int cell : Movers(net))
            for (const VykEval::Pin& pin : m_impl.cells[static_cast<size_t>(cell)]->inputs)
                for (int read : pin.nets)
                    if (!m_bits.count(read)) {
                        stack.push_back(read);
                        waits = true;
                    }
        return waits;
    }

    // A 'Z' is nobody's where every driver that lets the bit go does so
    // for nobody: it moves nobody's 'Z' on, or is a constant 'Z' (which the
    // flow may drop, leaving the net to nobody). A port, a pad's device or
    // storage that lets go is somebody.
    void Answer(int net) {
        const std::string value = Value(net);
        std::string& bits = m_bits[net];
        if (value.find('Z') == std::string::npos) return;
        for (size_t bit = 0; bit < value.size(); ++bit) bits[bit] = value[bit] == 'Z' ? '1' : '0';
        if (m_impl.Undriven(net)) return;
        const Impl::Net& n = m_impl.nets[static_cast<size_t>(net)];
        for (const int slot : {n.benchSlot, n.padSlot})
            if (slot >= 0) KeepOnlyOthers(n.drivers[static_cast<size_t>(slot)], bits);
        for (int cell : n.driverCells) {
            if (m_impl.cells[static_cast<size_t>(cell)]->combinational) KeepNobodysMoved(cell, net, bits);
            else KeepOnlyOthers(Driven(cell, net), bits);
        }
    }

    // Where the driver lets go, the bit is somebody's.
    static void KeepOnlyOthers(const std::string& driver, std::string& bits) {
        for (size_t bit = 0; bit < bits.size() && bit < driver.size(); ++bit)
            if (IsFloating(driver[bit])) bits[bit] = '0';
    }

    // What the cell drives on the net (its first connection to it).
    std::string Driven(int cell, int net) const {
        const VykEval::Cell& c = *m_impl.cells[static_cast<size_t>(cell)];
        const Impl::Net& n = m_impl.nets[static_cast<size_t>(net)];
        for (size_t k = 0; k < c.outputs.size(); ++k)
            for (size_t j = 0; j < c.outputs[k].nets.size(); ++j)
                if (c.outputs[k].nets[j] == net)
                    return n.drivers[static_cast<size_t>(m_impl.outSlots[static_cast<size_t>(cell)][k][j])];
        return std::string();
    }

    // Evaluates the cell as it reads now, and again with each of nobody's
    // bits it reads held at '0': a bit of the net that it lets go now and
    // drives then is moved on from nobody's; one it lets go both times is
    // its own release, unless the cell reads nothing (a constant).
    void KeepNobodysMoved(int index, int net, std::string& bits) {
        VykEval::Cell& cell = *m_impl.cells[static_cast<size_t>(index)];
        std::vector<std::string> now(cell.inputs.size()), held(cell.inputs.size());
        for (size_t i = 0; i < cell.inputs.size(); ++i) {
            const VykEval::Pin& pin = cell.inputs[i];
            now[i] = m_impl.PinText(pin, m_impl.values, index, m_impl.Step());
            held[i] = now[i];
            size_t offset = 0;
            for (int read : pin.nets) {
                const std::string& from = m_bits[read];
                for (size_t k = 0; k < from.size() && offset + k < held[i].size(); ++k)
                    if (from[k] == '1') held[i][offset + k] = '0';
                offset += from.size();
            }
        }
        const bool constant = cell.inputs.empty();
        std::vector<std::string> outNow(cell.outputs.size()), outHeld(cell.outputs.size());
        cell.Evaluate(ProbePinValues(m_impl, index, now), outNow);
        if (!constant) cell.Evaluate(ProbePinValues(m_impl, index, held), outHeld);
        for (size_t k = 0; k < cell.outputs.size(); ++k) {
            const VykEval::Pin& pin = cell.outputs[k];
            const std::string a = VykEvalBits::Fit(outNow[k], pin.width, 'X');
            const std::string b = constant ? std::string(pin.width, '0') : VykEvalBits::Fit(outHeld[k], pin.width, 'X');
            size_t offset = 0;
            for (int driven : pin.nets) {
                const size_t w = Width(driven);
                if (driven == net)
                    for (size_t bit = 0; bit < w && bit < bits.size(); ++bit)
                        if (IsFloating(a[offset + bit]) && IsFloating(b[offset + bit])) bits[bit] = '0';
                offset += w;
            }
        }
    }

    const Impl& m_impl;
    std::unordered_map<int, std::string> m_bits;
    std::unordered_map<int, char> m_open;
};

}  // namespace

void Impl::FreeWhereNobodyDrives(int net, const std::vector<int>& bits, std::string& value) const {
    if (value.find('Z') == std::string::npos) return;
    NobodysWalk walk(*this);
    if (net >= 0) {
        const std::string& nobodys = walk.Bits(net);
        for (size_t k = 0; k < value.size() && k < nobodys.size(); ++k)
            if (nobodys[k] == '1') value[k] = 'X';
    }
    for (size_t k = 0; k < bits.size() && k < value.size(); ++k)
        if (bits[k] >= 0 && value[k] == 'Z' && walk.Bits(bits[k])[0] == '1') value[k] = 'X';
}
