#ifndef VYK_TOOLS_EQUIVALENCE_EQUIVALENCE_H
#define VYK_TOOLS_EQUIVALENCE_EQUIVALENCE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Vyk_Graph;

// Checks that a rewrite leaves a design computing the same thing: both
// designs are driven with the same random input sequences (fixed seed) for
// a number of cycles, and every output of the top block is compared at
// every step.
//
// What the rewritten design may show where the original knows a bit ('0',
// '1' or 'Z'; 'X', 'U', '-' are unknown):
// - a different known value is always a difference;
// - an unknown bit ("knows fewer bits") is a difference only when some
//   concrete value of the unknowns gives another value. The rewritten
//   design then runs again, several times, each time with every unknown it
//   starts with or holds fixed resolved to one value, and what is any
//   value as it runs resolved afresh at every step (see
//   Vyk_NetlistEvaluator::Resolution: initial states, the 'X' bits of
//   constants, open pins, a 'Z' read as a value, an index past a
//   multiplexer's inputs...), and each such run must show the original's
//   value at every such bit. Where the unknowns an output may read are
//   few, every value of them is tried as well (see resolutions below). An
//   'X' that a resolved run still shows there (what the cells make
//   unknown as they run) is a difference, of its own kind when two
//   drivers disagree or a read goes past a memory's end. The check goes on
//   over every step, run and output past the bits it judged this way.
// Where the original does not know a bit, the rewritten design may show
// anything. The original runs unresolved: where it knows a bit, every
// concrete value of its own unknowns gives that bit, so the rewritten
// design, whatever its unknowns resolve to, must give it too; nothing of
// one design's unknowns needs to match up with the other's, which keeps the
// rule sound when a rewrite re-encodes, splits, merges or adds state.
//
// One cycle has four steps, each followed by a settle and a comparison:
// every non-clock input takes new random bits ('0'/'1'), the clocks step
// (most often rising), the inputs change again, the clocks step again
// (most often falling). Inputs that change between the edges tell a
// rising-edge register from a falling-edge one; see equivalence/vykstimulus.h
// for how the bits are drawn. The clocks are the bits of the ports the
// bench drives that either design clocks something with, through buffers
// and gates (Vyk_NetlistEvaluator::PortInfo::clockBits); each steps on its
// own. A design without clocks draws its inputs once per cycle. Every run
// of a check sees the same inputs.
//
// An inout port is driven, like an input, on the bits the design leaves
// 'Z'; what the design drives on it is compared as an output. A cell the
// evaluator does not model (a macro block without a description) is a
// black box: each input pin of a box of the original is compared as an
// output (one open or on a net nobody drives is any value, not compared),
// with the same pin of the same instance in the rewritten design,
// and each output pin takes input data, the same in both (see
// equivalence/vykboxmatch.h); a box that only one design has makes them
// incomparable.
//
// The rewrite is any callable on a graph: "run the flow", "run one step
// set" and "run one expander" are each one lambda.
using Vyk_GraphRewrite = std::function<void(Vyk_Graph&)>;
// Makes a fresh copy of the same design at each call (reads a netlist text,
// or builds the graph in code).
using Vyk_GraphFactory = std::function<std::unique_ptr<Vyk_Graph>()>;

struct Vyk_EquivalenceOptions {
    Vyk_EquivalenceOptions() = default;
    Vyk_EquivalenceOptions(int cycleCount, uint32_t inputSeed) : cycles(cycleCount), seed(inputSeed) {}

