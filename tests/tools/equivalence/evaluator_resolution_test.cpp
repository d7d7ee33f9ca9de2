// A resolved run of the evaluator: every unknown a design starts with or
// holds fixed takes one value drawn from the seed, what is any value as the
// design runs takes one at each step, the bits the design knew keep their
// values, and what the cells make unknown as they run stays unknown.

#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Macros shared by the netlists below, each of which instantiates only what it needs. The
// register, latch and RAM name no initial contents and the state machine no power-up state, so
// their start values are unknown. The multiplexers have one data input but a selector that can be
// 1: MMUX1 then points past its inputs, and the tree of MMUXNONE ends in "none".
const char* const kMacros =
    "macro MFF type MFF\n"
    "  description Vyk_Macroff(left=3, right=0, kind=9, clk=11)\n"
    "end\n"
    "macro MFF_const type MFF\n"
    "  description Vyk_Macroff(left=3, right=0, kind=9, clk=11, cst=11, async=true)\n"
    "end\n"
    "macro MLATCH type MLATCH\n"
    "  description Vyk_MacroLatch(left=3, right=0, gate=11)\n"
    "end\n"
    "macro MRAM\n"
    "  description Vyk_MacroRam(type=2, port_list=[\"write depth=4 width=4 addr=2 clk=11 we=11\", "
    "\"read depth=4 width=4 addr=2\"])\n"
    "end\n"
    "macro MFSM\n"
    "  description Vyk_MacroFsm(name=\"f\", states=[\"00\", \"01\", \"10\", \"11\"], inputs=[\"a\"], "
    "outputs=[\"o1\", \"o0\"], transitions=[\"0->0: 1\", \"1->1: 1\", \"2->2: 1\", \"3->3: 1\"], "
    "activations=[\"0@1: 1\", \"0@3: 1\", \"1@2: 1\", \"1@3: 1\"], clk=11)\n"
    "end\n"
    "macro MXOR\n"
    "  description Vyk_MacroXor(size=2, width=4)\n"
    "end\n"
    "macro MMUX1\n"
    "  description Vyk_MacroMux(count=1, selectors=1, width=4)\n"
    "end\n"
    "macro MMUXNONE\n"
    "  description Vyk_MacroMux(count=1, selectors=1, width=4, tree=[\"select:Sel<0>\", \"none\", \"leaf:Data0\"])\n"
    "end\n";

// A block with a clock that never moves, a data input held at 0 and the
// output q; the body makes q.
std::string Design(const std::string& body) {
    // The body must drive q and may use the constants zero and one. It is placed before the
    // closing "end", so each of its lines needs its own newline.
    return std::string(kMacros) +
           "top block t\n"
           "  port in clk : bit\n"
           "  port in a : unsigned(3 downto 0)\n"
           "  port out q : unsigned(3 downto 0)\n"
           "  op zero Const[\"0\"] -> zero\n"
           "  op one Const[\"1\"] -> one\n" +
           body + "end\n";
}

// Reads q after one settle, with the clock set to 0 and never raised, so a register still shows
// the value it started with. Each call makes a new evaluator, so nothing carries over between
// calls and the result depends only on the graph and the seed. A null resolution gives the plain
// run that keeps unknowns.
std::string ValueOfQ(const Vyk_Graph& graph, const Vyk_NetlistEvaluator::Resolution* resolution) {
    std::unique_ptr<Vyk_NetlistEvaluator> evaluator = resolution
                                                          ? std::make_unique<Vyk_NetlistEvaluator>(graph, *resolution)
                                                          : std::make_unique<Vyk_NetlistEvaluator>(graph);
    EXPECT_TRUE(evaluator->GetNotes().empty()) << evaluator->GetNotes().front();
    evaluator->SetInput("clk", "0");
    evaluator->SetInput("a", "0000");
    evaluator->Settle();
    return evaluator->GetPortValue("q");
}

// Any character but 0 and 1 counts as unknown, so 'X', 'U', 'Z' and '-' all do.
bool Known(const std::string& value) { return value.find_first_not_of("01") == std::string::npos; }

