// The evaluator on each operator kind: a table of inputs and expected
// outputs per kind, as docs/operators.md defines them, with the signed, the
// unknown and the overflow cases.

#include "equivalence/vykevaluator.h"
#include "support/vykevaltestdesign.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;
using D = Vyk_EvalTestDesign;
using Ins = std::vector<Vyk_Edge_Ptr>;
using Maker = std::function<Vyk_Edge_Ptr(D&, const Ins&)>;

// The value has one character per bit, leftmost bit first, and arrays are flattened word after
// word: Words(3, 2) with "011011" holds 01, 10 and 11, so index 1 reads "10". The sign in the type
// decides how a narrow operand is extended and how it is compared.
struct OperandSpec {
    Vyk_HdlType type;
    // The random test overwrites these characters but keeps their count, so the length has to fit
    // the type in every row.
    std::string value;
};

struct OperatorCase {
    // Labels a failure and is also the key by which the random test remembers a row it has
    // reported. Two rows with the same name would share that entry, and a mismatch in the first
    // would end the rounds of the second.
    const char* name;
    // The order is a contract: operand i becomes input "in" + i, and the maker gets the edges in
    // the same order. The list may be empty, as for a constant; the random test then passes over
    // the row.
    std::vector<OperandSpec> operands;
    Maker make;
    // Compared with y character by character, X and Z included. Both table-driven tests skip a row
    // where this is empty.
    std::string expected;
};

Vyk_HdlType Bit() { return Vyk_HdlType::Bit(); }
// The left bound names the leftmost character. With Up(0, 7) and "11001010", indices 1 to 3 are
// the second to fourth characters, "100".
Vyk_HdlType Up(long left, long right) { return Vyk_HdlType(Vyk_HdlType::ASCENDING, left, right); }
// Word 0 is the leftmost group of the value, which needs count * width characters: Words(4, 2)
// with "00011011" has "10" as word 2.
Vyk_HdlType Words(long count, long width) {
    return Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, count - 1, Vyk_HdlType::NO_SIGN, D::Plain(width));
}

// At namespace scope, so the maker lambdas can use it without capturing it. They run only inside
// the tests, after it has been initialised.
const Vyk_SourceInfo::Pointer kSrc("ops.vhd", 3);

