/*
 * Checks how a signal's value is worked out when its driving operators rest on constants. A table
 * covers the operators one by one, each case building a small circuit through the fixture and
 * comparing the text of its output, with X for unknown and Z for undriven bits. Further tests
 * cover what must be refused, where an empty text stands for no value, then the evaluation modes,
 * loops and signals with several drivers. The last one guards the cost and stack use of the walk
 * on deep cones and on cones that share their inputs.
 */
#include "platform/netlist/hdloperator_fixture.h"

#include <functional>
#include <vector>

using namespace Vyk_HdlOperator;

namespace {

// Values are texts, left bound first. Each case builds one operator on
// constants and names the value its output must evaluate to.
struct EvalCase {
    // Printed when the case fails, as all cases run within one test.
    const char* what;
    // A function and not a ready signal: the table is static and outlives a single test, while
    // signals have to be made through the fixture that is running.
    std::function<Vyk_Edge_Ptr(HdlOperatorTest&)> build;
    const char* expected;
};

// Gives no type, so the fixture's default applies. The arithmetic cases read such a value as
// unsigned: 0001 plus 11 is 1 + 3, giving 0100, with the shorter operand extended by zero.
Vyk_Edge_Ptr U(HdlOperatorTest& t, const std::string& text) { return t.Constant(text); }
// A signed vector as wide as its text, so the leftmost character is the sign: 101 is -3. In the
// modulo cases 7 mod -3 gives -2, written 110, and -7 mod 3 gives 2, written 010, as the result
// follows the divisor's sign.
Vyk_Edge_Ptr S(HdlOperatorTest& t, const std::string& text) {
    return t.Constant(text, Vyk_HdlType::BitVector(static_cast<long>(text.size()), Vyk_HdlType::SIGNED));
}
// Explicitly unsigned, for comparisons that depend on the sign. One unsigned operand makes the
// whole comparison unsigned: signed 1101 against unsigned 101 is 13 against 5, so they differ,
// whereas with both signed each is -3 and they are equal.
Vyk_Edge_Ptr N(HdlOperatorTest& t, const std::string& text) {
    return t.Constant(text, Vyk_HdlType::BitVector(static_cast<long>(text.size()), Vyk_HdlType::UNSIGNED));
}
// Index 0 is the leftmost character here, and the rightmost in the other vectors. Index 1 of 1100
// is therefore 1 with this helper and 0 with U.
Vyk_Edge_Ptr Up(HdlOperatorTest& t, const std::string& text) {
    return t.Constant(text, Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, static_cast<long>(text.size()) - 1));
}
// Makes one single-bit signal per character, in reading order, so the first character becomes
// selector 0 of a multiplexer or encoder.
std::vector<Vyk_Edge_Ptr> BitSignals(HdlOperatorTest& t, const std::string& bits) {
    std::vector<Vyk_Edge_Ptr> edges;
    for (char c : bits) edges.push_back(t.Constant(std::string(1, c)));
    return edges;
}

