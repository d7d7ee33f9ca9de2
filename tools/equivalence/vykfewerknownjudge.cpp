#include "equivalence/vykfewerknownjudge.h"

#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykboxmatch.h"
#include "equivalence/vykevalcells.h"
#include "netlist/vykgraph.h"
#include "netlist/vykport.h"

#include <algorithm>

namespace {

using Result = Vyk_EquivalenceResult;
using Resolution = Vyk_NetlistEvaluator::Resolution;

bool IsKnown(char bit) { return bit == '0' || bit == '1' || bit == 'Z'; }

// The bits judged at a point: known to the original, not to the unresolved
// rewritten design.
std::vector<size_t> JudgedBits(const Vyk_FewerKnownPoint& point) {
    std::vector<size_t> bits;
    for (size_t i = 0; i < point.original.size() && i < point.rewritten.size(); ++i)
        if (IsKnown(point.original[i]) && !IsKnown(point.rewritten[i])) bits.push_back(i);
    return bits;
}

// How a resolved value stands at a point's judged bits.
enum class Verdict { AGREES, UNKNOWN, DIFFERS };

Verdict VerdictAt(const Vyk_FewerKnownPoint& point, const std::string& resolved) {
    if (resolved.size() != point.original.size()) return Verdict::DIFFERS;
    Verdict verdict = Verdict::AGREES;
    for (size_t i : JudgedBits(point)) {
        if (!IsKnown(resolved[i])) verdict = Verdict::UNKNOWN;
        else if (resolved[i] != point.original[i]) return Verdict::DIFFERS;
    }
    return verdict;
}

const char* WhatMadeItText(Result::Difference kind) {
    switch (kind) {
    case Result::SHORT_CIRCUIT: return ": two drivers of a net disagree";
    case Result::READ_PAST_END: return ": a read past a memory's end";
    case Result::OPEN_BOX_INPUT:
        return ": the rewritten design leaves the pin open or on a net nobody drives, any value";
    default: return ": an unknown the design makes as it runs";
    }
}

}  // namespace

// A search through partial resolutions of one output's unknowns: each
// pending one gives every variable a value or leaves it unknown (-1).
struct Vyk_FewerKnownJudge::Search {
    enum Outcome { SETTLED, SPLIT, DIFFERS, OUT_OF_STEPS };

    Vyk_NetlistEvaluator::Reach reach;
    size_t bits = 0;
    std::vector<std::vector<int>> pending;
    long stepsLeft = 0;
    long runs = 0;
    // A run read a value drawn as the design runs, or a loop settled on a
    // value drawn for it, where the output may read it: the search tried
    // one draw of those only.
    bool drew = false;
};

Vyk_FewerKnownJudge::Vyk_FewerKnownJudge(const Vyk_Graph& original, const Vyk_NetlistEvaluator& originalRun,
                                         const Vyk_Graph& rewritten, const std::string& delimiters,
                                         const Vyk_EquivalenceOptions& options)
    : m_original(original),
      m_originalRun(originalRun),
      m_rewritten(rewritten),
      m_ports(originalRun.GetPorts()),
      m_delimiters(delimiters),
      m_options(options) {}

std::unique_ptr<Vyk_NetlistEvaluator> Vyk_FewerKnownJudge::Resolved(const Resolution& resolution) const {
    auto evaluator = std::make_unique<Vyk_NetlistEvaluator>(m_rewritten, resolution);
    Vyk_MatchBitPorts(m_original, *evaluator, m_delimiters);
    Vyk_MatchBoxes(m_originalRun, *evaluator, m_delimiters);
    for (const auto& port : m_ports)
        if (port.clock) evaluator->MarkClock(port.Key(), port.clockBits);
    return evaluator;
}

// The seed of a resolved run: its own values, the same at every check.
uint32_t Vyk_FewerKnownJudge::RunSeed(int run) const {
    uint64_t mixed = (uint64_t(m_options.seed) << 32 | static_cast<uint32_t>(run)) + 0x9e3779b97f4a7c15ULL;
    mixed ^= uint64_t(m_options.resolutionSeed) * 0xd1b54a32d192ed03ULL;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<uint32_t>(mixed ^ (mixed >> 31));
}

