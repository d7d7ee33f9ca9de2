/*
 * Checks what an operator answers when asked to reduce itself to something simpler. A table pairs
 * small operators with an expected answer, and one test builds a row, calls Reduce on the operator
 * driving the built signal, and compares the form of the answer. Where both sides evaluate to a
 * constant, it compares their values as well. Rows share the fixture's top block, so the loop
 * clears that block before it goes on to the next row. The other tests cover the asked type, an
 * operator without output, the folded XOR constant, and Mod by a power of two tried on whole
 * ranges of dividends.
 */
#include "platform/netlist/hdloperator_fixture.h"

#include <functional>
#include <vector>

using namespace Vyk_HdlOperator;

namespace {

// What a reduction must answer: a refusal, an existing signal, a new
// constant, or a new operator of a kind over given inputs.
struct Expected {
    // This value decides which other fields the test reads: signal for SIGNAL, text for CONSTANT,
    // and kind, inputs and text for OPERATOR. REFUSED is the default and reads none of them.
    enum What { REFUSED, SIGNAL, CONSTANT, OPERATOR } what = REFUSED;
    Vyk_Edge_Ptr signal;
    std::string text;  // constant value, or a parameter the operator's dump shows
    int kind = 0;
    // Compared by position, so order matters. A null entry counts towards the size but matches
    // whatever signal is there, which suits an input that Reduce itself creates.
    std::vector<Vyk_Edge_Ptr> inputs;
};

Expected Refused() { return Expected(); }
// The test compares the signal itself, not its value, so a new signal computing the same function
// would fail.
Expected IsSignal(const Vyk_Edge_Ptr& signal) {
    Expected e;
    e.what = Expected::SIGNAL;
    e.signal = signal;
    return e;
}
Expected IsConstant(const std::string& text) {
    Expected e;
    e.what = Expected::CONSTANT;
    e.text = text;
    return e;
}
// The parameter is looked for as a substring of the new operator's ToString, for example
// "range=5:3". An empty one skips that check.
Expected IsOperator(int kind, const std::vector<Vyk_Edge_Ptr>& inputs, const std::string& parameter = "") {
    Expected e;
    e.what = Expected::OPERATOR;
    e.kind = kind;
    e.inputs = inputs;
    e.text = parameter;
    return e;
}

// Both halves come from one builder because the expected answer refers to signals that exist only
// once the row has been built.
struct Built {
    Vyk_Edge_Ptr output;  // of the operator to reduce
    Expected expected;
};

// The builder is a function because the table outlives a single test, while the signals belong to
// the fixture passed in at the call.
struct ReduceCase {
    const char* what;
    std::function<Built(HdlOperatorTest&)> build;
    // Handed to Reduce as is. With true, an inverter of an inverter gives the inner signal; with
    // false the same circuit is refused.
    bool follow = true;
    // A mode of 0 leaves out MODE_CREATE, so a reduction that would need a new constant or
    // operator must be refused.
    int mode = MODE_CREATE;
};

Vyk_HdlType V(long width) { return Vyk_HdlType::BitVector(width); }

// The table is built on the first call and kept. The builders capture nothing, so they hold no
// signal of an earlier test.
const std::vector<ReduceCase>& Cases() {
    static const std::vector<ReduceCase> cases = {
        // Not
        {"not of not",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{Not::Create(Not::Create(x, {}), {}), IsSignal(x)};
         }},
        {"not of not without follow",
         [](HdlOperatorTest& t) {
             // The circuit is the one of the row above; only the follow flag differs, and without
             // it the outer inverter may not look through the inner one.
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{Not::Create(Not::Create(x, {}), {}), Refused()};
         },
         false},
        {"not of a constant",
         [](HdlOperatorTest& t) {
             // Inversion goes bit by bit and an unknown bit stays unknown: 01X1 gives 10X0.
             return Built{Not::Create(t.Constant("01X1"), {}), IsConstant("10X0")};
         }},
        {"not of a constant without creating",
         [](HdlOperatorTest& t) {
             // The answer would be the new constant 1010, which mode 0 does not allow.
             return Built{Not::Create(t.Constant("0101"), {}), Refused()};
         },
         true, 0},
        {"not of a free signal",
         [](HdlOperatorTest& t) {
             return Built{Not::Create(t.Bit("x"), {}), Refused()};
         }},
        {"a loop of two inverters",
         [](HdlOperatorTest& t) {
             // The second inverter's output is moved from n2 to a, so a feeds the first inverter,
             // which feeds the second, which drives a again. Following drivers here comes back to
             // the start, and Reduce has to end with a refusal.
             Vyk_Edge_Ptr a = t.Bit("a");
             Vyk_Edge_Ptr n2 = Not::Create(Not::Create(a, {}), {});
             Vyk_Port* out = Vyk_SoleDriver<Base>(n2)->GetOutputPort();
             n2->DisconnectFromPort(out);
             a->ConnectToPort(out);
             return Built{a, Refused()};
         }},
        // AndN / OrN
        {"and with a zero constant is that constant",
         [](HdlOperatorTest& t) {
             // Zero decides the result whatever x is. The constant's own signal is returned, not a
             // copy with the same text.
             Vyk_Edge_Ptr zero = t.Constant("0000");
             return Built{AndN::Create({t.Vector("x", 4), zero}, {}), IsSignal(zero)};
         }},
        {"and with an all-ones constant",
         [](HdlOperatorTest& t) {
             // All ones is neutral for AND, so it drops out, and the one input left is returned
             // without a new gate.
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{AndN::Create({x, t.Constant("1111")}, {}), IsSignal(x)};
         }},
        {"and of a signal with itself",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{AndN::Create({x, x}, {}), IsSignal(x)};
         }},
        {"and with a duplicate",
         [](HdlOperatorTest& t) {
             // The second x adds nothing. Two inputs remain, so a new gate is needed, and it keeps
             // them in order of first appearance.
             Vyk_Edge_Ptr x = t.Vector("x", 4), y = t.Vector("y", 4);
             return Built{AndN::Create({x, y, x}, {}), IsOperator(KIND_ANDN, {x, y})};
         }},
        {"and with a duplicate without creating",
         [](HdlOperatorTest& t) {
             // The duplicate could go, but the smaller gate would have to be created, so mode 0
             // refuses.
             Vyk_Edge_Ptr x = t.Vector("x", 4), y = t.Vector("y", 4);
             return Built{AndN::Create({x, y, x}, {}), Refused()};
         },
         true, 0},
        {"and of one input",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{AndN::Create({x}, {}), IsSignal(x)};
         }},
        {"and of a signal and its inverse",
         [](HdlOperatorTest& t) {
             // A bit and its inverse are never both 1, so the result is zero whatever y holds. The
             // new constant has the gate's width of four bits.
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{AndN::Create({x, t.Vector("y", 4), Not::Create(x, {})}, {}), IsConstant("0000")};
         }},
        {"and of all-ones constants",
         [](HdlOperatorTest& t) {
             // Both inputs are neutral, yet the answer must still be 11 and not a gate without
             // inputs.
             return Built{AndN::Create({t.Constant("11"), t.Constant("11")}, {}), IsConstant("11")};
         }},
        {"and with a mixed constant",
         [](HdlOperatorTest& t) {
             // 0101 is neither all zeros nor all ones, so it neither decides the result nor drops
             // out.
             return Built{AndN::Create({t.Vector("x", 4), t.Constant("0101")}, {}), Refused()};
         }},
        {"and of distinct signals",
         [](HdlOperatorTest& t) {
             return Built{AndN::Create({t.Bit("x"), t.Bit("y")}, {}), Refused()};
         }},
        {"or with an all-ones constant",
         [](HdlOperatorTest& t) {
             // For OR the roles swap: all ones decides the result and zero is neutral.
             Vyk_Edge_Ptr ones = t.Constant("111");
             return Built{OrN::Create({t.Vector("x", 3), ones}, {}), IsSignal(ones)};
         }},
        {"or drops zero constants",
         [](HdlOperatorTest& t) {
             // Removing the zero leaves two signals, so a new OR over x and y replaces the
             // three-input one.
             Vyk_Edge_Ptr x = t.Vector("x", 3), y = t.Vector("y", 3);
             return Built{OrN::Create({x, t.Constant("000"), y}, {}), IsOperator(KIND_ORN, {x, y})};
         }},
        {"or of a signal and its inverse",
         [](HdlOperatorTest& t) {
             // The inverse comes first here, so the pair must be found in either order.
             Vyk_Edge_Ptr x = t.Bit("x");
             return Built{OrN::Create({Not::Create(x, {}), x}, {}), IsConstant("1")};
         }},
        // XorN
        {"xor of a signal with itself",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{XorN::Create({x, x}, {}), IsConstant("0000")};
         }},
        {"xor pairs cancel",
         [](HdlOperatorTest& t) {
             // Equal inputs cancel in pairs even when they are not neighbours. Only y is left, so
             // no gate is made.
             Vyk_Edge_Ptr x = t.Vector("x", 4), y = t.Vector("y", 4);
             return Built{XorN::Create({x, y, x}, {}), IsSignal(y)};
         }},
        {"xor with all ones inverts",
         [](HdlOperatorTest& t) {
             // The inverter is made beforehand, and the reduction must return its output. That
             // works because Not::Create shares the block's inverter of a signal.
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             Vyk_Edge_Ptr inverse = Not::Create(x, {});
             return Built{XorN::Create({x, t.Constant("1111")}, {}), IsSignal(inverse)};
         }},
        {"xor with zero",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{XorN::Create({t.Constant("0000"), x}, {}), IsSignal(x)};
         }},
        {"xor folds its constants",
         [](HdlOperatorTest& t) {
             // The two constants fold to 0011 xor 0101 = 0110, placed after x and y. The null
             // entry stands for that new constant, whose value XorFoldsConstantsIntoOneInput
             // checks.
             Vyk_Edge_Ptr x = t.Vector("x", 4), y = t.Vector("y", 4);
             return Built{XorN::Create({x, t.Constant("0011"), y, t.Constant("0101")}, {}),
                          IsOperator(KIND_XORN, {x, y, Vyk_Edge_Ptr()})};
         }},
        {"xor with one mixed constant",
         [](HdlOperatorTest& t) {
             // A single mixed constant has nothing to fold with, so a rebuilt gate would be no
             // smaller.
             return Built{XorN::Create({t.Vector("x", 4), t.Vector("y", 4), t.Constant("0101")}, {}), Refused()};
         }},
        {"xor of distinct signals",
         [](HdlOperatorTest& t) {
             return Built{XorN::Create({t.Bit("x"), t.Bit("y")}, {}), Refused()};
         }},
        // Aggregate
        {"aggregate of the slices of a whole signal",
         [](HdlOperatorTest& t) {
             // Bits 7 to 4 followed by 3 to 0 restore x in full and in order, so x itself is the
             // answer.
             Vyk_Edge_Ptr x = t.Vector("x", 8);
             return Built{Aggregate::Create({Slice::Create(x, 7, 4, {}), Slice::Create(x, 3, 0, {})}, V(8), {}),
                          IsSignal(x)};
         }},
        {"aggregate of the bits of a whole signal",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 3);
             return Built{Aggregate::Create({Index::Create(x, 2, {}), Index::Create(x, 1, {}), Index::Create(x, 0, {})},
                                            V(3), {}),
                          IsSignal(x)};
         }},
        {"aggregate of the pieces of an ascending signal",
         [](HdlOperatorTest& t) {
             // In an ascending signal element 0 is leftmost, so u(0) followed by u(1 to 3) is the
             // whole of u. That the aggregate's type is given as V(4) does not prevent the answer.
             Vyk_Edge_Ptr u = t.Signal("u", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3));
             return Built{Aggregate::Create({Index::Create(u, 0, {}), Slice::Create(u, 1, 3, {})}, V(4), {}),
                          IsSignal(u)};
         }},
        {"aggregate of consecutive pieces is a slice",
         [](HdlOperatorTest& t) {
             // Bits 5, 4 and 3 are consecutive but do not cover x, so the answer is one new slice
             // of x, 5 down to 3.
             Vyk_Edge_Ptr x = t.Vector("x", 8);
             return Built{Aggregate::Create({Slice::Create(x, 5, 4, {}), Index::Create(x, 3, {})}, V(3), {}),
                          IsOperator(KIND_SLICE, {x}, "range=5:3")};
         }},
        {"aggregate of pieces out of order",
         [](HdlOperatorTest& t) {
             // x(2) before x(3) swaps the bits of a descending signal, which no slice can express.
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{Aggregate::Create({Index::Create(x, 2, {}), Index::Create(x, 3, {})}, V(2), {}), Refused()};
         }},
        {"aggregate of pieces of two signals",
         [](HdlOperatorTest& t) {
             // The bounds 3:2 and 1:0 would join up, but the pieces have different bases.
             return Built{
                 Aggregate::Create(
                     {Slice::Create(t.Vector("x", 4), 3, 2, {}), Slice::Create(t.Vector("y", 4), 1, 0, {})}, V(4), {}),
                 Refused()};
         }},
        {"aggregate of constants",
         [](HdlOperatorTest& t) {
             // The first input supplies the leftmost bits: 10 followed by 01 is 1001.
             return Built{Aggregate::Create({t.Constant("10"), t.Constant("01")}, V(4), {}), IsConstant("1001")};
         }},
        {"aggregate of one input",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr y = t.Vector("y", 4);
             return Built{Aggregate::Create({y}, V(4), {}), IsSignal(y)};
         }},
        // Index
        {"index of a constant",
         [](HdlOperatorTest& t) {
             // The leftmost character is bit 3, so index 2 picks the second character of 1100, a
             // 1.
             return Built{Index::Create(t.Constant("1100"), 2, {}), IsConstant("1")};
         }},
        {"index of an aggregate input",
         [](HdlOperatorTest& t) {
             // In the five-bit aggregate a holds bits 4 and 3, b holds bit 2, and c holds bits 1
             // and 0. Index 2 is therefore exactly b.
             Vyk_Edge_Ptr a = t.Vector("a", 2), b = t.Bit("b"), c = t.Vector("c", 2);
             Vyk_Edge_Ptr agg = Aggregate::Create({a, b, c}, V(5), {});
             return Built{Index::Create(agg, 2, {}), IsSignal(b)};
         }},
        {"index inside an aggregate input",
         [](HdlOperatorTest& t) {
             // Bit 4 is the left bit of a, so the index must be translated to a's own numbering
             // and becomes a(1).
             Vyk_Edge_Ptr a = t.Vector("a", 2), b = t.Bit("b"), c = t.Vector("c", 2);
             Vyk_Edge_Ptr agg = Aggregate::Create({a, b, c}, V(5), {});
             return Built{Index::Create(agg, 4, {}), IsOperator(KIND_INDEX, {a}, "index=1")};
         }},
        {"index of a slice",
         [](HdlOperatorTest& t) {
             // A slice keeps the numbering of its base, so element 4 of x(6 downto 3) is x(4) and
             // no offset is applied.
             Vyk_Edge_Ptr x = t.Vector("x", 8);
             return Built{Index::Create(Slice::Create(x, 6, 3, {}), 4, {}), IsOperator(KIND_INDEX, {x}, "index=4")};
         }},
        {"index of a one-element vector",
         [](HdlOperatorTest& t) {
             // The answer is the vector v, although an index yields a bit. The test compares the
             // number of elements, which is one on both sides.
             Vyk_Edge_Ptr v = t.Vector("v", 1);
             return Built{Index::Create(v, 0, {}), IsSignal(v)};
         }},
        {"index of a free signal",
         [](HdlOperatorTest& t) {
             return Built{Index::Create(t.Vector("x", 4), 2, {}), Refused()};
         }},
        // Slice
        {"full slice",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 8);
             return Built{Slice::Create(x, 7, 0, {}), IsSignal(x)};
         }},
        {"slice of a constant",
         [](HdlOperatorTest& t) {
             // Bits 5 to 2 of 11001010 are 0, 0, 1 and 0.
             return Built{Slice::Create(t.Constant("11001010"), 5, 2, {}), IsConstant("0010")};
         }},
        {"slice of a slice",
         [](HdlOperatorTest& t) {
             // The inner slice keeps x's numbering, so the outer bounds apply to x unchanged.
             Vyk_Edge_Ptr x = t.Vector("x", 8);
             return Built{Slice::Create(Slice::Create(x, 6, 1, {}), 4, 2, {}),
                          IsOperator(KIND_SLICE, {x}, "range=4:2")};
         }},
        {"slice that is an aggregate input",
         [](HdlOperatorTest& t) {
             // Input a holds bits 7 to 4 and b holds bits 3 to 0, so the slice is the whole of b.
             Vyk_Edge_Ptr a = t.Vector("a", 4), b = t.Vector("b", 4);
             return Built{Slice::Create(Aggregate::Create({a, b}, V(8), {}), 3, 0, {}), IsSignal(b)};
         }},
        {"slice inside an aggregate input",
         [](HdlOperatorTest& t) {
             // Bits 5 and 4 fall in a, which starts at bit 4 of the aggregate, so the bounds
             // become 1 and 0.
             Vyk_Edge_Ptr a = t.Vector("a", 4), b = t.Vector("b", 4);
             return Built{Slice::Create(Aggregate::Create({a, b}, V(8), {}), 5, 4, {}),
                          IsOperator(KIND_SLICE, {a}, "range=1:0")};
         }},
        {"slice across aggregate inputs",
         [](HdlOperatorTest& t) {
             // Bits 5 to 2 take two bits of a and two of b, so no single input can supply them.
             return Built{Slice::Create(Aggregate::Create({t.Vector("a", 4), t.Vector("b", 4)}, V(8), {}), 5, 2, {}),
                          Refused()};
         }},
        // Conversions and kinds without a reduction
        {"conversion of a constant",
         [](HdlOperatorTest& t) {
             // The input's sign decides the padding: signed 101 widened to five bits repeats its
             // leading 1 and gives 11101.
             Vyk_Edge_Ptr c = t.Constant("101", Vyk_HdlType::BitVector(3, Vyk_HdlType::SIGNED));
             return Built{Conv_Buffer::Create(c, V(5), {}), IsConstant("11101")};
         }},
        {"conversion to the same type",
         [](HdlOperatorTest& t) {
             Vyk_Edge_Ptr x = t.Vector("x", 4);
             return Built{Conv_Buffer::Create(x, V(4), {}), IsSignal(x)};
         }},
        {"buffers stay",
         [](HdlOperatorTest& t) {
             return Built{Buffer::Create(t.Vector("x", 4), {}), Refused()};
         }},
        {"adders stay",
         [](HdlOperatorTest& t) {
             // Both operands are constants, yet an adder is not folded by Reduce.
             return Built{Plus2::Create(t.Constant("01"), t.Constant("01"), {}), Refused()};
         }},
    };
    return cases;
}

