// What each macro class computes, as docs/macro-objects.md ("What each macro
// computes") writes it: one instance of each class, read from the netlist
// text as a written netlist shows it, driven through the cases the page
// names. The expected values are written from the page, not from the
// evaluator; a model that drifts from the page fails here.

#include "equivalence/vykevaluator.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns a macro description and a pin list into the text of a small netlist, reads that into a
// graph and drives the one instance in it through the evaluator, comparing output strings with
// literals. A bench owns the text, the graph and the evaluator, and must be found ready before
// inputs are applied. Combinational behaviour runs each case on a new bench, while registers,
// latches and the memory run a list of steps on one bench, where inputs and stored state carry
// over. The last test, built only with EXAMPLES_DIR, compares the rule tags of the documentation
// page with those cited in the evaluator's comments.
struct PinSpec {
    std::string name;
    // Counted in bits and at least 1, since TypeOf subtracts one for the left bound.
    int width;
    // False by default, so that a pin list marks only its output with a third value.
    bool output = false;
};

using Inputs = std::vector<std::pair<std::string, std::string>>;

// A top port per pin: "Sel<0>" becomes "Sel_0".
std::string PortOf(const std::string& pin) {
    // The constructor and Apply both translate through here, so test cases can use the macro's own
    // pin names. A name without angle brackets comes back unchanged.
    std::string port;
    for (char c : pin) {
        if (c == '<') port += '_';
        else if (c != '>') port += c;
    }
    return port;
}

// Width 1 gives "bit" and width 4 gives "unsigned(3 downto 0)". The port type says nothing of how
// a macro reads its operands: signedness comes from the representation parameters in the
// description.
std::string TypeOf(int width) { return width == 1 ? "bit" : "unsigned(" + std::to_string(width - 1) + " downto 0)"; }

// One macro instance whose every pin is a top port.
class MacroBench {
public:
    // Expects one output in the pin list, because a single name is kept for Apply to read; with
    // several, the last would be the one read.
    MacroBench(const std::string& description, const std::vector<PinSpec>& pins) {
        std::string ports, connections;
        for (const PinSpec& pin : pins) {
            const std::string port = PortOf(pin.name);
            ports += "  port " + std::string(pin.output ? "out " : "in ") + port + " : " + TypeOf(pin.width) + "\n";
            // The pin name is quoted and kept as the macro spells it, angle brackets included,
            // while the port beside it has the translated name, as in "Sel<0>"=Sel_0. The comma
            // goes in front of each connection but the first.
            connections += (connections.empty() ? "" : ", ") + ("\"" + pin.name + "\"=") + port;
            if (pin.output) m_output = port;
        }
        // The macro is declared ahead of the block that instantiates it as u. For a decoder the
        // instance line reads: inst u M ("Data"=Data, "Result"=Result).
        m_text = "macro M\n  description " + description + "\nend\ntop block t\n" + ports + "  inst u M (" +
                 connections + ")\nend\n";
        m_graph = Vyk_ReadTestNetlist(m_text);
        // When reading yields no graph the evaluator stays null, which is what Ready reports.
        // Apply dereferences it unchecked, so callers assert Ready first.
        if (m_graph) m_evaluator = std::make_unique<Vyk_NetlistEvaluator>(*m_graph);
    }

    bool Ready() const { return m_evaluator != nullptr; }
    // Callers print the text when the bench is not ready, so that a failure shows the netlist that
    // was not accepted.
    const std::string& Text() const { return m_text; }

    // Drives the inputs, settles (and ticks the clocks when asked) and
    // answers the output.
    std::string Apply(const Inputs& inputs, bool tick = false) {
        // Inputs not listed keep what an earlier call gave them, which the step tests rely on. A
        // name the evaluator refuses is reported with its pin, and the remaining inputs are still
        // set.
        for (const auto& input : inputs)
            EXPECT_TRUE(m_evaluator->SetInput(PortOf(input.first), input.second)) << input.first;
        // Settle lets values through without a clock edge, so a test can show that a synchronous
        // control has no effect yet. Tick is the only way a step makes an edge, as the tests leave
        // Clk at 0.
        if (tick) m_evaluator->Tick();
        else m_evaluator->Settle();
        // A note from the evaluator counts as a failure even if the output matches. The message is
        // evaluated only when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(m_evaluator->GetNotes().empty()) << m_evaluator->GetNotes().front();
        return m_evaluator->GetPortValue(m_output);
    }

private:
    std::string m_text;
    std::string m_output;
    // Declared before the evaluator, which is built on this graph: members are destroyed in
    // reverse order, so the evaluator goes first.
    std::unique_ptr<Vyk_Graph> m_graph;
    std::unique_ptr<Vyk_NetlistEvaluator> m_evaluator;
};