void Vyk_FewerKnownJudge::Judge(const std::vector<Vyk_FewerKnownPoint>& points, Result& result) const {
    result.resolutionsRun = m_options.resolutions;
    if (points.empty()) return;
    std::vector<Vyk_NetlistEvaluator::Reach> reaches(m_ports.size());
    if (!Sample(points, result, reaches)) return;
    std::vector<std::vector<const Vyk_FewerKnownPoint*>> byPort(m_ports.size());
    for (const Vyk_FewerKnownPoint& point : points) byPort[point.port].push_back(&point);
    for (size_t p = 0; p < m_ports.size(); ++p) {
        if (byPort[p].empty()) continue;
        const Vyk_NetlistEvaluator::Reach& reach = reaches[p];
        const bool few = reach.bits <= static_cast<size_t>(std::max(0, m_options.maxEnumeratedBits));
        bool drew = false;
        const bool triedAll = few && TryEveryValue(byPort[p], reach, result, drew);
        if (!result.equivalent) return;
        if (triedAll && !reach.drawsAsItRuns && !drew) {
            result.enumeratedOutputs.push_back(m_ports[p].Label());
            continue;
        }
        result.sampledOutputs.push_back(m_ports[p].Label());
        if (!few) result.sampledBits = std::max(result.sampledBits, reach.bits);
        else if (!triedAll) result.searchStoppedBits = std::max(result.searchStoppedBits, reach.bits);
        result.sampledDrawsAsItRuns = result.sampledDrawsAsItRuns || reach.drawsAsItRuns || drew;
    }
}

// The resolved runs, together; false when one of them gives another value
// (recorded). Leaves what may reach each judged output.
bool Vyk_FewerKnownJudge::Sample(const std::vector<Vyk_FewerKnownPoint>& points, Result& result,
                                 std::vector<Vyk_NetlistEvaluator::Reach>& reaches) const {
    std::vector<Resolution> resolutions;
    std::vector<std::unique_ptr<Vyk_NetlistEvaluator>> runs;
    std::vector<Vyk_NetlistEvaluator*> designs;
    // Where each run has the original's ports: a step may hold a point of
    // every output.
    std::vector<std::vector<size_t>> portIndexes;
    for (int run = 0; run < m_options.resolutions; ++run) {
        resolutions.emplace_back(RunSeed(run));
        runs.push_back(Resolved(resolutions.back()));
        designs.push_back(runs.back().get());
        portIndexes.push_back(runs.back()->PortIndexes(m_ports));
    }
    size_t next = 0;
    std::string value;
    const bool differs = Vyk_RunStimulus(
        m_ports, designs, m_options.cycles, m_options.seed, points.back().step.index,
        [&](const Vyk_StimulusStep& step) {
            for (; next < points.size() && points[next].step.index == step.index; ++next) {
                const Vyk_FewerKnownPoint& point = points[next];
                for (size_t k = 0; k < runs.size(); ++k) {
                    runs[k]->GetPortValueAt(portIndexes[k][point.port], value);
                    if (VerdictAt(point, value) == Verdict::AGREES) continue;
                    const std::string by = "run " + std::to_string(k + 1) + " of " + std::to_string(runs.size());
                    Differs(point, value, resolutions[k], by, result);
                    result.resolution = static_cast<int>(k) + 1;
                    return true;
                }
            }
            return false;
        });
    if (differs || runs.empty()) return !differs;
    std::vector<char> known(m_ports.size(), 0);
    for (const Vyk_FewerKnownPoint& point : points) {
        if (known[point.port]) continue;
        known[point.port] = 1;
        const Vyk_NetlistEvaluator::PortKey key = m_ports[point.port].Key();
        Vyk_NetlistEvaluator::Reach& reach = reaches[point.port];
        const size_t listed = static_cast<size_t>(std::max(0, m_options.maxEnumeratedBits));
        reach = runs.front()->ReachOf(key, listed);
        for (const auto& run : runs) reach.drawsAsItRuns = reach.drawsAsItRuns || run->ReachOf(key, 0).drawsAsItRuns;
    }
    return true;
}

// Every value of the unknowns the output may read, where they are few:
// partial resolutions, split on one more variable wherever a judged bit is
// still unknown. True when every value was tried; false when a value
// differs (recorded) or when the unknowns are too many or the steps run out.
bool Vyk_FewerKnownJudge::TryEveryValue(const std::vector<const Vyk_FewerKnownPoint*>& points,
                                        const Vyk_NetlistEvaluator::Reach& reach, Result& result, bool& drew) const {
    Search search;
    search.reach = reach;
    search.bits = reach.bits;
    if (search.bits > static_cast<size_t>(std::max(0, m_options.maxEnumeratedBits))) return false;
    if (reach.variables.empty()) return true;
    search.pending.push_back(std::vector<int>(reach.variables.size(), VykEval::Resolver::kUnknown));
    search.stepsLeft = long(std::max(0, m_options.enumerationRuns)) * (points.back()->step.index + 1);
    // A run cut short by the budget tried its partial resolution only in
    // part, though it left nothing pending.
    bool outOfSteps = false;
    while (!search.pending.empty()) {
        const int outcome = RunOnePartialResolution(points, search, result);
        outOfSteps = outcome == Search::OUT_OF_STEPS;
        if (outcome == Search::DIFFERS || outOfSteps) break;
    }
    result.enumerationRuns += search.runs;
    drew = search.drew;
    return !outOfSteps && search.pending.empty() && result.equivalent;
}