// For operators whose Create takes one edge. Only in[0] is read, so the row needs at least one
// operand. A null result is passed on, and CaseDesign deals with it.
template <class T>
Maker Unary() {
    return [](D&, const Ins& in) { return T::Create(in[0], kSrc); };
}
// No result type is given, so the operator chooses its own width, and the expected strings pin
// that choice: Plus2 of two 4-bit operands stays at 4 bits, Mult2 of them gives 8, and Mod of 4
// bits by 3 bits gives 3.
template <class T>
Maker BinaryOp() {
    return [](D&, const Ins& in) { return T::Create(in[0], in[1], kSrc); };
}
// Hands over the whole operand list, so the number of inputs is simply the number of operands in
// the row.
template <class T>
Maker NaryOp() {
    return [](D&, const Ins& in) { return T::Create(in, kSrc); };
}
// The index is the declared one, not a character position. In "1000" the leftmost 1 is index 3 of
// the downto vector but index 0 of the ascending one.
Maker Index(long index) {
    return [index](D&, const Ins& in) { return Op::Index::Create(in[0], index, kSrc); };
}
// The bounds run in the direction of the operand's type. Slice(5, 2) of the downto value
// "11001010" drops bits 7 and 6 and gives "0010".
Maker Slice(long left, long right) {
    return [=](D&, const Ins& in) { return Op::Slice::Create(in[0], left, right, kSrc); };
}
// The type is captured by value because callers pass a temporary, while the maker lives on in the
// table. The input's sign governs the extension, not the target's: signed "1010" becomes "111010"
// even in a Plain(6) result.
Maker ToType(const Vyk_HdlType& type) {
    return [type](D&, const Ins& in) { return Op::Conv_Buffer::Create(in[0], type, kSrc); };
}
// For results narrower than the operator would choose. The low bits are kept: 15 + 3 = 18 is
// 10010, which leaves "010" in 3 bits, and 15 * 15 = 225 leaves "0001" in 4.
template <class T>
Maker WithResult(const Vyk_HdlType& type) {
    return [type](D&, const Ins& in) { return T::Create(in[0], in[1], type, kSrc); };
}
// Requests the signed comparison through an argument, since Plain operands do not ask for it by
// type. "0001" against "1111" is then 1 > -1 and gives 1; read as unsigned it would be 1 > 15 and
// give 0.
Maker SignedSup() {
    return [](D&, const Ins& in) { return Op::Sup::Create(in[0], in[1], kSrc, false, true); };
}
// Data inputs first, then the selectors.
Maker Mux(size_t nbData) {
    // Create wants the selectors first, so the row's list is cut at nbData and the two parts are
    // swapped. The row must have at least nbData operands. Selectors "1" then "0" form index 2 and
    // pick the third data input.
    return [nbData](D&, const Ins& in) {
        return Op::MuxCompact::Create(Ins(in.begin() + static_cast<long>(nbData), in.end()),
                                      Ins(in.begin(), in.begin() + static_cast<long>(nbData)), kSrc);
    };
}
// Cut like the Mux list, but here each data input has its own selector instead of sharing a binary
// index. With priority, selectors 0, 1, 1 give input 1. With X, 1, 0 either input 0 ("00") or
// input 1 ("01") may win, hence "0X". Without priority, the selected "001" and "100" are ORed to
// "101".
Maker Encoder(size_t nbData, bool priority) {
    return [=](D&, const Ins& in) {
        return Op::Encoder::Create(Ins(in.begin() + static_cast<long>(nbData), in.end()),
                                   Ins(in.begin(), in.begin() + static_cast<long>(nbData)), priority, kSrc);
    };
}
// The outputs stand for the highest input values, the greatest one leftmost. Four outputs on a
// 3-bit input cover 7 down to 4: input 5 gives "0010", and input 1 has no output and gives "0000".
Maker DecoderTo(long outputs) {
    return [outputs](D&, const Ins& in) { return Op::Decoder::Create(in[0], D::Plain(outputs), kSrc); };
}
// The width has to be the sum of the operand widths, as in 2 + 3 = 5.
Maker Concatenation(long width) {
    return [width](D&, const Ins& in) { return Op::Aggregate::Create(in, D::Plain(width), kSrc); };
}
// Ignores the inputs and is the one maker that uses the design argument, because the constant is
// created there. The text is copied into the lambda, which outlives the parameter.
Maker ConstantOf(const std::string& text) {
    return [text](D& d, const Ins&) { return d.Constant(text); };
}
// Operands go by position: the memory, the address, then the enable. An enable of 0 gives X on
// each bit and not the previous word.
Maker Read() {
    return [](D&, const Ins& in) { return Op::MemoryRead::Create(in[0], in[1], in[2], kSrc); };
}