TEST(EvaluatorResolution, EveryUnknownSourceTakesOneValueAndKnownBitsStay) {
    // The unresolved text is both the expected plain result and the mask of known bits. For "1X0-"
    // a resolved run must keep the 1 and the 0 in place and may draw only the second and the
    // fourth bit.
    const struct {
        const char* source;
        const char* body;
        const char* unresolved;
    } cases[] = {
        {"register without an initial value", "  op r Dffrs (D=q, Reset=zero, Set=zero, Clock=clk) -> q\n", "XXXX"},
        {"register with a partial initial value",
         "  signal q : unsigned(3 downto 0) init \"1X0-\"\n"
         "  op r Dffrs (D=q, Reset=zero, Set=zero, Clock=clk) -> q\n",
         "1X0-"},
        {"closed latch", "  op l Latchrs (D=a, Reset=zero, Set=zero, Enable=zero) -> q\n", "XXXX"},
        {"memory without contents",
         "  signal mem : array(0 to 3) of unsigned(3 downto 0)\n"
         "  op wr ClockedMemoryWrite (address=a, enable=zero, data=a, clock=clk) -> mem\n"
         "  op rd MemoryRead (memory=mem, address=a, enable=one) -> q\n",
         "XXXX"},
        {"constant with unknown bits", "  op c Const[\"X1U0\"] -> q\n", "X1U0"},
        {"open operator pin", "  op x XorN (a, open) -> q\n", "XXXX"},
        {"open macro pin", "  inst x MXOR (Data=open, Result=q)\n", "XXXX"},

        {"register macro without init", "  inst r MFF (D=a, Clk=clk, Q=q)\n", "XXXX"},
        {"register macro's constant without a value", "  inst r MFF_const (D=a, Clk=clk, AConst=one, Q=q)\n", "XXXX"},
        {"closed latch macro", "  inst l MLATCH (D=a, G=zero, Q=q)\n", "XXXX"},
        {"RAM without contents",
         "  op ad Slice[1, 0] (a) -> ad\n"
         "  inst m MRAM (addrA=ad, clkA=clk, weA=zero, diA=a, addrB=ad, doB=q)\n",
         "XXXX"},
        {"state machine without a power-up state",
         "  op b Index[0] (a) -> a0\n"
         "  inst f MFSM (Clk=clk, a=a0, o1=q1, o0=q0)\n"
         "  op cat Aggregate[type=unsigned(3 downto 0)] (q1, q0, q1, q0) -> q\n",
         "XXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Design(c.body), "resolution.vnl");
        ASSERT_TRUE(graph);
        EXPECT_EQ(ValueOfQ(*graph, nullptr), c.unresolved);
        std::set<std::string> seen;
        // Each seed is checked on its own for full resolution, kept bits and a repeatable draw.
        // The set gathers the values over all seeds for the check after the loop.
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            const Vyk_NetlistEvaluator::Resolution resolution{seed};
            const std::string value = ValueOfQ(*graph, &resolution);
            EXPECT_TRUE(Known(value)) << "seed " << seed << ": " << value;
            for (size_t i = 0; i < value.size(); ++i) {
                const bool knew = c.unresolved[i] == '0' || c.unresolved[i] == '1';
                EXPECT_TRUE(!knew || value[i] == c.unresolved[i]) << "bit " << i << " changed: " << value;
            }
            // A second evaluator with the same seed has to draw the same value, or a failing seed
            // could not be run again.
            EXPECT_EQ(ValueOfQ(*graph, &resolution), value) << "seed " << seed << " drew another value";
            seen.insert(value);
        }
        // A single seed proves nothing about drawing, as a fixed 0000 would pass the checks above.
        // Two different values among sixteen seeds show that the seed has an effect.
        EXPECT_GT(seen.size(), 1u) << "every seed drew " << *seen.begin();
    }
}

