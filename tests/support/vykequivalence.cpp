#include "support/vykequivalence.h"

#include "netlist/vykgraph.h"
#include "netlist/vykport.h"
#include "support/vykbitportmatch.h"
#include "support/vykboxmatch.h"
#include "support/vykevaluator.h"
#include "support/vykstimulus.h"

#include <algorithm>
#include <sstream>

namespace {

using Designs = std::vector<Vyk_NetlistEvaluator*>;
using Result = Vyk_EquivalenceResult;
// Looks at the designs after a settle; true stops the run.
using StepCheck = std::function<bool(int cycle, const std::string& moment)>;

bool IsUnknown(char bit) { return bit != '0' && bit != '1' && bit != 'Z'; }

// The ports must match: every input and output of the original, of the
// same width, in the rewritten design; and so must the black boxes, pin by
// pin. Empty when they do.
std::string PortMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten) {
    const std::string boxes = Vyk_BoxMismatch(original, rewritten);
    if (!boxes.empty()) return boxes;
    for (const auto& port : original.GetPorts()) {
        if (!port.box.empty()) continue;
        const auto* other = rewritten.FindPort(port.Key());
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
        if (port.clock) b.MarkClock(port.Key());
    for (const auto& port : b.GetPorts())
        if (port.clock) a.MarkClock(port.Key());
}

// What is compared: "output o" for a port, "input a of black box u1" for
// what flows into a box.
std::string Spot(int cycle, const std::string& moment, const Vyk_NetlistEvaluator::PortInfo& port,
                 const std::string& original, const std::string& rewritten) {
    std::ostringstream text;
    text << "cycle " << cycle << moment << ", " << (port.box.empty() ? "output " : "input ") << port.Label()
         << ": original " << original << ", rewritten " << rewritten;
    return text.str();
}

void Record(Result::Difference kind, int cycle, const std::string& moment, const Vyk_NetlistEvaluator::PortInfo& port,
            const std::string& original, const std::string& rewritten, Result& result) {
    result.equivalent = false;
    result.difference = kind;
    result.cycle = cycle;
    result.output = port.Label();
    result.original = original;
    result.rewritten = rewritten;
    result.message = Spot(cycle, moment, port, original, rewritten);
}

// The original against the rewritten design, both unresolved: stops at a
// different known value, counts the bits the rewritten design knows less
// and the last cycle where it did (and stops at the first one when no
// resolution is to judge them).
bool CompareUnresolved(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten, int cycle,
                       const std::string& moment, bool strict, int& lastFewerCycle, Result& result) {
    for (const auto& port : original.GetPorts()) {
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const std::string a = original.GetPortValue(port.Key());
        const std::string b = rewritten.GetPortValue(port.Key());
        bool differs = a.size() != b.size();
        long fewer = 0;
        for (size_t i = 0; i < a.size() && !differs; ++i) {
            if (IsUnknown(a[i])) continue;
            ++result.comparedBits;
            if (IsUnknown(b[i])) ++fewer;
            else differs = a[i] != b[i];
        }
        if (differs) {
            Record(Result::KNOWN_VALUE, cycle, moment, port, a, b, result);
            return true;
        }
        if (fewer == 0) continue;
        result.fewerKnownBits += fewer;
        lastFewerCycle = cycle;
        if (result.firstFewerKnown.empty()) result.firstFewerKnown = Spot(cycle, moment, port, a, b);
        if (strict) {
            Record(Result::FEWER_KNOWN_BITS, cycle, moment, port, a, b, result);
            return true;
        }
    }
    return false;
}

// Every resolved run of the rewritten design against the original where
// the original knows a bit and the unresolved rewritten design does not.
// Elsewhere the unresolved run has settled the bit for every value of the
// unknowns already (and a resolved run may show 0 or 1 where a signal
// nobody drives passes 'Z' on).
bool CompareResolved(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten,
                     const std::vector<std::unique_ptr<Vyk_NetlistEvaluator>>& resolved, int cycle,
                     const std::string& moment, Result& result) {
    for (const auto& port : original.GetPorts()) {
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const std::string a = original.GetPortValue(port.Key());
        const std::string b = rewritten.GetPortValue(port.Key());
        std::vector<size_t> judged;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (!IsUnknown(a[i]) && IsUnknown(b[i])) judged.push_back(i);
        if (judged.empty()) continue;
        for (size_t k = 0; k < resolved.size(); ++k) {
            const std::string r = resolved[k]->GetPortValue(port.Key());
            bool agrees = r.size() == a.size();
            for (size_t j = 0; j < judged.size() && agrees; ++j) agrees = r[judged[j]] == a[judged[j]];
            if (agrees) continue;
            Record(Result::RESOLVED_VALUE, cycle, moment, port, a, b, result);
            result.resolved = r;
            result.resolution = static_cast<int>(k) + 1;
            result.message += ", resolved (run " + std::to_string(k + 1) + " of " + std::to_string(resolved.size()) +
                              ") " + r;
            return true;
        }
    }
    return false;
}

// Marks the outputs (pads and black box inputs among them) where the
// original shows a known bit now: those the check compares.
void MarkKnownOutputs(const Vyk_NetlistEvaluator& original, std::vector<char>& known) {
    const auto& ports = original.GetPorts();
    for (size_t p = 0; p < ports.size(); ++p) {
        if (known[p] || ports[p].dir == Vyk_Port::DIR_IN) continue;
        const std::string value = original.GetPortValue(ports[p].Key());
        known[p] = std::any_of(value.begin(), value.end(), [](char bit) { return !IsUnknown(bit); });
    }
}

std::vector<std::string> NeverKnown(const Vyk_NetlistEvaluator& original, const std::vector<char>& known) {
    std::vector<std::string> labels;
    const auto& ports = original.GetPorts();
    for (size_t p = 0; p < ports.size(); ++p)
        if (!known[p] && ports[p].dir != Vyk_Port::DIR_IN) labels.push_back(ports[p].Label());
    return labels;
}

void SettleAll(const Designs& designs) {
    for (Vyk_NetlistEvaluator* design : designs) design->Settle();
}

// Drives the designs together with the inputs of the seed: new inputs, a
// clock step, new inputs again, another clock step, the check after each;
// without clocks, new inputs once per cycle. True when the check stopped
// the run.
bool RunTogether(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, const Designs& designs,
                 const Vyk_EquivalenceOptions& options, const StepCheck& check) {
    Vyk_EquivalenceStimulus stimulus(ports, options.seed);
    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        stimulus.DrawInputs(designs);
        if (!stimulus.HasClocks()) {
            SettleAll(designs);
            if (check(cycle, std::string())) return true;
            continue;
        }
        for (int half = 0; half < 2; ++half) {
            if (half > 0) stimulus.DrawInputs(designs);
            SettleAll(designs);
            if (check(cycle, std::string(half == 0 ? "" : ", second inputs") + ", " + stimulus.ClockLevels()))
                return true;
            stimulus.StepClocks(designs);
            SettleAll(designs);
            if (check(cycle, ", clocks stepped to " + stimulus.ClockLevels())) return true;
        }
    }
    return false;
}