// Each row serves twice: with its own values against the expected string, and as a template for
// random operands. Unknown bits spread only as far as they matter. In 00X1 + 0001 the right bit
// gives 0 and carries 1; the next sum and its carry are unknown; the third bit is 0 + 0 + X, so it
// is X but can carry nothing, and the left bit is a known 0: "0XX0". For Sup, 1X00 is 8 or 12:
// above 0 in both readings, undecided against 10. Signed X000 is -8 or 0, and neither exceeds 7.
const OperatorCase kCases[] = {
    {"Const keeps unknown bits", {}, ConstantOf("10X1"), "10X1"},
    {"Index of a downto vector", {{D::Plain(4), "1000"}}, Index(3), "1"},
    {"Index of an ascending vector", {{Up(0, 3), "1000"}}, Index(0), "1"},
    {"Index of an array of words", {{Words(3, 2), "011011"}}, Index(1), "10"},
    {"Index moves a Z", {{D::Plain(2), "Z1"}}, Index(1), "Z"},
    {"Slice of a downto vector", {{D::Plain(8), "11001010"}}, Slice(5, 2), "0010"},
    {"Slice of an ascending vector", {{Up(0, 7), "11001010"}}, Slice(1, 3), "100"},
    {"Buffer moves every character", {{D::Plain(4), "1Z0X"}}, Unary<Op::Buffer>(), "1Z0X"},
    {"Conv_Buffer extends a signed input by its sign", {{D::Signed(4), "1010"}}, ToType(D::Plain(6)), "111010"},
    {"Conv_Buffer extends an unsigned input by 0", {{D::Unsigned(4), "1010"}}, ToType(D::Plain(6)), "001010"},
    {"Conv_Buffer cuts on the left", {{D::Signed(6), "101011"}}, ToType(D::Plain(3)), "011"},
    {"And1 of ones", {{D::Plain(4), "1111"}}, Unary<Op::And1>(), "1"},
    {"And1: a 0 decides over X", {{D::Plain(3), "1X0"}}, Unary<Op::And1>(), "0"},
    {"And1: X without a 0", {{D::Plain(3), "11X"}}, Unary<Op::And1>(), "X"},
    {"Or1: a 1 decides over X", {{D::Plain(3), "0X1"}}, Unary<Op::Or1>(), "1"},
    {"Or1: X without a 1", {{D::Plain(3), "00X"}}, Unary<Op::Or1>(), "X"},
    {"Xor1 parity", {{D::Plain(4), "1101"}}, Unary<Op::Xor1>(), "1"},
    {"Xor1 with X", {{D::Plain(2), "1X"}}, Unary<Op::Xor1>(), "X"},
    {"AndN three-valued", {{D::Plain(4), "1X0X"}, {D::Plain(4), "1100"}}, NaryOp<Op::AndN>(), "1X00"},
    {"AndN of three inputs", {{D::Plain(2), "11"}, {D::Plain(2), "10"}, {D::Plain(2), "11"}}, NaryOp<Op::AndN>(), "10"},
    {"OrN three-valued", {{D::Plain(4), "0X1X"}, {D::Plain(4), "0011"}}, NaryOp<Op::OrN>(), "0X11"},
    {"AndN of bits: a later 0 decides over an X", {{Bit(), "X"}, {Bit(), "1"}, {Bit(), "0"}}, NaryOp<Op::AndN>(), "0"},
    {"AndN of bits: an X without a 0", {{Bit(), "1"}, {Bit(), "X"}, {Bit(), "1"}}, NaryOp<Op::AndN>(), "X"},
    {"AndN of bits: a Z is unknown", {{Bit(), "1"}, {Bit(), "Z"}}, NaryOp<Op::AndN>(), "X"},
    {"OrN of bits: a later 1 decides over an X", {{Bit(), "X"}, {Bit(), "0"}, {Bit(), "1"}}, NaryOp<Op::OrN>(), "1"},
    {"OrN of bits: an X without a 1", {{Bit(), "0"}, {Bit(), "X"}}, NaryOp<Op::OrN>(), "X"},
    {"XorN of bits", {{Bit(), "1"}, {Bit(), "1"}, {Bit(), "1"}}, NaryOp<Op::XorN>(), "1"},
    {"XorN of bits with an X", {{Bit(), "X"}, {Bit(), "1"}, {Bit(), "0"}}, NaryOp<Op::XorN>(), "X"},
    {"XorN three-valued", {{D::Plain(4), "01X1"}, {D::Plain(4), "0110"}}, NaryOp<Op::XorN>(), "00X1"},
    {"Not: Z is unknown", {{D::Plain(4), "10XZ"}}, Unary<Op::Not>(), "01XX"},
    {"Plus2 overflow wraps",
     {{D::Unsigned(8), "11001000"}, {D::Unsigned(8), "01100100"}},
     BinaryOp<Op::Plus2>(),
     "00101100"},
    {"Plus2 extends a signed narrow operand",
     {{D::Signed(4), "1111"}, {D::Signed(8), "00000010"}},
     BinaryOp<Op::Plus2>(),
     "00000001"},
    {"Plus2 extends an unsigned narrow operand by 0",
     {{D::Unsigned(4), "1111"}, {D::Unsigned(8), "00000010"}},
     BinaryOp<Op::Plus2>(),
     "00010001"},
    // Bit by bit from the right: up to the first unknown carry, and where a
    // known carry meets known bits again.
    {"Plus2 with an unknown bit", {{D::Unsigned(4), "00X1"}, {D::Unsigned(4), "0001"}}, BinaryOp<Op::Plus2>(), "0XX0"},
    {"Plus2 with an unknown high bit",
     {{D::Unsigned(4), "X011"}, {D::Unsigned(4), "0001"}},
     BinaryOp<Op::Plus2>(),
     "X100"},
    {"Minus2 with an unknown high bit",
     {{D::Unsigned(4), "X100"}, {D::Unsigned(4), "0001"}},
     BinaryOp<Op::Minus2>(),
     "X011"},
    {"Mult2 with an unknown high bit",
     {{D::Unsigned(4), "X011"}, {D::Unsigned(4), "0011"}},
     BinaryOp<Op::Mult2>(),
     "XXXXX001"},
    {"Plus2 into a narrower result",
     {{D::Unsigned(4), "1111"}, {D::Unsigned(4), "0011"}},
     WithResult<Op::Plus2>(D::Unsigned(3)),
     "010"},
    {"Minus2 below zero wraps", {{D::Unsigned(4), "0011"}, {D::Unsigned(4), "0101"}}, BinaryOp<Op::Minus2>(), "1110"},
    {"Minus2 signed", {{D::Signed(4), "1000"}, {D::Signed(4), "0001"}}, BinaryOp<Op::Minus2>(), "0111"},
    {"Minus1 negates", {{D::Signed(4), "0001"}}, Unary<Op::Minus1>(), "1111"},
    {"Minus1 of the most negative number", {{D::Signed(4), "1000"}}, Unary<Op::Minus1>(), "1000"},
    {"Mult2 unsigned full product",
     {{D::Unsigned(4), "1111"}, {D::Unsigned(4), "1111"}},
     BinaryOp<Op::Mult2>(),
     "11100001"},
    {"Mult2 signed", {{D::Signed(4), "1000"}, {D::Signed(4), "0111"}}, BinaryOp<Op::Mult2>(), "11001000"},
    {"Mult2 signed by -1", {{D::Signed(4), "1111"}, {D::Signed(4), "1111"}}, BinaryOp<Op::Mult2>(), "00000001"},
    {"Mult2 into a narrower result wraps",
     {{D::Unsigned(4), "1111"}, {D::Unsigned(4), "1111"}},
     WithResult<Op::Mult2>(D::Unsigned(4)),
     "0001"},
    {"Mult2 with an unknown bit", {{D::Unsigned(2), "1X"}, {D::Unsigned(2), "00"}}, BinaryOp<Op::Mult2>(), "XXXX"},
    {"Mod unsigned", {{D::Unsigned(4), "1101"}, {D::Unsigned(3), "100"}}, BinaryOp<Op::Mod>(), "001"},
    {"Mod signed takes the divisor's sign (-7 mod 3)",
     {{D::Signed(4), "1001"}, {D::Signed(4), "0011"}},
     BinaryOp<Op::Mod>(),
     "0010"},
    {"Mod signed (7 mod -3)", {{D::Signed(4), "0111"}, {D::Signed(4), "1101"}}, BinaryOp<Op::Mod>(), "1110"},
    {"Mod signed (-7 mod -3)", {{D::Signed(4), "1001"}, {D::Signed(4), "1101"}}, BinaryOp<Op::Mod>(), "1111"},
    {"Mod mixed signs reads both unsigned",
     {{D::Signed(4), "1001"}, {D::Unsigned(4), "0011"}},
     BinaryOp<Op::Mod>(),
     "0000"},
    {"Mod by zero", {{D::Unsigned(4), "1001"}, {D::Unsigned(4), "0000"}}, BinaryOp<Op::Mod>(), "XXXX"},
    {"Equal", {{D::Unsigned(4), "1010"}, {D::Unsigned(4), "1010"}}, BinaryOp<Op::Equal>(), "1"},
    {"Equal: a known difference decides over X",
     {{D::Unsigned(4), "1X10"}, {D::Unsigned(4), "0X10"}},
     BinaryOp<Op::Equal>(),
     "0"},
    {"Equal: X without a known difference",
     {{D::Unsigned(4), "1X10"}, {D::Unsigned(4), "1010"}},
     BinaryOp<Op::Equal>(),
     "X"},
    {"Equal extends unsigned by 0", {{D::Unsigned(4), "0011"}, {D::Unsigned(2), "11"}}, BinaryOp<Op::Equal>(), "1"},
    {"Equal extends signed by sign", {{D::Signed(4), "1111"}, {D::Signed(2), "11"}}, BinaryOp<Op::Equal>(), "1"},
    {"Sup unsigned", {{D::Unsigned(4), "1000"}, {D::Unsigned(4), "0111"}}, BinaryOp<Op::Sup>(), "1"},
    {"Sup signed", {{D::Signed(4), "1000"}, {D::Signed(4), "0111"}}, BinaryOp<Op::Sup>(), "0"},
    {"Sup signed, explicit", {{D::Plain(4), "0001"}, {D::Plain(4), "1111"}}, SignedSup(), "1"},
    {"Sup of equal numbers", {{D::Unsigned(4), "0101"}, {D::Unsigned(4), "0101"}}, BinaryOp<Op::Sup>(), "0"},
    // Known where the least and greatest values decide.
    {"Sup with X", {{D::Unsigned(4), "1X00"}, {D::Unsigned(4), "0000"}}, BinaryOp<Op::Sup>(), "1"},
    {"Sup with X undecided", {{D::Unsigned(4), "1X00"}, {D::Unsigned(4), "1010"}}, BinaryOp<Op::Sup>(), "X"},
    {"Sup signed with an unknown sign", {{D::Signed(4), "X000"}, {D::Signed(4), "0111"}}, BinaryOp<Op::Sup>(), "0"},
    {"Sll", {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}}, BinaryOp<Op::Sll>(), "10001000"},
    {"Srl", {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}}, BinaryOp<Op::Srl>(), "00010110"},
    {"Sla fills with the rightmost bit",
     {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}},
     BinaryOp<Op::Sla>(),
     "10001111"},
    {"Sra fills with the leftmost bit",
     {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}},
     BinaryOp<Op::Sra>(),
     "11110110"},
    {"Rol", {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}}, BinaryOp<Op::Rol>(), "10001101"},
    {"Ror", {{D::Plain(8), "10110001"}, {D::Unsigned(3), "011"}}, BinaryOp<Op::Ror>(), "00110110"},
    {"Sll past the width", {{D::Plain(4), "1011"}, {D::Unsigned(3), "101"}}, BinaryOp<Op::Sll>(), "0000"},
    {"Rol past the width", {{D::Plain(4), "1000"}, {D::Unsigned(3), "101"}}, BinaryOp<Op::Rol>(), "0001"},
    {"shift amounts are unsigned", {{D::Plain(4), "1000"}, {D::Signed(2), "11"}}, BinaryOp<Op::Srl>(), "0001"},
    {"a shift moves a Z", {{D::Plain(4), "Z100"}, {D::Unsigned(1), "1"}}, BinaryOp<Op::Srl>(), "0Z10"},
    {"a shift by an unknown amount", {{D::Plain(4), "1000"}, {D::Unsigned(2), "X1"}}, BinaryOp<Op::Srl>(), "XXXX"},
    {"MuxCompact: selector 0 is the high index bit",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {D::Plain(2), "11"}, {Bit(), "1"}, {Bit(), "0"}},
     Mux(4),
     "10"},
    {"MuxCompact: unknown selector merges the candidates",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {D::Plain(2), "11"}, {Bit(), "X"}, {Bit(), "1"}},
     Mux(4),
     "X1"},
    {"MuxCompact: index past the inputs",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {Bit(), "1"}, {Bit(), "1"}},
     Mux(3),
     "XX"},
    {"MuxCompact: an out-of-range candidate",
     {{D::Plain(2), "01"}, {D::Plain(2), "01"}, {D::Plain(2), "01"}, {Bit(), "1"}, {Bit(), "X"}},
     Mux(3),
     "XX"},
    {"MuxCompact passes a Z", {{D::Plain(2), "Z0"}, {D::Plain(2), "11"}, {Bit(), "0"}}, Mux(2), "Z0"},
    {"Encoder priority: the lowest selected input",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {Bit(), "0"}, {Bit(), "1"}, {Bit(), "1"}},
     Encoder(3, true),
     "01"},
    {"Encoder priority: the last input when none is selected",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {Bit(), "0"}, {Bit(), "0"}, {Bit(), "0"}},
     Encoder(3, true),
     "10"},
    {"Encoder priority: an unknown selector adds its input",
     {{D::Plain(2), "00"}, {D::Plain(2), "01"}, {D::Plain(2), "10"}, {Bit(), "X"}, {Bit(), "1"}, {Bit(), "0"}},
     Encoder(3, true),
     "0X"},
    {"Encoder without priority ORs the selected inputs",
     {{D::Plain(3), "001"}, {D::Plain(3), "100"}, {D::Plain(3), "010"}, {Bit(), "1"}, {Bit(), "1"}, {Bit(), "0"}},
     Encoder(3, false),
     "101"},
    {"Encoder without priority, unknown selector",
     {{D::Plain(2), "01"}, {D::Plain(2), "11"}, {Bit(), "1"}, {Bit(), "X"}},
     Encoder(2, false),
     "X1"},
    {"Decoder: one-hot on 2^b outputs", {{D::Unsigned(3), "011"}}, Unary<Op::Decoder>(), "00001000"},
    {"Decoder: unknown input bit", {{D::Unsigned(3), "0X1"}}, Unary<Op::Decoder>(), "0000X0X0"},
    {"Decoder: fewer outputs leave the low values out", {{D::Unsigned(3), "101"}}, DecoderTo(4), "0010"},
    {"Decoder: a low value without an output", {{D::Unsigned(3), "001"}}, DecoderTo(4), "0000"},
    {"Aggregate: input 0 leftmost", {{D::Plain(2), "10"}, {D::Plain(3), "0X1"}}, Concatenation(5), "100X1"},
    {"MemoryRead: the addressed word", {{Words(4, 2), "00011011"}, {D::Unsigned(2), "10"}, {Bit(), "1"}}, Read(), "10"},
    {"MemoryRead: disabled", {{Words(4, 2), "00011011"}, {D::Unsigned(2), "10"}, {Bit(), "0"}}, Read(), "XX"},
    {"MemoryRead: unknown address", {{Words(4, 2), "00011011"}, {D::Unsigned(2), "1X"}, {Bit(), "1"}}, Read(), "XX"},
    {"MemoryRead: past the memory", {{Words(4, 2), "00011011"}, {D::Unsigned(3), "101"}, {Bit(), "1"}}, Read(), "XX"},
};

