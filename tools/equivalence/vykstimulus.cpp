#include "equivalence/vykstimulus.h"

#include "netlist/vykport.h"

#include <utility>

namespace {

// Draws of data inputs a leaning lasts: long enough for a counter to move
// several steps while its reset stays inactive.
const int kDrawsPerLeaning = 16;
// Out of 8: how often a leaning bit takes its side, and how often a clock
// toggles at a clock step.
const unsigned kLeaningOdds = 7;
const unsigned kToggleOdds = 6;
// Out of 8: how often a black box's output pin is released at a draw.
const unsigned kReleaseOdds = 1;
// Out of 8: how often an input takes a constant it is compared with.
const unsigned kComparedOdds = 2;

}  // namespace

Vyk_EquivalenceStimulus::Vyk_EquivalenceStimulus(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                                                 const std::vector<Vyk_NetlistEvaluator*>& designs, uint32_t seed)
    : m_rng(seed), m_asideRng(seed ^ 0x6a09e667u), m_designs(designs) {
    // An inout takes data as an input does; the design decides where it
    // reads them (see Vyk_NetlistEvaluator::SetInput).
    std::vector<size_t> driven;
    for (size_t p = 0; p < ports.size(); ++p) {
        if (ports[p].dir == Vyk_Port::DIR_OUT) continue;
        AddPort(ports[p]);
        driven.push_back(p);
    }
    for (const Vyk_NetlistEvaluator* design : m_designs) {
        const std::vector<size_t> indexes = design->PortIndexes(ports);
        for (size_t drive = 0; drive < m_drives.size(); ++drive)
            m_drives[drive].portIndexes.push_back(indexes[driven[drive]]);
    }
    m_moved.assign(m_drives.size(), 0);
}

namespace {

// "clks(1)": a clock bit by its index in the port's type, or counted from
// the right where the type says none.
std::string BitLabel(const Vyk_NetlistEvaluator::PortInfo& port, size_t position) {
    if (port.width == 1) return port.Label();
    long index = static_cast<long>(port.width - 1 - position);
    if (!port.type.IsScalar() && port.type.GetCardinalityStatic() == static_cast<long>(port.width))
        index = port.type.GetIndexAtPosition(static_cast<long>(position));
    const std::string bit = port.name + "(" + std::to_string(index) + ")";
    return port.box.empty() ? bit : bit + " of black box " + port.box;
}

}  // namespace

void Vyk_EquivalenceStimulus::AddPort(const Vyk_NetlistEvaluator::PortInfo& port) {
    const bool aside = port.dir == Vyk_Port::DIR_INOUT || !port.box.empty();
    const size_t drive = m_drives.size();
    m_drives.push_back(PortDrive{{}, std::string(port.width, '0')});
    std::vector<size_t> data;
    for (size_t k = 0; k < port.width; ++k) {
        if (port.IsClockBit(k)) m_clocks.push_back(Clock{drive, k, BitLabel(port, k), '0', aside});
        else data.push_back(k);
    }
    if (data.empty()) return;
    if (data.size() == port.width) data.clear();
    m_inputs.push_back(DataInput{drive, data, port.width, EVEN, aside, !port.box.empty(), port.compared, {}, 0});
}

void Vyk_EquivalenceStimulus::DriveDesigns(size_t drive) const {
    const PortDrive& port = m_drives[drive];
    for (size_t d = 0; d < m_designs.size(); ++d) m_designs[d]->SetInputAt(port.portIndexes[d], port.bits);
}

void Vyk_EquivalenceStimulus::ChooseLeanings() {
    // Half the inputs draw even bits; the others lean either way.
    for (DataInput& input : m_inputs) {
        const unsigned pick = Stream(input.aside)() & 3u;
        input.leaning = pick < 2 ? EVEN : pick == 2 ? MOSTLY_ZERO : MOSTLY_ONE;
    }
}

char Vyk_EquivalenceStimulus::DrawBit(Leaning leaning, std::mt19937& rng) {
    const unsigned draw = rng();
    if (leaning == EVEN) return (draw & 1u) ? '1' : '0';
    const bool onItsSide = (draw & 7u) < kLeaningOdds;
    const bool one = leaning == MOSTLY_ONE ? onItsSide : !onItsSide;
    return one ? '1' : '0';
}