struct Case {
    const char* what;
    Inputs inputs;
    // Written leftmost bit first, so in "001" the bit set is Result[0]. X stands for an unknown
    // bit and Z for a released one.
    const char* expected;
};

// Each case on a fresh instance of the description.
void ExpectCases(const std::string& description, const std::vector<PinSpec>& pins, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        MacroBench bench(description, pins);
        // A failed ASSERT leaves only this helper: the remaining cases of this call are skipped,
        // but the calling test goes on to its next call.
        ASSERT_TRUE(bench.Ready()) << bench.Text();
        EXPECT_EQ(c.expected, bench.Apply(c.inputs)) << c.what << "\n" << description;
    }
}

// A sequence on one instance: a register's or latch's state carries over.
struct Step {
    const char* what;
    Inputs inputs;
    // True makes a clock edge after the inputs are set; false only settles, as used for
    // asynchronous controls, latches and the state before the first edge.
    bool tick;
    const char* expected;
};

// The order of steps is part of the test. Each step lists only the inputs it changes, and an empty
// list repeats the previous inputs, so inserting or moving a step alters what the later ones see.
void ExpectSteps(const std::string& description, const std::vector<PinSpec>& pins, const std::vector<Step>& steps) {
    MacroBench bench(description, pins);
    ASSERT_TRUE(bench.Ready()) << bench.Text();
    for (const Step& step : steps) EXPECT_EQ(step.expected, bench.Apply(step.inputs, step.tick)) << step.what;
}

TEST(EvaluatorMacroMeaning, DecoderOutputsStandForTheHighestValues) {
    const std::vector<PinSpec> threeOfFour = {{"Data", 2}, {"Result", 3, true}};
    // Two input bits have four values but there are three outputs, so the outputs start at 4 - 3 =
    // 1 and the value 0 raises none.
    ExpectCases("Vyk_MacroDecode(width_in=2, width_out=3, kind=20)", threeOfFour,
                {{"0 has no output", {{"Data", "00"}}, "000"},
                 {"Result[0] is 1", {{"Data", "01"}}, "001"},
                 {"Result[1] is 2", {{"Data", "10"}}, "010"},
                 {"Result[2] is 3", {{"Data", "11"}}, "100"}});
    // Here the first decoded value is 8 - 5 = 3: "011" raises Result[0], and "111", which is 7,
    // raises Result[7 - 3], the leftmost bit.
    ExpectCases("Vyk_MacroDecode(width_in=3, width_out=5, kind=20)", {{"Data", 3}, {"Result", 5, true}},
                {{"below 2^b - m", {{"Data", "010"}}, "00000"},
                 {"Result[0] is 2^b - m", {{"Data", "011"}}, "00001"},
                 {"Result[4] is 7", {{"Data", "111"}}, "10000"}});
    // With 2^2 = 4 outputs the offset is 4 - 4 = 0, so the value 1 raises Result[1].
    ExpectCases("Vyk_MacroDecode(width_in=2, width_out=4, kind=20)", {{"Data", 2}, {"Result", 4, true}},
                {{"full: Result[i] is i", {{"Data", "01"}}, "0010"}});
    // The same decoder with its output complemented: for the value 1, "001" becomes "110", and a
    // value with no output gives all ones instead of all zeros.
    ExpectCases("Vyk_MacroDecode(width_in=2, width_out=3, kind=21)", threeOfFour,
                {{"one-cold, no output", {{"Data", "00"}}, "111"}, {"one-cold Result[0]", {{"Data", "01"}}, "110"}});
}

const std::vector<PinSpec> kRegisterPins = {{"D", 4},    {"Clk", 1},    {"ClkEn", 1},  {"SClr", 1},
                                            {"SSet", 1}, {"SConst", 1}, {"Q", 4, true}};

