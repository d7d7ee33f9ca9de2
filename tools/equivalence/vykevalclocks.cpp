#include "equivalence/vykevalclocks.h"

#include "netlist/vykport.h"

#include <algorithm>
#include <utility>

namespace VykEval {
namespace {

using Impl = Vyk_NetlistEvaluator::Impl;

// One bit of a net, leftmost first.
struct NetBit {
    int net;
    size_t bit;
};

// How far a walk back goes: through buffer-like cells, the inputs that
// move a value on (a multiplexer's data inputs, an Aggregate's) and the
// first input of every other combinational cell (a gate's clock, not its
// enable); or through every combinational cell.
enum class Reach { LEADING_INPUTS, GATES };

// The bits a walk back from some pins reaches, each visited once: linear in
// the bits and pins of the design.
class BitWalk {
public:
    BitWalk(const Impl& impl, Reach reach) : m_impl(impl), m_reach(reach), m_allInputs(impl.cells.size(), 0) {
        m_reached.resize(impl.nets.size());
        m_drivenAt.resize(impl.nets.size());
        for (size_t c = 0; c < impl.cells.size(); ++c) {
            const Cell& cell = *impl.cells[c];
            for (size_t k = 0; k < cell.outputs.size(); ++k) {
                size_t offset = 0;
                for (int net : cell.outputs[k].nets) {
                    m_drivenAt[static_cast<size_t>(net)].push_back(Place{static_cast<int>(c), k, offset});
                    offset += impl.nets[static_cast<size_t>(net)].width;
                }
            }
        }
    }

    void FromPin(const Pin& pin) {
        for (int net : pin.nets)
            for (size_t bit = 0; bit < Width(net); ++bit) Visit(NetBit{net, bit});
    }
    void FromNet(int net) {
        for (size_t bit = 0; bit < Width(net); ++bit) Visit(NetBit{net, bit});
    }
    void Run() {
        while (!m_pending.empty()) {
            const NetBit at = m_pending.back();
            m_pending.pop_back();
            for (const Place& place : m_drivenAt[static_cast<size_t>(at.net)]) Through(place, place.offset + at.bit);
        }
    }
    bool Reached(int net, size_t bit) const {
        const std::vector<char>& bits = m_reached[static_cast<size_t>(net)];
        return bit < bits.size() && bits[bit];
    }

private:
    // Where a cell drives a net: its output pin and the net's first bit in
    // it.
    struct Place {
        int cell;
        size_t pin;
        size_t offset;
    };

    size_t Width(int net) const { return m_impl.nets[static_cast<size_t>(net)].width; }

    void Visit(const NetBit& at) {
        std::vector<char>& bits = m_reached[static_cast<size_t>(at.net)];
        if (bits.empty()) bits.assign(Width(at.net), 0);
        if (at.bit >= bits.size() || bits[at.bit]) return;
        bits[at.bit] = 1;
        m_pending.push_back(at);
    }

    // Output bit `bit` of the cell's pin: on to the input bits it depends on.
    void Through(const Place& place, size_t bit) {
        const Cell& cell = *m_impl.cells[static_cast<size_t>(place.cell)];
        if (cell.passesClock && place.pin == 0 && bit < cell.clockSourceBits.size() && cell.clockSourceBits[bit] >= 0 &&
            !cell.inputs.empty())
            return VisitInputBit(cell.inputs[0], static_cast<size_t>(cell.clockSourceBits[bit]));
        if (!cell.passesClock && !cell.combinational) return;
        if (m_allInputs[static_cast<size_t>(place.cell)]) return;
        m_allInputs[static_cast<size_t>(place.cell)] = 1;
        if (!cell.passesClock && m_reach == Reach::LEADING_INPUTS) return FromLeadingPins(cell);
        for (const Pin& pin : cell.inputs) FromPin(pin);
    }

    void FromLeadingPins(const Cell& cell) {
        bool moves = false;
        for (const Pin& pin : cell.inputs)
            if (pin.z == HighImpedance::PASSES) {
                FromPin(pin);
                moves = true;
            }
        if (!moves && !cell.inputs.empty()) FromPin(cell.inputs[0]);
    }

    void VisitInputBit(const Pin& pin, size_t bit) {
        for (int net : pin.nets) {
            if (bit < Width(net)) return Visit(NetBit{net, bit});
            bit -= Width(net);
        }
    }

