// The evaluator's model of RAM macros, from the rules of docs/macro-objects.md
// ("RAM"): one hand-written RAM instance per case, driven step by step. The
// expected values come from the page, not from the model.

#include "netlist/vykgraph.h"
#include "support/vykevaluator.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// Inputs keep their values from one step to the next, so a step lists just those that change.
struct Step {
    // May be empty when a step moves only the clock.
    Values inputs;
    // The inputs settle first; then "rise" or "fall" moves clk ("" leaves it).
    const char* clock;
    // An empty list checks nothing; the step then only prepares the state for a later one.
    Values expected;
};

struct RamCase {
    // Reaches the output only through the trace of RunCase, so a failure names its case.
    std::string label;
    std::string description;  // the arguments of Vyk_MacroRam(...)
    // Whole lines, each ending in a newline, because Netlist puts the instance line straight after
    // them.
    std::string ports;        // the top ports beside clk
    // Pins left out here stay unconnected: the level-sensitive case leaves out clkA although clk
    // is still a port of the block.
    std::string connections;  // the instance's connections
    // The steps run on one evaluator, so each starts from the words and outputs the one before it
    // left.
    std::vector<Step> steps;
};

// Wraps the description in a macro M and instantiates it once in a top block. The clk port is
// always declared here, so the case's own ports must not declare it again.
std::string Netlist(const RamCase& c) {
    return "macro M\n  description Vyk_MacroRam(" + c.description + ")\nend\ntop block t\n" +
           "  port in clk : bit\n" + c.ports + "  inst u M (" + c.connections + ")\nend\n";
}

// A failed ASSERT leaves only this function, so the caller still goes on to its next case.
void RunCase(const RamCase& c) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(c));
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator eval(*graph);
    // Starting from '0' makes the first "rise" of a case a real edge from '0' to '1'.
    ASSERT_TRUE(eval.SetInput("clk", "0"));
    eval.Settle();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        for (const auto& input : step.inputs) ASSERT_TRUE(eval.SetInput(input.first, input.second)) << input.first;
        // Settling before the clock moves lets the edge see this step's address, data and enables,
        // not those of the step before.
        eval.Settle();
        const std::string clock = step.clock;
        // A "rise" while clk is already '1' would be no edge, which is why the cases put a "fall"
        // between two rises.
        if (clock == "rise" || clock == "fall") {
            eval.SetInput("clk", clock == "rise" ? "1" : "0");
            eval.Settle();
        }
        for (const auto& output : step.expected)
            EXPECT_EQ(output.second, eval.GetPortValue(output.first)) << "step " << i << ", " << output.first;
    }
    // The streamed front() is evaluated only when the check fails, that is when there is a note to
    // show.
    EXPECT_TRUE(eval.GetNotes().empty()) << eval.GetNotes().front();
}

// Two address bits reach the four words of kInit. The ports en and r are declared for every case
// but wired only by those that add them to the connections.
const std::string kPins =
    "  port in we : bit\n  port in en : bit\n  port in r : bit\n  port in a : unsigned(1 downto 0)\n"
    "  port in d : unsigned(3 downto 0)\n  port out q : unsigned(3 downto 0)\n";
const std::string kWiring = "addrA=a, doA=q, clkA=clk, weA=we, diA=d";
// Each word has its single '1' in another place, so q alone tells which word was read: "0100" can
// only be word 2. The trailing comma lets port_list follow directly.
const std::string kInit = "init=[\"0001\", \"0010\", \"0100\", \"1000\"], ";

std::string OnePort(const std::string& port) { return kInit + "port_list=[\"" + port + "\"]"; }