TEST(EvaluatorMacroMeaning, RegisterSynchronousControlsActWhateverTheClockEnable) {
    // Leaves ClkEn and D undriven. That does not disturb the first step, which has no edge and so
    // shows only INIT.
    const Inputs quiet = {{"Clk", "0"}, {"SClr", "0"}, {"SSet", "0"}, {"SConst", "0"}};
    // ClkEn stays 0 from the second step until the one marked enabled, so constant, set and clear
    // are each seen to act without it. The controls pile up: SConst is still 1 when SSet rises,
    // and both are still 1 when SClr rises, which is what proves the priority.
    ExpectSteps(
        "Vyk_Macroff(left=3, right=0, kind=9, init=\"1010\", clk=11, ce=11, rst=11, set=11, cst=11, "
        "async=false, const_value=\"0001\")",
        kRegisterPins,
        {{"INIT before the first edge, leftmost first", quiet, false, "1010"},
         {"disabled clock enable holds", {{"ClkEn", "0"}, {"D", "1111"}}, true, "1010"},
         {"constant load with the clock enable off", {{"SConst", "1"}}, true, "0001"},
         {"set wins over the constant", {{"SSet", "1"}}, true, "1111"},
         {"clear wins over set", {{"SClr", "1"}}, true, "0000"},
         {"a synchronous control waits for the edge", {{"SClr", "0"}, {"SSet", "1"}, {"SConst", "0"}}, false, "0000"},
         {"... and acts at it", {}, true, "1111"},
         {"enabled: D", {{"SSet", "0"}, {"ClkEn", "1"}, {"D", "1001"}}, true, "1001"},
         {"clear wins over D", {{"SClr", "1"}, {"D", "0110"}}, true, "0000"}});
    // INIT "10" fills the two right bits of four and gives "XX10", whereas the constant "1"
    // becomes "0001": missing INIT bits are unknown, missing constant bits are 0. The enable is
    // active low, so it starts at 1 to hold.
    ExpectSteps(
        "Vyk_Macroff(left=3, right=0, kind=9, init=\"10\", clk=11, ce=12, cst=11, const_value=\"1\")",
        {{"D", 4}, {"Clk", 1}, {"ClkEn", 1}, {"SConst", 1}, {"Q", 4, true}},
        {{"a short INIT leaves the left bits unknown", {{"Clk", "0"}, {"ClkEn", "1"}, {"SConst", "0"}}, false, "XX10"},
         {"active-low enable at 1 holds", {{"D", "0111"}}, true, "XX10"},
         {"active-low enable at 0 loads", {{"ClkEn", "0"}}, true, "0111"},
         {"a short constant is padded with 0 on the left", {{"SConst", "1"}}, true, "0001"}});
}

TEST(EvaluatorMacroMeaning, RegisterAsynchronousControlsActAtOnce) {
    // The set is active low, so its idle level is 1 and the first step must drive it there. Apart
    // from two steps there is no edge: the constant, the set and the clear show at the output
    // after settling alone. The ticked step with AClr still 1 keeps "0000" although D is "0110";
    // the last step loads that same D once the controls are released.
    ExpectSteps(
        "Vyk_Macroff(left=3, right=0, kind=9, init=\"0101\", clk=11, rst=11, set=12, cst=11, async=true, "
        "const_value=\"1000\")",
        {{"D", 4}, {"Clk", 1}, {"AClr", 1}, {"ASet", 1}, {"AConst", 1}, {"Q", 4, true}},
        {{"INIT", {{"Clk", "0"}, {"AClr", "0"}, {"ASet", "1"}, {"AConst", "0"}}, false, "0101"},
         {"constant load without an edge", {{"AConst", "1"}}, false, "1000"},
         {"active-low set wins over the constant", {{"ASet", "0"}}, false, "1111"},
         {"clear wins over set", {{"AClr", "1"}}, false, "0000"},
         {"and over the edge", {{"D", "0110"}}, true, "0000"},
         {"released: the forced value stays", {{"AClr", "0"}, {"ASet", "1"}, {"AConst", "0"}}, false, "0000"},
         {"no enable pin: D at the edge", {}, true, "0110"}});
}