void Vyk_EquivalenceStimulus::DrawInputs() {
    // The first stretch draws even bits, as a design's reset state is
    // reached from any input.
    if (m_draws > 0 && m_draws % kDrawsPerLeaning == 0) ChooseLeanings();
    // A port all clocks (a pad's too) stands at its first level from the
    // start.
    if (m_draws == 0)
        for (size_t drive = 0; drive < m_drives.size(); ++drive) DriveDesigns(drive);
    ++m_draws;
    for (DataInput& input : m_inputs) {
        DrawData(input, m_drives[input.drive].bits);
        DriveDesigns(input.drive);
    }
}

// Draws the data bits of the port into bits, leaving its clock bits as
// they stand.
void Vyk_EquivalenceStimulus::DrawData(DataInput& input, std::string& bits) {
    std::string& drawn = m_drawn;
    drawn.assign(input.width, '0');
    if (input.positions.empty())
        for (char& bit : drawn) bit = DrawBit(input.leaning, Stream(input.aside));
    else
        for (size_t k : input.positions) drawn[k] = DrawBit(input.leaning, Stream(input.aside));
    DrawCompared(input, drawn);
    if (input.releases && (Stream(input.aside)() & 7u) < kReleaseOdds) drawn.assign(input.width, 'Z');
    if (input.positions.empty()) bits = drawn;
    else
        for (size_t k : input.positions) bits[k] = drawn[k];
}

void Vyk_EquivalenceStimulus::DrawCompared(DataInput& input, std::string& bits) {
    if (input.compared.empty()) return;
    std::mt19937& rng = Stream(input.aside);
    if ((rng() & 7u) >= kComparedOdds) return;
    // A shuffle made one draw at a time: each constant not yet taken in
    // this pass is as likely next.
    std::vector<size_t>& order = input.comparedOrder;
    if (input.nextCompared >= order.size()) {
        order.resize(input.compared.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        input.nextCompared = 0;
    }
    const size_t left = order.size() - input.nextCompared;
    std::swap(order[input.nextCompared], order[input.nextCompared + rng() % left]);
    const std::string& constant = input.compared[order[input.nextCompared++]];
    for (size_t k = 0; k < constant.size() && k < bits.size(); ++k) {
        const char bit = constant[constant.size() - 1 - k];
        if (bit == '0' || bit == '1') bits[bits.size() - 1 - k] = bit;
    }
}

void Vyk_EquivalenceStimulus::StepClocks() {
    for (Clock& clock : m_clocks) {
        if ((Stream(clock.aside)() & 7u) >= kToggleOdds) continue;
        clock.level = clock.level == '1' ? '0' : '1';
        m_drives[clock.drive].bits[clock.position] = clock.level;
        m_moved[clock.drive] = 1;
    }
    for (size_t drive = 0; drive < m_drives.size(); ++drive) {
        if (!m_moved[drive]) continue;
        m_moved[drive] = 0;
        DriveDesigns(drive);
    }
}

std::string Vyk_EquivalenceStimulus::ClockLevels() const {
    std::string text;
    for (const Clock& clock : m_clocks) text += (text.empty() ? "" : " ") + clock.label + "=" + clock.level;
    return text;
}

namespace {

void SettleAll(const std::vector<Vyk_NetlistEvaluator*>& designs) {
    for (Vyk_NetlistEvaluator* design : designs) design->Settle();
}

}  // namespace

bool Vyk_RunStimulus(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                     const std::vector<Vyk_NetlistEvaluator*>& designs, int cycles, uint32_t seed, int lastStep,
                     const std::function<bool(const Vyk_StimulusStep&)>& check) {
    Vyk_EquivalenceStimulus stimulus(ports, designs, seed);
    Vyk_StimulusStep step;
    // Settles and checks; false when the run is to stop.
    auto settled = [&](int cycle, const std::string& moment, bool& stopped) {
        SettleAll(designs);
        step.cycle = cycle;
        step.moment = moment;
        stopped = check(step);
        ++step.index;
        return !stopped && (lastStep < 0 || step.index <= lastStep);
    };
    bool stopped = false;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        stimulus.DrawInputs();
        if (!stimulus.HasClocks()) {
            if (!settled(cycle, std::string(), stopped)) return stopped;
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            if (half > 0) stimulus.DrawInputs();
            if (!settled(cycle, std::string(half == 0 ? "" : ", second inputs") + ", " + stimulus.ClockLevels(),
                         stopped))
                return stopped;
            stimulus.StepClocks();
            if (!settled(cycle, ", clocks stepped to " + stimulus.ClockLevels(), stopped)) return stopped;
        }
    }
    return false;
}