// Builds the case's design: inputs in0, in1... and the output y.
struct CaseDesign {
    D design;
    // Null when the maker created nothing. The design then has no port y, so users must check this
    // before they evaluate.
    Vyk_Edge_Ptr output;

    // Only the operand types are used here. Values are supplied later by the caller, which lets
    // the same case be run with other values.
    explicit CaseDesign(const OperatorCase& c) {
        Ins inputs;
        // The names made here must match those Evaluate sets, and the inputs must exist before the
        // maker runs, since it indexes into them.
        for (size_t i = 0; i < c.operands.size(); ++i)
            inputs.push_back(design.Input("in" + std::to_string(i), c.operands[i].type));
        output = c.make(design, inputs);
        if (output) design.Output("y", output);
    }
};

// Builds a new design and evaluator on each call, so no value carries over between cases. If the
// operator could not be created, the text returned shows up in the failing comparison, and notes
// is left as it was.
std::string Evaluate(const OperatorCase& c, std::vector<std::string>* notes = nullptr) {
    CaseDesign built(c);
    if (!built.output) return "(not created)";
    // The evaluator works on the graph held by built, which is declared first and therefore
    // outlives it.
    Vyk_NetlistEvaluator evaluator(*built.design.graph);
    for (size_t i = 0; i < c.operands.size(); ++i) evaluator.SetInput("in" + std::to_string(i), c.operands[i].value);
    // Has to come after the inputs are set and before y is read, as it carries the new values
    // through to the output.
    evaluator.Settle();
    if (notes) *notes = evaluator.GetNotes();
    return evaluator.GetPortValue("y");
}