// Built on first use and then kept. Shift amounts are read as unsigned and may exceed the width: a
// shift by 5 of four bits leaves nothing but fill, while a rotation by 5 equals one by 1, turning
// 1011 into 0111. Arithmetic shifts repeat the end bit they move away from, so 1011 shifted left
// by 2 keeps 11 and fills with 11.
const std::vector<EvalCase>& Cases() {
    static const std::vector<EvalCase> cases = {
        {"const", [](HdlOperatorTest& t) { return U(t, "10Z"); }, "10Z"},
        {"not", [](HdlOperatorTest& t) { return Not::Create(U(t, "01XZ"), {}, false); }, "10XX"},
        {"and1 all ones", [](HdlOperatorTest& t) { return And1::Create(U(t, "111"), {}); }, "1"},
        {"and1 zero masks X", [](HdlOperatorTest& t) { return And1::Create(U(t, "1X0"), {}); }, "0"},
        {"or1 X", [](HdlOperatorTest& t) { return Or1::Create(U(t, "0X0"), {}); }, "X"},
        {"xor1", [](HdlOperatorTest& t) { return Xor1::Create(U(t, "1101"), {}); }, "1"},
        {"andn",
         [](HdlOperatorTest& t) {
             // A 0 decides the product whatever the other bit is: position by position 1 and 1
             // give 1, 1 and X give X, 0 and 0 give 0, 0 and X give 0.
             return AndN::Create({U(t, "1100"), U(t, "1X0X")}, {});
         },
         "1X00"},
        {"orn",
         [](HdlOperatorTest& t) {
             // Here a 1 decides: 1 or X is 1 in the second position, while 0 or X stays X in the
             // last.
             return OrN::Create({U(t, "1100"), U(t, "0X0X")}, {});
         },
         "110X"},
        {"xorn",
         [](HdlOperatorTest& t) {
             // More than two inputs are taken in turn: 1100 ^ 1010 is 0110, and with 1111 that
             // becomes 1001.
             return XorN::Create({U(t, "1100"), U(t, "1010"), U(t, "1111")}, {});
         },
         "1001"},
        {"plus unsigned", [](HdlOperatorTest& t) { return Plus2::Create(U(t, "0111"), U(t, "0011"), {}); }, "1010"},
        {"plus extends the narrower by zero",
         [](HdlOperatorTest& t) { return Plus2::Create(U(t, "0001"), U(t, "11"), {}); }, "0100"},
        {"plus extends a signed operand by its sign",
         [](HdlOperatorTest& t) { return Plus2::Create(S(t, "1111"), S(t, "11"), {}); }, "1110"},
        {"plus into a wider result",
         [](HdlOperatorTest& t) { return Plus2::Create(U(t, "1111"), U(t, "0001"), Vyk_HdlType::BitVector(5), {}); },
         "10000"},
        {"plus of an unknown", [](HdlOperatorTest& t) { return Plus2::Create(U(t, "01X1"), U(t, "0001"), {}); },
         "XXXX"},
        {"minus wraps", [](HdlOperatorTest& t) { return Minus2::Create(U(t, "0010"), U(t, "0011"), {}); }, "1111"},
        {"negate", [](HdlOperatorTest& t) { return Minus1::Create(U(t, "0001"), {}); }, "1111"},
        {"mult unsigned", [](HdlOperatorTest& t) { return Mult2::Create(U(t, "11"), U(t, "11"), {}); }, "1001"},
        {"mult signed", [](HdlOperatorTest& t) { return Mult2::Create(S(t, "11"), S(t, "11"), {}); }, "0001"},
        {"mod unsigned", [](HdlOperatorTest& t) { return Mod::Create(U(t, "1011"), U(t, "011"), {}); }, "010"},
        {"mod of a negative dividend takes the divisor's sign",
         [](HdlOperatorTest& t) { return Mod::Create(S(t, "1001"), S(t, "011"), {}); }, "010"},
        {"mod by a negative divisor", [](HdlOperatorTest& t) { return Mod::Create(S(t, "0111"), S(t, "101"), {}); },
         "110"},
        {"mod by zero", [](HdlOperatorTest& t) { return Mod::Create(U(t, "0111"), U(t, "000"), {}); }, "XXX"},
        {"equal", [](HdlOperatorTest& t) { return Equal::Create(U(t, "0101"), U(t, "0101"), {}); }, "1"},
        {"equal unknown", [](HdlOperatorTest& t) { return Equal::Create(U(t, "01X1"), U(t, "0111"), {}); }, "X"},
        {"equal decided despite an unknown",
         [](HdlOperatorTest& t) { return Equal::Create(U(t, "01X1"), U(t, "1111"), {}); }, "0"},
        {"equal unsigned widths", [](HdlOperatorTest& t) { return Equal::Create(U(t, "0101"), U(t, "101"), {}); }, "1"},
        {"equal signed widths", [](HdlOperatorTest& t) { return Equal::Create(S(t, "1101"), S(t, "101"), {}); }, "1"},
        {"equal mixed signs compare unsigned",
         [](HdlOperatorTest& t) { return Equal::Create(S(t, "1101"), N(t, "101"), {}); }, "0"},
        {"sup unsigned", [](HdlOperatorTest& t) { return Sup::Create(N(t, "1000"), N(t, "0111"), {}); }, "1"},
        {"sup signed", [](HdlOperatorTest& t) { return Sup::Create(S(t, "1000"), S(t, "0111"), {}); }, "0"},
        {"sup forced signed",
         [](HdlOperatorTest& t) { return Sup::Create(U(t, "0111"), U(t, "1000"), {}, false, true); }, "1"},
        {"sup equal operands", [](HdlOperatorTest& t) { return Sup::Create(U(t, "0111"), U(t, "0111"), {}); }, "0"},
        {"sup unknown", [](HdlOperatorTest& t) { return Sup::Create(U(t, "1X00"), U(t, "0000"), {}); }, "X"},
        {"sll", [](HdlOperatorTest& t) { return Sll::Create(U(t, "1011"), U(t, "01"), {}); }, "0110"},
        {"srl", [](HdlOperatorTest& t) { return Srl::Create(U(t, "1011"), U(t, "01"), {}); }, "0101"},
        {"sla fills with the rightmost bit",
         [](HdlOperatorTest& t) { return Sla::Create(U(t, "1011"), U(t, "10"), {}); }, "1111"},
        {"sra fills with the leftmost bit",
         [](HdlOperatorTest& t) { return Sra::Create(U(t, "1011"), U(t, "01"), {}); }, "1101"},
        {"rol", [](HdlOperatorTest& t) { return Rol::Create(U(t, "1011"), U(t, "01"), {}); }, "0111"},
        {"ror", [](HdlOperatorTest& t) { return Ror::Create(U(t, "1011"), U(t, "01"), {}); }, "1101"},
        {"shift past the width", [](HdlOperatorTest& t) { return Sll::Create(U(t, "1011"), U(t, "101"), {}); }, "0000"},
        {"rotate past the width", [](HdlOperatorTest& t) { return Rol::Create(U(t, "1011"), U(t, "101"), {}); },
         "0111"},
        {"shift by a signed amount reads it unsigned",
         [](HdlOperatorTest& t) { return Srl::Create(U(t, "1011"), S(t, "11"), {}); }, "0001"},
        {"shift by an unknown amount", [](HdlOperatorTest& t) { return Sll::Create(U(t, "1011"), U(t, "X1"), {}); },
         "XXXX"},
        {"mux selector 0 is the most significant",
         [](HdlOperatorTest& t) {
             // Selector 0 weighs 2 and selector 1 weighs 1, so "10" picks input 2, the third one.
             // With the weights reversed the answer would be 0010.
             return MuxCompact::Create(BitSignals(t, "10"), {U(t, "0001"), U(t, "0010"), U(t, "0100"), U(t, "1000")},
                                       {});
         },
         "0100"},
        {"mux past its data inputs",
         [](HdlOperatorTest& t) {
             // The selectors ask for input 3 while inputs 0 to 2 exist, so every bit of the result
             // is unknown.
             return MuxCompact::Create(BitSignals(t, "11"), {U(t, "01"), U(t, "10"), U(t, "11")}, {});
         },
         "XX"},
        {"mux with an unknown selector merges",
         [](HdlOperatorTest& t) {
             // With the first selector unknown, inputs 0 and 2 are the candidates. A bit on which
             // they agree is kept and the others become X: 0011 and 0101 merge to 0XX1. Inputs 1
             // and 3 cannot be reached and do not count.
             return MuxCompact::Create(BitSignals(t, "X0"), {U(t, "0011"), U(t, "1111"), U(t, "0101"), U(t, "1111")},
                                       {});
         },
         "0XX1"},
        {"priority encoder takes the lowest selected",
         [](HdlOperatorTest& t) {
             // Selectors 1 and 2 are both set; the lower number wins, so the result is input 1.
             return Encoder::Create(BitSignals(t, "011"), {U(t, "01"), U(t, "10"), U(t, "11")}, true, {});
         },
         "10"},
        {"priority encoder default",
         [](HdlOperatorTest& t) {
             // The first two selectors are 0, which leaves the third data input.
             return Encoder::Create(BitSignals(t, "001"), {U(t, "01"), U(t, "10"), U(t, "11")}, true, {});
         },
         "11"},
        {"priority encoder unknown selector",
         [](HdlOperatorTest& t) {
             // The unknown selector 0 leaves open whether input 0 or input 1 is taken. These are
             // 01 and 10, which differ in both bits, so neither bit is known.
             return Encoder::Create(BitSignals(t, "X10"), {U(t, "01"), U(t, "10"), U(t, "11")}, true, {});
         },
         "XX"},
        {"one-hot encoder ors the selected",
         [](HdlOperatorTest& t) {
             // Without priority all selected inputs are joined by or: 0011 and 1000 give 1011, and
             // the unselected 0101 adds nothing.
             return Encoder::Create(BitSignals(t, "101"), {U(t, "0011"), U(t, "0101"), U(t, "1000")}, false, {});
         },
         "1011"},
        {"one-hot encoder with nothing selected",
         [](HdlOperatorTest& t) {
             // An or over no selected input is 0 in every bit, not unknown.
             return Encoder::Create(BitSignals(t, "00"), {U(t, "11"), U(t, "01")}, false, {});
         },
         "00"},
        {"decoder", [](HdlOperatorTest& t) { return Decoder::Create(U(t, "10"), {}); }, "0100"},
        {"decoder with fewer outputs",
         [](HdlOperatorTest& t) { return Decoder::Create(U(t, "00"), Vyk_HdlType::BitVector(3), {}); }, "000"},
        {"decoder unknown input", [](HdlOperatorTest& t) { return Decoder::Create(U(t, "1X"), {}); }, "XX00"},
        {"aggregate",
         [](HdlOperatorTest& t) {
             // The parts are laid side by side from the left, and their widths 2 + 1 + 3 fill the
             // six bits of the result.
             return Aggregate::Create({U(t, "10"), U(t, "0"), U(t, "111")}, Vyk_HdlType::BitVector(6), {});
         },
         "100111"},
        {"index descending", [](HdlOperatorTest& t) { return Index::Create(U(t, "1100"), 1, {}, false, false); }, "0"},
        {"index ascending", [](HdlOperatorTest& t) { return Index::Create(Up(t, "1100"), 1, {}, false, false); }, "1"},
        {"index of a word",
         [](HdlOperatorTest& t) {
             // Three words of two bits, indexed upwards from 0, so the text splits into 00, 10, 11
             // and index 1 gives the middle word.
             const Vyk_HdlType words(Vyk_HdlType::ASCENDING, 0, 2, Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(2));
             return Index::Create(t.Constant("001011", words), 1, {}, false, false);
         },
         "10"},
        {"slice", [](HdlOperatorTest& t) { return Slice::Create(U(t, "11001010"), 5, 2, {}); }, "0010"},
        {"tri enabled", [](HdlOperatorTest& t) { return Tri::Create(U(t, "1010"), U(t, "0"), {}); }, "1010"},
        {"tri disabled", [](HdlOperatorTest& t) { return Tri::Create(U(t, "1010"), U(t, "1"), {}); }, "ZZZZ"},
        {"tri unknown control", [](HdlOperatorTest& t) { return Tri::Create(U(t, "1010"), U(t, "X"), {}); }, "XXXX"},
        {"conversion extends a signed input by its sign",
         [](HdlOperatorTest& t) { return Conv_Buffer::Create(S(t, "101"), Vyk_HdlType::BitVector(5), {}, false); },
         "11101"},
        {"conversion extends by zero",
         [](HdlOperatorTest& t) { return Conv_Buffer::Create(U(t, "101"), Vyk_HdlType::BitVector(5), {}, false); },
         "00101"},
        {"conversion cuts on the left",
         [](HdlOperatorTest& t) { return Conv_Buffer::Create(U(t, "10101"), Vyk_HdlType::BitVector(3), {}, false); },
         "101"},
        {"buffer", [](HdlOperatorTest& t) { return Buffer::Create(U(t, "10"), {}, false); }, "10"},
        {"through several operators",
         [](HdlOperatorTest& t) {
             // The sum is 0100 and its inversion 1011. Bits 2 down to 1 of that, counted from the
             // right, are 01, so the inner values have to be worked out first.
             Vyk_Edge_Ptr sum = Plus2::Create(U(t, "0011"), U(t, "0001"), {});
             return Slice::Create(Not::Create(sum, {}), 2, 1, {});
         },
         "01"},
    };
    return cases;
}