// The seed of a resolved run: its own values, the same at every check.
uint32_t ResolutionSeed(uint32_t seed, int run) {
    uint64_t mixed = (uint64_t(seed) << 32 | static_cast<uint32_t>(run)) + 0x9e3779b97f4a7c15ULL;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<uint32_t>(mixed ^ (mixed >> 31));
}

// The rewritten design, unresolved and resolved once per run, with the
// original: run again from the start with the same inputs, up to the last
// cycle where the rewritten design knew fewer bits (only those bits are
// judged).
void JudgeFewerKnownBits(const Vyk_Graph& original, const Vyk_Graph& rewritten, const std::string& delimiters,
                         const Vyk_EquivalenceOptions& options, Result& result) {
    Vyk_NetlistEvaluator a(original);
    Vyk_NetlistEvaluator b(rewritten);
    Vyk_MatchBitPorts(original, b, delimiters);
    Vyk_MatchBoxes(a, b, delimiters);
    ShareClocks(a, b);
    std::vector<std::unique_ptr<Vyk_NetlistEvaluator>> resolved;
    Designs designs{&a, &b};
    for (int run = 0; run < options.resolutions; ++run) {
        const Vyk_NetlistEvaluator::Resolution resolution{ResolutionSeed(options.seed, run)};
        resolved.push_back(std::make_unique<Vyk_NetlistEvaluator>(rewritten, resolution));
        Vyk_MatchBitPorts(original, *resolved.back(), delimiters);
        Vyk_MatchBoxes(a, *resolved.back(), delimiters);
        ShareClocks(a, *resolved.back());
        designs.push_back(resolved.back().get());
    }
    result.resolutionsRun = options.resolutions;
    RunTogether(a.GetPorts(), designs, options, [&](int cycle, const std::string& moment) {
        return CompareResolved(a, b, resolved, cycle, moment, result);
    });
}

}  // namespace