TEST(EvaluatorMacroMeaning, LatchOpensOnGateAndGateEnable) {
    // No step ticks, as a latch has no clock pin. GE is active low, so the latch is open only with
    // G at 1 and GE at 0. SSet is raised while the latch is closed and changes nothing until GE
    // returns to 0; ASet, by contrast, gives "11" with G at 0. In both pairs the set is still 1
    // when the clear is raised, so "00" shows the clear winning.
    ExpectSteps(
        "Vyk_MacroLatch(left=1, right=0, init=\"01\", gate=11, gate_enable=12, aclear=11, aset=11, "
        "sclear=11, sset=11)",
        {{"D", 2}, {"G", 1}, {"GE", 1}, {"AClr", 1}, {"ASet", 1}, {"SClr", 1}, {"SSet", 1}, {"Q", 2, true}},
        {{"closed: INIT",
          {{"G", "0"}, {"GE", "0"}, {"AClr", "0"}, {"ASet", "0"}, {"SClr", "0"}, {"SSet", "0"}, {"D", "10"}},
          false,
          "01"},
         {"open: D", {{"G", "1"}}, false, "10"},
         {"gate enable off closes", {{"GE", "1"}, {"D", "11"}}, false, "10"},
         {"a synchronous set waits for the gate", {{"SSet", "1"}}, false, "10"},
         {"open: set over D", {{"GE", "0"}}, false, "11"},
         {"open: clear over set", {{"SClr", "1"}}, false, "00"},
         {"closed, asynchronous set", {{"G", "0"}, {"SClr", "0"}, {"SSet", "0"}, {"ASet", "1"}}, false, "11"},
         {"asynchronous clear over set", {{"AClr", "1"}}, false, "00"}});
    // One INIT digit for two bits lands on the right, and the closed gate keeps D from hiding the
    // unknown left bit.
    ExpectCases("Vyk_MacroLatch(left=1, right=0, init=\"1\", gate=11)", {{"D", 2}, {"G", 1}, {"Q", 2, true}},
                {{"a short INIT leaves the left bits unknown", {{"G", "0"}, {"D", "00"}}, "X1"}});
}

TEST(EvaluatorMacroMeaning, MultiplexerFollowsItsTreeOrTheSpelledIndex) {
    const std::vector<PinSpec> pins = {{"Data0", 2},  {"Data1", 2},  {"Data2", 2},
                                       {"Sel<0>", 1}, {"Sel<1>", 1}, {"Result", 2, true}};
    const Inputs data = {{"Data0", "00"}, {"Data1", "01"}, {"Data2", "10"}};
    // Copies the shared data words and adds the two selectors, Sel<0> first. Read the argument
    // pairs below in that order, which is also most significant first when no tree is given.
    auto with = [&](const char* s0, const char* s1) {
        Inputs inputs = data;
        inputs.emplace_back("Sel<0>", s0);
        inputs.emplace_back("Sel<1>", s1);
        return inputs;
    };
    // The tree is listed node first, then its Then branch, then its Else branch. Sel<1> at 1 ends
    // at Data2; at 0 the Sel<0> node decides between Data1 and no input at all, which gives "XX".
    ExpectCases(
        "Vyk_MacroMux(count=3, selectors=2, width=2, style=41, tree=[\"select:Sel<1>\", \"leaf:Data2\", "
        "\"select:Sel<0>\", \"leaf:Data1\", \"none\"])",
        pins,
        {{"Then on 1", with("0", "1"), "10"},
         {"Else then Then", with("1", "0"), "01"},
         {"a path to none names no input", with("0", "0"), "XX"}});
    // Without a tree the selectors form a number: Sel<0> = 1 and Sel<1> = 0 make 2 and pick Data2,
    // where the tree above gave Data1 for the same inputs. Both at 1 make 3, beyond the last
    // input, hence "XX".
    ExpectCases("Vyk_MacroMux(count=3, selectors=2, width=2, style=41)", pins,
                {{"Sel<0> is the most significant", with("1", "0"), "10"},
                 {"index 1", with("0", "1"), "01"},
                 {"an index past count", with("1", "1"), "XX"}});
}

