// The evaluator's model of RAM macros, from the rules of docs/macro-objects.md
// ("RAM"): one hand-written RAM instance per case, driven step by step. The
// expected values come from the page, not from the model.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// A case is a row of these moves on one evaluator. RunCase sets the inputs, settles, moves clk if
// asked, settles again and only then compares, so an expectation describes the RAM after the clock
// has moved. Words written in one step are still there in the next, which makes the order of the
// steps part of the case.
struct Step {
    // Just the inputs that change: the others keep their value from earlier steps, so an empty
    // list with "rise" clocks in the data set before.
    Values inputs;
    // The inputs settle first; then "rise" or "fall" moves clk ("" leaves it).
    const char* clock;
    // An empty list compares nothing, as in steps that merely bring the clock back down or write
    // while q has no expected value.
    Values expected;
};

struct RamCase {
    std::string label;
    std::string description;  // the arguments of Vyk_MacroRam(...)
    // Whole netlist lines, each with its newline, since Netlist pastes the text straight between
    // the clk port and the inst line.
    std::string ports;        // the top ports beside clk
    std::string connections;  // the instance's connections
    std::vector<Step> steps;
};

// Puts the RAM in macro M and its single instance u in a top block. The clk port is declared here,
// so a case must not declare it again. A case whose connections leave clkA out still has the top
// port clk; it then drives nothing.
std::string Netlist(const RamCase& c) {
    return "macro M\n  description Vyk_MacroRam(" + c.description + ")\nend\ntop block t\n" + "  port in clk : bit\n" +
           c.ports + "  inst u M (" + c.connections + ")\nend\n";
}

void RunCase(const RamCase& c) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(Netlist(c));
    ASSERT_TRUE(graph);
    Vyk_NetlistEvaluator eval(*graph);
    // The clock starts at a settled 0, so the first "rise" of a case is a true 0 to 1 edge and not
    // a move from an undriven value.
    ASSERT_TRUE(eval.SetInput("clk", "0"));
    eval.Settle();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // A refused input ends this case, as its later steps would build on the wrong state; the
        // caller's loop still goes on to the next case.
        for (const auto& input : step.inputs) ASSERT_TRUE(eval.SetInput(input.first, input.second)) << input.first;
        // Address, data and enables have to reach the pins before the clock moves. Otherwise a
        // step that sets d and rises at once could write the data of the step before.
        eval.Settle();
        const std::string clock = step.clock;
        // Only these two words move clk. An edge needs a change of level, so the steps of a case
        // have to alternate them: a second "rise" in a row would set 1 over 1 and clock nothing.
        if (clock == "rise" || clock == "fall") {
            eval.SetInput("clk", clock == "rise" ? "1" : "0");
            eval.Settle();
        }
        // The index in the message counts from 0, so "step 3" is the fourth step of the case.
        for (const auto& output : step.expected)
            EXPECT_EQ(output.second, eval.GetPortValue(output.first)) << "step " << i << ", " << output.first;
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(eval.GetNotes().empty()) << eval.GetNotes().front();
}

// Every case that uses these pins gets en and r as top inputs, but they matter only where the
// connections name enA or rstA.
const std::string kPins =
    "  port in we : bit\n  port in en : bit\n  port in r : bit\n  port in a : unsigned(1 downto 0)\n"
    "  port in d : unsigned(3 downto 0)\n  port out q : unsigned(3 downto 0)\n";
// Reading and writing share addrA, so q shows the very word a write goes to.
const std::string kWiring = "addrA=a, doA=q, clkA=clk, weA=we, diA=d";
// Word n has just bit n set, so a read shows which word was addressed: "0100" can only be word 2.
// The text ends in a comma and a space because a port_list follows it.
const std::string kInit = "init=[\"0001\", \"0010\", \"0100\", \"1000\"], ";

// For a RAM with a single port over the words of kInit. Cases with two ports or other contents
// spell out their description themselves.
std::string OnePort(const std::string& port) { return kInit + "port_list=[\"" + port + "\"]"; }

