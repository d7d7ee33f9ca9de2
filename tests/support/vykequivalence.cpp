#include "support/vykequivalence.h"

#include "netlist/vykgraph.h"
#include "netlist/vykport.h"
#include "support/vykevaluator.h"

#include <random>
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

std::string RandomBits(std::mt19937& rng, size_t width) {
    std::string bits(width, '0');
    for (char& bit : bits) bit = (rng() & 1u) ? '1' : '0';
    return bits;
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

// The first output that differs at this cycle; false when none does.
bool FindDifference(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten, int cycle,
                    Vyk_EquivalenceResult& result) {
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
        text << "cycle " << cycle << ", output " << port.name << ": original " << a << ", rewritten " << b;
        result.message = text.str();
        return true;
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
    CollectNotes(a, "original", result.notes);
    CollectNotes(b, "rewritten", result.notes);
    result.message = PortMismatch(a, b);
    if (!result.message.empty()) {
        result.equivalent = false;
        result.comparable = false;
        return result;
    }
    ShareClocks(a, b);
    std::mt19937 rng(options.seed);
    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        for (const auto& port : a.GetPorts()) {
            if (port.dir != Vyk_Port::DIR_IN || port.clock) continue;
            const std::string bits = RandomBits(rng, port.width);
            a.SetInput(port.name, bits);
            b.SetInput(port.name, bits);
        }
        a.Settle();
        b.Settle();
        if (FindDifference(a, b, cycle, result)) return result;
        a.Tick();
        b.Tick();
    }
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