TEST(EvaluatorMacroMeaning, PriorityEncoderWordsAndSelectorsCountFromTheRight) {
    // Words 2, 1, 0 are 11, 10, 01.
    auto sel = [](const char* s) { return Inputs{{"Data", "111001"}, {"Sel", s}}; };
    // Three words need only two selector bits, because the last word is the answer when no
    // selector is set. With "11" both Sel[0] and Sel[1] ask, and word 0 wins.
    ExpectCases("Vyk_MacroPriorityEncoder(inputs=3, width=2)", {{"Data", 6}, {"Sel", 2}, {"Result", 2, true}},
                {{"no selector: the last word", sel("00"), "11"},
                 {"Sel[0]: word 0", sel("01"), "01"},
                 {"Sel[1]: word 1", sel("10"), "10"},
                 {"the lowest selector wins", sel("11"), "01"}});
}

TEST(EvaluatorMacroMeaning, ShifterKindsAndDirections) {
    const std::vector<PinSpec> pins = {{"Data", 4}, {"Distance", 3}, {"Result", 4, true}};
    // The rows share the data word "1011". The distance has three bits for a word of four, so 5
    // ("101") goes past the width: a logical shift then leaves only zeros, an arithmetic one only
    // copies of the fill bit, and a rotation turns by 5 modulo 4 = 1.
    const struct {
        int kind, direction;
        const char* distance;
        const char* expected;
        const char* what;
    } cases[] = {
        {17, 14, "001", "0110", "logical left"},
        {17, 15, "001", "0101", "logical right"},
        {17, 14, "101", "0000", "logical past the width"},
        {18, 15, "001", "1101", "arithmetic right repeats the leftmost bit"},
        {18, 14, "001", "0111", "arithmetic left repeats the rightmost bit"},
        {18, 14, "101", "1111", "arithmetic left past the width"},
        {19, 14, "101", "0111", "rotation left modulo the width"},
        {19, 15, "001", "1101", "rotation right"},
    };
    for (const auto& c : cases)
        ExpectCases("Vyk_MacroLShifter(kind=" + std::to_string(c.kind) + ", direction=" + std::to_string(c.direction) +
                        ", width=4, width_amount=3)",
                    pins, {{c.what, {{"Data", "1011"}, {"Distance", c.distance}}, c.expected}});
}

TEST(EvaluatorMacroMeaning, ArithmeticOperandsExtendByTheirRepresentation) {
    const std::vector<PinSpec> addPins = {{"DataA", 2}, {"DataB", 4}, {"Result", 4, true}};
    // A is -1 in two bits and becomes "1111" in four, so adding 1 gives 0.
    ExpectCases("Vyk_MacroRegAddSub(width_a=2, width_b=4, width_sum=4, rep_a=3, rep_b=4, rep_sum=4, direction=5)",
                addPins, {{"signed A extends by its sign", {{"DataA", "11"}, {"DataB", "0001"}}, "0000"}});
    // The same bits of A read as 3 and the sum is 4. The representation of the sum is set to the
    // other value here, showing that it does not decide how A is extended.
    ExpectCases("Vyk_MacroRegAddSub(width_a=2, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=3, direction=5)",
                addPins, {{"unsigned A extends by 0", {{"DataA", "11"}, {"DataB", "0001"}}, "0100"}});
    // 1 - 2 is -1, which wraps to 15 in four bits.
    ExpectCases("Vyk_MacroRegAddSub(width_a=2, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=6)",
                addPins, {{"A - B modulo 2^w", {{"DataA", "01"}, {"DataB", "0010"}}, "1111"}});
    const std::vector<PinSpec> controlled = {{"DataA", 4}, {"DataB", 4}, {"AddSub", 1}, {"Result", 4, true}};
    // Both cases use 5 and 3, so only AddSub can account for 8 in one and 2 in the other.
    ExpectCases(
        "Vyk_MacroRegAddSub(width_a=4, width_b=4, width_sum=4, rep_a=4, rep_b=4, rep_sum=4, direction=7, "
        "addsub=12)",
        controlled,
        {{"active-low AddSub at 0 adds", {{"DataA", "0101"}, {"DataB", "0011"}, {"AddSub", "0"}}, "1000"},
         {"at 1 subtracts", {{"DataA", "0101"}, {"DataB", "0011"}, {"AddSub", "1"}}, "0010"}});

    const std::vector<PinSpec> multPins = {{"DataA", 3}, {"DataB", 2}, {"Result", 5, true}};
    // Signed and unsigned products get the same operand bits, "111" and "10", so the
    // representation alone turns 2 into 14. Five result bits, 3 + 2, hold either product in full.
    ExpectCases("Vyk_MacroMult(width_a=3, width_b=2, width_result=5, representation=3)", multPins,
                {{"signed: -1 * -2", {{"DataA", "111"}, {"DataB", "10"}}, "00010"}});
    ExpectCases("Vyk_MacroMult(width_a=3, width_b=2, width_result=5, representation=4)", multPins,
                {{"unsigned: 7 * 2", {{"DataA", "111"}, {"DataB", "10"}}, "01110"}});
}