std::string Vyk_EquivalenceResult::FewerKnownSummary() const {
    if (fewerKnownBits == 0) return std::string();
    std::string text = "the rewritten design knows fewer bits: " + std::to_string(fewerKnownBits) +
                       " output bits the original knew, first at " + firstFewerKnown;
    if (difference == RESOLVED_VALUE)
        text += "; resolved run " + std::to_string(resolution) + " of " + std::to_string(resolutionsRun) +
                " gives another value";
    else if (resolutionsRun > 0)
        text += "; " + std::to_string(resolutionsRun) + " resolved runs give the original's values there";
    return text;
}

std::string Vyk_EquivalenceResult::NeverComparedSummary() const {
    if (neverCompared.empty()) return std::string();
    std::string text = "never compared, the original never knowing a bit of ";
    text += neverCompared.size() == 1 ? "it: " : "them: ";
    for (size_t i = 0; i < neverCompared.size(); ++i) text += (i ? ", " : "") + neverCompared[i];
    return text;
}

std::string Vyk_EquivalenceResult::ToString() const {
    std::string text = equivalent ? "equivalent" : message;
    const std::string fewer = FewerKnownSummary();
    if (!fewer.empty() && difference != FEWER_KNOWN_BITS) text += "\n  " + fewer;
    const std::string never = NeverComparedSummary();
    if (!never.empty()) text += "\n  " + never;
    for (const std::string& note : notes) text += "\n  note: " + note;
    return text;
}

Vyk_EquivalenceResult Vyk_EquivalenceCheck::Compare(const Vyk_Graph& original, const Vyk_Graph& rewritten,
                                                    const Vyk_EquivalenceOptions& options) {
    Vyk_EquivalenceResult result;
    Vyk_NetlistEvaluator a(original);
    Vyk_NetlistEvaluator b(rewritten);
    // A bit-level rewrite answers through its bit ports.
    const std::string delimiters = Vyk_BitPortDelimiters(original, rewritten, options.busDelimiters);
    Vyk_MatchBitPorts(original, b, delimiters);
    Vyk_MatchBoxes(a, b, delimiters);
    CollectNotes(a, "original", result.notes);
    CollectNotes(b, "rewritten", result.notes);
    result.message = PortMismatch(a, b);
    if (!result.message.empty()) {
        result.equivalent = false;
        result.comparable = false;
        return result;
    }
    ShareClocks(a, b);
    const bool strict = options.resolutions <= 0;
    int lastFewerCycle = -1;
    std::vector<char> known(a.GetPorts().size(), 0);
    const bool stopped = RunTogether(a.GetPorts(), {&a, &b}, options, [&](int cycle, const std::string& moment) {
        MarkKnownOutputs(a, known);
        return CompareUnresolved(a, b, cycle, moment, strict, lastFewerCycle, result);
    });
    if (!stopped) result.neverCompared = NeverKnown(a, known);
    if (stopped || lastFewerCycle < 0) return result;
    Vyk_EquivalenceOptions judged = options;
    judged.cycles = lastFewerCycle + 1;
    JudgeFewerKnownBits(original, rewritten, delimiters, judged, result);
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