// The operator that drives out; for the loop case, the last driver.
Base* OperatorOf(const Vyk_Edge_Ptr& out) {
    // The count is tested first because back() needs a non-empty list. A driver that is no
    // operator gives null as well.
    return out->GetNbSrcPorts() ? dynamic_cast<Base*>(out->GetSrcPorts().back()->GetNode()) : nullptr;
}

TEST_F(HdlOperatorTest, ReduceFollowsTheReductionTable) {
    for (const ReduceCase& c : Cases()) {
        const Built setup = c.build(*this);
        ASSERT_TRUE(setup.output) << c.what;
        Base* op = OperatorOf(setup.output);
        ASSERT_NE(nullptr, op) << c.what;
        OpSet visited;
        Vyk_Edge_Ptr result;
        // The empty type asks for no particular result type.
        const bool reduced = op->Reduce(result, visited, c.follow, c.mode, Vyk_HdlType());
        const Expected& e = setup.expected;
        // Whether the reduction succeeded or was refused, the set must come back empty, so that a
        // caller can use it again.
        EXPECT_TRUE(visited.empty()) << c.what;
        if (e.what == Expected::REFUSED) {
            EXPECT_FALSE(reduced) << c.what;
            // A refusal skips the rest of the loop body, so the block has to be cleared here too.
            top->DeleteAllBlocks();
            continue;
        }
        // These two stop the test on failure because the lines below use the result.
        ASSERT_TRUE(reduced) << c.what;
        ASSERT_TRUE(result) << c.what;
        EXPECT_NE(setup.output, result) << c.what;
        // Only the number of elements has to agree; sign, direction and bounds may differ.
        EXPECT_EQ(setup.output->GetHdlType().GetCardinalityStatic(), result->GetHdlType().GetCardinalityStatic())
            << c.what;
        EXPECT_EQ(top, result->GetBlock()) << c.what;
        if (e.what == Expected::SIGNAL) {
            EXPECT_EQ(e.signal, result) << c.what;
        }
        if (e.what == Expected::CONSTANT) {
            auto* constant = Vyk_SoleDriver<Const>(result);
            ASSERT_NE(nullptr, constant) << c.what;
            EXPECT_EQ(e.text, constant->GetConst().GetText()) << c.what;
        }
        if (e.what == Expected::OPERATOR) {
            Base* made = Vyk_SoleDriver<Base>(result);
            ASSERT_NE(nullptr, made) << c.what;
            EXPECT_EQ(e.kind, made->GetOperatorKind()) << c.what;
            const std::vector<Vyk_Edge_Ptr> inputs = made->GetInputEdges();
            // The sizes must agree before the loop below, which uses one index for both lists.
            ASSERT_EQ(e.inputs.size(), inputs.size()) << c.what;
            for (size_t i = 0; i < inputs.size(); ++i)
                if (e.inputs[i]) {
                    EXPECT_EQ(e.inputs[i], inputs[i]) << c.what << " input " << i;
                }
            if (!e.text.empty()) {
                EXPECT_NE(std::string::npos, made->ToString("").find(e.text)) << c.what;
            }
        }
        // Whatever the form, the reduction must compute the same function:
        // compare on the constant cases, where both sides evaluate.
        const std::string before = ValueOf(setup.output);
        // An empty text means the operator depends on a free signal, and then there is no value to
        // compare.
        if (!before.empty()) {
            EXPECT_EQ(before, ValueOf(result)) << c.what;
        }
        top->DeleteAllBlocks();
    }
}