TEST(EvaluatorOperators, TableOfCases) {
    for (const OperatorCase& c : kCases) {
        if (c.expected.empty()) continue;
        std::vector<std::string> notes;
        EXPECT_EQ(Evaluate(c, &notes), c.expected) << c.name;
        // Even rows that end in X, such as Mod by zero, must produce no note: an unknown result is
        // an ordinary value here.
        EXPECT_TRUE(notes.empty()) << c.name;
    }
}

TEST(EvaluatorOperators, TriResolvesWithAnotherDriver) {
    // Two tristate drivers of one bus: the enabled one wins, none gives Z,
    // both with different values give X.
    D d;
    Vyk_Edge_Ptr a = d.Input("a", 2), b = d.Input("b", 2), ca = d.Input("ca"), cb = d.Input("cb");
    // The control is active low: 0 passes the data and 1 releases the bus.
    Vyk_Edge_Ptr bus = Op::Tri::Create(a, ca, kSrc);
    Vyk_Edge_Ptr other = Op::Tri::Create(b, cb, kSrc);
    ASSERT_TRUE(bus && other);
    // Attaches the second driver to the edge of the first. The count of two sources below confirms
    // it; with a single driver the rows would test no resolution at all.
    ASSERT_TRUE(bus->ConnectToEdge(other.get()));
    ASSERT_EQ(bus->GetNbSrcPorts(), 2);
    d.Output("y", bus);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    // With both controls at 0, "10" meets "01" and the bits differ in both places, so "XX". With
    // ca unknown, the first driver is unknown while the second gives Z, and the unknown remains.
    struct Row {
        const char *ca, *cb, *expected;
    } rows[] = {{"0", "1", "10"}, {"1", "0", "01"}, {"1", "1", "ZZ"}, {"0", "0", "XX"}, {"X", "1", "XX"}};
    // The data is set once and holds for all rows; only the controls change in the loop.
    evaluator.SetInput("a", "10");
    evaluator.SetInput("b", "01");
    // One evaluator runs through the rows in order, so this also checks that y follows a change.
    // The third row expects "ZZ" right after "01": the bus does not hold its last value.
    for (const Row& row : rows) {
        evaluator.SetInput("ca", row.ca);
        evaluator.SetInput("cb", row.cb);
        evaluator.Settle();
        EXPECT_EQ(evaluator.GetPortValue("y"), row.expected) << row.ca << row.cb;
    }
}