    const Impl& m_impl;
    Reach m_reach;
    std::vector<char> m_allInputs;
    std::vector<std::vector<char>> m_reached;
    std::vector<std::vector<Place>> m_drivenAt;
    std::vector<NetBit> m_pending;
};

bool Contains(const std::vector<size_t>& pins, size_t pin) {
    return std::find(pins.begin(), pins.end(), pin) != pins.end();
}

// The pins at which the design reads data: every input pin of a cell that
// holds state but its clocks and a latch's gate, and the outputs the bench
// compares (top outputs, the input pins of black boxes).
void FromDataPins(const Impl& impl, const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, BitWalk& walk) {
    for (const auto& cell : impl.cells) {
        if (cell->combinational) continue;
        const std::vector<size_t> clocks = cell->ClockPins();
        const std::vector<size_t> gates = cell->GatePins();
        for (size_t pin = 0; pin < cell->inputs.size(); ++pin)
            if (!Contains(clocks, pin) && !Contains(gates, pin)) walk.FromPin(cell->inputs[pin]);
    }
    for (size_t p = 0; p < ports.size() && p < impl.portNets.size(); ++p)
        if (ports[p].dir == Vyk_Port::DIR_OUT && impl.portNets[p].net >= 0) walk.FromNet(impl.portNets[p].net);
    walk.Run();
}

// The nets a clock reaches forward through combinational cells, from the
// bench's clock bits: each cell passed once, linear in the design.
std::vector<char> NetsClocked(const Impl& impl, const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    std::vector<std::vector<int>> readers(impl.nets.size());
    for (size_t c = 0; c < impl.cells.size(); ++c)
        if (impl.cells[c]->combinational)
            for (const Pin& pin : impl.cells[c]->inputs)
                for (int net : pin.nets) readers[static_cast<size_t>(net)].push_back(static_cast<int>(c));
    std::vector<char> clocked(impl.nets.size(), 0);
    std::vector<char> passed(impl.cells.size(), 0);
    std::vector<int> pending;
    for (size_t p = 0; p < ports.size() && p < impl.portNets.size(); ++p) {
        const int net = impl.portNets[p].net;
        if (!ports[p].clock || net < 0 || clocked[static_cast<size_t>(net)]) continue;
        clocked[static_cast<size_t>(net)] = 1;
        pending.push_back(net);
    }
    while (!pending.empty()) {
        const int net = pending.back();
        pending.pop_back();
        for (int c : readers[static_cast<size_t>(net)]) {
            if (passed[static_cast<size_t>(c)]) continue;
            passed[static_cast<size_t>(c)] = 1;
            for (const Pin& pin : impl.cells[static_cast<size_t>(c)]->outputs)
                for (int out : pin.nets)
                    if (!clocked[static_cast<size_t>(out)]) {
                        clocked[static_cast<size_t>(out)] = 1;
                        pending.push_back(out);
                    }
        }
    }
    return clocked;
}

// Marks the port bits the walk reached as clocks, but those the data walk
// reached (when given).
void MarkReached(const Impl& impl, const BitWalk& walk, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                 const BitWalk* data) {
    for (size_t p = 0; p < ports.size() && p < impl.portNets.size(); ++p) {
        Vyk_NetlistEvaluator::PortInfo& port = ports[p];
        const int net = impl.portNets[p].net;
        if (port.dir == Vyk_Port::DIR_OUT || net < 0) continue;
        for (size_t k = 0; k < port.width; ++k) {
            if (!walk.Reached(net, k) || (data && data->Reached(net, k))) continue;
            port.clockBits.resize(port.width, false);
            port.clockBits[k] = true;
            port.clock = true;
        }
    }
}

// The clock pins that no clock bit reaches yet.
std::vector<const Pin*> UnclockedPins(const Impl& impl, const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    const std::vector<char> clocked = NetsClocked(impl, ports);
    std::vector<const Pin*> pins;
    for (int c : impl.clocked) {
        const Cell& cell = *impl.cells[static_cast<size_t>(c)];
        for (size_t pin : cell.ClockPins()) {
            const std::vector<int>& nets = cell.inputs[pin].nets;
            if (!nets.empty() &&
                std::none_of(nets.begin(), nets.end(), [&](int net) { return clocked[static_cast<size_t>(net)] != 0; }))
                pins.push_back(&cell.inputs[pin]);
        }
    }
    return pins;
}

}  // namespace

void FindClockBits(const Impl& impl, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    // A gate's clock: what the clock pins reach through buffers, the data
    // inputs of multiplexers and the first input of each other gate.
    BitWalk leading(impl, Reach::LEADING_INPUTS);
    for (int c : impl.clocked) {
        const Cell& cell = *impl.cells[static_cast<size_t>(c)];
        for (size_t pin : cell.ClockPins()) leading.FromPin(cell.inputs[pin]);
    }
    leading.Run();
    MarkReached(impl, leading, ports, nullptr);
    // A pin whose leading path ends in state or a constant (AndN(en_l, clk)
    // behind a latch, AndN('1', clk)): the bits it reaches through gates
    // that the design does not read as data, else every bit it reaches.
    std::vector<const Pin*> unclocked = UnclockedPins(impl, ports);
    if (unclocked.empty()) return;
    BitWalk data(impl, Reach::GATES);
    FromDataPins(impl, ports, data);
    BitWalk gates(impl, Reach::GATES);
    for (const Pin* pin : unclocked) gates.FromPin(*pin);
    gates.Run();
    MarkReached(impl, gates, ports, &data);
    unclocked = UnclockedPins(impl, ports);
    if (unclocked.empty()) return;
    BitWalk any(impl, Reach::GATES);
    for (const Pin* pin : unclocked) any.FromPin(*pin);
    any.Run();
    MarkReached(impl, any, ports, nullptr);
}

}  // namespace VykEval