// Every case adds its operators to the same fixture, so a case must not depend on the circuit
// being empty.
TEST_F(HdlOperatorTest, EvaluateConstFollowsTheSemanticsTable) {
    for (const EvalCase& c : Cases()) {
        Vyk_Edge_Ptr out = c.build(*this);
        // Stops at a failed build, before an empty signal is handed on for evaluation.
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(c.expected, ValueOf(out)) << c.what;
    }
}

// The result is an empty text in each of these, so no case may slip through with a value made of X
// bits instead.
TEST_F(HdlOperatorTest, EvaluateConstRefusesWhatIsNotAConstantExpression) {
    Vyk_Edge_Ptr one = Constant("1");
    // A free input.
    EXPECT_EQ("", ValueOf(AndN::Create({Bit("x"), one}, src)));
    // State: registers, latches, memories; kinds without known semantics.
    EXPECT_EQ("", ValueOf(Dffrs::Create(one, one, one, one, src)));
    // Constant pins do not help: the output of a storing element may depend on what it held
    // before.
    EXPECT_EQ("", ValueOf(Latchrs::Create(one, one, one, one, src)));
    Vyk_Edge_Ptr memory = Constant("0110");
    // Refused although the stored bits, the address and the remaining pin are all constants.
    EXPECT_EQ("", ValueOf(MemoryRead::Create(memory, Constant("01"), one, src)));
    EXPECT_EQ("", ValueOf(OperatorKind13::Create(top, {one}, Vyk_HdlType::Bit(), src)));
}