TEST(EvaluatorOperators, TriControls) {
    // Each pair is the control and the expected output for the data "10X". An X in the data passes
    // through an enabled driver, while an unknown control makes the known bits unknown too.
    for (const auto& row : std::vector<std::pair<std::string, std::string>>{{"0", "10X"}, {"1", "ZZZ"}, {"X", "XXX"}}) {
        D d;
        Vyk_Edge_Ptr out = Op::Tri::Create(d.Input("data", 3), d.Input("control"), kSrc);
        d.Output("y", out);
        Vyk_NetlistEvaluator evaluator(*d.graph);
        evaluator.SetInput("data", "10X");
        evaluator.SetInput("control", row.first);
        evaluator.Settle();
        EXPECT_EQ(evaluator.GetPortValue("y"), row.second) << row.first;
    }
}

// An operator without semantics is a black box: unknown until the bench
// drives its output, its input a pin the bench reads.
TEST(EvaluatorOperators, KindsWithoutSemanticsAreBlackBoxes) {
    D d;
    // The operator is placed directly in the top of the design and gets an explicit 2-bit result
    // type, which fixes the two characters expected on y.
    Vyk_Edge_Ptr out = Op::OperatorKind13::Create(d.top, {d.Input("a", 2)}, D::Plain(2), kSrc);
    ASSERT_TRUE(out);
    d.Output("y", out);
    Vyk_NetlistEvaluator evaluator(*d.graph);
    evaluator.SetInput("a", "10");
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "XX");
    ASSERT_EQ(evaluator.GetBoxes().size(), 1u);
    const std::string box = evaluator.GetBoxes()[0].path;
    // The reason has to name the operator kind, so that a reader can tell why the box is there.
    EXPECT_NE(evaluator.GetBoxes()[0].why.find("OperatorKind13"), std::string::npos) << evaluator.GetBoxes()[0].why;
    std::vector<Vyk_NetlistEvaluator::PortInfo> pins;
    // The list is filtered by the path of the box, which leaves its own pins only.
    for (const auto& port : evaluator.GetPorts())
        if (port.box == box) pins.push_back(port);
    // An assertion and not an expectation, because the lines below index both pins.
    ASSERT_EQ(pins.size(), 2u);
    // The operator's input is read, its output driven.
    EXPECT_EQ(pins[0].dir, Vyk_Port::DIR_OUT);
    // The value set on a has reached the pin, so the logic in front of a box is still evaluated.
    EXPECT_EQ(evaluator.GetPortValue(pins[0].Key()), "10");
    // Directions are seen from the bench: what the operator puts out is an input for the bench to
    // supply.
    EXPECT_EQ(pins[1].dir, Vyk_Port::DIR_IN);
    ASSERT_TRUE(evaluator.SetInput(pins[1].Key(), "01"));
    // The driven pin reaches y only after settling again.
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetPortValue("y"), "01");
    EXPECT_TRUE(evaluator.GetNotes().empty());
}

