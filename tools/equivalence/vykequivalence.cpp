#include "equivalence/vykequivalence.h"

#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykboxmatch.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykfewerknownjudge.h"
#include "equivalence/vykportreadings.h"
#include "equivalence/vykporttype.h"
#include "equivalence/vykstimulus.h"
#include "netlist/vykgraph.h"
#include "netlist/vykport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>

namespace {

using Result = Vyk_EquivalenceResult;

bool IsUnknown(char bit) { return bit != '0' && bit != '1' && bit != 'Z'; }

// The ports must match: every input and output of the original, of the
// same width and type, in the rewritten design, and no other; and so must
// the black boxes, pin by pin. Empty when they do.
std::string PortMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten) {
    const std::string boxes = Vyk_BoxMismatch(original, rewritten);
    if (!boxes.empty()) return boxes;
    for (const auto& port : original.GetPorts()) {
        if (!port.box.empty()) continue;
        const auto* other = rewritten.FindPort(port.Key());
        if (!other) return "port " + port.name + " is missing from the rewritten design";
        if (other->width != port.width || other->dir != port.dir)
            return "port " + port.name + " changed its width or direction in the rewritten design";
        const std::string type = other->grouped ? std::string() : Vyk_PortTypeDifference(port.type, other->type);
        if (!type.empty()) return "port " + port.name + " changed its type in the rewritten design: " + type;
    }
    // A port only the rewritten design has is driven by nothing the check
    // knows of and read by no one it compares.
    for (const auto& port : rewritten.GetPorts())
        if (port.box.empty() && !original.FindPort(port.Key()))
            return "port " + port.name + " of the rewritten design is not a port of the original";
    return std::string();
}

void CollectNotes(const Vyk_NetlistEvaluator& evaluator, const char* which, std::vector<std::string>& notes) {
    for (const std::string& note : evaluator.GetNotes()) notes.push_back(std::string(which) + ": " + note);
}

void ShareClocks(Vyk_NetlistEvaluator& a, Vyk_NetlistEvaluator& b) {
    for (const auto& port : a.GetPorts())
        if (port.clock) b.MarkClock(port.Key(), port.clockBits);
    for (const auto& port : b.GetPorts())
        if (port.clock) a.MarkClock(port.Key(), port.clockBits);
}