// The AND of x with itself reduces to x, but only if x fits the asked type: eight bits are refused
// and four are accepted.
TEST_F(HdlOperatorTest, ReduceHonoursTheAskedTypeAndAnOutputlessOperator) {
    Vyk_Edge_Ptr x = Vector("x", 4);
    Base* op = Vyk_SoleDriver<Base>(AndN::Create({x, x}, src));
    OpSet visited;
    Vyk_Edge_Ptr result;
    EXPECT_FALSE(op->Reduce(result, visited, true, MODE_CREATE, V(8)));
    EXPECT_TRUE(op->Reduce(result, visited, true, MODE_CREATE, V(4)));
    EXPECT_EQ(x, result);
    // Once its output is taken away the operator has nothing to reduce.
    op->GetOutput()->DisconnectFromPort(op->GetOutputPort());
    result.Reset();
    EXPECT_FALSE(op->Reduce(result, visited, true, MODE_CREATE, Vyk_HdlType()));
}

// The reduced XOR keeps the folded constant as its last input.
TEST_F(HdlOperatorTest, XorFoldsConstantsIntoOneInput) {
    Vyk_Edge_Ptr x = Vector("x", 4), y = Vector("y", 4);
    Base* op = Vyk_SoleDriver<Base>(XorN::Create({x, Constant("0011"), y, Constant("0101")}, src));
    OpSet visited;
    Vyk_Edge_Ptr result;
    ASSERT_TRUE(op->Reduce(result, visited, true, MODE_CREATE, Vyk_HdlType()));
    // Input 2 follows x and y, although the constants were given as the second and fourth inputs.
    auto* folded = Vyk_SoleDriver<Const>(Vyk_SoleDriver<Base>(result)->GetInputEdge(2));
    ASSERT_NE(nullptr, folded);
    // Bit by bit, 0011 xor 0101 is 0110.
    EXPECT_EQ("0110", folded->GetConst().GetText());
}

}  // namespace