// A second opinion on every case and on random operands: the library's own
// Compute must agree with the evaluator wherever both define the value.
std::string LibraryValue(const OperatorCase& c, const std::vector<std::string>& values) {
    CaseDesign built(c);
    // Compute belongs to the operator and not to its edge, so the driver of the output is looked
    // up first.
    Op::Base* op = built.output ? Vyk_SoleDriver<Op::Base>(built.output.get()) : nullptr;
    if (!op) return "(not created)";
    std::vector<Vyk_HdlConst> inputs;
    // Input port i takes values[i] with the port's own type. This relies on the operator numbering
    // its ports in the order of the row's operands, and on there being a value for each port.
    for (int i = 0; i < op->GetNbInputPorts(); ++i)
        inputs.emplace_back(values[static_cast<size_t>(i)], op->GetInputPort(i)->GetHdlType());
    Vyk_HdlConst value;
    // The random test compares with this exact text to tell a refusal from a value, so both places
    // must change together.
    if (!op->Compute(inputs, value)) return "(no value)";
    return value.GetText();
}

// Works on a copy because the table is const. Types and maker stay the same; values may hold no
// more entries than the case has operands.
std::string EvaluatorValue(const OperatorCase& c, const std::vector<std::string>& values) {
    OperatorCase copy = c;
    for (size_t i = 0; i < values.size(); ++i) copy.operands[i].value = values[i];
    return Evaluate(copy);
}