// What the cells make unknown while running stays unknown: it is no value
// the design starts with.
TEST(EvaluatorResolution, UnknownsTheCellsMakeStay) {
    // The input a is 0000 in ValueOfQ, so Mod divides by zero. The drivers 0011 and 0101 agree on
    // the first and the last bit and differ on the two between, hence 0XX1. A resolved run must
    // give exactly the same text.
    const struct {
        const char* what;
        const char* body;
        const char* value;
    } cases[] = {
        {"remainder of a division by zero", "  op m Mod (a, a) -> q\n", "XXXX"},
        {"two drivers that disagree",
         "  signal q : unsigned(3 downto 0) multidriven\n"
         "  op c0 Const[\"0011\"] -> q\n"
         "  op c1 Const[\"0101\"] -> q\n",
         "0XX1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Design(c.body), "resolution.vnl");
        ASSERT_TRUE(graph);
        EXPECT_EQ(ValueOfQ(*graph, nullptr), c.value);
        const Vyk_NetlistEvaluator::Resolution resolution{7};
        EXPECT_EQ(ValueOfQ(*graph, &resolution), c.value);
    }
}

// What is any value as the design runs is one value at a time, drawn
// anew at each step (the inputs do not change here): the same seed draws
// the same values, and a 'Z' that a pin only moves on stays a 'Z'.
TEST(EvaluatorResolution, AnyValueAsTheDesignRunsIsDrawnAtEachStep) {
    // The operands are chosen so that an unknown cannot hide. In the selector case the inputs are
    // a and its inverse, which differ in every bit, so an unknown selector makes all of q unknown.
    // A Tri whose control is one releases its output, which gives the 'Z' of four of the cases.
    const struct {
        const char* source;
        const char* body;
        const char* unresolved;
    } cases[] = {
        {"open operator pin", "  op x XorN (a, open) -> q\n", "XXXX"},
        {"open macro pin", "  inst x MXOR (Data=open, Result=q)\n", "XXXX"},
        {"signal nobody drives, read as a value", "  signal u : unsigned(3 downto 0)\n  op x XorN (a, u) -> q\n",
         "XXXX"},
        {"released tristate read as a value", "  op t Tri (input=a, control=one) -> t\n  op x XorN (a, t) -> q\n",
         "XXXX"},
        {"released tristate as a selector",
         "  op t Tri (input=one, control=one) -> t\n  op n Not (a) -> na\n"
         "  op m MuxCompact[selectors=1] (a, na, t) -> q\n",
         "XXXX"},
        {"index past a MuxCompact's inputs", "  op m MuxCompact[selectors=1] (a, one) -> q\n", "XXXX"},
        {"index past a multiplexer macro's inputs", "  inst m MMUX1 (Data0=a, \"Sel<0>\"=one, Result=q)\n", "XXXX"},
        {"multiplexer macro path that names no input", "  inst m MMUXNONE (Data0=a, \"Sel<0>\"=one, Result=q)\n",
         "XXXX"},
        {"'Z' moved on by a buffer", "  signal u : unsigned(3 downto 0)\n  op b Buffer (u) -> q\n", "ZZZZ"},
        {"'Z' moved on by a selected input",
         "  op t Tri (input=a, control=one) -> t\n  op m MuxCompact[selectors=1] (t, a, zero) -> q\n", "ZZZZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Design(c.body), "resolution.vnl");
        ASSERT_TRUE(graph);
        EXPECT_EQ(ValueOfQ(*graph, nullptr), c.unresolved);
        // Splits the cases in two: where a 'Z' is merely moved on, the resolved run must show ZZZZ
        // at every step; elsewhere it must show a drawn value.
        const bool staysZ = std::string(c.unresolved) == "ZZZZ";
        // A new evaluator each time, so the row of draws starts over and two calls with one seed
        // can be compared step by step.
        auto stepValues = [&](uint32_t seed) {
            Vyk_NetlistEvaluator evaluator(*graph, Vyk_NetlistEvaluator::Resolution{seed});
            evaluator.SetInput("clk", "0");
            evaluator.SetInput("a", "0110");
            std::vector<std::string> values;
            // Each call of Settle counts as a step even though no input has changed, so any change
            // in q comes from a new draw.
            for (int step = 0; step < 12; ++step) {
                evaluator.Settle();
                values.push_back(evaluator.GetPortValue("q"));
            }
            return values;
        };
        const std::vector<std::string> values = stepValues(3);
        // The whole row must repeat for one seed, not just its first value.
        EXPECT_EQ(stepValues(3), values);
        const std::set<std::string> seen(values.begin(), values.end());
        for (const std::string& value : values) EXPECT_TRUE(staysZ ? value == "ZZZZ" : Known(value)) << value;
        // Two neighbouring steps may draw the same value by chance, so it is enough that the
        // twelve are not all alike.
        if (!staysZ) {
            EXPECT_GT(seen.size(), 1u) << "every step read " << values.front();
        }
    }
}

// A loop that holds whichever value it starts with (a selector that is its
// own output) is unknown unless resolved; resolved, each net starts from a
// drawn value and the loop settles there. One with no consistent value
// stays unknown.
TEST(EvaluatorResolution, ALoopSettlesFromADrawnValue) {
    // With f = 0 the multiplexer picks zero and with f = 1 it picks one, so both values hold
    // themselves and the start value decides.
    const char* const holds =
        "  signal f : bit\n  op m MuxCompact[selectors=1] (zero, one, f) -> f\n"
        "  op c Aggregate[type=unsigned(3 downto 0)] (f, f, f, f) -> q\n";
    // Here f = 0 asks for 1 and f = 1 asks for 0, so no value is consistent and a drawn start
    // cannot settle.
    const char* const oscillates =
        "  signal f : bit\n  op n Not (f) -> f\n"
        "  op c Aggregate[type=unsigned(3 downto 0)] (f, f, f, f) -> q\n";
    const std::unique_ptr<Vyk_Graph> holding = Vyk_ReadTestNetlist(Design(holds), "loop.vnl");
    const std::unique_ptr<Vyk_Graph> oscillating = Vyk_ReadTestNetlist(Design(oscillates), "ring.vnl");
    ASSERT_TRUE(holding && oscillating);
    EXPECT_EQ(ValueOfQ(*holding, nullptr), "XXXX");
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        const Vyk_NetlistEvaluator::Resolution resolution{seed};
        const std::string value = ValueOfQ(*holding, &resolution);
        // All four bits of q are copies of the one net f, so a mixed value would mean that f was
        // read with different values.
        EXPECT_TRUE(value == "0000" || value == "1111") << value;
        seen.insert(value);
        EXPECT_EQ(ValueOfQ(*oscillating, &resolution), "XXXX");
    }
    // Both stable values have to turn up over the sixteen seeds; a loop that always fell to the
    // same side would give one.
    EXPECT_EQ(seen.size(), 2u);
}

// A 'Z' that storage loads is any value held: one value per stored bit for
// the run, the same at every load of a 'Z' there, and a memory's words
// each their own. A register, a memory written by an operator and a RAM
// macro all load 'ZZZZ' into words 0 and 1; word 2 keeps its contents.
TEST(EvaluatorResolution, AZStorageLoadsIsOneValuePerStoredBit) {
    // The contents split into four words from the left, so word 2 is 0000 and word 3 is 0101.
    // Every write here stores z, since the enables are tied to one and wa alone chooses the word.
    // The register, the memory and the RAM share the clock, so one Tick loads all three.
    const char* const design =
        "top block t\n"
        "  port in clk : bit\n"
        "  port in wa : unsigned(1 downto 0)\n"
        "  port in ra : unsigned(1 downto 0)\n"
        "  port out q : unsigned(3 downto 0)\n"
        "  port out m : unsigned(3 downto 0)\n"
        "  port out r : unsigned(3 downto 0)\n"
        "  signal mem : array(0 to 3) of unsigned(3 downto 0) init \"0000000000000101\"\n"
        "  op zero Const[\"0\"] -> zero\n"
        "  op one Const[\"1\"] -> one\n"
        "  op z Const[\"ZZZZ\"] -> z\n"
        "  op reg Dffrs (D=z, Reset=zero, Set=zero, Clock=clk) -> q\n"
        "  op wr ClockedMemoryWrite (address=wa, enable=one, data=z, clock=clk) -> mem\n"
        "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> m\n"
        "  inst x MRAM (addrA=wa, clkA=clk, weA=one, diA=z, addrB=ra, doB=r)\n"
        "end\n";
    const std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(std::string(kMacros) + design, "held.vnl");
    ASSERT_TRUE(graph);
    // What one run saw: q after the first and the second load, and words 0 to 2 as read from the
    // memory (m) and from the RAM macro (r).
    struct Seen {
        std::string q[2], m[3], r[3];
    };
    // Plays the same sequence with or without a resolution. It loads word 0, then word 1, reads
    // both, then loads word 0 once more to see whether the held value stays. Word 2 is read last;
    // nothing writes it.
    const auto run = [&](const Vyk_NetlistEvaluator::Resolution* resolution) {
        std::unique_ptr<Vyk_NetlistEvaluator> evaluator =
            resolution ? std::make_unique<Vyk_NetlistEvaluator>(*graph, *resolution)
                       : std::make_unique<Vyk_NetlistEvaluator>(*graph);
        EXPECT_TRUE(evaluator->GetNotes().empty()) << evaluator->GetNotes().front();
        // Both reads are asynchronous, so setting ra and settling is enough. No clock edge may be
        // used here, because each one would also write the word at wa.
        const auto read = [&](const char* word, std::string& m, std::string& r) {
            evaluator->SetInput("ra", word);
            evaluator->Settle();
            m = evaluator->GetPortValue("m");
            r = evaluator->GetPortValue("r");
        };
        Seen seen;
        evaluator->SetInput("clk", "0");
        evaluator->SetInput("wa", "00");
        evaluator->SetInput("ra", "00");
        evaluator->Settle();
        evaluator->Tick();
        seen.q[0] = evaluator->GetPortValue("q");
        evaluator->SetInput("wa", "01");
        evaluator->Tick();
        seen.q[1] = evaluator->GetPortValue("q");
        read("00", seen.m[0], seen.r[0]);
        read("01", seen.m[1], seen.r[1]);
        // Word 0 loads its 'Z' again, and still holds the value it held.
        evaluator->SetInput("wa", "00");
        evaluator->Tick();
        std::string again[2];
        read("00", again[0], again[1]);
        EXPECT_EQ(again[0], seen.m[0]);
        EXPECT_EQ(again[1], seen.r[0]);
        read("10", seen.m[2], seen.r[2]);
        return seen;
    };
    // In a plain run a stored 'Z' reads back as X, not as Z, while the untouched word 2 shows its
    // known contents.
    const Seen unresolved = run(nullptr);
    EXPECT_EQ(unresolved.q[0], "XXXX");
    EXPECT_EQ(unresolved.m[0], "XXXX");
    EXPECT_EQ(unresolved.r[1], "XXXX");
    EXPECT_EQ(unresolved.m[2], "0000");
    // Gathered over all seeds: in a single run two words may well draw the same four bits, so a
    // difference under any one seed is enough. Entry 0 is for the memory, entry 1 for the RAM.
    bool wordsDiffer[2] = {false, false};
    std::set<std::string> registers;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Vyk_NetlistEvaluator::Resolution resolution{seed};
        const Seen seen = run(&resolution);
        for (const std::string* value : {&seen.q[0], &seen.m[0], &seen.m[1], &seen.r[0], &seen.r[1]})
            EXPECT_TRUE(Known(*value)) << *value;
        // The register loads a 'Z' at both ticks and must show one value. A draw at each load
        // would make the two differ under some seeds.
        EXPECT_EQ(seen.q[1], seen.q[0]);
        EXPECT_EQ(seen.m[2], "0000");
        wordsDiffer[0] = wordsDiffer[0] || seen.m[0] != seen.m[1];
        wordsDiffer[1] = wordsDiffer[1] || seen.r[0] != seen.r[1];
        registers.insert(seen.q[0]);
    }
    EXPECT_TRUE(wordsDiffer[0]) << "the memory's words held one value";
    EXPECT_TRUE(wordsDiffer[1]) << "the RAM's words held one value";
    // The register's held value must depend on the seed, not be one fixed pattern.
    EXPECT_GT(registers.size(), 1u);
}

}  // namespace
