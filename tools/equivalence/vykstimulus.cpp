#include "equivalence/vykstimulus.h"

#include "netlist/vykport.h"

namespace {

// Draws of data inputs a leaning lasts: long enough for a counter to move
// several steps while its reset stays inactive.
const int kDrawsPerLeaning = 16;
// Out of 8: how often a leaning bit takes its side, and how often a clock
// toggles at a clock step.
const unsigned kLeaningOdds = 7;
const unsigned kToggleOdds = 6;

}  // namespace

Vyk_EquivalenceStimulus::Vyk_EquivalenceStimulus(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                                                 uint32_t seed)
    : m_rng(seed), m_asideRng(seed ^ 0x6a09e667u) {
    // An inout takes data as an input does; the design decides where it
    // reads them (see Vyk_NetlistEvaluator::SetInput).
    for (const auto& port : ports) {
        if (port.dir == Vyk_Port::DIR_OUT) continue;
        const bool aside = port.dir == Vyk_Port::DIR_INOUT || !port.box.empty();
        if (port.clock) m_clocks.push_back(Clock{port.Key(), port.Label(), port.width, '0', aside});
        else m_inputs.push_back(DataInput{port.Key(), port.width, EVEN, aside});
    }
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

void Vyk_EquivalenceStimulus::DrawInputs(const std::vector<Vyk_NetlistEvaluator*>& designs) {
    // The first stretch draws even bits, as a design's reset state is
    // reached from any input.
    if (m_draws > 0 && m_draws % kDrawsPerLeaning == 0) ChooseLeanings();
    ++m_draws;
    for (const DataInput& input : m_inputs) {
        std::string bits(input.width, '0');
        for (char& bit : bits) bit = DrawBit(input.leaning, Stream(input.aside));
        for (Vyk_NetlistEvaluator* design : designs) design->SetInput(input.key, bits);
    }
}

void Vyk_EquivalenceStimulus::StepClocks(const std::vector<Vyk_NetlistEvaluator*>& designs) {
    for (Clock& clock : m_clocks) {
        if ((Stream(clock.aside)() & 7u) >= kToggleOdds) continue;
        clock.level = clock.level == '1' ? '0' : '1';
        const std::string bits(clock.width, clock.level);
        for (Vyk_NetlistEvaluator* design : designs) design->SetInput(clock.key, bits);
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
    Vyk_EquivalenceStimulus stimulus(ports, seed);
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
        stimulus.DrawInputs(designs);
        if (!stimulus.HasClocks()) {
            if (!settled(cycle, std::string(), stopped)) return stopped;
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            if (half > 0) stimulus.DrawInputs(designs);
            if (!settled(cycle, std::string(half == 0 ? "" : ", second inputs") + ", " + stimulus.ClockLevels(),
                         stopped))
                return stopped;
            stimulus.StepClocks(designs);
            if (!settled(cycle, ", clocks stepped to " + stimulus.ClockLevels(), stopped)) return stopped;
        }
    }
    return false;
}