TEST_F(HdlOperatorTest, EvaluateConstHonoursFollowModeAndLoops) {
    Vyk_Edge_Ptr inner = Not::Create(Constant("0"), src);
    Vyk_Edge_Ptr outer = Not::Create(inner, src);
    // One set serves all the direct calls below. An entry left over from one call could be taken
    // for a loop by the next, so evaluation has to hand the set back empty.
    OpSet visited;
    Vyk_HdlConst value;
    // Without follow only constant drivers count.
    EXPECT_FALSE(Vyk_SoleDriver<Base>(outer)->EvaluateConst(value, visited, false, MODE_CREATE));
    // The input of this inverter comes straight from a constant, so it has a value even without
    // follow. The outer one above is fed by another inverter and is refused.
    EXPECT_TRUE(Vyk_SoleDriver<Base>(inner)->EvaluateConst(value, visited, false, MODE_CREATE));
    EXPECT_EQ("1", value.GetText());
    EXPECT_TRUE(visited.empty());
    // Defined-only refuses an unknown result but not an unknown that is masked.
    Vyk_Edge_Ptr unknown = Constant("X");
    EXPECT_FALSE(
        Vyk_SoleDriver<Base>(Not::Create(unknown, src))->EvaluateConst(value, visited, true, MODE_DEFINED_ONLY));
    // Judged by the result and not by the inputs: X and 0 give 0, which is defined, whereas the
    // inverted X above stays X and is refused.
    EXPECT_TRUE(Vyk_SoleDriver<Base>(AndN::Create({unknown, Constant("0")}, src))
                    ->EvaluateConst(value, visited, true, MODE_DEFINED_ONLY));
    EXPECT_EQ("0", value.GetText());
    // A loop of two inverters ends without a value.
    Vyk_Edge_Ptr a = Bit("a");
    Vyk_Edge_Ptr n1 = Not::Create(a, src);
    Vyk_Edge_Ptr n2 = Not::Create(n1, src);
    Vyk_Port* n2Out = Vyk_SoleDriver<Base>(n2)->GetOutputPort();
    // Moves the output of the second inverter from n2 to a, which feeds the first one. The port is
    // taken off its old signal before it joins the new one. Both 0 and 1 would satisfy the closed
    // loop, so no value can be chosen.
    n2->DisconnectFromPort(n2Out);
    a->ConnectToPort(n2Out);
    EXPECT_EQ("", ValueOf(a));
    // A signal with two drivers has no single value.
    Vyk_Edge_Ptr c0 = Constant("0");
    Vyk_Edge_Ptr c1 = Constant("1");
    Vyk_Port* c1Out = Vyk_SoleDriver<Base>(c1)->GetOutputPort();
    // Moves the constant 1 onto c0, which already has its own constant 0 as driver. Both drivers
    // are constants, yet the signal as a whole must give no value.
    c1->DisconnectFromPort(c1Out);
    c0->ConnectToPort(c1Out);
    EXPECT_EQ("", ValueOf(c0));
}

}  // namespace

// Cones of real designs are deeper than the call stack and reconverge at
// every level; neither may cost more than one visit per operator.
TEST_F(HdlOperatorTest, DeepAndReconvergentConesEvaluateOnceEach) {
    Vyk_Edge_Ptr chain = Constant("1");
    // At 200000 levels a walk that called itself once per operator would exhaust the stack, so the
    // pending operators must be kept elsewhere.
    for (int i = 0; i < 200000; ++i) chain = Buffer::Create(chain, src);
    EXPECT_EQ("1", ValueOf(chain));

    Vyk_Edge_Ptr ladder = Constant("1");
    // Each level uses the one below twice, through a buffer and through two inverters. Without
    // remembering results the work would double per level, to about 2 to the power of 80 visits,
    // and the test would never end. Both paths carry the value unchanged, and 1 and 1 is 1, so the
    // starting 1 must come out at the top.
    for (int i = 0; i < 80; ++i)
        ladder = AndN::Create({Buffer::Create(ladder, src), Not::Create(Not::Create(ladder, src), src)}, src);
    EXPECT_EQ("1", ValueOf(ladder));
}
