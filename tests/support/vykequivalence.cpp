#include "support/vykequivalence.h"

#include "netlist/vykgraph.h"
#include "netlist/vykport.h"
#include "support/vykbitportmatch.h"
#include "support/vykevaluator.h"
#include "support/vykstimulus.h"

#include <sstream>

namespace {

bool IsUnknown(char bit) { return bit != '0' && bit != '1' && bit != 'Z'; }

// Whether the rewritten value is allowed where the original shows its
// value: equal, except where the original does not know the bit.
bool Refines(const std::string& original, const std::string& rewritten) {
    if (original.size() != rewritten.size()) return false;
    for (size_t i = 0; i < original.size(); ++i)
        if (!IsUnknown(original[i]) && original[i] != rewritten[i]) return false;
    return true;
}

// The ports must match: every input and output of the original, of the
// same width, in the rewritten design. Empty when they do.
std::string PortMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten) {
    for (const auto& port : original.GetPorts()) {
        const auto* other = rewritten.FindPort(port.name);
        if (!other) return "port " + port.name + " is missing from the rewritten design";
        if (other->width != port.width || other->dir != port.dir)
            return "port " + port.name + " changed its width or direction in the rewritten design";
    }
    return std::string();
}

void CollectNotes(const Vyk_NetlistEvaluator& evaluator, const char* which, std::vector<std::string>& notes) {
    for (const std::string& note : evaluator.GetNotes()) notes.push_back(std::string(which) + ": " + note);
}

void ShareClocks(Vyk_NetlistEvaluator& a, Vyk_NetlistEvaluator& b) {
    for (const auto& port : a.GetPorts())
        if (port.clock) b.MarkClock(port.name);
    for (const auto& port : b.GetPorts())
        if (port.clock) a.MarkClock(port.name);
}

// The first output that differs at this step of the cycle; false when none
// does. The moment names the step for the message.
bool FindDifference(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten, int cycle,
                    const std::string& moment, Vyk_EquivalenceResult& result) {
    for (const auto& port : original.GetPorts()) {
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const std::string a = original.GetPortValue(port.name);
        const std::string b = rewritten.GetPortValue(port.name);
        for (char bit : a) result.comparedBits += IsUnknown(bit) ? 0 : 1;
        if (Refines(a, b)) continue;
        result.equivalent = false;
        result.cycle = cycle;
        result.output = port.name;
        result.original = a;
        result.rewritten = b;
        std::ostringstream text;
        text << "cycle " << cycle << moment << ", output " << port.name << ": original " << a << ", rewritten " << b;
        result.message = text.str();
        return true;
    }
    return false;
}

// Settles both designs after a change of their inputs and compares them.
bool SettleAndCompare(Vyk_NetlistEvaluator& a, Vyk_NetlistEvaluator& b, int cycle, const std::string& moment,
                      Vyk_EquivalenceResult& result) {
    a.Settle();
    b.Settle();
    return FindDifference(a, b, cycle, moment, result);
}

// One cycle: new inputs, a clock step, new inputs again, another clock
// step, the outputs compared after each; without clocks, new inputs once.
// True at the first difference.
bool RunCycle(Vyk_EquivalenceStimulus& stimulus, Vyk_NetlistEvaluator& a, Vyk_NetlistEvaluator& b, int cycle,
              Vyk_EquivalenceResult& result) {
    stimulus.DrawInputs(a, b);
    if (!stimulus.HasClocks()) return SettleAndCompare(a, b, cycle, std::string(), result);
    for (int half = 0; half < 2; ++half) {
        if (half > 0) stimulus.DrawInputs(a, b);
        const std::string moment = std::string(half == 0 ? "" : ", second inputs") + ", " + stimulus.ClockLevels();
        if (SettleAndCompare(a, b, cycle, moment, result)) return true;
        stimulus.StepClocks(a, b);
        if (SettleAndCompare(a, b, cycle, ", clocks stepped to " + stimulus.ClockLevels(), result)) return true;
    }
    return false;
}

}  // namespace

std::string Vyk_EquivalenceResult::ToString() const {
    std::string text = equivalent ? "equivalent" : message;
    for (const std::string& note : notes) text += "\n  note: " + note;
    return text;
}

Vyk_EquivalenceResult Vyk_EquivalenceCheck::Compare(const Vyk_Graph& original, const Vyk_Graph& rewritten,
                                                    const Vyk_EquivalenceOptions& options) {
    Vyk_EquivalenceResult result;
    Vyk_NetlistEvaluator a(original);
    Vyk_NetlistEvaluator b(rewritten);
    // A bit-level rewrite answers through its bit ports.
    Vyk_MatchBitPorts(original, b);
    CollectNotes(a, "original", result.notes);
    CollectNotes(b, "rewritten", result.notes);
    result.message = PortMismatch(a, b);
    if (!result.message.empty()) {
        result.equivalent = false;
        result.comparable = false;
        return result;
    }
    ShareClocks(a, b);
    Vyk_EquivalenceStimulus stimulus(a.GetPorts(), options.seed);
    for (int cycle = 0; cycle < options.cycles; ++cycle)
        if (RunCycle(stimulus, a, b, cycle, result)) return result;
    return result;
}

Vyk_EquivalenceResult Vyk_EquivalenceCheck::CheckRewrite(const Vyk_GraphFactory& make,
                                                         const Vyk_GraphRewrite& rewrite,
                                                         const Vyk_EquivalenceOptions& options) {
    std::unique_ptr<Vyk_Graph> original = make();
    std::unique_ptr<Vyk_Graph> copy = make();
    if (!original || !copy) {
        Vyk_EquivalenceResult result;
        result.equivalent = false;
        result.comparable = false;
        result.message = "the design could not be made";
        return result;
    }
    rewrite(*copy);
    return Compare(*original, *copy, options);
}