// The bench draws from the original's ports: it takes the constants the
// rewritten design compares with too, so that a wrong constant the rewrite
// adds is drawn as surely as one it drops.
void ShareComparedConstants(Vyk_NetlistEvaluator& a, const Vyk_NetlistEvaluator& b) {
    for (const auto& port : b.GetPorts()) a.AddCompared(port.Key(), port.compared);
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

// What comparing one output at one step counted: the same values at the
// next step count the same again.
struct PortTally {
    long compared = 0;
    long fewer = 0;
};

// The bits of a the original knows, compared with b up to the first that
// differs (counted).
PortTally TallyUnresolved(const std::string& a, const std::string& b, bool& differs) {
    PortTally tally;
    differs = a.size() != b.size();
    for (size_t i = 0; i < a.size() && !differs; ++i) {
        if (IsUnknown(a[i])) continue;
        ++tally.compared;
        if (IsUnknown(b[i])) ++tally.fewer;
        else differs = a[i] != b[i];
    }
    return tally;
}

// The original against the rewritten design, both unresolved: stops at a
// different known value, and keeps every step where the rewritten design
// knows fewer bits for the resolutions to judge (or stops at the first one
// when no resolution is to judge them). tallies: per port, what its values
// counted when they last moved.
bool CompareUnresolved(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, const Vyk_PortReadings& original,
                       const Vyk_PortReadings& rewritten, const Vyk_StimulusStep& step, bool strict,
                       std::vector<PortTally>& tallies, std::vector<Vyk_FewerKnownPoint>& points, Result& result) {
    for (size_t p = 0; p < ports.size(); ++p) {
        const auto& port = ports[p];
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const std::string& a = original.Value(p);
        const std::string& b = rewritten.Value(p);
        bool differs = false;
        if (original.Moved(p) || rewritten.Moved(p)) tallies[p] = TallyUnresolved(a, b, differs);
        result.comparedBits += tallies[p].compared;
        if (differs) {
            Record(Result::KNOWN_VALUE, step, port, a, b, result);
            return true;
        }
        const long fewer = tallies[p].fewer;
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

// How much of each output the original knew: per bit whether it was known
// yet, and the steps it was known and not known since.
class Coverage {
public:
    explicit Coverage(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports) : m_ports(ports) {
        m_outputs.resize(ports.size());
        for (size_t p = 0; p < ports.size(); ++p) m_outputs[p].bits.resize(ports[p].width);
    }
    // One step of the original, unresolved: what it knows by itself, a
    // property of the original whatever the rewrite keeps. A value that
    // holds still is counted once it moves, for all its steps at once.
    void Count(const Vyk_PortReadings& original) {
        for (size_t p = 0; p < m_ports.size(); ++p) {
            if (m_ports[p].dir == Vyk_Port::DIR_IN) continue;
            Output& output = m_outputs[p];
            if (output.steps > 0 && !original.Moved(p)) {
                ++output.steps;
                continue;
            }
            CountHeld(output);
            output.held = original.Value(p);
            output.steps = 1;
        }
    }
    // The outputs of which a bit was never known, or known at under the
    // bound's share of its steps since it was first known.
    std::vector<Result::PartlyJudged> Partly(double bound) {
        for (Output& output : m_outputs) CountHeld(output);
        std::vector<Result::PartlyJudged> partly;
        for (size_t p = 0; p < m_ports.size(); ++p) {
            if (m_ports[p].dir == Vyk_Port::DIR_IN) continue;
            const std::vector<Bit>& bits = m_outputs[p].bits;
            Result::PartlyJudged entry;
            entry.output = m_ports[p].Label();
            entry.bits = bits.size();
            double least = 2.0;
            for (size_t i = 0; i < bits.size(); ++i) {
                entry.judged += bits[i].judged;
                entry.missed += bits[i].missed;
                if (!bits[i].seen) {
                    ++entry.neverKnownBits;
                    continue;
                }
                const double share = double(bits[i].judged) / double(bits[i].judged + bits[i].missed);
                if (share < bound) ++entry.lessKnownBits;
                if (share >= least) continue;
                least = share;
                entry.leastBit = bits.size() - 1 - i;
                entry.leastJudged = bits[i].judged;
                entry.leastMissed = bits[i].missed;
            }
            if (entry.judged == 0) continue;
            if (entry.neverKnownBits > 0 || entry.lessKnownBits > 0) partly.push_back(entry);
        }
        return partly;
    }

private:
    struct Bit {
        bool seen = false;
        long judged = 0;
        long missed = 0;
    };
    // The value it showed at the last steps, not yet counted.
    struct Output {
        std::vector<Bit> bits;
        std::string held;
        long steps = 0;
    };

    // The steps of the value held, as each of them one by one would count.
    static void CountHeld(Output& output) {
        for (size_t i = 0; i < output.bits.size() && output.steps > 0; ++i) {
            Bit& bit = output.bits[i];
            const bool known = i < output.held.size() && !IsUnknown(output.held[i]);
            if (known) bit.seen = true;
            if (known) bit.judged += output.steps;
            else if (bit.seen) bit.missed += output.steps;
        }
        output.steps = 0;
    }

    const std::vector<Vyk_NetlistEvaluator::PortInfo>& m_ports;
    std::vector<Output> m_outputs;
};

// The designs both powered up alike where they keep the same state: one
// pair per aligned run.
struct AlignedPair {
    std::unique_ptr<Vyk_NetlistEvaluator> original;
    std::unique_ptr<Vyk_NetlistEvaluator> rewritten;
};

// "the power-up values of the 20 state bits", "the power-up value of the 1
// state bit".
std::string PowerUpValuesOf(size_t bits) {
    return bits == 1 ? "the power-up value of the 1 state bit"
                     : "the power-up values of the " + std::to_string(bits) + " state bits";
}

// The value a state bit takes in an aligned run: the same in both designs.
char AlignedValue(uint32_t seed, int run, const std::string& name) {
    uint64_t h = 0xcbf29ce484222325ULL ^ (uint64_t(seed) << 20) ^ static_cast<uint64_t>(run);
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return (h & 1u) ? '1' : '0';
}

std::vector<AlignedPair> MakeAlignedPairs(const Vyk_Graph& original, const Vyk_Graph& rewritten,
                                          const Vyk_NetlistEvaluator& a, const Vyk_NetlistEvaluator& b,
                                          const std::string& delimiters, const Vyk_EquivalenceOptions& options,
                                          Result& result) {
    std::vector<AlignedPair> pairs;
    const std::vector<std::string>& theirs = b.GetUnknownStateBits();
    const std::set<std::string> kept(theirs.begin(), theirs.end());
    std::vector<std::string> both;
    for (const std::string& name : a.GetUnknownStateBits())
        if (kept.count(name)) both.push_back(name);
    if (both.empty() || options.alignedRuns <= 0) return pairs;
    result.alignedStateBits = both.size();
    // Few kept bits take every value of them, one run each; more take
    // drawn values, and the verdict says they were sampled.
    const bool every = both.size() <= static_cast<size_t>(std::max(0, options.alignedEveryValueBits));
    const int runs = every ? 1 << both.size() : options.alignedRuns;
    result.alignedEveryValue = every;
    for (int run = 0; run < runs; ++run) {
        Vyk_NetlistEvaluator::Resolution alike;
        alike.onlyGiven = true;
        for (size_t k = 0; k < both.size(); ++k)
            alike.stateBits[both[k]] = every ? ((run >> k) & 1 ? '1' : '0') : AlignedValue(options.seed, run, both[k]);
        AlignedPair pair;
        pair.original = std::make_unique<Vyk_NetlistEvaluator>(original, alike);
        pair.rewritten = std::make_unique<Vyk_NetlistEvaluator>(rewritten, alike);
        Vyk_MatchBitPorts(original, *pair.rewritten, delimiters);
        Vyk_MatchBoxes(*pair.original, *pair.rewritten, delimiters);
        for (const auto& port : a.GetPorts())
            if (port.clock) {
                pair.original->MarkClock(port.Key(), port.clockBits);
                pair.rewritten->MarkClock(port.Key(), port.clockBits);
            }
        pairs.push_back(std::move(pair));
    }
    result.alignedRunsMade = static_cast<int>(pairs.size());
    return pairs;
}

// One aligned run as the check reads it at every step: both designs'
// values, where the main run's original finds each port (the same design's
// ports, found by key as ever), and per port the bits the values it last
// moved to compared that the main run did not know.
struct AlignedReadings {
    AlignedReadings(const AlignedPair& aligned, const Vyk_NetlistEvaluator& unresolved)
        : pair(aligned),
          original(aligned.original->GetPorts(), *aligned.original),
          rewritten(aligned.original->GetPorts(), *aligned.rewritten),
          mainIndexes(unresolved.PortIndexes(aligned.original->GetPorts())),
          alignedTallies(aligned.original->GetPorts().size(), 0) {}

    const AlignedPair& pair;
    Vyk_PortReadings original;
    Vyk_PortReadings rewritten;
    std::vector<size_t> mainIndexes;
    std::vector<long> alignedTallies;
};

// The bits known to both of a and b, compared up to the first that differs,
// that main does not know (counted).
long TallyAligned(const std::string& a, const std::string& b, const std::string& main, bool& differs) {
    long aligned = 0;
    differs = a.size() != b.size();
    for (size_t i = 0; i < a.size() && !differs; ++i) {
        if (IsUnknown(a[i]) || IsUnknown(b[i])) continue;
        differs = a[i] != b[i];
        if (i < main.size() && IsUnknown(main[i])) ++aligned;
    }
    return aligned;
}

// A different known value in an aligned run (recorded). Counts apart, per
// output, the bits compared here that the main run did not judge: the
// count line is the main run's, and what only these runs compared is said
// on a line of its own.
bool CompareAligned(AlignedReadings& run, const Vyk_PortReadings& unresolved, int k, const Vyk_StimulusStep& step,
                    std::vector<long>& alignedBits, Result& result) {
    const auto& ports = run.pair.original->GetPorts();
    for (size_t p = 0; p < ports.size(); ++p) {
        const auto& port = ports[p];
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const std::string& a = run.original.Value(p);
        const std::string& b = run.rewritten.Value(p);
        const std::string& main = unresolved.Value(run.mainIndexes[p]);
        bool differs = false;
        if (run.original.Moved(p) || run.rewritten.Moved(p) || unresolved.Moved(run.mainIndexes[p]))
            run.alignedTallies[p] = TallyAligned(a, b, main, differs);
        alignedBits[p] += run.alignedTallies[p];
        if (!differs) continue;
        Record(Result::ALIGNED_POWER_UP, step, port, a, b, result);
        result.message = "with " + PowerUpValuesOf(result.alignedStateBits) + " both designs keep drawn alike (run " +
                         std::to_string(k + 1) + " of " + std::to_string(result.alignedRunsMade) + "), " +
                         result.message;
        return true;
    }
    return false;
}

// Marks the outputs (pads and black box inputs among them) where the
// original shows a known bit now: those the check compares.
void MarkKnownOutputs(const std::vector<Vyk_NetlistEvaluator::PortInfo>& ports, const Vyk_PortReadings& original,
                      std::vector<char>& known) {
    for (size_t p = 0; p < ports.size(); ++p) {
        // A value that holds still was looked at when it moved.
        if (known[p] || ports[p].dir == Vyk_Port::DIR_IN || !original.Moved(p)) continue;
        const std::string& value = original.Value(p);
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

// What the aligned runs compared that the main run did not judge: the bits
// and the outputs they belong to.
void RecordAlignedCompared(const Vyk_NetlistEvaluator& original, const std::vector<long>& alignedBits, Result& result) {
    const auto& ports = original.GetPorts();
    for (size_t p = 0; p < ports.size() && p < alignedBits.size(); ++p) {
        if (alignedBits[p] == 0) continue;
        result.alignedComparedBits += alignedBits[p];
        result.alignedComparedOutputs.push_back(ports[p].Label());
    }
}

// The largest N such that a rewrite wrong for 1 value in N of them passes
// that many runs at most one time in twenty: (1 - 1/N)^runs <= 1/20. Rounded
// down, so that the bound printed holds; 1 where no share below every value
// is bounded (4 runs or fewer).
long MissedOneInTwenty(int runs) {
    if (runs <= 0) return 1;
    const double share = 1.0 - std::pow(0.05, 1.0 / runs);
    long n = std::max(1L, static_cast<long>(std::floor(1.0 / share)) + 1);
    while (n > 1 && std::pow(1.0 - 1.0 / double(n), runs) > 0.05) --n;
    return n;
}

// "a rewrite wrong for 1 value in 5 of them passes 16 runs 1 time in 20",
// or, where the runs are too few to bound a share below every value, how
// often they miss one wrong for half of them.
std::string SampleBound(int runs) {
    const long n = MissedOneInTwenty(runs);
    const std::string passes = " passes " + std::to_string(runs) + (runs == 1 ? " run" : " runs") + " 1 time in ";
    if (n > 1) return "a rewrite wrong for 1 value in " + std::to_string(n) + " of them" + passes + "20";
    return "a rewrite wrong for 1 value in 2 of them" + passes + std::to_string(1L << std::max(0, std::min(runs, 30)));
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
    if (difference == RESOLVED_VALUE || difference == SHORT_CIRCUIT || difference == READ_PAST_END ||
        difference == OPEN_BOX_INPUT)
        return text + "; resolved " + resolvedBy + " gives another value";
    if (resolutionsRun <= 0) return text;
    text += "; " + std::to_string(resolutionsRun) + " resolved runs give the original's values there";
    if (!enumeratedOutputs.empty())
        text += "; so does every value of the unknowns behind " + Outputs(enumeratedOutputs) + " (" +
                std::to_string(enumerationRuns) + " runs)";
    if (!sampledOutputs.empty()) {
        text += "; behind " + Outputs(sampledOutputs) + ", ";
        if (sampledBits > 0) text += std::to_string(sampledBits) + " unknown bits are too many to try";
        if (sampledBits > 0 && searchStoppedBits > 0) text += ", ";
        if (searchStoppedBits > 0)
            text += "the search through the values of " + std::to_string(searchStoppedBits) +
                    " unknown bits ran out of its steps";
        if ((sampledBits > 0 || searchStoppedBits > 0) && sampledDrawsAsItRuns) text += " and ";
        if (sampledDrawsAsItRuns) text += "values drawn as the design runs are only sampled";
        text += ": " + SampleBound(resolutionsRun);
    }
    return text;
}

std::string Vyk_EquivalenceResult::NeverComparedSummary() const {
    // A design of tens of thousands of outputs: each is looked up, not
    // searched for.
    const std::set<std::string> aligned(alignedComparedOutputs.begin(), alignedComparedOutputs.end());
    std::vector<std::string> never;
    for (const std::string& output : neverCompared)
        if (aligned.count(output) == 0) never.push_back(output);
    if (never.empty()) return std::string();
    std::string text = "never compared, the original never knowing a bit of ";
    text += never.size() == 1 ? "it: " : "them: ";
    for (size_t i = 0; i < never.size(); ++i) text += (i ? ", " : "") + never[i];
    return text;
}

std::string Vyk_EquivalenceResult::AlignedComparedSummary() const {
    if (alignedComparedBits == 0) return std::string();
    std::string text = "the aligned power-up runs (" + std::to_string(alignedRunsMade) +
                       (alignedRunsMade == 1 ? " run" : " runs") + ") compared besides " +
                       std::to_string(alignedComparedBits) + " output bits the main run did not know, of ";
    for (size_t i = 0; i < alignedComparedOutputs.size(); ++i) text += (i ? ", " : "") + alignedComparedOutputs[i];
    return text;
}

// The share known, rounded down: under 100% while one step was missed.
static long PercentKnown(long judged, long missed) {
    const long steps = judged + missed;
    return steps > 0 ? static_cast<long>(100.0 * double(judged) / double(steps)) : 0;
}

std::string Vyk_EquivalenceResult::PartlyJudgedSummary() const {
    if (partlyJudged.empty()) return std::string();
    std::string text = "judged in part, the original not knowing the rest: ";
    for (size_t i = 0; i < partlyJudged.size(); ++i) {
        const PartlyJudged& out = partlyJudged[i];
        text += (i ? ", " : "") + out.output + " (";
        text += "at " + std::to_string(PercentKnown(out.judged, out.missed)) + "% of its bit-steps since first known";
        if (out.lessKnownBits > 0 && out.bits > 1)
            text += ", bit " + std::to_string(out.leastBit) + " from the right at " + std::to_string(out.leastJudged) +
                    " of its " + std::to_string(out.leastJudged + out.leastMissed) + " steps";
        else if (out.lessKnownBits > 0)
            text += ", " + std::to_string(out.leastJudged) + " of " +
                    std::to_string(out.leastJudged + out.leastMissed) + " steps";
        if (out.neverKnownBits > 0)
            text += ", " + std::to_string(out.neverKnownBits) + " of " + std::to_string(out.bits) + " bits never known";
        text += ")";
    }
    return text;
}

std::string Vyk_EquivalenceResult::AlignedSummary() const {
    if (alignedStateBits == 0 || alignedEveryValue) return std::string();
    return PowerUpValuesOf(alignedStateBits) + " both designs keep were sampled alike in " +
           std::to_string(alignedRunsMade) + (alignedRunsMade == 1 ? " run" : " runs") + ", not tried with every value";
}

std::string Vyk_EquivalenceResult::ToString() const {
    std::string text = equivalent ? "equivalent" : message;
    const std::string fewer = FewerKnownSummary();
    if (!fewer.empty() && difference != FEWER_KNOWN_BITS) text += "\n  " + fewer;
    const std::string never = NeverComparedSummary();
    if (!never.empty()) text += "\n  " + never;
    const std::string alignedCompared = AlignedComparedSummary();
    if (!alignedCompared.empty()) text += "\n  " + alignedCompared;
    const std::string partly = PartlyJudgedSummary();
    if (!partly.empty()) text += "\n  " + partly;
    const std::string aligned = AlignedSummary();
    if (!aligned.empty()) text += "\n  " + aligned;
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
    ShareComparedConstants(a, b);
    const bool strict = options.resolutions <= 0;
    std::vector<Vyk_FewerKnownPoint> points;
    std::vector<char> known(a.GetPorts().size(), 0);
    const std::vector<AlignedPair> aligned = MakeAlignedPairs(original, rewritten, a, b, delimiters, options, result);
    std::vector<Vyk_NetlistEvaluator*> designs{&a, &b};
    for (const AlignedPair& pair : aligned) {
        designs.push_back(pair.original.get());
        designs.push_back(pair.rewritten.get());
    }
    Coverage coverage(a.GetPorts());
    std::vector<long> alignedBits(a.GetPorts().size(), 0);
    // Each design's outputs are read once a step, whoever compares them.
    Vyk_PortReadings mainOriginal(a.GetPorts(), a);
    Vyk_PortReadings mainRewritten(a.GetPorts(), b);
    std::vector<PortTally> tallies(a.GetPorts().size());
    std::vector<std::unique_ptr<AlignedReadings>> alignedRuns;
    for (const AlignedPair& pair : aligned) alignedRuns.push_back(std::make_unique<AlignedReadings>(pair, a));
    const bool stopped =
        Vyk_RunStimulus(a.GetPorts(), designs, options.cycles, options.seed, -1, [&](const Vyk_StimulusStep& step) {
            mainOriginal.Read();
            mainRewritten.Read();
            for (const auto& run : alignedRuns) {
                run->original.Read();
                run->rewritten.Read();
            }
            MarkKnownOutputs(a.GetPorts(), mainOriginal, known);
            if (CompareUnresolved(a.GetPorts(), mainOriginal, mainRewritten, step, strict, tallies, points, result))
                return true;
            for (size_t k = 0; k < alignedRuns.size(); ++k)
                if (CompareAligned(*alignedRuns[k], mainOriginal, static_cast<int>(k), step, alignedBits, result))
                    return true;
            coverage.Count(mainOriginal);
            return false;
        });
    if (!stopped) {
        result.neverCompared = NeverKnown(a, known);
        RecordAlignedCompared(a, alignedBits, result);
        result.partlyJudged = coverage.Partly(options.judgedShareBound);
    }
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
