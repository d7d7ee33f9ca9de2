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

// The bits a walk back from some pins reaches, each visited once: linear in
// the bits and pins of the design.
class BitWalk {
public:
    // gates: through every combinational cell; otherwise through buffer-like
    // cells only.
    BitWalk(const Impl& impl, bool gates) : m_impl(impl), m_gates(gates), m_allInputs(impl.cells.size(), 0) {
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
        if (!cell.passesClock && !(m_gates && cell.combinational)) return;
        if (m_allInputs[static_cast<size_t>(place.cell)]) return;
        m_allInputs[static_cast<size_t>(place.cell)] = 1;
        for (const Pin& pin : cell.inputs) FromPin(pin);
    }

    void VisitInputBit(const Pin& pin, size_t bit) {
        for (int net : pin.nets) {
            if (bit < Width(net)) return Visit(NetBit{net, bit});
            bit -= Width(net);
        }
    }

    const Impl& m_impl;
    bool m_gates;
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

}  // namespace

void FindClockBits(const Impl& impl, std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) {
    BitWalk buffers(impl, false);
    BitWalk gates(impl, true);
    for (int c : impl.clocked) {
        const Cell& cell = *impl.cells[static_cast<size_t>(c)];
        for (size_t pin : cell.ClockPins()) {
            buffers.FromPin(cell.inputs[pin]);
            gates.FromPin(cell.inputs[pin]);
        }
    }
    buffers.Run();
    gates.Run();
    BitWalk data(impl, true);
    FromDataPins(impl, ports, data);
    for (size_t p = 0; p < ports.size() && p < impl.portNets.size(); ++p) {
        Vyk_NetlistEvaluator::PortInfo& port = ports[p];
        const int net = impl.portNets[p].net;
        if (port.dir == Vyk_Port::DIR_OUT || net < 0) continue;
        std::vector<bool> bits(port.width, false);
        bool any = false;
        for (size_t k = 0; k < bits.size(); ++k) {
            bits[k] = buffers.Reached(net, k) || (gates.Reached(net, k) && !data.Reached(net, k));
            any = any || bits[k];
        }
        if (!any) continue;
        port.clock = true;
        port.clockBits = bits;
    }
}

}  // namespace VykEval
