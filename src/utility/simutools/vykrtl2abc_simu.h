// Finds out, one input bit at a time, which output bits that input alone
// forces to 0 or 1 when held at 0 and when held at 1. A derived class picks
// inputs to fix between passes through NextConstants.
#ifndef VYK_UTILITY_SIMUTOOLS_VYKRTL2ABC_SIMU_H
#define VYK_UTILITY_SIMUTOOLS_VYKRTL2ABC_SIMU_H

#include "utility/simutools/vykrtl2abc.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Rtl_Util {

// Input bit -> 0 or 1.
using FixedInputs = std::map<BitRef, int>;
// Output bit -> 0 (constant zero), 1 (constant one) or -1 (neither).
using OutputValues = std::map<BitRef, int>;

struct Experiment {
    BitRef input;
    int value;
    OutputValues outputs;
    // By input signal, then input index, then value.
    bool operator<(const Experiment& other) const {
        if (!(input == other.input)) return input < other.input;
        return value < other.value;
    }
};

using SimulationResult = std::set<Experiment>;

class Rtl2Abc_Simu : public Rtl2Abc {
public:
    explicit Rtl2Abc_Simu(AbcI::IVykWrap* engine);
    ~Rtl2Abc_Simu() override;

    // Records every bit that becomes an engine input.
    bool IsInputBoundary(const BitRef& bit) override;
    virtual const std::set<BitRef>& GetNetworkData() const { return m_inputs; }
    // The inputs to fix for a further pass, or none to stop (here: none).
    virtual std::unique_ptr<FixedInputs> NextConstants(const SimulationResult& result);

    // Converts every signal in order; false at the first that fails.
    bool SetOutputs(const std::vector<Vyk_Edge_Ptr>& signals);
    std::unique_ptr<SimulationResult> Simulate(const FixedInputs* fixed);

    static bool AllOutputsKnown(const OutputValues& values);
    static void PrintOutputs(const OutputValues& values);
    static void PrintResult(const SimulationResult& result);

    // The most passes one Simulate makes; a derived class that keeps asking
    // for passes past it is stopped.
    static constexpr int kMaxPasses = 1000;

private:
    std::unique_ptr<SimulationResult> RunPass(const FixedInputs* fixed);
    void Substitute(const FixedInputs& fixed);
    void Evaluate(const BitRef& bit, int value, SimulationResult& result);

    std::set<BitRef> m_inputs;
    std::vector<Vyk_Edge_Ptr> m_outputs;
};

}  // namespace Rtl_Util

#endif