// The reads here are asynchronous, so q shows a write without a further edge. Steps that expect
// the old word matter as much as those that expect the new one: they show that the wrong edge, an
// inactive write enable or a low port enable leaves the word alone.
TEST(EvaluatorRam, WritesAsTheirClockEnablesAndWriteEnableSay) {
    // Two results need working out. Reading address 0X may give 0001 or 0010, which agree on the
    // two left bits, hence 00XX. Writing 1111 at address 1X may or may not hit word 2, which holds
    // 0100: its set bit is 1 either way and the others may be 0 or 1, hence X1XX. Word 0 cannot be
    // spelled by 1X and keeps 0001.
    const std::vector<RamCase> cases = {
        {"[ram.contents] [ram.read] [ram.address] initial words; a short word or one past the list is any value; "
         "an unknown address reads what the words it may spell agree on",
         "init=[\"0001\", \"0010\", \"01\"], port_list=[\"write read depth=4 width=4 addr=2 clk=11 we=11\"]",
         kPins,
         kWiring,
         {{{{"we", "0"}, {"a", "00"}}, "", {{"q", "0001"}}},
          {{{"a", "01"}}, "", {{"q", "0010"}}},
          {{{"a", "10"}}, "", {{"q", "XXXX"}}},
          {{{"a", "11"}}, "", {{"q", "XXXX"}}},
          {{{"a", "1X"}}, "", {{"q", "XXXX"}}},
          {{{"a", "0X"}}, "", {{"q", "00XX"}}}}},
        {"[ram.write] rising edge; the asynchronous read shows it at once",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11"),
         kPins,
         kWiring,
         {{{{"we", "1"}, {"a", "10"}, {"d", "1111"}}, "", {{"q", "0100"}}},
          {{}, "rise", {{"q", "1111"}}},
          {{{"d", "0000"}}, "fall", {{"q", "1111"}}},
          {{}, "rise", {{"q", "0000"}}}}},
        {"[ram.write] [active] write enable active low",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=12"),
         kPins,
         kWiring,
         {{{{"we", "1"}, {"a", "00"}, {"d", "1010"}}, "rise", {{"q", "0001"}}},
          {{{"we", "0"}}, "fall", {{"q", "0001"}}},
          {{}, "rise", {{"q", "1010"}}}}},
        {"[ram.write] falling clock",
         OnePort("write read depth=4 width=4 addr=2 clk=12 we=11"),
         kPins,
         kWiring,
         {{{{"we", "1"}, {"a", "01"}, {"d", "1100"}}, "rise", {{"q", "0010"}}}, {{}, "fall", {{"q", "1100"}}}}},
        {"[ram.write] [ram.read] the enable gates writes, not the asynchronous read",
         OnePort("write read depth=4 width=4 addr=2 clk=11 en=11 we=11"),
         kPins,
         kWiring + ", enA=en",
         {{{{"en", "0"}, {"we", "1"}, {"a", "11"}, {"d", "0110"}}, "rise", {{"q", "1000"}}},
          {{{"en", "1"}}, "fall", {{"q", "1000"}}},
          {{}, "rise", {{"q", "0110"}}}}},
        {"[ram.write] without a clock the write is level-sensitive",
         OnePort("write read depth=4 width=4 addr=2 we=11"),
         kPins,
         "addrA=a, doA=q, weA=we, diA=d",
         {{{{"we", "1"}, {"a", "11"}, {"d", "0110"}}, "", {{"q", "0110"}}},
          {{{"d", "0111"}}, "", {{"q", "0111"}}},
          {{{"we", "0"}, {"d", "0000"}}, "", {{"q", "0111"}}}}},
        {"[ram.address] an unknown write address may write every word it could spell",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11"),
         kPins,
         kWiring,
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
    // Each call reads its own graph and makes its own evaluator, so words written by one case are
    // not seen by the next.
    for (const RamCase& c : cases) RunCase(c);
}

// With we_width=2 a 4-bit word has two lanes of two bits. In the first case word 0 starts as 0001.
// Enable 01 with data 1111 replaces the right lane and gives 0011; enable 10 with data 0110 then
// replaces the left lane with 01 and gives 0111.
TEST(EvaluatorRam, ByteWriteEnablesWriteTheirOwnLanes) {
    // These stand in for kPins because the write enable has one bit per lane here.
    const std::string ports =
        "  port in we : unsigned(1 downto 0)\n  port in en : bit\n  port in a : unsigned(1 downto 0)\n"
        "  port in d : unsigned(3 downto 0)\n  port out q : unsigned(3 downto 0)\n";
    const std::string wiring = "addrA=a, doA=q, clkA=clk, weA=we, diA=d";
    // The active-low case writes the right lane for enable 10, as its bit 0 is the low one, so
    // 0010 becomes 0011. With enable X0, word 2 (0100) and data 1100 differ only in the leftmost
    // bit of the left lane, hence X100. With two ports, the first writes 1111 and the later one
    // clears just the right lane, hence 1100.
    const std::vector<RamCase> cases = {
        {"[ram.write] bit 0 of the write enable writes the rightmost lane, bit 1 the leftmost",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11 we_width=2"),
         ports,
         wiring,
         {{{{"we", "01"}, {"a", "00"}, {"d", "1111"}}, "rise", {{"q", "0011"}}},
          {{{"we", "10"}, {"d", "0110"}}, "fall", {{"q", "0011"}}},
          {{}, "rise", {{"q", "0111"}}},
          {{{"we", "11"}, {"a", "11"}, {"d", "0101"}}, "fall", {{"q", "1000"}}},
          {{}, "rise", {{"q", "0101"}}},
          {{{"we", "00"}, {"d", "1010"}}, "fall", {}},
          {{}, "rise", {{"q", "0101"}}}}},
        {"[ram.write] [active] active-low byte enables under the port's enable",
         OnePort("write read depth=4 width=4 addr=2 clk=11 en=11 we=12 we_width=2"),
         ports,
         wiring + ", enA=en",
         {{{{"en", "0"}, {"we", "00"}, {"a", "01"}, {"d", "1111"}}, "rise", {{"q", "0010"}}},
          {{{"en", "1"}, {"we", "10"}}, "fall", {{"q", "0010"}}},
          {{}, "rise", {{"q", "0011"}}}}},
        {"[ram.write] an unknown byte enable leaves its lane unknown where the data differs",
         OnePort("write read depth=4 width=4 addr=2 clk=11 we=11 we_width=2"),
         ports,
         wiring,
         {{{{"we", "X0"}, {"a", "10"}, {"d", "1100"}}, "rise", {{"q", "X100"}}}}},
        {"[ram.write] without a write-enable pin every byte is written while the port is enabled",
         OnePort("write read depth=4 width=4 addr=2 clk=11 en=11 we_width=2"),
         ports,
         "addrA=a, doA=q, clkA=clk, enA=en, diA=d",
         {{{{"en", "1"}, {"a", "01"}, {"d", "1001"}}, "rise", {{"q", "1001"}}},
          {{{"en", "0"}, {"d", "0110"}}, "fall", {}},
          {{}, "rise", {{"q", "1001"}}}}},
        {"[ram.write] two ports at one edge, bit by bit: a byte the later port leaves keeps the earlier one's",
         kInit + "port_list=[\"write depth=4 width=4 addr=2 clk=11 we=11 we_width=2\", "
                 "\"write read depth=4 width=4 addr=2 clk=11 we=11 we_width=2\"]",
         ports + "  port in we2 : unsigned(1 downto 0)\n  port in d2 : unsigned(3 downto 0)\n",
         "addrA=a, clkA=clk, weA=we, diA=d, addrB=a, doB=q, clkB=clk, weB=we2, diB=d2",
         {{{{"we", "11"}, {"we2", "01"}, {"a", "00"}, {"d", "1111"}, {"d2", "0000"}}, "rise", {{"q", "1100"}}}}},
    };
    for (const RamCase& c : cases) RunCase(c);
}

// A synchronous read changes q only at the active clock edge, so steps that change the address
// without that edge expect the old output. The three parts cover what q loads while its port
// writes, reset against enable, and which edge loads q.
TEST(EvaluatorRam, SynchronousReadsFollowTheirMode) {
    // Step 2 loads word 1; step 3 writes word 0 while reading it.
    const std::vector<std::pair<std::string, std::string>> modes = {
        {"[ram.sync] mode 1, write-first: the new word", "0101"},
        {"[ram.sync] mode 2, read-first: the old word", "0001"},
        {"[ram.sync] mode 3, no-change: the output holds while the port writes", "0010"}};
    // The position in the list picks the mode: entry m runs with mode=m+1, so the entries must
    // stay in the order of the mode numbers.
    for (size_t m = 0; m < modes.size(); ++m) {
        // q shows init_value 1111 until the first edge loads word 1 (0010). The second rising edge
        // writes 0101 over word 0 (0001) while reading it, and here the modes part. The last edge
        // reads word 0 again with the write off and expects 0101 in every mode, so the write
        // itself must land even where q held still.
        const RamCase c = {modes[m].first,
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
    // Without an init_value q is unknown until the first edge, even with the reset already high,
    // so the reset is synchronous. After word 0 is loaded, en goes low: neither the new address 11
    // nor, later, the reset may move q from 0001.
    const RamCase reset = {
        "[ram.reset] [ram.sync] the reset loads its value; a disabled port holds, even under its reset",
        OnePort("read depth=4 width=4 addr=2 clk=11 en=11 sync=11 rst=11 rst_value=1001"),
        kPins,
        "addrA=a, doA=q, clkA=clk, enA=en, rstA=r",
        {{{{"en", "1"}, {"r", "1"}, {"a", "00"}}, "", {{"q", "XXXX"}}},
         {{}, "rise", {{"q", "1001"}}},
         {{{"r", "0"}}, "fall", {{"q", "1001"}}},
         {{}, "rise", {{"q", "0001"}}},
         {{{"en", "0"}, {"a", "11"}}, "fall", {}},
         {{}, "rise", {{"q", "0001"}}},
         {{{"r", "1"}}, "fall", {}},
         {{}, "rise", {{"q", "0001"}}}}};
    RunCase(reset);
    // The falling step changes the address to 11 and still expects word 2 (0100). A model that
    // took the edge from sync instead of clk would show 1000 there already.
    const RamCase polarity = {"[ram.sync] sync 12 on a rising clock still loads at the rising edge",
                              OnePort("read depth=4 width=4 addr=2 clk=11 sync=12"),
                              kPins,
                              "addrA=a, doA=q, clkA=clk",
                              {{{{"a", "10"}}, "rise", {{"q", "0100"}}},
                               {{{"a", "11"}}, "fall", {{"q", "0100"}}},
                               {{}, "rise", {{"q", "1000"}}}}};
    RunCase(polarity);
}

TEST(EvaluatorRam, BitStylePinsCarryTheSameWords) {
    // Word 0 is "01", so q1 reads 0 and q0 reads 1. The two words mirror each other, so swapped
    // pins would fail the first step. Pin names with an index are quoted in the connection list.
    const RamCase c = {
        "[pins] one-bit pins per bit, bit 0 the rightmost",
        "init=[\"01\", \"10\"], port_list=[\"write read depth=2 width=2 addr=1 clk=11 we=11\"], ports=bit",
        "  port in we : bit\n  port in a : bit\n  port in d1 : bit\n  port in d0 : bit\n"
        "  port out q1 : bit\n  port out q0 : bit\n",
        "addrA=a, clkA=clk, weA=we, \"diA<1>\"=d1, \"diA<0>\"=d0, \"doA<1>\"=q1, \"doA<0>\"=q0",
        {{{{"we", "0"}, {"a", "0"}}, "", {{"q1", "0"}, {"q0", "1"}}},
         {{{"a", "1"}}, "", {{"q1", "1"}, {"q0", "0"}}},
         {{{"we", "1"}, {"d1", "1"}, {"d0", "1"}}, "rise", {{"q1", "1"}, {"q0", "1"}}}}};
    RunCase(c);
}

TEST(EvaluatorRam, NarrowPortsReachLanesFromTheRightOfAWord) {
    // The low bit of ra picks the lane, counted from the right, and the high bit picks the word.
    // Word 0 is 0110, so ra 00 reads 10 and ra 01 reads 01. After 1011 is written to word 1, ra 11
    // reads its left half 10 and ra 10 its right half 11.
    const RamCase c = {"[ram.address] a 2-bit port over 4-bit words",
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

// A RAM macro wired as the memory generators wire it computes what the
// memory operators computed: same-width ports directly; a wide port over
// narrow ones with its halves swapped, since a narrow address's lane
// counts from the right of a word while the memory counts words from the
// left.
TEST(EvaluatorRam, AWiredRamComputesWhatItsMemoryComputed) {
    const std::string ports =
        "  port in clk : bit\n  port in we : bit\n  port in wa : unsigned(1 downto 0)\n"
        "  port in ra : unsigned(1 downto 0)\n  port in d : unsigned(3 downto 0)\n  port out q : unsigned(3 downto "
        "0)\n";
    // The init string lists the words from the left, so it splits into 0001, 0010, 0100 and 1000
    // for addresses 0 to 3, the same contents as the init list of the RAM it is compared with.
    const std::string memory = "top block t\n" + ports +
                               "  signal mem : array(0 to 3) of unsigned(3 downto 0) init \"0001001001001000\"\n"
                               "  op one Const[\"1\"] -> one\n"
                               "  op wr ClockedMemoryWrite (address=wa, enable=we, data=d, clock=clk) -> mem\n"
                               "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\nend\n";
    const std::string ram =
        "macro R\n  description Vyk_MacroRam(type=2, init=[\"0001\", \"0010\", \"0100\", \"1000\"], "
        "port_list=[\"write depth=4 width=4 addr=2 clk=11 we=11\", \"read depth=4 width=4 addr=2\"])\nend\n"
        "top block t\n" +
        ports + "  inst u R (addrA=wa, clkA=clk, weA=we, diA=d, addrB=ra, doB=q)\nend\n";

    const std::string narrowPorts =
        "  port in clk : bit\n  port in we : bit\n  port in wa : bit\n  port in ra : unsigned(1 downto 0)\n"
        "  port in d : unsigned(3 downto 0)\n  port out q : unsigned(1 downto 0)\n";
    // The write address has one bit and the data four, so one write fills two neighbouring 2-bit
    // words. The contents are 00, 01, 10 and 11 for addresses 0 to 3.
    const std::string narrowMemory = "top block t\n" + narrowPorts +
                                     "  signal mem : array(0 to 3) of unsigned(1 downto 0) init \"00011011\"\n"
                                     "  op one Const[\"1\"] -> one\n"
                                     "  op wr ClockedMemoryWrite (address=wa, enable=we, data=d, clock=clk) -> mem\n"
                                     "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\nend\n";
    // Each wide word holds its lower address in the right half: memory words 00 and 01 become
    // "0100", and 10 and 11 become "1110". The data takes the same swap, so d = 1101 enters the
    // RAM as 0111, and the even address reads 11 as it does from the memory. Contents and data
    // must be swapped alike, or reads before and after a write would disagree.
    const std::string narrowRam =
        "macro R\n  description Vyk_MacroRam(type=2, init=[\"0100\", \"1110\"], "
        "port_list=[\"write depth=2 width=4 addr=1 clk=11 we=11\", \"read depth=4 width=2 addr=2\"])\nend\n"
        "top block t\n" +
        narrowPorts +
        "  op hi Slice[3, 2] (d) -> dh\n  op lo Slice[1, 0] (d) -> dl\n"
        "  op swap Aggregate[type=unsigned(3 downto 0)] (dl, dh) -> ds\n"
        "  inst u R (addrA=wa, clkA=clk, weA=we, diA=ds, addrB=ra, doB=q)\nend\n";

    for (const auto& pair : {std::make_pair(memory, ram), std::make_pair(narrowMemory, narrowRam)}) {
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(pair.first);
        std::unique_ptr<Vyk_Graph> rewritten = Vyk_ReadTestNetlist(pair.second);
        ASSERT_TRUE(original && rewritten);
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *rewritten);
        EXPECT_TRUE(result.equivalent) << result.ToString() << "\n" << pair.second;
        // Rules out a pass in which no output bit was compared at all.
        EXPECT_GT(result.comparedBits, 0);
        EXPECT_TRUE(result.notes.empty()) << result.ToString();
    }
}

}  // namespace