TEST(EvaluatorMacroMeaning, ComparatorRelationsOnExtendedOperands) {
    const std::vector<PinSpec> pins = {{"DataA", 3}, {"DataB", 2}, {"Result", 2, true}};
    // Operand B is one bit shorter than A, so the representation also decides how it is extended:
    // "11" becomes "111" when signed and "011" when unsigned. That is why "011" equals it in one
    // row and not in the other. The result has two bits to show that the outcome fills only the
    // right one and the other stays 0.
    const struct {
        int relation, representation;
        const char *a, *b, *expected, *what;
    } cases[] = {
        {1, 3, "111", "01", "01", "signed -1 < 1, the outcome in Result[0]"},
        {1, 4, "111", "01", "00", "unsigned 7 < 1"},
        {2, 3, "001", "11", "01", "signed 1 > -1"},
        {3, 4, "011", "11", "01", "unsigned 3 = 3"},
        {3, 3, "011", "11", "00", "signed 3 = -1"},
        {4, 4, "010", "10", "01", "2 >= 2"},
        {5, 4, "011", "10", "00", "3 <= 2"},
        {6, 4, "011", "10", "01", "3 /= 2"},
    };
    for (const auto& c : cases)
        ExpectCases("Vyk_MacroCompare(width_left=3, width_right=2, width_out=2, registered=false, relation=" +
                        std::to_string(c.relation) + ", representation=" + std::to_string(c.representation) +
                        ", style=0)",
                    pins, {{c.what, {{"DataA", c.a}, {"DataB", c.b}}, c.expected}});
}

TEST(EvaluatorMacroMeaning, XorAndTristate) {
    // The six data bits are three words of two, combined bit by bit: 11 ^ 01 is 10, and 10 ^ 10 is
    // 00.
    ExpectCases("Vyk_MacroXor(size=3, width=2)", {{"Data", 6}, {"Result", 2, true}},
                {{"11 ^ 01 ^ 10", {{"Data", "110110"}}, "00"}, {"11 ^ 01 ^ 00", {{"Data", "110100"}}, "10"}});
    const std::vector<PinSpec> pins = {{"Data", 2}, {"OE", 1}, {"Out", 2, true}};
    // A released output has to read "ZZ", not "XX": high impedance is kept apart from unknown
    // here, unlike in storage.
    ExpectCases("Vyk_MacroBusTri(width=2, left=1, right=0, polarity=12)", pins,
                {{"active low: drives on 0", {{"Data", "10"}, {"OE", "0"}}, "10"},
                 {"released on 1", {{"Data", "10"}, {"OE", "1"}}, "ZZ"}});
    ExpectCases("Vyk_MacroBusTri(width=2, left=1, right=0, polarity=11)", pins,
                {{"active high: drives on 1", {{"Data", "01"}, {"OE", "1"}}, "01"}});
}

