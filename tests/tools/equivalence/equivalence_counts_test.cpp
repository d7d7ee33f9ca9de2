// The counts a verdict prints (the bits compared, the bits the rewritten
// design knew less, how much of each output the original knew) are what a
// plain walk over every output at every step counts, though the check
// counts again only what moved since the step before.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykstimulus.h"
#include "netlist/vykgraph.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Result = Vyk_EquivalenceResult;

// q loads d while en is 1 and holds otherwise, unknown until its first
// load: y holds still for stretches. w hides q's high bits behind s; u is
// never known. The rewrite's y knows fewer bits while s is 1 (an unknown
// constant and its inverse, which every resolution makes 0): its y moves
// where the original's does not.
std::string Design(bool rewritten) {
    const std::string y = rewritten ? "  op cx Const[\"XXXX\"] -> cx\n"
                                      "  op ncx Not (cx) -> ncx\n"
                                      "  op none AndN (cx, ncx) -> none\n"
                                      "  op zero4 Const[\"0000\"] -> zero4\n"
                                      "  op gate MuxCompact[selectors=1] (zero4, none, s) -> extra\n"
                                      "  op out OrN (q, extra) -> y\n"
                                    : "  op out Buffer (q) -> y\n";
    return "top block t\n"
           "  port in clk : bit\n"
           "  port in en : bit\n"
           "  port in s : bit\n"
           "  port in d : unsigned(3 downto 0)\n"
           "  port out y : unsigned(3 downto 0)\n"
           "  port out w : unsigned(3 downto 0)\n"
           "  port out u : bit\n"
           "  signal q : unsigned(3 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op hold MuxCompact[selectors=1] (q, d, en) -> next\n"
           "  op reg Dffrs (D=next, Reset=zero, Set=zero, Clock=clk) -> q\n"
           "  op part Const[\"XX00\"] -> part\n"
           "  op half MuxCompact[selectors=1] (q, part, s) -> w\n"
           "  op never Const[\"X\"] -> u\n" +
           y + "end\n";
}

bool IsKnown(char bit) { return bit == '0' || bit == '1' || bit == 'Z'; }

struct Recount {
    long compared = 0;
    long fewer = 0;
    // Per output: the bit-steps known, and those not known since the bit
    // was first known; and whether some bit was never known or missed.
    std::map<std::string, std::pair<long, long>> judgedMissed;
    std::map<std::string, bool> partly;
    std::vector<std::string> neverKnown;
};

// Drives both designs as the check does (the same ports, clocks, constants
// and seed) and counts every output at every step, each value asked for by
// its port's name.
Recount RecountEveryStep(const Vyk_Graph& original, const Vyk_Graph& rewritten, uint32_t seed) {
    Vyk_NetlistEvaluator a(original);
    Vyk_NetlistEvaluator b(rewritten);
    for (const auto& port : a.GetPorts())
        if (port.clock) b.MarkClock(port.Key(), port.clockBits);
    for (const auto& port : b.GetPorts())
        if (port.clock) a.MarkClock(port.Key(), port.clockBits);
    for (const auto& port : b.GetPorts()) a.AddCompared(port.Key(), port.compared);
    Recount recount;
    std::map<std::string, std::vector<char>> seen;
    Vyk_RunStimulus(a.GetPorts(), {&a, &b}, Vyk_EquivalenceOptions().cycles, seed, -1, [&](const Vyk_StimulusStep&) {
        for (const auto& port : a.GetPorts()) {
            if (port.dir == Vyk_Port::DIR_IN) continue;
            const std::string va = a.GetPortValue(port.name);
            const std::string vb = b.GetPortValue(port.name);
            std::vector<char>& bits = seen[port.name];
            bits.resize(va.size(), 0);
            auto& counts = recount.judgedMissed[port.name];
            for (size_t i = 0; i < va.size(); ++i) {
                if (!IsKnown(va[i])) {
                    counts.second += bits[i];
                    continue;
                }
                bits[i] = 1;
                ++counts.first;
                ++recount.compared;
                if (!IsKnown(vb[i])) ++recount.fewer;
            }
        }
        return false;
    });
    for (const auto& port : a.GetPorts()) {
        if (port.dir == Vyk_Port::DIR_IN) continue;
        const auto& counts = recount.judgedMissed[port.name];
        bool never = false;
        for (char bit : seen[port.name]) never = never || !bit;
        if (counts.first == 0) recount.neverKnown.push_back(port.name);
        else recount.partly[port.name] = never || counts.second > 0;
    }
    return recount;
}

TEST(EquivalenceCounts, TheVerdictsCountsAreThoseOfEveryOutputAtEveryStep) {
    const std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(Design(false), "original.vnl");
    const std::unique_ptr<Vyk_Graph> rewritten = Vyk_ReadTestNetlist(Design(true), "rewritten.vnl");
    ASSERT_TRUE(original && rewritten);
    for (uint32_t seed : {1u, 2u, 5u}) {
        Vyk_EquivalenceOptions options;
        options.seed = seed;
        const Result result = Vyk_EquivalenceCheck::Compare(*original, *rewritten, options);
        ASSERT_TRUE(result.equivalent) << "seed " << seed << ": " << result.ToString();
        const Recount recount = RecountEveryStep(*original, *rewritten, seed);
        EXPECT_GT(recount.fewer, 0) << "seed " << seed;
        EXPECT_EQ(result.comparedBits, recount.compared) << "seed " << seed;
        EXPECT_EQ(result.fewerKnownBits, recount.fewer) << "seed " << seed;
        EXPECT_EQ(result.neverCompared, recount.neverKnown) << "seed " << seed;
        std::map<std::string, std::pair<long, long>> partly;
        for (const Result::PartlyJudged& output : result.partlyJudged)
            partly[output.output] = {output.judged, output.missed};
        std::map<std::string, std::pair<long, long>> expected;
        for (const auto& output : recount.partly)
            if (output.second) expected[output.first] = recount.judgedMissed.at(output.first);
        EXPECT_EQ(partly, expected) << "seed " << seed << ": " << result.ToString();
        EXPECT_EQ(expected.count("w"), 1u) << "seed " << seed;
    }
}

}  // namespace