TEST(EvaluatorOperators, AgreesWithTheLibraryOnRandomOperands) {
    // The fixed seed gives the same operands on each run, so a failure can be repeated. The rows
    // share one generator, so adding or moving a row changes the operands of those after it.
    std::mt19937 rng(7);
    // Digits are repeated to keep X at about one draw in seven; with more, few results would have
    // known bits to compare. Z is not drawn, so it occurs only in the values of the table.
    const char alphabet[] = {'0', '1', '0', '1', '0', '1', 'X'};
    std::set<std::string> reported;
    for (const OperatorCase& c : kCases) {
        if (c.expected.empty() || c.operands.empty()) continue;
        // Round 0 uses the row's own values and the other eleven use random ones.
        for (int round = 0; round < 12; ++round) {
            std::vector<std::string> values;
            for (const OperandSpec& operand : c.operands) {
                // Copied for its length alone, as each character is replaced below.
                std::string v = operand.value;
                for (char& bit : v) bit = alphabet[rng() % sizeof(alphabet)];
                values.push_back(round == 0 ? operand.value : v);
            }
            const std::string mine = EvaluatorValue(c, values);
            const std::string library = LibraryValue(c, values);
            if (library == "(no value)") break;  // memories: the library never evaluates them
            std::string operands;
            for (const std::string& v : values) operands += " " + v;
            // After a first mismatch the row is dropped, so one disagreement is not reported up to
            // twelve times.
            if (reported.count(c.name)) break;
            // The library makes a result with an unknown operand bit all
            // unknown; the evaluator knows more of it bit by bit.
            const bool agree = mine.size() == library.size() && [&] {
                // The sizes are equal by now, so the index is good for both strings. The rule is
                // one-sided: library "XXXX" accepts "0XX0", but library "0110" does not, since an
                // X from the evaluator must not stand where the library knows the bit.
                for (size_t i = 0; i < mine.size(); ++i)
                    if (mine[i] != library[i] && library[i] != 'X') return false;
                return true;
            }();
            if (!agree) reported.insert(c.name);
            EXPECT_TRUE(agree) << c.name << " with" << operands << ": evaluator " << mine << ", library " << library;
        }
    }
}

}  // namespace
