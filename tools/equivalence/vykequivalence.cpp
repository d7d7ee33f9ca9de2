#include "equivalence/vykequivalence.h"

#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykboxmatch.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykfewerknownjudge.h"
#include "equivalence/vykstimulus.h"
#include "netlist/vykgraph.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using Result = Vyk_EquivalenceResult;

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

void Record(Result::Difference kind, const Vyk_StimulusStep& step, const Vyk_NetlistEvaluator::PortInfo& port,
            const std::string& original, const std::string& rewritten, Result& result) {
    result.equivalent = false;
    result.difference = kind;
    result.cycle = step.cycle;
    result.output = port.Label();
    result.original = original;
    result.rewritten = rewritten;
    result.message = Vyk_EquivalenceSpot(step, port, original, rewritten);
}

// The original against the rewritten design, both unresolved: stops at a
// different known value, and keeps every step where the rewritten design
// knows fewer bits for the resolutions to judge (or stops at the first one
// when no resolution is to judge them).
bool CompareUnresolved(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten,
                       const Vyk_StimulusStep& step, bool strict, std::vector<Vyk_FewerKnownPoint>& points,
                       Result& result) {
    const auto& ports = original.GetPorts();
    for (size_t p = 0; p < ports.size(); ++p) {
        const auto& port = ports[p];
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
            Record(Result::KNOWN_VALUE, step, port, a, b, result);
            return true;
        }
        if (fewer == 0) continue;
        result.fewerKnownBits += fewer;
        if (result.firstFewerKnown.empty()) result.firstFewerKnown = Vyk_EquivalenceSpot(step, port, a, b);
        if (strict) {
            Record(Result::FEWER_KNOWN_BITS, step, port, a, b, result);
            return true;
        }
        Vyk_FewerKnownPoint point;
        point.step = step;
        point.port = p;
        point.original = a;
        point.rewritten = b;
        points.push_back(std::move(point));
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

// The share of values a sample of that many runs misses one time in twenty:
// 1 in the number returned.
long MissedOneInTwenty(int runs) {
    if (runs <= 0) return 1;
    const double share = 1.0 - std::pow(0.05, 1.0 / runs);
    return static_cast<long>(std::ceil(1.0 / share));
}

std::string Outputs(const std::vector<std::string>& names) {
    std::string text = names.front();
    for (size_t i = 1; i < names.size() && i < 3; ++i) text += ", " + names[i];
    if (names.size() > 3) text += " and " + std::to_string(names.size() - 3) + " more";
    return text;
}

}  // namespace

std::string Vyk_EquivalenceSpot(const Vyk_StimulusStep& step, const Vyk_NetlistEvaluator::PortInfo& port,
                                const std::string& original, const std::string& rewritten) {
    std::ostringstream text;
    text << "cycle " << step.cycle << step.moment << ", " << (port.box.empty() ? "output " : "input ") << port.Label()
         << ": original " << original << ", rewritten " << rewritten;
    return text.str();
}

std::string Vyk_EquivalenceResult::FewerKnownSummary() const {
    if (fewerKnownBits == 0) return std::string();
    std::string text = "the rewritten design knows fewer bits: " + std::to_string(fewerKnownBits) +
                       " output bits the original knew, first at " + firstFewerKnown;
    if (difference == RESOLVED_VALUE || difference == SHORT_CIRCUIT || difference == READ_PAST_END)
        return text + "; resolved " + resolvedBy + " gives another value";
    if (resolutionsRun <= 0) return text;
    text += "; " + std::to_string(resolutionsRun) + " resolved runs give the original's values there";
    if (!enumeratedOutputs.empty())
        text += "; so does every value of the unknowns behind " + Outputs(enumeratedOutputs) + " (" +
                std::to_string(enumerationRuns) + " runs)";
    if (!sampledOutputs.empty()) {
        text += "; behind " + Outputs(sampledOutputs) + ", ";
        if (sampledBits > 0) text += std::to_string(sampledBits) + " unknown bits are too many to try";
        if (sampledBits > 0 && sampledDrawsAsItRuns) text += " and ";
        if (sampledDrawsAsItRuns) text += "values drawn as the design runs are only sampled";
        text += ": a rewrite wrong for 1 value in " + std::to_string(MissedOneInTwenty(resolutionsRun)) +
                " of them passes " + std::to_string(resolutionsRun) + " runs 1 time in 20";
    }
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
    std::vector<Vyk_FewerKnownPoint> points;
    std::vector<char> known(a.GetPorts().size(), 0);
    const bool stopped =
        Vyk_RunStimulus(a.GetPorts(), {&a, &b}, options.cycles, options.seed, -1, [&](const Vyk_StimulusStep& step) {
            MarkKnownOutputs(a, known);
            return CompareUnresolved(a, b, step, strict, points, result);
        });
    if (!stopped) result.neverCompared = NeverKnown(a, known);
    if (stopped || points.empty()) return result;
    Vyk_FewerKnownJudge(original, a, rewritten, delimiters, options).Judge(points, result);
    return result;
}

Vyk_EquivalenceResult Vyk_EquivalenceCheck::CheckRewrite(const Vyk_GraphFactory& make, const Vyk_GraphRewrite& rewrite,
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