    int cycles = 200;
    uint32_t seed = 1;
    // Resolved runs of the rewritten design, made when it knows fewer bits
    // than the original somewhere; each draws its values from the seed, the
    // resolution seed and its own number. 0: a bit the rewritten design
    // knows less is a difference in itself. Besides, an output whose
    // judged bits depend on at most maxEnumeratedBits unknown bits that the
    // design starts with or holds is tried with every value of them, as
    // long as that takes no more than enumerationRuns runs' worth of
    // steps (the search stops splitting where a partial resolution already
    // settles every judged bit); otherwise the resolved runs are a sample,
    // and the summary says how weak.
    int resolutions = 16;
    uint32_t resolutionSeed = 0;
    int maxEnumeratedBits = 16;
    int enumerationRuns = 64;
    // The left and right delimiters of a bit-level rewritten design's port
    // names ("[]"); empty: those the netlists set (Vyk_BitPortDelimiters).
    std::string busDelimiters;
    // Runs beside the main one in which both designs power up alike where
    // they keep the same state: each register or latch bit (not a memory,
    // not a state machine) that both designs have under one name and bit
    // (Vyk_NetlistEvaluator::Resolution::stateBits) without a known
    // initial value takes one value in both, everything else stays
    // unknown, and a different known value is a difference. A rewrite that
    // gives a kept register another meaning under its name (stores it
    // inverted) fails these runs. Where such bits are at most
    // alignedEveryValueBits, one run for each value of them; otherwise
    // alignedRuns runs of drawn values (0: none at all).
    int alignedRuns = 1;
    int alignedEveryValueBits = 3;
    // An output of which a bit is known to the original at less than this
    // share of its steps, counted from the step it is first known, or of
    // which some bits are never known, is named as judged in part: at the
    // default, every output with a bit the original does not know at some
    // step after it first knew it.
    double judgedShareBound = 1.0;
};

struct Vyk_EquivalenceResult {
    enum Difference {
        NO_DIFFERENCE,
        // The rewritten design shows a known value where the original shows
        // another one.
        KNOWN_VALUE,
        // The rewritten design knows fewer bits, and one resolution of its
        // unknowns gives another value there (or leaves it unknown).
        RESOLVED_VALUE,
        // The rewritten design knows fewer bits, and no resolution was
        // asked for (resolutions 0).
        FEWER_KNOWN_BITS,
        // A resolution leaves a bit the original knows unknown because two
        // drivers of a net disagree, or a read goes past a memory's end.
        SHORT_CIRCUIT,
        READ_PAST_END,
        // A resolution leaves unknown an input of a black box that the
        // rewritten design leaves open or on a net nobody drives (any value)
        // where the original drives it.
        OPEN_BOX_INPUT,
        // With the power-up values of the state both keep drawn alike, the
        // rewritten design shows a known value where the original shows
        // another one.
        ALIGNED_POWER_UP
    };