TEST(EvaluatorMacroMeaning, StorageHoldsNoHighImpedance) {
    // Each way into the register is tried in turn: INIT, D and the constant. D already holds 'Z'
    // bits in the first step, but without an edge only INIT shows.
    ExpectSteps("Vyk_Macroff(left=3, right=0, kind=9, init=\"Z10Z\", clk=11, cst=11, const_value=\"Z001\")",
                {{"D", 4}, {"Clk", 1}, {"SConst", 1}, {"Q", 4, true}},
                {{"a 'Z' of INIT starts unknown", {{"Clk", "0"}, {"SConst", "0"}, {"D", "Z1Z0"}}, false, "X10X"},
                 {"a 'Z' loaded from D reads unknown", {}, true, "X1X0"},
                 {"so does one of the constant", {{"SConst", "1"}}, true, "X001"}});
    // The last step changes D to "00" with the gate closed, so the unknown bit can only come from
    // what the latch stored.
    ExpectSteps("Vyk_MacroLatch(left=1, right=0, init=\"0Z\", gate=11)", {{"D", 2}, {"G", 1}, {"Q", 2, true}},
                {{"closed: INIT, its 'Z' unknown", {{"G", "0"}, {"D", "Z1"}}, false, "0X"},
                 {"open: a 'Z' of D reads unknown", {{"G", "1"}}, false, "X1"},
                 {"closed again, still unknown", {{"G", "0"}, {"D", "00"}}, false, "X1"}});
    // The first step reads word 0 of the initial contents without an edge. The second writes word
    // 1 and sees the new word at the output in the same step, its 'Z' already unknown.
    ExpectSteps(
        "Vyk_MacroRam(type=2, init=[\"Z1\", \"00\"], port_list=[\"write read depth=2 width=2 addr=1 "
        "clk=11 we=11,0,0,0\"])",
        {{"addrA", 1}, {"clkA", 1}, {"weA", 1}, {"diA", 2}, {"doA", 2, true}},
        {{"a 'Z' of the contents reads unknown", {{"addrA", "0"}, {"clkA", "0"}, {"weA", "0"}}, false, "X1"},
         {"a written 'Z' too", {{"addrA", "1"}, {"weA", "1"}, {"diA", "0Z"}}, true, "0X"}});
}

#ifdef EXAMPLES_DIR
std::string ReadSource(const std::string& relative) {
    // Paths are relative to the parent of EXAMPLES_DIR. A file that cannot be opened yields an
    // empty string instead of an error, so callers check for emptiness.
    std::ifstream in(std::string(EXAMPLES_DIR) + "/../" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rules the page defines (a table row "| [tag] |" or "**[tag]**") and
// those the evaluator's comments cite.
std::set<std::string> TagsOf(const std::string& text, const std::regex& pattern) {
    std::set<std::string> tags;
    // The pattern needs a first group holding the bare tag; the set drops repeats. The iterator
    // refers to the text and the pattern without copying them, so both must outlive the loop, as
    // the callers' temporaries do.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) tags.insert((*it)[1]);
    return tags;
}

TEST(EvaluatorMacroMeaning, EveryRuleIsModelledAndEveryModelCitesTheRules) {
    const std::string page = ReadSource("docs/macro-objects.md");
    const std::string models = ReadSource("tools/equivalence/vykevalmacros.cpp") +
                               ReadSource("tools/equivalence/vykevalram.cpp") +
                               ReadSource("tools/equivalence/vykevalfsm.cpp");
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(models.empty());
    // A tag is lower-case letters, with at most one further part after a dot. Only a tag in a
    // table cell or in bold defines a rule, so a plain mention elsewhere on the page does not
    // count.
    const std::set<std::string> defined =
        TagsOf(page, std::regex(R"((?:\| |\*\*)\[([a-z]+(?:\.[a-z]+)?)\](?: \||\*\*))"));
    std::string comments;
    std::istringstream lines(models);
    // Only the text from the first "//" of a line is kept, because the looser pattern below would
    // take an index such as data[i] in code for a citation. For the same reason a lower-case word
    // in square brackets in those comments must be a rule of the page.
    for (std::string line; std::getline(lines, line);)
        if (line.find("//") != std::string::npos) comments += line.substr(line.find("//")) + "\n";
    const std::set<std::string> cited = TagsOf(comments, std::regex(R"(\[([a-z]+(?:\.[a-z]+)?)\])"));
    // Guards the loops below: if the page's layout changed and the pattern found nothing, the
    // first loop would pass without checking a single rule.
    EXPECT_GT(defined.size(), 20u);
    for (const std::string& tag : defined) EXPECT_TRUE(cited.count(tag)) << "no model cites [" << tag << "]";
    for (const std::string& tag : cited) EXPECT_TRUE(defined.count(tag)) << "the page has no rule [" << tag << "]";
}
#endif

}  // namespace