// The unknown-address case writes "1111" at "1X", which may be word 2 or word 3. Word 2 held
// "0100", so only the bit where old and new agree stays known, giving "X1XX"; word 0 cannot be
// meant and keeps "0001". In the two-port case both ports write word 0 at the same rise, and q
// shows the "0000" of the second port in the list, not the "1111" of the first.
TEST(EvaluatorRam, WritesAsTheirClockEnablesAndWriteEnableSay) {
    const std::vector<RamCase> cases = {
        {"[ram.contents] [ram.read] initial words; a short word or one past the list is any value",
         "init=[\"0001\", \"0010\", \"01\"], port_list=[\"write read depth=4 width=4 addr=2 clk=11 we=11\"]", kPins,
         kWiring,
         {{{{"we", "0"}, {"a", "00"}}, "", {{"q", "0001"}}},
          {{{"a", "01"}}, "", {{"q", "0010"}}},
          {{{"a", "10"}}, "", {{"q", "XXXX"}}},
          {{{"a", "11"}}, "", {{"q", "XXXX"}}},
          {{{"a", "1X"}}, "", {{"q", "XXXX"}}}}},
        {"[ram.write] rising edge; the asynchronous read shows it at once",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11"), kPins, kWiring,
         {{{{"we", "1"}, {"a", "10"}, {"d", "1111"}}, "", {{"q", "0100"}}},
          {{}, "rise", {{"q", "1111"}}},
          {{{"d", "0000"}}, "fall", {{"q", "1111"}}},
          {{}, "rise", {{"q", "0000"}}}}},
        {"[ram.write] [active] write enable active low",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=12"), kPins, kWiring,
         {{{{"we", "1"}, {"a", "00"}, {"d", "1010"}}, "rise", {{"q", "0001"}}},
          {{{"we", "0"}}, "fall", {{"q", "0001"}}},
          {{}, "rise", {{"q", "1010"}}}}},
        {"[ram.write] falling clock", OnePort("write read depth=4 width=4 addr=2 clk=12 we=11"), kPins, kWiring,
         {{{{"we", "1"}, {"a", "01"}, {"d", "1100"}}, "rise", {{"q", "0010"}}}, {{}, "fall", {{"q", "1100"}}}}},
        {"[ram.write] [ram.read] the enable gates writes, not the asynchronous read",
         OnePort("write read depth=4 width=4 addr=2 clk=11 en=11 we=11"), kPins, kWiring + ", enA=en",
         {{{{"en", "0"}, {"we", "1"}, {"a", "11"}, {"d", "0110"}}, "rise", {{"q", "1000"}}},
          {{{"en", "1"}}, "fall", {{"q", "1000"}}},
          {{}, "rise", {{"q", "0110"}}}}},
        {"[ram.write] without a clock the write is level-sensitive",
         OnePort("write read depth=4 width=4 addr=2 we=11"), kPins, "addrA=a, doA=q, weA=we, diA=d",
         {{{{"we", "1"}, {"a", "11"}, {"d", "0110"}}, "", {{"q", "0110"}}},
          {{{"d", "0111"}}, "", {{"q", "0111"}}},
          {{{"we", "0"}, {"d", "0000"}}, "", {{"q", "0111"}}}}},
        {"[ram.address] an unknown write address may write every word it could spell",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11"), kPins, kWiring,
         {{{{"we", "1"}, {"a", "1X"}, {"d", "1111"}}, "rise", {}},
          {{{"we", "0"}, {"a", "10"}}, "fall", {{"q", "X1XX"}}},
          {{{"a", "00"}}, "", {{"q", "0001"}}}}},
        {"[ram.write] two ports writing one word at one edge: the later port wins",
         kInit + "port_list=[\"write depth=4 width=4 addr=2 clk=11 we=11\", "
                 "\"write read depth=4 width=4 addr=2 clk=11 we=11\"]",
         kPins + "  port in d2 : unsigned(3 downto 0)\n",
         "addrA=a, clkA=clk, weA=we, diA=d, addrB=a, doB=q, clkB=clk, weB=we, diB=d2",
         {{{{"we", "1"}, {"a", "00"}, {"d", "1111"}, {"d2", "0000"}}, "rise", {{"q", "0000"}}}}},
    };
    // Each case builds its own graph and evaluator, so words written in one never show in the
    // next.
    for (const RamCase& c : cases) RunCase(c);
}