// Runs the last pending partial resolution up to the first judged bit it
// leaves unknown (split there) or to the end.
int Vyk_FewerKnownJudge::RunOnePartialResolution(const std::vector<const Vyk_FewerKnownPoint*>& points, Search& search,
                                                 Result& result) const {
    const std::vector<int> assignment = search.pending.back();
    search.pending.pop_back();
    ++search.runs;
    Resolution resolution(RunSeed(0));
    for (size_t i = 0; i < assignment.size(); ++i)
        resolution.given.emplace_back(search.reach.variables[i].first, assignment[i]);
    const std::unique_ptr<Vyk_NetlistEvaluator> run = Resolved(resolution);
    int outcome = Search::SETTLED;
    size_t next = 0;
    Vyk_RunStimulus(
        m_ports, {run.get()}, m_options.cycles, m_options.seed, points.back()->step.index,
        [&](const Vyk_StimulusStep& step) {
            if (--search.stepsLeft < 0) {
                outcome = Search::OUT_OF_STEPS;
                return true;
            }
            for (; next < points.size() && points[next]->step.index == step.index; ++next) {
                const Vyk_FewerKnownPoint& point = *points[next];
                const std::string value = run->GetPortValue(m_ports[point.port].Key());
                const Verdict verdict = VerdictAt(point, value);
                if (verdict == Verdict::AGREES) continue;
                // The last variable first: the rightmost bit of the last
                // register, so that a sum or a count settles its low bits,
                // and a comparison of them, before its high ones.
                const auto open = std::find(assignment.rbegin(), assignment.rend(), VykEval::Resolver::kUnknown);
                if (verdict == Verdict::UNKNOWN && open != assignment.rend()) {
                    const size_t at = static_cast<size_t>(assignment.rend() - open) - 1;
                    for (size_t v = search.reach.variables[at].second; v-- > 0;) {
                        search.pending.push_back(assignment);
                        search.pending.back()[at] = static_cast<int>(v);
                    }
                    outcome = Search::SPLIT;
                    return true;
                }
                Differs(point, value, resolution,
                        "one value of the " + std::to_string(search.bits) + " unknown bits it depends on", result);
                outcome = Search::DIFFERS;
                return true;
            }
            return false;
        });
    search.drew = search.drew || run->ReachOf(m_ports[points.front()->port].Key(), 0).drawsAsItRuns;
    return outcome;
}

// Records a resolved value that is not the original's: another known value,
// or an unknown (and what made it).
void Vyk_FewerKnownJudge::Differs(const Vyk_FewerKnownPoint& point, const std::string& resolved,
                                  const Resolution& resolution, const std::string& by, Result& result) const {
    const Verdict verdict = VerdictAt(point, resolved);
    result.equivalent = false;
    result.difference = verdict == Verdict::DIFFERS ? Result::RESOLVED_VALUE : WhatMadeUnknown(point, resolution);
    result.cycle = point.step.cycle;
    result.output = m_ports[point.port].Label();
    result.original = point.original;
    result.rewritten = point.rewritten;
    result.resolved = resolved;
    result.resolvedBy = by;
    result.resolution = 0;
    result.message = Vyk_EquivalenceSpot(point.step, m_ports[point.port], point.original, point.rewritten) +
                     ", resolved (" + by + ") " + resolved;
    if (verdict != Verdict::DIFFERS) result.message += WhatMadeItText(result.difference);
}

// Runs the resolution again with its shorts drawn, then its reads past a
// memory's end: the one that makes every judged bit it left unknown known
// made them.
Result::Difference Vyk_FewerKnownJudge::WhatMadeUnknown(const Vyk_FewerKnownPoint& point,
                                                        const Resolution& resolution) const {
    // A box input the rewrite leaves floating is any value in every run: no
    // draw makes it known, and the design made nothing.
    const Vyk_NetlistEvaluator::PortInfo& port = m_ports[point.port];
    if (!port.box.empty() && port.dir == Vyk_Port::DIR_OUT) {
        const std::vector<bool> floating = Resolved(resolution)->AnyValueBits(port.Key());
        const std::vector<size_t> judged = JudgedBits(point);
        if (!judged.empty() &&
            std::all_of(judged.begin(), judged.end(), [&](size_t i) { return i < floating.size() && floating[i]; }))
            return Result::OPEN_BOX_INPUT;
    }
    for (const Result::Difference kind : {Result::SHORT_CIRCUIT, Result::READ_PAST_END}) {
        Resolution drawn = resolution;
        drawn.drawShorts = kind == Result::SHORT_CIRCUIT;
        drawn.drawReadsPastEnd = kind == Result::READ_PAST_END;
        const std::unique_ptr<Vyk_NetlistEvaluator> run = Resolved(drawn);
        Vyk_RunStimulus(m_ports, {run.get()}, m_options.cycles, m_options.seed, point.step.index,
                        [](const Vyk_StimulusStep&) { return false; });
        if (VerdictAt(point, run->GetPortValue(m_ports[point.port].Key())) != Verdict::UNKNOWN) return kind;
    }
    return Result::RESOLVED_VALUE;
}