    bool equivalent = true;
    // False when the designs could not be compared at all (a port missing
    // or changed, a design that could not be made); not equivalent then.
    bool comparable = true;
    Difference difference = NO_DIFFERENCE;
    // The first difference: cycle (from 0), output port, both values (the
    // rewritten design's unresolved).
    int cycle = -1;
    std::string output;
    std::string original;
    std::string rewritten;
    // For RESOLVED_VALUE, SHORT_CIRCUIT, READ_PAST_END and OPEN_BOX_INPUT:
    // the value of the resolved run, its number (from 1; 0 for a value found
    // by trying every value of the unknowns) and how it was made ("run 2 of
    // 16", "one value of the 16 unknown bits it depends on").
    std::string resolved;
    int resolution = 0;
    std::string resolvedBy;
    // "cycle 3, second inputs, clk=1, output s: original 00000101,
    // rewritten 11111101" (the step within the cycle, where the clocks
    // stood; for a resolved value followed by ", resolved (run 2 of 16)
    // 00000111", and what made an unknown: ": two drivers of a net
    // disagree", ": a read past a memory's end"), or why the designs could
    // not be compared (a port missing...).
    std::string message;
    // Output bits the main run compared where the original knew them ('0',
    // '1', 'Z'): a check that compared none proved nothing. The aligned
    // runs' bits are not among them (alignedComparedBits).
    long comparedBits = 0;
    // Of those, the ones the rewritten design did not know, and the first
    // step where it did not ("cycle 3, clk=1, output s: original 0101,
    // rewritten 01XX"), empty when it always knew them.
    long fewerKnownBits = 0;
    std::string firstFewerKnown;
    // The resolved runs made; each that ran to the end gave the original's
    // known values.
    int resolutionsRun = 0;
    // The outputs whose judged bits were tried with every value of the
    // unknowns they depend on (and the runs that took), and those the
    // resolved runs only sampled: the most unknown bits one of them depends
    // on that were too many to try (0 when every value of them was tried),
    // and whether values drawn as the design runs reach one.
    std::vector<std::string> enumeratedOutputs;
    long enumerationRuns = 0;
    std::vector<std::string> sampledOutputs;
    size_t sampledBits = 0;
    // The most unknown bits behind one of them that were few enough to try
    // but whose search ran out of its steps (enumerationRuns whole runs)
    // before it tried every value; 0 when none did.
    size_t searchStoppedBits = 0;
    bool sampledDrawsAsItRuns = false;
    // The outputs (pads, and the inputs of black boxes) where the original
    // never showed a known bit, so that nothing of them was compared: a
    // register without reset or initial value that feeds itself (a toggle,
    // a counter) stays unknown for good, and a rewrite that loses its
    // inverter passes. Port names, "a of black box u1" for a box's pin; in
    // port order. Filled when the comparison ran to the end.
    std::vector<std::string> neverCompared;
    // Output bits the aligned runs compared where the main run did not know
    // them (each run's counted), and the outputs they belong to, in port
    // order; filled as neverCompared. An output of neverCompared that the
    // aligned runs compared is named as such rather than as never compared.
    long alignedComparedBits = 0;
    std::vector<std::string> alignedComparedOutputs;
    // The outputs compared, but judged in part (see judgedShareBound): the
    // bits never known, the bits known at under the bound's share of their
    // steps, the bit-steps judged and missed since each bit was first known
    // (all bits together), and the bit known at the least share (from the
    // right, from 0) with its steps judged and missed: what the original
    // knows by itself (the main run), as neverCompared.
    struct PartlyJudged {
        std::string output;
        size_t bits = 0;
        size_t neverKnownBits = 0;
        size_t lessKnownBits = 0;
        long judged = 0;
        long missed = 0;
        size_t leastBit = 0;
        long leastJudged = 0;
        long leastMissed = 0;
    };
    std::vector<PartlyJudged> partlyJudged;
    // The state bits whose power-up values the aligned runs gave alike, the
    // aligned runs made, and whether they took every value of those bits.
    size_t alignedStateBits = 0;
    int alignedRunsMade = 0;
    bool alignedEveryValue = false;
    // What either evaluator could not evaluate exactly, prefixed with
    // "original: " or "rewritten: ".
    std::vector<std::string> notes;

    // The message, the bits known less, the outputs never compared and the
    // notes, for a test's failure text.
    std::string ToString() const;
    // "never compared, the original never knowing a bit of them: q, cnt":
    // the outputs of neverCompared that no aligned run compared either;
    // empty when there are none.
    std::string NeverComparedSummary() const;
    // "the aligned power-up runs (2 runs) compared besides 1600 output bits
    // the main run did not know, of q"; empty when they compared none.
    std::string AlignedComparedSummary() const;
    // "judged in part, the original not knowing the rest: y2 (at 98% of
    // its bit-steps since first known, bit 0 from the right at 1 of its 800
    // steps), o (at 100% of its bit-steps since first known, 8 of 32 bits
    // never known)"; empty when none is.
    std::string PartlyJudgedSummary() const;
    // "the power-up values of the 20 state bits both designs keep were
    // sampled alike in 1 run, not tried with every value"; empty when
    // there are none or every value was tried.
    std::string AlignedSummary() const;
    // "the rewritten design knows fewer bits: 12 output bits the original
    // knew, first at cycle 3, ...; 16 resolved runs give the original's
    // values there", then what was tried whole and how weak the sample is
    // for the rest; empty when it never knew less.
    std::string FewerKnownSummary() const;
};

class Vyk_EquivalenceCheck {
public:
    // Compares two designs as they are.
    static Vyk_EquivalenceResult Compare(const Vyk_Graph& original, const Vyk_Graph& rewritten,
                                         const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions());
    // Makes the design twice, rewrites the second copy, compares.
    static Vyk_EquivalenceResult CheckRewrite(const Vyk_GraphFactory& make, const Vyk_GraphRewrite& rewrite,
                                              const Vyk_EquivalenceOptions& options = Vyk_EquivalenceOptions());
};

#endif