// With a synchronous read q moves only at the active edge, so the steps that change the address on
// a fall still expect the old output.
TEST(EvaluatorRam, SynchronousReadsFollowTheirMode) {
    // Step 2 loads word 1; step 3 writes word 0 while reading it.
    const std::vector<std::pair<std::string, std::string>> modes = {
        {"[ram.sync] mode 1, write-first: the new word", "0101"},
        {"[ram.sync] mode 2, read-first: the old word", "0001"},
        {"[ram.sync] mode 3, no-change: the output holds while the port writes", "0010"}};
    for (size_t m = 0; m < modes.size(); ++m) {
        // Before any edge q is the init_value "1111". Only the fourth step depends on the mode:
        // word 0 goes from "0001" to "0101" while q holds "0010" from word 1, so the three modes
        // give three different answers. The last rise reads word 0 again with the write off and
        // must give "0101" in every mode, which shows that the write took place whatever q showed.
        const RamCase c = {
            modes[m].first,
            OnePort("write read depth=4 width=4 addr=2 clk=11 we=11 sync=11 init_value=1111 mode=" +
                    std::to_string(m + 1)),
            kPins,
            kWiring,
            {{{{"we", "0"}, {"a", "01"}}, "", {{"q", "1111"}}},
             {{}, "rise", {{"q", "0010"}}},
             {{{"we", "1"}, {"a", "00"}, {"d", "0101"}}, "fall", {{"q", "0010"}}},
             {{}, "rise", {{"q", modes[m].second}}},
             {{{"we", "0"}}, "fall", {}},
             {{}, "rise", {{"q", "0101"}}}}};
        RunCase(c);
    }
    // No init_value is given, so q is unknown until the first edge. That edge loads "1001"
    // although word 0 holds "0001", so the reset wins over the read. At the last rise the address
    // is 3, but with en at '0' q stays "0001" instead of becoming "1000".
    const RamCase reset = {
        "[ram.reset] [ram.sync] the reset loads its value; a disabled port holds",
        OnePort("read depth=4 width=4 addr=2 clk=11 en=11 sync=11 rst=11 rst_value=1001"), kPins,
        "addrA=a, doA=q, clkA=clk, enA=en, rstA=r",
        {{{{"en", "1"}, {"r", "1"}, {"a", "00"}}, "", {{"q", "XXXX"}}},
         {{}, "rise", {{"q", "1001"}}},
         {{{"r", "0"}}, "fall", {{"q", "1001"}}},
         {{}, "rise", {{"q", "0001"}}},
         {{{"en", "0"}, {"a", "11"}}, "fall", {}},
         {{}, "rise", {{"q", "0001"}}}}};
    RunCase(reset);
}

TEST(EvaluatorRam, NarrowPortsReachLanesFromTheRightOfAWord) {
    // Both ports cover the same 8 bits, as 2 words of 4 or 4 lanes of 2. The upper bit of ra picks
    // the word and the lower bit the lane: word 0 is "0110", so "00" reads its right half "10" and
    // "01" its left half "01". Writing "1011" to word 1 then changes lane "11" to "10" and lane
    // "10" to "11". The read port has no clock, so q follows at once.
    const RamCase c = {
        "[ram.address] a 2-bit port over 4-bit words",
        "init=[\"0110\", \"1100\"], port_list=[\"write depth=2 width=4 addr=1 clk=11 we=11\", "
        "\"read depth=4 width=2 addr=2\"]",
        "  port in we : bit\n  port in wa : bit\n  port in d : unsigned(3 downto 0)\n"
        "  port in ra : unsigned(1 downto 0)\n  port out q : unsigned(1 downto 0)\n",
        "addrA=wa, clkA=clk, weA=we, diA=d, addrB=ra, doB=q",
        {{{{"we", "0"}, {"ra", "00"}}, "", {{"q", "10"}}},
         {{{"ra", "01"}}, "", {{"q", "01"}}},
         {{{"ra", "10"}}, "", {{"q", "00"}}},
         {{{"ra", "11"}}, "", {{"q", "11"}}},
         {{{"we", "1"}, {"wa", "1"}, {"d", "1011"}}, "rise", {{"q", "10"}}},
         {{{"ra", "10"}}, "", {{"q", "11"}}}}};
    RunCase(c);
}

}  // namespace
