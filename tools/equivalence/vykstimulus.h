#ifndef VYK_TOOLS_EQUIVALENCE_STIMULUS_H
#define VYK_TOOLS_EQUIVALENCE_STIMULUS_H

#include "equivalence/vykevaluator.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The inputs the equivalence check drives its designs with, one step at a
// time, the same for all: a seed and a list of ports always give the same
// sequence.
//
// Data inputs and clocks never change in the same step: a clock edge with
// data changing under it is a race that two correct designs may resolve
// differently. Inputs change again between the rising and the falling edge,
// so that a register sampling on the wrong edge sees other data.
//
// Each data input holds a leaning for a stretch of cycles: even bits, or
// mostly '0', or mostly '1'. An active-high and an active-low control then
// both spend long stretches inactive and active, so a counter behind a
// reset gets to count and a flipped control polarity shows.
//
// An input the designs compare with constants (PortInfo::compared, already
// as wide as the input) takes one of them at a quarter of the draws, each
// in turn in a shuffled order, so N constants are all met within about 4N
// draws: a
// comparison with one value among 2^32 is then met as often as any other
// condition, where random bits alone would miss it.
//
// A black box's output pin is released ('Z' on every bit) at some draws:
// what the box drives may come from a tristate inside it.
//
// At a clock step each clock bit toggles with a high probability, on its
// own: two clocks are not always in step, and a clock that holds for a step
// lets the data change twice between its edges. Clocks are bits, not ports
// (PortInfo::clockBits): two clocks packed in one vector step apart, and
// the other bits of a port that carries a clock are data, drawn with the
// data.
class Vyk_EquivalenceStimulus {
public:
    // Drives the designs (each finds the ports by their keys) through the
    // ports.
    Vyk_EquivalenceStimulus(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                            const std::vector<Vyk_NetlistEvaluator*>& designs, uint32_t seed);

    bool HasClocks() const { return !m_clocks.empty(); }
    // Draws new bits for every data input (the pads and the outputs of black
    // boxes among them) and drives every design with them.
    void DrawInputs();
    // Toggles the clocks (each with its probability) and drives every design.
    void StepClocks();
    // "clk=1 clk2=0 clks(1)=0": where the clocks stand, for a difference's
    // message; a clock bit of a vector by its index.
    std::string ClockLevels() const;

private:
    enum Leaning { EVEN, MOSTLY_ZERO, MOSTLY_ONE };
    // What the bench drives on one port, every bit, data and clocks, and
    // the port's index in each design (in the order of the designs), found
    // once: the bench drives every input at every draw.
    struct PortDrive {
        std::vector<size_t> portIndexes;
        std::string bits;
    };
    // The data bits of a port (positions, leftmost first; empty for every
    // bit). Pads and the outputs of black boxes draw from a stream of their
    // own (aside): what the ports of a design get does not depend on them.
    // A black box's output may let go of its pin (a tristate inside the
    // box): releases.
    struct DataInput {
        size_t drive;
        std::vector<size_t> positions;
        size_t width;
        Leaning leaning;
        bool aside;
        bool releases;
        std::vector<std::string> compared;
        // The constants' indexes in the order of this pass, shuffled as
        // they are drawn: every constant is met within one pass, however
        // many there are.
        std::vector<size_t> comparedOrder;
        size_t nextCompared;
    };
    // One clock bit of a port.
    struct Clock {
        size_t drive;
        size_t position;
        std::string label;
        char level;
        bool aside;
    };

    void AddPort(const Vyk_NetlistEvaluator::PortInfo& port);
    void DrawData(DataInput& input, std::string& bits);
    void DriveDesigns(size_t drive) const;

    void ChooseLeanings();
    char DrawBit(Leaning leaning, std::mt19937& rng);
    void DrawCompared(DataInput& input, std::string& bits);
    std::mt19937& Stream(bool aside) { return aside ? m_asideRng : m_rng; }

    std::mt19937 m_rng;
    std::mt19937 m_asideRng;
    std::vector<Vyk_NetlistEvaluator*> m_designs;
    std::vector<PortDrive> m_drives;
    // The bits DrawData draws, and which ports a clock step moved: their
    // room kept from draw to draw.
    std::string m_drawn;
    std::vector<char> m_moved;
    std::vector<DataInput> m_inputs;
    std::vector<Clock> m_clocks;
    int m_draws = 0;
};

// One step of a run, as a difference names it: its number from 0, its
// cycle, and where within the cycle (", second inputs, clk=1", ", clocks
// stepped to clk=0", empty for a design without clocks).
struct Vyk_StimulusStep {
    int index = 0;
    int cycle = 0;
    std::string moment;
};

// Drives the designs together with the inputs of the seed for the cycles:
// new inputs, a clock step, new inputs again, another clock step, the check
// after each settle; without clocks, new inputs once per cycle. Stops after
// the step lastStep (all steps when negative), or when the check says so
// (true then).
bool Vyk_RunStimulus(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports,
                     const std::vector<Vyk_NetlistEvaluator*>& designs, int cycles, uint32_t seed, int lastStep,
                     const std::function<bool(const Vyk_StimulusStep&)>& check);

#endif