namespace {

// A Mod whose divisor is a positive power of two reduces to its dividend's
// low bits; the reduction must compute what the Mod computes for every
// dividend value, signed or not.
TEST_F(HdlOperatorTest, ModByAPowerOfTwoIsTheDividendsLowBits) {
    const Vyk_HdlType::Sign S = Vyk_HdlType::SIGNED, U = Vyk_HdlType::UNSIGNED;
    // The divisor's width is the length of its text. The dividend's width sets the number of
    // passes, 16 for four bits, so it should stay small.
    struct Case {
        const char* what;
        long dividendWidth;
        Vyk_HdlType::Sign dividendSign;
        const char* divisor;
        Vyk_HdlType::Sign divisorSign;
        bool reduces;
    };
    // A divisor of 8 keeps three low bits: unsigned 1101 is 13, and 13 mod 8 is 5, or 101. Signed
    // 1101 is -3, and -3 mod 8 is 5 too. A narrower signed dividend has to repeat its sign: 10 is
    // -2, and -2 mod 8 is 6, or 110. A divisor of 1 keeps no bit at all. Zero, 6, the negative
    // 11000 and a divisor with an unknown bit must be refused.
    const Case cases[] = {
        {"unsigned by 8", 4, U, "1000", U, true},
        {"signed by 8", 4, S, "01000", S, true},
        {"signed dividend, unsigned divisor: read unsigned", 4, S, "1000", U, true},
        {"by 1", 4, U, "0001", U, true},
        {"signed by 1", 3, S, "01", S, true},
        {"signed, narrower than the divisor's bits", 2, S, "01000", S, true},
        {"unsigned, narrower than the divisor's bits", 2, U, "00001000", U, true},
        {"as wide as the low bits", 3, U, "1000", U, true},
        {"by 6", 4, U, "0110", U, false},
        {"by 0", 4, U, "0000", U, false},
        {"signed by -8", 4, S, "11000", S, false},
        {"the sign bit of an unsigned divisor is a power", 4, S, "1000", U, true},
        {"a divisor with an unknown bit", 4, U, "10X0", U, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long divisorWidth = static_cast<long>(std::string(c.divisor).size());
        const Vyk_HdlType divisorType = Vyk_HdlType::BitVector(divisorWidth, c.divisorSign);
        const Vyk_HdlType dividendType = Vyk_HdlType::BitVector(c.dividendWidth, c.dividendSign);
        // Every dividend value: the Mod evaluates it, and so must its reduction.
        for (long v = 0; v < (1L << c.dividendWidth); ++v) {
            std::string bits;
            // Goes from the highest bit down because the text is bound leftmost first: 5 in four
            // bits becomes 0101.
            for (long b = c.dividendWidth - 1; b >= 0; --b) bits += ((v >> b) & 1) ? '1' : '0';
            // The Buffer stands between the constant and the Mod. Reduce gets follow as false
            // below and so works as for an unknown dividend, while ValueOf follows operators and
            // still reaches the value.
            const Vyk_Edge_Ptr out =
                Mod::Create(Buffer::Create(Constant(bits, dividendType), src), Constant(c.divisor, divisorType), src);
            ASSERT_TRUE(out);
            const std::string expected = ValueOf(out);
            Vyk_Edge_Ptr result;
            OpSet visited;
            ASSERT_EQ(Vyk_SoleDriver<Base>(out)->Reduce(result, visited, false, MODE_CREATE, Vyk_HdlType()), c.reduces)
                << bits;
            // For a refused divisor the refusal was the whole check.
            if (!c.reduces) continue;
            ASSERT_TRUE(result);
            EXPECT_EQ(ValueOf(result), expected) << bits;
            // Only the low bits are read: nothing else of the dividend.
            Vyk_HdlOperator::Base* driver = Vyk_SoleDriver<Base>(result);
            // Three forms are accepted because the rows differ: the low bits may need padding, may
            // be a plain piece of the dividend, or may vanish as with a divisor of 1.
            EXPECT_TRUE(dynamic_cast<Aggregate*>(driver) || dynamic_cast<Const*>(driver) ||
                        dynamic_cast<Slice*>(driver))
                << driver->GetOperatorName();
        }
    }
    // Not without leave to create, and not over a divisor that is no constant.
    const Vyk_Edge_Ptr byEight = Mod::Create(Vector("a", 4, U), Constant("1000", Vyk_HdlType::BitVector(4, U)), src);
    Vyk_Edge_Ptr result;
    OpSet visited;
    EXPECT_FALSE(Vyk_SoleDriver<Base>(byEight)->Reduce(result, visited, true, 0, Vyk_HdlType()));
    // With a free signal as divisor, nothing tells whether its value is a power of two.
    const Vyk_Edge_Ptr byFree = Mod::Create(Vector("b", 4, U), Vector("d", 4, U), src);
    EXPECT_FALSE(Vyk_SoleDriver<Base>(byFree)->Reduce(result, visited, true, MODE_CREATE, Vyk_HdlType()));
    // Neither refusal may have set the result.
    EXPECT_FALSE(result);
}

}  // namespace
