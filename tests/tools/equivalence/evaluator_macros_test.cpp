// The evaluator on macro instances: each macro class against the operators
// it replaces, driven with the same random inputs by the equivalence check
// in both directions, so that the two agree wherever either knows a value.

#include "equivalence/vykequivalence.h"
#include "equivalence/vykevaluator.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "support/vykevaltestdesign.h"

#include <gtest/gtest.h>

namespace {

namespace Op = Vyk_HdlOperator;
using D = Vyk_EvalTestDesign;
using Build = std::function<void(D&)>;
using Ins = std::vector<Vyk_Edge_Ptr>;

// Each test describes the same function twice, once with HDL operators and once with a macro
// instance, and has the equivalence check compare the two designs. A Build is a callable that
// fills an empty test design; Make runs it and hands over the finished graph. Both descriptions
// must use the same port names and widths, and the macro's pins must be wired in the order the
// macro counts its words, bits and selectors. The helpers above the tests build the descriptions
// that several comparisons share.
const Vyk_SourceInfo::Pointer kSrc("macros.vhd", 5);
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
// Given for a control the macro does not have. The test then wires no pin for it.
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

std::unique_ptr<Vyk_Graph> Make(const Build& build) {
    D d;
    build(d);
    // The graph is a member of the local design, so it has to be moved out explicitly; the rest of
    // the design is destroyed on return.
    return std::move(d.graph);
}

// Fails on a difference in either direction and also on a note from the evaluator, so a macro
// without a working model cannot pass quietly. The text in what is the only hint in the log at
// which comparison failed.
void ExpectSameFunction(const Build& operators, const Build& macro, const char* what) {
    auto a = Make(operators);
    auto b = Make(macro);
    const Vyk_EquivalenceOptions options{120, 3};
    const Vyk_EquivalenceResult forward = Vyk_EquivalenceCheck::Compare(*a, *b, options);
    EXPECT_TRUE(forward.equivalent) << what << ": " << forward.ToString();
    EXPECT_TRUE(forward.notes.empty()) << what << ": " << forward.ToString();
    // Most of the compared bits are known: the operators do compute.
    EXPECT_GT(forward.comparedBits, 60L) << what;
    // Runs even when the forward comparison failed, since the checks above do not return. The
    // notes and the number of compared bits are checked on the forward result only.
    const Vyk_EquivalenceResult backward = Vyk_EquivalenceCheck::Compare(*b, *a, options);
    EXPECT_TRUE(backward.equivalent) << what << " (macro first): " << backward.ToString();
}

// A two-operand macro on inputs a and b and output y.
Build TwoOperands(const Vyk_HdlType& ta, const Vyk_HdlType& tb, long wy, const char* type,
                  std::function<Vyk_MacroBas*(Vyk_Macro*)> make) {
    // Captures by value, because the returned callable runs later, inside Make, when the
    // parameters of this function are gone.
    return [=](D& d) {
        // The output width is a parameter of its own: a comparison yields 1 bit from 6-bit
        // operands, and a product 8 bits from two of 4. The signal must exist before the instance
        // can drive it.
        Vyk_Edge_Ptr a = d.Input("a", ta), b = d.Input("b", tb), y = d.Signal("y", wy);
        Vyk_Inst* inst = d.MacroInstance(type, make);
        D::In(inst, "DataA", a);
        D::In(inst, "DataB", b);
        D::Out(inst, "Result", y);
        d.Output("y", y);
    };
}

template <class T>
Build BinaryOperator(const Vyk_HdlType& ta, const Vyk_HdlType& tb) {
    // No result width is given, so it follows from the operator and the operand types, and the
    // width handed to TwoOperands has to agree with it. C++ leaves open which of the two inputs is
    // created first, so nothing may depend on the order of the ports.
    return [=](D& d) { d.Output("y", T::Create(d.Input("a", ta), d.Input("b", tb), kSrc)); };
}

TEST(EvaluatorMacros, AdderSubtractorAgainstPlus2AndMinus2) {
    using M = Vyk_MacroRegAddSub;
    ExpectSameFunction(BinaryOperator<Op::Plus2>(D::Unsigned(8), D::Unsigned(8)),
                       TwoOperands(D::Unsigned(8), D::Unsigned(8), 8, "MAdd",
                                   [](Vyk_Macro* m) {
                                       // The three widths and the three representations both go in
                                       // the order A, B, sum. The direction is fixed, so there is
                                       // no add/subtract control and TwoOperands, which wires
                                       // none, is enough.
                                       return new M(8, 8, 8, M::REP_UNSIGNED, M::REP_UNSIGNED, M::REP_UNSIGNED,
                                                    M::DIR_ADD, kNone, false, m);
                                   }),
                       "unsigned adder");
    // Mixed widths make the sign extension matter: -1 in four bits is "1111" and must enter the
    // sum as "11111111", where filling with zeros would make it 15.
    ExpectSameFunction(BinaryOperator<Op::Plus2>(D::Signed(4), D::Signed(8)),
                       TwoOperands(D::Signed(4), D::Signed(8), 8, "MAdd",
                                   [](Vyk_Macro* m) {
                                       return new M(4, 8, 8, M::REP_SIGNED, M::REP_SIGNED, M::REP_SIGNED, M::DIR_ADD,
                                                    kNone, false, m);
                                   }),
                       "signed adder of mixed widths");
    // Random operands often have A below B, so the wrap is covered too: 1 - 2 in six bits is 63.
    ExpectSameFunction(BinaryOperator<Op::Minus2>(D::Unsigned(6), D::Unsigned(6)),
                       TwoOperands(D::Unsigned(6), D::Unsigned(6), 6, "MSub",
                                   [](Vyk_Macro* m) {
                                       return new M(6, 6, 6, M::REP_UNSIGNED, M::REP_UNSIGNED, M::REP_UNSIGNED,
                                                    M::DIR_SUB, kNone, false, m);
                                   }),
                       "subtractor");
}

TEST(EvaluatorMacros, AdderSubtractorWithItsControl) {
    using M = Vyk_MacroRegAddSub;
    // add = 1 takes a + b (data input 1), add = 0 takes a - b.
    Build operators = [](D& d) {
        Vyk_Edge_Ptr a = d.Input("a", D::Unsigned(5)), b = d.Input("b", D::Unsigned(5)), add = d.Input("add");
        // The difference comes first in the data list because select value 0 takes the first
        // entry. Swapping the two would call for the opposite polarity in the macro below.
        d.Output("y",
                 Op::MuxCompact::Create({add}, {Op::Minus2::Create(a, b, kSrc), Op::Plus2::Create(a, b, kSrc)}, kSrc));
    };
    Build macro = [](D& d) {
        Vyk_Edge_Ptr a = d.Input("a", D::Unsigned(5)), b = d.Input("b", D::Unsigned(5)), add = d.Input("add");
        Vyk_Edge_Ptr y = d.Signal("y", 5);
        Vyk_Inst* inst = d.MacroInstance("MAddSub", [](Vyk_Macro* m) {
            // With the high polarity, 1 on AddSub adds, which matches data input 1 of the
            // multiplexer. TwoOperands cannot be used here because of this third input.
            return new M(5, 5, 5, M::REP_UNSIGNED, M::REP_UNSIGNED, M::REP_UNSIGNED, M::DIR_ADDSUB, kHigh, false, m);
        });
        D::In(inst, "DataA", a);
        D::In(inst, "DataB", b);
        D::In(inst, "AddSub", add);
        D::Out(inst, "Result", y);
        d.Output("y", y);
    };
    ExpectSameFunction(operators, macro, "adder/subtractor");
}

TEST(EvaluatorMacros, MultiplierAgainstMult2) {
    // The result is as wide as both operands together, so no product is cut off: -8 * -8 = 64 fits
    // in eight signed bits.
    ExpectSameFunction(BinaryOperator<Op::Mult2>(D::Signed(4), D::Signed(4)),
                       TwoOperands(D::Signed(4), D::Signed(4), 8, "MMult",
                                   [](Vyk_Macro* m) {
                                       auto* mult = new Vyk_MacroMult(4, 4, 8, m);
                                       // The representation is not a constructor argument and has
                                       // to be set afterwards. The unsigned comparison below
                                       // leaves the call out and so depends on unsigned being the
                                       // default.
                                       mult->SetRepresentation(Vyk_MacroMult::REP_SIGNED);
                                       return mult;
                                   }),
                       "signed multiplier");
    // Different operand widths would show a mix-up of A and B. The largest product, 31 * 7 = 217,
    // fits in eight bits.
    ExpectSameFunction(BinaryOperator<Op::Mult2>(D::Unsigned(5), D::Unsigned(3)),
                       TwoOperands(D::Unsigned(5), D::Unsigned(3), 8, "MMult",
                                   [](Vyk_Macro* m) { return new Vyk_MacroMult(5, 3, 8, m); }),
                       "unsigned multiplier");
}

TEST(EvaluatorMacros, ComparatorAgainstSupAndEqual) {
    using M = Vyk_MacroCompare;
    // Returns a factory for one relation and representation. The inner lambda must copy both, as
    // it is called long after these parameters have ended.
    auto compare = [](M::ECompareType relation, M::Representation rep) {
        return [=](Vyk_Macro* m) { return new M(6, 6, 1, false, relation, rep, Vyk_MacroStyle::STYLE_DEFAULT, m); };
    };
    // Signed and unsigned need a comparison each, since they disagree on the same bits: "111111"
    // against "000001" is -1 > 1, false, when signed, but 63 > 1, true, when unsigned.
    ExpectSameFunction(BinaryOperator<Op::Sup>(D::Signed(6), D::Signed(6)),
                       TwoOperands(D::Signed(6), D::Signed(6), 1, "MCmp", compare(M::CMP_SUP, M::REP_SIGNED)),
                       "signed greater");
    ExpectSameFunction(BinaryOperator<Op::Sup>(D::Unsigned(6), D::Unsigned(6)),
                       TwoOperands(D::Unsigned(6), D::Unsigned(6), 1, "MCmp", compare(M::CMP_SUP, M::REP_UNSIGNED)),
                       "unsigned greater");
    ExpectSameFunction(BinaryOperator<Op::Equal>(D::Unsigned(6), D::Unsigned(6)),
                       TwoOperands(D::Unsigned(6), D::Unsigned(6), 1, "MCmp", compare(M::CMP_EQUAL, M::REP_UNSIGNED)),
                       "equality");
    // Less or equal is written as the negation of greater: for 3 and 3 the comparison gives 0 and
    // the result is 1, so the equal case belongs to it.
    Build lessEqual = [](D& d) {
        d.Output("y",
                 Op::Not::Create(Op::Sup::Create(d.Input("a", D::Signed(6)), d.Input("b", D::Signed(6)), kSrc), kSrc));
    };
    ExpectSameFunction(lessEqual,
                       TwoOperands(D::Signed(6), D::Signed(6), 1, "MCmp", compare(M::CMP_NOTSUP, M::REP_SIGNED)),
                       "signed less or equal");
}

// A 4-input multiplexer of 3-bit words on selectors s1 (high) and s0.
Build MuxOperator() {
    return [](D& d) {
        Ins data{d.Input("d0", 3), d.Input("d1", 3), d.Input("d2", 3), d.Input("d3", 3)};
        // The selectors are listed most significant first and the data from index 0 up, so s1 = 1
        // with s0 = 0 picks d2.
        d.Output("y", Op::MuxCompact::Create({d.Input("s1"), d.Input("s0")}, data, kSrc));
    };
}

// Builds the same multiplexer with or without an explicit selection tree. Both forms must agree
// with MuxOperator, so the ports keep its names and widths.
Build MuxMacro(bool withTree) {
    return [withTree](D& d) {
        Ins data{d.Input("d0", 3), d.Input("d1", 3), d.Input("d2", 3), d.Input("d3", 3)};
        Vyk_Edge_Ptr s1 = d.Input("s1"), s0 = d.Input("s0"), y = d.Signal("y", 3);
        Vyk_Inst* inst = d.MacroInstance("MMux_4", [withTree](Vyk_Macro* m) {
            // Four data inputs, two selectors and words of three bits, in that order.
            auto* mux = new Vyk_MacroMux(4, 2, 3, Vyk_MacroStyle::STYLE_AUTO, m);
            // Without a tree the macro picks its input by the number its selectors spell, which
            // makes the wiring order of Sel<0> and Sel<1> below decisive.
            if (!withTree) return mux;
            auto leaf = [mux](int id) {
                auto* node = new Vyk_MacroMuxTreeBus();
                node->SetType(Vyk_MacroMuxTreeBus::TYPE_LEAF);
                // A leaf names the macro's port for data input id, not the signal wired to it, so
                // the tree does not depend on the instance.
                node->SetId(mux->GetMacroPort(id));
                return node;
            };
            // Takes the branch for 1 before the branch for 0. The index k counts the macro's
            // selector pins, so 0 means Sel<0>, which carries s1 here.
            auto select = [mux](int k, Vyk_MacroMuxTreeBus* one, Vyk_MacroMuxTreeBus* zero) {
                auto* node = new Vyk_MacroMuxTreeBus();
                node->SetType(Vyk_MacroMuxTreeBus::TYPE_SELECT);
                node->SetId(mux->GetMacroPort(Vyk_MacroMux::PORT_SEL_BASE + k));
                node->SetThen(one);
                node->SetElse(zero);
                return node;
            };
            // The root tests s1 and both of its branches test s0. With s1 = 1 and s0 = 0 the path
            // goes to Then and next to Else, ending at leaf 2, the same input the number 2 picks.
            // The second level has two separate nodes for s0, one per branch.
            mux->SetMuxTree(select(0, select(1, leaf(3), leaf(2)), select(1, leaf(1), leaf(0))));
            return mux;
        });
        for (int i = 0; i < 4; ++i) D::In(inst, "Data" + std::to_string(i), data[static_cast<size_t>(i)]);
        // Sel<0> is the most significant selector, so it gets s1. Exchanging the two connections
        // would swap d1 and d2, while d0 and d3 would still come out right.
        D::In(inst, "Sel<0>", s1);
        D::In(inst, "Sel<1>", s0);
        D::Out(inst, "Result", y);
        d.Output("y", y);
    };
}

TEST(EvaluatorMacros, MultiplexerAgainstMuxCompact) {
    ExpectSameFunction(MuxOperator(), MuxMacro(false), "multiplexer by index");
    ExpectSameFunction(MuxOperator(), MuxMacro(true), "multiplexer by tree");
}

template <class T>
Build ShiftOperator() {
    // The distance has four bits for a word of eight, so random values from 8 to 15 also cover
    // shifts past the width.
    return [](D& d) { d.Output("y", T::Create(d.Input("a", 8), d.Input("n", D::Unsigned(4)), kSrc)); };
}

Build ShifterMacro(int kind, int direction) {
    // Kind and direction arrive as plain integers and are cast back to the macro's enumerations
    // below, so callers should pass only its enumerators.
    return [=](D& d) {
        Vyk_Edge_Ptr a = d.Input("a", 8), n = d.Input("n", D::Unsigned(4)), y = d.Signal("y", 8);
        Vyk_Inst* inst = d.MacroInstance("MShift", [=](Vyk_Macro* m) {
            // The word width, 8, comes before the width of the distance, 4; both have to match the
            // inputs created above.
            return new Vyk_MacroLShifter(static_cast<Vyk_MacroLShifter::Kind>(kind),
                                         static_cast<Vyk_MacroLShifter::Direction>(direction), 8, 4,
                                         Vyk_MacroStyle::STYLE_DEFAULT, m, false, false);
        });
        D::In(inst, "Data", a);
        D::In(inst, "Distance", n);
        D::Out(inst, "Result", y);
        d.Output("y", y);
    };
}

TEST(EvaluatorMacros, ShifterAgainstTheShifts) {
    using M = Vyk_MacroLShifter;
    ExpectSameFunction(ShiftOperator<Op::Sll>(), ShifterMacro(M::KIND_LOGICAL, M::DIR_LEFT), "Sll");
    ExpectSameFunction(ShiftOperator<Op::Srl>(), ShifterMacro(M::KIND_LOGICAL, M::DIR_RIGHT), "Srl");
    // An arithmetic left shift is compared separately from the logical one because it fills with
    // copies of the rightmost bit: "1011" by one gives "0111", not "0110".
    ExpectSameFunction(ShiftOperator<Op::Sla>(), ShifterMacro(M::KIND_ARITHMETIC, M::DIR_LEFT), "Sla");
    ExpectSameFunction(ShiftOperator<Op::Sra>(), ShifterMacro(M::KIND_ARITHMETIC, M::DIR_RIGHT), "Sra");
    // Distances above 8 wrap for rotations, so 9 must give the same word as 1.
    ExpectSameFunction(ShiftOperator<Op::Rol>(), ShifterMacro(M::KIND_ROTATE, M::DIR_LEFT), "Rol");
    ExpectSameFunction(ShiftOperator<Op::Ror>(), ShifterMacro(M::KIND_ROTATE, M::DIR_RIGHT), "Ror");
}

TEST(EvaluatorMacros, DecoderAgainstTheDecoderOperator) {
    // Eight outputs cover the values of three bits. With five, the outputs stand for the values
    // from 8 - 5 = 3 up, so inputs 0, 1 and 2 raise none.
    for (long outputs : {8L, 5L}) {
        Build operators = [outputs](D& d) {
            // The number of outputs reaches the operator only through its result type, while the
            // macro takes it as a constructor argument.
            d.Output("y", Op::Decoder::Create(d.Input("a", D::Unsigned(3)), D::Plain(outputs), kSrc));
        };
        Build macro = [outputs](D& d) {
            Vyk_Edge_Ptr a = d.Input("a", D::Unsigned(3)), y = d.Signal("y", outputs);
            Vyk_Inst* inst = d.MacroInstance("MDecoder", [outputs](Vyk_Macro* m) {
                return new Vyk_MacroDecode(3, static_cast<int>(outputs), Vyk_MacroDecode::KIND_ONE_HOT, m);
            });
            D::In(inst, "Data", a);
            D::Out(inst, "Result", y);
            d.Output("y", y);
        };
        ExpectSameFunction(operators, macro, outputs == 8 ? "decoder" : "decoder with fewer outputs");
    }
}

TEST(EvaluatorMacros, PriorityEncoderAgainstTheEncoder) {
    Build operators = [](D& d) {
        Ins data{d.Input("d0", 2), d.Input("d1", 2), d.Input("d2", 2), d.Input("d3", 2)};
        Ins sel{d.Input("s0"), d.Input("s1"), d.Input("s2"), d.Input("s3")};
        d.Output("y", Op::Encoder::Create(sel, data, true, kSrc));
    };
    Build macro = [](D& d) {
        Ins data{d.Input("d0", 2), d.Input("d1", 2), d.Input("d2", 2), d.Input("d3", 2)};
        // Creates s3 although the macro has no pin for it, so that both designs have the same
        // inputs. The macro answers with d3 when s0, s1 and s2 are all 0, whatever s3 says.
        Ins sel{d.Input("s0"), d.Input("s1"), d.Input("s2"), d.Input("s3")};
        Vyk_Edge_Ptr y = d.Signal("y", 2);
        Vyk_Inst* inst =
            d.MacroInstance("MPriorityEncoder", [](Vyk_Macro* m) { return new Vyk_MacroPriorityEncoder(4, 2, m); });
        // An aggregate lists its leftmost part first, while the encoder counts words from the
        // right. Starting with data[3] therefore puts d0 into word 0.
        D::In(inst, "Data", Op::Aggregate::Create({data[3], data[2], data[1], data[0]}, D::Plain(8), kSrc));
        // Reversed like the data, so that s0 becomes Sel[0], the selector that wins over the
        // others. If only one of the two lists were turned round, selectors and words would no
        // longer correspond.
        D::In(inst, "Sel", Op::Aggregate::Create({sel[2], sel[1], sel[0]}, D::Plain(3), kSrc));
        D::Out(inst, "Result", y);
        d.Output("y", y);
    };
    ExpectSameFunction(operators, macro, "priority encoder");
}

TEST(EvaluatorMacros, BusTristateAgainstTri) {
    Build operators = [](D& d) {
        // The operator drives when its control is 0, whereas the macro below drives when OE is 1,
        // hence the inversion here.
        d.Output("y", Op::Tri::Create(d.Input("a", 4), Op::Not::Create(d.Input("oe"), kSrc), kSrc));
    };
    Build macro = [](D& d) {
        Vyk_Edge_Ptr a = d.Input("a", 4), oe = d.Input("oe"), y = d.Signal("y", 4);
        // The range 3 downto 0 spans the same four bits as the width before it, so the two have to
        // change together.
        Vyk_Inst* inst = d.MacroInstance(
            "MTri", [](Vyk_Macro* m) { return new Vyk_MacroBusTri(4, Vyk_HdlRange::Between(3, 0), kHigh, m); });
        D::In(inst, "Data", a);
        D::In(inst, "OE", oe);
        // The data output of this macro is called Out, not Result as in the combinational macros
        // above.
        D::Out(inst, "Out", y);
        d.Output("y", y);
    };
    ExpectSameFunction(operators, macro, "tristate buffer");
}

TEST(EvaluatorMacros, XorAgainstXorNInBitStyle) {
    Build operators = [](D& d) {
        d.Output("y", Op::XorN::Create({d.Input("a", 3), d.Input("b", 3), d.Input("c", 3)}, kSrc));
    };
    // Bit-style ports: one port per bit, "Data<8>" (leftmost) to "Data<0>".
    Build macro = [](D& d) {
        // Joins the operands into nine bits, a leftmost in bits 8 to 6 and c in bits 2 to 0. The
        // order of the three words does not matter to an exclusive or, but the position of each
        // bit within its word does.
        Vyk_Edge_Ptr all =
            Op::Aggregate::Create({d.Input("a", 3), d.Input("b", 3), d.Input("c", 3)}, D::Plain(9), kSrc);
        Vyk_Inst* inst = d.MacroInstance(
            "MXor", [](Vyk_Macro* m) { return new Vyk_MacroXor(3, 3, m); }, Vyk_MacroBas::PORT_STYLE_BIT);
        // With three words of three bits, Data<1>, Data<4> and Data<7> belong together and form
        // Result<1>.
        for (long i = 0; i < 9; ++i) D::In(inst, "Data<" + std::to_string(i) + ">", Op::Index::Create(all, i, kSrc));
        Ins bits;
        // Counts down because the aggregate below takes its leftmost bit first. Counting up would
        // deliver the result with its bits reversed.
        for (long i = 2; i >= 0; --i) {
            bits.push_back(d.Signal("y" + std::to_string(i), 1));
            D::Out(inst, "Result<" + std::to_string(i) + ">", bits.back());
        }
        d.Output("y", Op::Aggregate::Create(bits, D::Plain(3), kSrc));
    };
    ExpectSameFunction(operators, macro, "xor in bit style");
}

// A register with an asynchronous reset and set against Dffrs.
TEST(EvaluatorMacros, RegisterWithAsynchronousControlsAgainstDffrs) {
    Build operators = [](D& d) {
        // Reset and set are both random inputs and so can be 1 together; the comparison then also
        // covers the macro's rule that clear wins over set.
        Vyk_Edge_Ptr q = Op::Dffrs::Create(d.Input("d", 4), d.Input("r"), d.Input("s"), d.Input("clk"), kSrc);
        d.Output("q", q);
    };
    Build macro = [](D& d) {
        Vyk_Edge_Ptr dd = d.Input("d", 4), r = d.Input("r"), s = d.Input("s"), clk = d.Input("clk");
        Vyk_Edge_Ptr q = d.Signal("q", 4);
        Vyk_Inst* inst = d.MacroInstance("MReg", [](Vyk_Macro* m) {
            auto* reg = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, "", m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
            // The polarities go in the order clock, clock enable, clear, set, constant. The final
            // true makes the controls asynchronous, which is why the pins below are AClr and ASet
            // and not SClr and SSet.
            reg->GetPipeReg()->SetPipeReg(kHigh, kNone, kHigh, kHigh, kNone, true);
            return reg;
        });
        D::In(inst, "D", dd);
        D::In(inst, "Clk", clk);
        D::In(inst, "AClr", r);
        D::In(inst, "ASet", s);
        D::Out(inst, "Q", q);
        d.Output("q", q);
    };
    ExpectSameFunction(operators, macro, "register with asynchronous reset and set");
}

// A register with a synchronous clear over a clock enable against the
// multiplexers in front of a Dffrs that the register inference folds.
TEST(EvaluatorMacros, RegisterWithSynchronousControlsAgainstMultiplexers) {
    Build operators = [](D& d) {
        // The signal q is created before anything drives it, because the hold path needs the
        // register's output as an input.
        Vyk_Edge_Ptr q = d.Signal("q", 4), zero = d.Constant("0"), clear = d.Constant("0000");
        // With ce at 0 the first entry, q, is fed back and the register keeps its value; with 1 it
        // takes d.
        Vyk_Edge_Ptr held = Op::MuxCompact::Create({d.Input("ce")}, {q, d.Input("d", 4)}, kSrc);
        // The clear sits after the enable, nearer the register, so clr = 1 loads "0000" even with
        // ce = 0. Putting the enable last would make a disabled register ignore the clear, unlike
        // the macro.
        Vyk_Edge_Ptr next = Op::MuxCompact::Create({d.Input("clr")}, {held, clear}, kSrc);
        // Reset and set are tied to 0, leaving the clock edge as the only way to change the
        // register.
        Vyk_Edge_Ptr out = Op::Dffrs::Create(next, zero, zero, d.Input("clk"), kSrc);
        // Closes the loop by making the register drive q. Without it the hold path would read a
        // signal that has no driver.
        out->ConnectToEdge(q.get());
        d.Output("q", out);
    };
    Build macro = [](D& d) {
        Vyk_Edge_Ptr dd = d.Input("d", 4), ce = d.Input("ce"), clr = d.Input("clr"), clk = d.Input("clk");
        Vyk_Edge_Ptr q = d.Signal("q", 4);
        Vyk_Inst* inst = d.MacroInstance("MReg", [](Vyk_Macro* m) {
            auto* reg = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, "", m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
            // Clock, clock enable and clear are present, set and constant are not. The final false
            // makes the clear synchronous, so its pin is SClr.
            reg->GetPipeReg()->SetPipeReg(kHigh, kHigh, kHigh, kNone, kNone, false);
            return reg;
        });
        D::In(inst, "D", dd);
        D::In(inst, "Clk", clk);
        D::In(inst, "ClkEn", ce);
        D::In(inst, "SClr", clr);
        D::Out(inst, "Q", q);
        d.Output("q", q);
    };
    ExpectSameFunction(operators, macro, "register with synchronous clear and clock enable");
}

TEST(EvaluatorMacros, LatchAgainstLatchrs) {
    Build operators = [](D& d) {
        // The set input is tied to 0 because the macro below is compared with a clear only. The
        // clear works with the gate closed too: r = 1 and g = 0 still give "000".
        d.Output("q", Op::Latchrs::Create(d.Input("d", 3), d.Input("r"), d.Constant("0"), d.Input("g"), kSrc));
    };
    Build macro = [](D& d) {
        Vyk_Edge_Ptr dd = d.Input("d", 3), r = d.Input("r"), g = d.Input("g"), q = d.Signal("q", 3);
        Vyk_Inst* inst = d.MacroInstance("MLatch", [](Vyk_Macro* m) {
            // Two of the polarities are high and the rest are none, matching the two control pins
            // wired below, G and AClr. The range 2 downto 0 has to fit the 3-bit input and output.
            return new Vyk_MacroLatch(Vyk_HdlRange::Between(2, 0), Port::StringBase<char>(""),
                                      static_cast<Vyk_MacroLatch::Kind>(Vyk_MacroBas::MACRO_LATCH), kHigh, kNone, kNone,
                                      kHigh, kNone, kNone, kNone, m);
        });
        D::In(inst, "D", dd);
        D::In(inst, "G", g);
        D::In(inst, "AClr", r);
        D::Out(inst, "Q", q);
        d.Output("q", q);
    };
    ExpectSameFunction(operators, macro, "latch with asynchronous clear");
}

}  // namespace
