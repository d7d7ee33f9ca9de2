/*
 * Tests the signal helpers on small netlists: joining two signals, splitting one into bits, words
 * or slices, converting widths, finding constant values and creating internal signals. Most tests
 * build a few operators in the fixture's top block, call one helper, and then check the shape of
 * the result through its sole driver or its ports, or its value through ValueOf. GoogleTest makes
 * a new fixture for each test, but the cases of a loop share one block, so loops that reuse a
 * signal name clear the block after each case. The helpers are called both statically and through
 * the fixture's object, and both forms must work.
 */
#include "netlist/vykedgeutility.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Op = Vyk_HdlOperator;

// These types count down to 0, so a nibble is 3 downto 0 and a byte 7 downto 0. The bit names and
// slice bounds expected below rely on that. They carry no sign, so widening fills with zeros
// unless the call asks for a sign.
const Vyk_HdlType kNibble = Vyk_HdlType::BitVector(4);
const Vyk_HdlType kByte = Vyk_HdlType::BitVector(8);

// Gives each test an empty top block and the means to put driven signals into it.
class EdgeUtilityTest : public ::testing::Test {
protected:
    EdgeUtilityTest() : top(graph.CreateBlockTop("top")), util(top) {}

    // A signal driven by one of the block's own input ports.
    Vyk_Edge_Ptr Input(const std::string& name, const Vyk_HdlType& type) {
        // The signal and the port share one name. A port of direction IN drives the signal from
        // inside the block, so the signal counts one source port and has no constant value.
        Vyk_Edge_Ptr edge = top->CreateEdge(name, type);
        edge->ConnectToPort(top->CreatePort(name, Vyk_Port::DIR_IN));
        return edge;
    }

    // The leftmost character belongs to the left bound of the type, whatever its direction.
    Vyk_Edge_Ptr Constant(const std::string& text, const Vyk_HdlType& type) {
        return Op::Const::Create(Vyk_HdlConst(text, type), Vyk_SourceInfo::Pointer(), top);
    }

    // Evaluates through the driving operators, so slices and aggregates of constants have a value
    // too. A signal without one gives a marker text that matches no expected value and reads well
    // in a failure message.
    static std::string ValueOf(const Vyk_Edge_Ptr& edge) {
        Vyk_HdlConst value;
        return Vyk_Edge_Utility::IsConstExpression(edge, value, true, {}, 1) ? value.GetText() : "<not constant>";
    }

    // A null handle becomes a marker, so a wrong split shows up as a failed comparison and not as
    // a crash.
    static std::vector<std::string> Names(const std::vector<Vyk_Edge_Ptr>& edges) {
        std::vector<std::string> names;
        for (const Vyk_Edge_Ptr& edge : edges) names.push_back(edge ? edge->GetName() : "<null>");
        return names;
    }

    // The order of these members matters: they are initialized as declared, top from graph and
    // util from top.
    Vyk_Graph graph;
    Vyk_HierBlock* top;
    Vyk_Edge_Utility util;
};

// --- Joining -------------------------------------------------------------------

TEST_F(EdgeUtilityTest, JoinKeepsTheFirstSignalAndMovesDriversAndReaders) {
    // The first signal has a reader but no driver, and the second has both. After the join the
    // first must own the second's driver and both readers, and still have its own name, property,
    // kind and source line.
    Vyk_Edge_Ptr x = Input("x", kNibble);
    Vyk_Edge_Ptr first = top->CreateEdge("named", kNibble, Vyk_SourceInfo::Pointer("a.vhd", 12));
    first->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_NAMED);
    first->AddPropertyString("KEEP", "true");
    Vyk_Edge_Ptr readsFirst = Op::Not::Create(first, Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr second = Op::Buffer::Create(x, Vyk_SourceInfo::Pointer(), false);
    Vyk_Edge_Ptr readsSecond = Op::Buffer::Create(second, Vyk_SourceInfo::Pointer(), false);
    // Taken before the join, since the second signal has no source port afterwards.
    Vyk_Node* secondDriver = second->GetSrcPort(0)->GetNode();

    ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(first, second));

    EXPECT_EQ(first->GetName(), "named");
    EXPECT_NE(first->GetProperty("KEEP"), nullptr);
    EXPECT_EQ(first->GetHdlInfo()->GetKind(), Vyk_HdlInfo::KIND_NAMED);
    EXPECT_EQ(first->GetSourceInfo().GetLine(), 12);
    ASSERT_EQ(first->GetNbSrcPorts(), 1);
    EXPECT_EQ(first->GetSrcPort(0)->GetNode(), secondDriver);
    // The first signal's own reader keeps its place at 0 and the moved one is appended at 1.
    ASSERT_EQ(first->GetNbDstPorts(), 2);
    EXPECT_EQ(first->GetDstPort(0)->GetNode(), Vyk_SoleDriver<Op::Base>(readsFirst));
    EXPECT_EQ(first->GetDstPort(1)->GetNode(), Vyk_SoleDriver<Op::Base>(readsSecond));
    // The second signal has left the block, but its handle still keeps the object usable, which is
    // why its ports and name can be checked here.
    EXPECT_FALSE(second->IsInBlock());
    EXPECT_EQ(second->GetNbSrcPorts() + second->GetNbDstPorts(), 0);
    EXPECT_EQ(top->GetEdgeByName(second->GetName()), nullptr);
}

// Joined onto a signal read as another type, the readers of the second
// signal read a conversion of the first: the conversion's output is the
// second signal from then on, under its name, kind and properties.
TEST_F(EdgeUtilityTest, JoinThroughAConversionKeepsTheSecondSignalsNameKindAndProperties) {
    // Both signals are four bits wide and differ in sign, so the widths allow the join while the
    // types call for a conversion.
    Vyk_Edge_Ptr first = Op::Not::Create(Input("x", kNibble), Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr second =
        top->CreateEdge("user", Vyk_HdlType::BitVector(4, Vyk_HdlType::SIGNED), Vyk_SourceInfo::Pointer());
    second->GetHdlInfo()->SetKind(Vyk_HdlInfo::KIND_NAMED);
    second->AddPropertyString("KEEP", "true");
    Op::Not::Create(second, Vyk_SourceInfo::Pointer());

    ASSERT_TRUE(Vyk_Edge_Utility::ConnectEdgeToEdge(first, second));

    // Looked up by name, because what counts is the signal the block now knows as user. It must
    // not be the first signal, or the conversion would have been left out.
    const Vyk_Edge* named = top->GetEdgeByName("user");
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, first.get());
    EXPECT_NE(named->GetProperty("KEEP"), nullptr);
    EXPECT_EQ(named->GetHdlInfo()->GetKind(), Vyk_HdlInfo::KIND_NAMED);
}

// Joining a signal with itself succeeds and must not take the driver off or delete the signal as
// if it were the absorbed side. A null on either side is refused.
TEST_F(EdgeUtilityTest, SelfJoinAndNullJoin) {
    Vyk_Edge_Ptr x = Input("x", kNibble);
    Vyk_Edge_Ptr y = Op::Not::Create(x, Vyk_SourceInfo::Pointer());
    // Through an object as well as statically.
    EXPECT_TRUE(util.ConnectEdgeToEdge(y, y));
    EXPECT_TRUE(y->IsInBlock());
    EXPECT_EQ(y->GetNbSrcPorts(), 1);
    EXPECT_FALSE(Vyk_Edge_Utility::ConnectEdgeToEdge(y, Vyk_Edge_Ptr()));
    EXPECT_FALSE(Vyk_Edge_Utility::ConnectEdgeToEdge(Vyk_Edge_Ptr(), y));
}

TEST_F(EdgeUtilityTest, JoinOfDifferentWidthsIsRefusedWithAnInternalError) {
    Vyk_Edge_Ptr narrow = Op::Not::Create(Input("x", kNibble), Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr wide = Op::Not::Create(Input("y", kByte), Vyk_SourceInfo::Pointer());
    // Fixed names, so that the message can be searched for both of them.
    narrow->ChangeName("narrow");
    wide->ChangeName("wide");
    Port::CapturingSink sink;
    {
        // The sink collects messages while this scope lasts, and the inner braces end the capture
        // before the checks that follow.
        Port::ScopedMsgSink scope(sink);
        EXPECT_FALSE(Vyk_Edge_Utility::ConnectEdgeToEdge(narrow, wide));
    }
    const std::vector<std::string> errors = sink.TextsAt(Port::MsgLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Internal error"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("narrow"), std::string::npos);
    EXPECT_NE(errors[0].find("wide"), std::string::npos);
    // The refusal comes before anything moves: each signal still has its own driver.
    EXPECT_TRUE(wide->IsInBlock());
    EXPECT_EQ(wide->GetNbSrcPorts(), 1);
    EXPECT_EQ(narrow->GetNbSrcPorts(), 1);
}

// With keepFirst, a survives whatever the kinds are. Without it, b survives when b is named and a
// is generated. In the remaining combinations a stays, so two named or two generated signals keep
// the first. Either way a and b must both point to the survivor afterwards.
TEST_F(EdgeUtilityTest, SafeJoinSurvivorFollowsTheFlagAndTheKinds) {
    struct Case {
        bool keepFirst;
        Vyk_HdlInfo::SignalKind kindA;
        Vyk_HdlInfo::SignalKind kindB;
        bool aSurvives;
    };
    const Vyk_HdlInfo::SignalKind named = Vyk_HdlInfo::KIND_NAMED;
    const Vyk_HdlInfo::SignalKind generated = Vyk_HdlInfo::KIND_GENERATED;
    const Case cases[] = {
        {true, generated, named, true}, {true, generated, generated, true},  {false, generated, named, false},
        {false, named, named, true},    {false, generated, generated, true}, {false, named, generated, true},
    };
    for (const Case& c : cases) {
        Vyk_Edge_Ptr x = Input("x", kNibble);
        // Here a has a driver and no reader, while b has a reader and no driver, so the counts
        // after the join show that both sides were merged. The two handles keep the objects alive
        // when one signal leaves the block.
        Vyk_Edge_Ptr aHandle = Op::Not::Create(x, Vyk_SourceInfo::Pointer());
        Vyk_Edge_Ptr bHandle = top->CreateEdge("b", kNibble);
        Op::Buffer::Create(bHandle, Vyk_SourceInfo::Pointer(), false);
        aHandle->GetHdlInfo()->SetKind(c.kindA);
        bHandle->GetHdlInfo()->SetKind(c.kindB);
        Vyk_Edge* a = aHandle.get();
        Vyk_Edge* b = bHandle.get();
        // Chosen before the call, which overwrites a and b.
        Vyk_Edge* expected = c.aSurvives ? a : b;

        ASSERT_TRUE(VykConnectEdgeToEdgeSafe(a, b, c.keepFirst));
        EXPECT_EQ(a, expected);
        EXPECT_EQ(b, expected);
        EXPECT_TRUE(expected->IsInBlock());
        // The survivor carries the driver of a and the reader of b.
        EXPECT_EQ(expected->GetNbSrcPorts(), 1);
        EXPECT_EQ(expected->GetNbDstPorts(), 1);
        // The next round creates x and b again and counts ports, so the block has to be emptied.
        // The ports are not gone with the blocks and are deleted one at a time from the front.
        top->DeleteAllBlocks();
        while (top->GetNbPorts() > 0) top->DeletePortFromNode(top->GetPort(0));
    }
}

// Unlike the plain join, the safe one accepts a single null side: the null reference is set to the
// other signal and the call succeeds. It fails when both sides are null.
TEST_F(EdgeUtilityTest, SafeJoinWithItselfOrANullSide) {
    Vyk_Edge_Ptr handle = Op::Not::Create(Input("x", kNibble), Vyk_SourceInfo::Pointer());
    Vyk_Edge* a = handle.get();
    Vyk_Edge* b = handle.get();
    EXPECT_TRUE(VykConnectEdgeToEdgeSafe(a, b, true));
    EXPECT_EQ(a, handle.get());
    EXPECT_TRUE(handle->IsInBlock());

    Vyk_Edge* none = nullptr;
    EXPECT_TRUE(VykConnectEdgeToEdgeSafe(none, b, false));
    EXPECT_EQ(none, handle.get());
    Vyk_Edge* nothing = nullptr;
    Vyk_Edge* alsoNothing = nullptr;
    EXPECT_FALSE(VykConnectEdgeToEdgeSafe(nothing, alsoNothing, true));
}

// A caller goes on using its two pointers after a failed join, so they must still name the signals
// they named before. The sink takes in the error message that the refusal raises.
TEST_F(EdgeUtilityTest, RefusedSafeJoinLeavesTheReferences) {
    Vyk_Edge_Ptr narrow = Op::Not::Create(Input("x", kNibble), Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr wide = Op::Not::Create(Input("y", kByte), Vyk_SourceInfo::Pointer());
    Vyk_Edge* a = narrow.get();
    Vyk_Edge* b = wide.get();
    Port::CapturingSink sink;
    Port::ScopedMsgSink scope(sink);
    EXPECT_FALSE(VykConnectEdgeToEdgeSafe(a, b, true));
    EXPECT_EQ(a, narrow.get());
    EXPECT_EQ(b, wide.get());
}

// --- Splitting -----------------------------------------------------------------

TEST_F(EdgeUtilityTest, SplitYieldsIndexedBitsFromTheLeftBound) {
    // The result runs from the left bound to the right one, and each index is the one of the
    // declared range, not a position from zero: 6 downto 4 gives 6, 5, 4, and 2 to 3 gives 2, 3.
    // The same number appears in the bit's name.
    struct Case {
        Vyk_HdlType type;
        std::vector<long> indexes;
    };
    const Case cases[] = {
        {Vyk_HdlType(Vyk_HdlType::DESCENDING, 3, 0), {3, 2, 1, 0}},
        {Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3), {0, 1, 2, 3}},
        {Vyk_HdlType(Vyk_HdlType::DESCENDING, 6, 4, Vyk_HdlType::SIGNED), {6, 5, 4}},
        {Vyk_HdlType(Vyk_HdlType::ASCENDING, 2, 3), {2, 3}},
    };
    for (const Case& c : cases) {
        Vyk_Edge_Ptr data = Input("data", c.type);
        const std::vector<Vyk_Edge_Ptr> bits = util.Split(data, 1, false);
        ASSERT_EQ(bits.size(), c.indexes.size()) << c.type.ToString();
        for (size_t i = 0; i < bits.size(); ++i) {
            const auto* index = Vyk_SoleDriver<Op::Index>(bits[i]);
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(index->GetIndex(), c.indexes[i]) << c.type.ToString();
            EXPECT_EQ(index->GetBase(), data);
            EXPECT_EQ(bits[i]->GetName(), "data<" + std::to_string(c.indexes[i]) + ">");
            EXPECT_EQ(bits[i]->GetHdlType().GetCardinalityStatic(), 1);
        }
        // Frees the name data for the next case, as the expected bit names would not match if the
        // signal got a numbered name.
        top->DeleteAllBlocks();
        top->DeletePortFromNode(top->GetPortByName("data"));
    }
}

TEST_F(EdgeUtilityTest, SplitOfAnArrayOfArraysByLevels) {
    const Vyk_HdlType word(Vyk_HdlType::DESCENDING, 1, 0);
    const Vyk_HdlType memory(Vyk_HdlType::ASCENDING, 0, 2, Vyk_HdlType::NO_SIGN, word);
    Vyk_Edge_Ptr mem = Input("mem", memory);

    // One level cuts the array into its three words of two bits each and leaves the words whole.
    const std::vector<Vyk_Edge_Ptr> words = Vyk_Edge_Utility::Split(mem, 1, false);
    EXPECT_EQ(Names(words), (std::vector<std::string>{"mem<0>", "mem<1>", "mem<2>"}));
    for (const Vyk_Edge_Ptr& w : words) EXPECT_EQ(w->GetHdlType().GetCardinalityStatic(), 2);

    // A separate signal of the same type, because the split above has already used names such as
    // mem<0>. All levels together give 3 times 2 bits, word by word, with bit 1 before bit 0
    // inside each word since the word type counts down.
    Vyk_Edge_Ptr grid = Input("grid", memory);
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(grid, memory.GetNbDimensions(), false);
    EXPECT_EQ(Names(bits), (std::vector<std::string>{"grid<0><1>", "grid<0><0>", "grid<1><1>", "grid<1><0>",
                                                     "grid<2><1>", "grid<2><0>"}));
    // A name already taken gets a number.
    const std::vector<Vyk_Edge_Ptr> again = Vyk_Edge_Utility::Split(grid, 1, false);
    EXPECT_EQ(again[0]->GetName(), "grid<0>_1");
}

TEST_F(EdgeUtilityTest, SplitOfAScalarIsTheSignalAndFailuresAreEmpty) {
    Vyk_Edge_Ptr bit = Input("b", Vyk_HdlType::Bit());
    // The number of levels comes from the type itself. A bit cannot be cut further, so the result
    // is the same signal and no operator is made.
    const std::vector<Vyk_Edge_Ptr> alone = Vyk_Edge_Utility::Split(bit, bit->GetHdlType().GetNbDimensions(), false);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0], bit);
    EXPECT_TRUE(Vyk_Edge_Utility::Split(Vyk_Edge_Ptr(), 1, false).empty());
    // The handle keeps the signal alive, but it belongs to no block, so there is nowhere to put
    // the Index operators.
    Vyk_Edge_Ptr outside = top->CreateEdge("gone", kNibble);
    top->DeleteEdgeFromBlock(outside.get());
    EXPECT_TRUE(Vyk_Edge_Utility::Split(outside, 1, false).empty());
}

// The values of the bits, strung together in the order of the result, must give the constant back
// for both directions, and looking through the driver may change the operators but not the values.
TEST_F(EdgeUtilityTest, SplitBitsCarryTheValueOfTheirPosition) {
    // "1100" on 3 downto 0: bit 3 is '1'; on 0 to 3, bit 0 is '1'.
    for (Vyk_HdlType::RangeType rangeType : {Vyk_HdlType::DESCENDING, Vyk_HdlType::ASCENDING}) {
        const Vyk_HdlType type =
            rangeType == Vyk_HdlType::DESCENDING ? Vyk_HdlType(rangeType, 3, 0) : Vyk_HdlType(rangeType, 0, 3);
        Vyk_Edge_Ptr value = Constant("1100", type);
        for (bool lookThrough : {false, true}) {
            std::string text;
            for (const Vyk_Edge_Ptr& bit : Vyk_Edge_Utility::Split(value, 1, lookThrough)) text += ValueOf(bit);
            EXPECT_EQ(text, "1100") << "range " << static_cast<int>(rangeType) << " lookThrough " << lookThrough;
        }
    }
}

// When told to look through the driver, the split takes the bits from what the driver is made of.
// A Const yields one Const per bit, with an x kept as x, and an Aggregate yields the bits of its
// inputs.
TEST_F(EdgeUtilityTest, SplitLookingThroughTheDriver) {
    Vyk_Edge_Ptr value = Constant("10x1", kNibble);
    // The names of the bits derive from the signal's name, so it gets a known one.
    value->ChangeName("k");
    const std::vector<Vyk_Edge_Ptr> constBits = Vyk_Edge_Utility::Split(value, 1, true);
    ASSERT_EQ(constBits.size(), 4u);
    std::string text;
    for (const Vyk_Edge_Ptr& bit : constBits) {
        const auto* constant = Vyk_SoleDriver<Op::Const>(bit);
        ASSERT_NE(constant, nullptr);
        text += constant->GetConst().GetText();
    }
    EXPECT_EQ(text, "10x1");
    EXPECT_EQ(Names(constBits), (std::vector<std::string>{"k<3>", "k<2>", "k<1>", "k<0>"}));

    // {a, '1', b(1 downto 0)}: the one-bit inputs themselves, and the bits of
    // the vector input.
    Vyk_Edge_Ptr a = Input("a", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr one = Constant("1", Vyk_HdlType::Bit());
    Vyk_Edge_Ptr b = Input("b", Vyk_HdlType::BitVector(2));
    // The inputs fill the nibble from the left: a is bit 3, the constant is bit 2, and the two
    // bits of b are 1 and 0.
    Vyk_Edge_Ptr agg = Op::Aggregate::Create({a, one, b}, kNibble, Vyk_SourceInfo::Pointer(), false);
    ASSERT_TRUE(agg);
    const std::vector<Vyk_Edge_Ptr> bits = Vyk_Edge_Utility::Split(agg, 1, true);
    ASSERT_EQ(bits.size(), 4u);
    // One-bit inputs are returned as they are, the very same signals. The vector input has to be
    // split, so its bits are named after b and not after the aggregate.
    EXPECT_EQ(bits[0], a);
    EXPECT_EQ(bits[1], one);
    EXPECT_EQ(Names({bits[2], bits[3]}), (std::vector<std::string>{"b<1>", "b<0>"}));
    EXPECT_EQ(Vyk_SoleDriver<Op::Index>(bits[2])->GetBase(), b);

    // Without looking through, every bit is an Index of the aggregate.
    for (const Vyk_Edge_Ptr& bit : Vyk_Edge_Utility::Split(agg, 1, false)) {
        const auto* index = Vyk_SoleDriver<Op::Index>(bit);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->GetBase(), agg);
    }
}

// Pieces are taken from the left bound and the last one holds what remains: a byte cut by 3 gives
// 7 to 5, 4 to 2, and 1 to 0 with just two bits. Bounds follow the direction of the type, so an
// ascending byte cut by 4 gives 0 to 3 and 4 to 7.
TEST_F(EdgeUtilityTest, SubEdgesArePiecesFromTheLeftBound) {
    struct Case {
        Vyk_HdlType type;
        long width;
        std::vector<std::pair<long, long>> bounds;
    };
    const Case cases[] = {
        {kByte, 4, {{7, 4}, {3, 0}}},
        {kByte, 3, {{7, 5}, {4, 2}, {1, 0}}},
        {Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 7), 4, {{0, 3}, {4, 7}}},
        {Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3), 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        Vyk_Edge_Ptr data = Input("data", c.type);
        // Both functions must give the same pieces for these one-dimensional signals.
        for (bool viaSplitArray : {false, true}) {
            const std::vector<Vyk_Edge_Ptr> pieces =
                viaSplitArray ? util.SplitArray(data, c.width) : util.GetSubEdges(data, c.width);
            ASSERT_EQ(pieces.size(), c.bounds.size()) << c.type.ToString() << " by " << c.width;
            for (size_t i = 0; i < pieces.size(); ++i) {
                // A piece of width 1 is still a Slice, with equal bounds, where Split would make
                // an Index.
                const auto* slice = Vyk_SoleDriver<Op::Slice>(pieces[i]);
                ASSERT_NE(slice, nullptr);
                EXPECT_EQ(slice->GetBase(), data);
                EXPECT_EQ(std::make_pair(slice->GetLeft(), slice->GetRight()), c.bounds[i]) << c.type.ToString();
            }
        }
        top->DeleteAllBlocks();
        top->DeletePortFromNode(top->GetPortByName("data"));
    }
}

TEST_F(EdgeUtilityTest, SubEdgesEdgeCases) {
    Vyk_Edge_Ptr data = Input("data", kNibble);
    // A width equal to the signal's or above it needs no cut, so the signal itself comes back. A
    // width of 0 could never use up the signal and gives nothing.
    EXPECT_EQ(util.GetSubEdges(data, 4), std::vector<Vyk_Edge_Ptr>{data});
    EXPECT_EQ(util.GetSubEdges(data, 9), std::vector<Vyk_Edge_Ptr>{data});
    EXPECT_TRUE(util.GetSubEdges(data, 0).empty());

    // The width counts bits, not words: the memory has 4 words of 4 bits, so 8 gives two pieces of
    // two words each. A piece of 6 bits would end in the middle of a word and is refused.
    const Vyk_HdlType memory(Vyk_HdlType::DESCENDING, 3, 0, Vyk_HdlType::NO_SIGN, kNibble);
    Vyk_Edge_Ptr mem = Input("mem", memory);
    EXPECT_EQ(util.GetSubEdges(mem, 8).size(), 2u);
    EXPECT_TRUE(util.GetSubEdges(mem, 6).empty());
}

// --- Converting ----------------------------------------------------------------

TEST_F(EdgeUtilityTest, ConvertToTypeKeepsOrBuffersSameWidths) {
    // With equal widths, the same signal comes back even if the direction, bounds or sign differ.
    // The third argument asks for an operator all the same, and the result then has exactly the
    // requested type.
    Vyk_Edge_Ptr data = Input("data", Vyk_HdlType::BitVector(4, Vyk_HdlType::UNSIGNED));
    EXPECT_EQ(util.ConvertToType(data, Vyk_HdlType(Vyk_HdlType::ASCENDING, 1, 4, Vyk_HdlType::SIGNED), false,
                                 Vyk_HdlType::NO_SIGN),
              data);

    Vyk_Edge_Ptr bit = Input("bit", Vyk_HdlType::Bit());
    EXPECT_EQ(util.ConvertToType(bit, Vyk_HdlType::Boolean(), false, Vyk_HdlType::NO_SIGN), bit);
    Vyk_Edge_Ptr vector1 = util.ConvertToType(bit, Vyk_HdlType::BitVector(1), true, Vyk_HdlType::NO_SIGN);
    auto* buffer = Vyk_SoleDriver<Op::Conv_Buffer>(vector1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetInput(), bit);
    EXPECT_TRUE(buffer->GetCreationFlag(0));
    EXPECT_EQ(vector1->GetHdlType(), Vyk_HdlType::BitVector(1));

    // A null signal stays null, and a default-made type asks for no conversion, so the signal is
    // returned as it is.
    EXPECT_EQ(util.ConvertToType(Vyk_Edge_Ptr(), kByte, false, Vyk_HdlType::NO_SIGN), Vyk_Edge_Ptr());
    EXPECT_EQ(util.ConvertToType(data, Vyk_HdlType(), false, Vyk_HdlType::NO_SIGN), data);
}

// Narrowing keeps the rightmost bits and widening adds bits on the left. Each case checks the
// operator chosen, the width and the value.
TEST_F(EdgeUtilityTest, ConvertToTypeCutsAndExtends) {
    const Vyk_HdlType signed4 = Vyk_HdlType::BitVector(4, Vyk_HdlType::SIGNED);
    struct Case {
        const char* text;
        Vyk_HdlType from;
        Vyk_HdlType to;
        // NO_SIGN leaves the choice to the source type, while SIGNED or UNSIGNED overrides it.
        Vyk_HdlType::Sign sign;
        int kind;  // of the operator that drives the result
        const char* expected;
    };
    const Vyk_HdlType::Sign N = Vyk_HdlType::NO_SIGN, S = Vyk_HdlType::SIGNED, U = Vyk_HdlType::UNSIGNED;
    // The low four bits of 10110011 are 0011, whether they are numbered 3 downto 0 or 4 to 7. A
    // cut to a single bit uses an Index. Widening 1011 to eight bits gives 00001011 without a sign
    // and 11111011 with one; passing S extends the unsigned source with ones, and passing U
    // extends the signed source with zeros. The signed 0011 has a leading 0 and is filled with
    // zeros.
    const Case cases[] = {
        {"10110011", kByte, kNibble, N, Op::KIND_SLICE, "0011"},
        {"10110011", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 7), kNibble, N, Op::KIND_SLICE, "0011"},
        {"10110010", kByte, Vyk_HdlType::Bit(), N, Op::KIND_INDEX, "0"},
        {"1011", kNibble, kByte, N, Op::KIND_AGGREGATE, "00001011"},
        {"1011", signed4, kByte, N, Op::KIND_AGGREGATE, "11111011"},
        {"1011", kNibble, kByte, S, Op::KIND_AGGREGATE, "11111011"},
        {"1011", signed4, kByte, U, Op::KIND_AGGREGATE, "00001011"},
        {"0011", signed4, kByte, N, Op::KIND_AGGREGATE, "00000011"},
        {"1011", kNibble, Vyk_HdlType::BitVector(5), N, Op::KIND_AGGREGATE, "01011"},
        {"1", Vyk_HdlType::Bit(), Vyk_HdlType::BitVector(3), S, Op::KIND_AGGREGATE, "111"},
    };
    for (const Case& c : cases) {
        Vyk_Edge_Ptr value = Constant(c.text, c.from);
        Vyk_Edge_Ptr converted = util.ConvertToType(value, c.to, false, c.sign);
        const std::string label = std::string(c.text) + " " + c.from.ToString() + " -> " + c.to.ToString();
        ASSERT_TRUE(converted) << label;
        ASSERT_NE(Vyk_SoleDriver<Op::Base>(converted), nullptr) << label;
        EXPECT_EQ(Vyk_SoleDriver<Op::Base>(converted)->GetOperatorKind(), c.kind) << label;
        EXPECT_EQ(converted->GetHdlType().GetCardinalityStatic(), c.to.GetCardinalityStatic()) << label;
        EXPECT_EQ(ValueOf(converted), c.expected) << label;
    }
}

TEST_F(EdgeUtilityTest, ConvertedSignalJoinsTheSignalItReplaces) {
    // The usual use: bring a result to the type of the signal it replaces.
    Vyk_Edge_Ptr result = Constant("101", Vyk_HdlType::BitVector(3));
    // This signal has a reader, the output port, but no driver. The join needs equal widths, so
    // the three bits of the result must be widened to eight first, which turns 101 into 00000101.
    Vyk_Edge_Ptr old = top->CreateEdge("old", kByte);
    old->ConnectToPort(top->CreatePort("y", Vyk_Port::DIR_OUT));
    Vyk_Edge_Ptr converted = util.ConvertToType(result, old->GetHdlType(), false, Vyk_HdlType::NO_SIGN);
    ASSERT_TRUE(util.ConnectEdgeToEdge(old, converted));
    EXPECT_EQ(ValueOf(old), "00000101");
}

// --- Constants -------------------------------------------------------------------

TEST_F(EdgeUtilityTest, IsConstExpressionThroughASmallCone) {
    // The AND of 0101 and 0011 is 0001, and its inversion is 1110. Evaluation starts at the asked
    // signal and goes back through the drivers until it meets constants.
    Vyk_Edge_Ptr a = Constant("0101", kNibble);
    Vyk_Edge_Ptr b = Constant("0011", kNibble);
    Vyk_Edge_Ptr both = Op::AndN::Create({a, b}, Vyk_SourceInfo::Pointer());
    Vyk_Edge_Ptr inverted = Op::Not::Create(both, Vyk_SourceInfo::Pointer());

    Vyk_HdlConst value;
    ASSERT_TRUE(Vyk_Edge_Utility::IsConstExpression(inverted, value, true, {}, 1));
    EXPECT_EQ(value.GetText(), "1110");
    EXPECT_TRUE(util.IsConstExpression(a, value, false, {}, 1));
    EXPECT_EQ(value.GetText(), "0101");
    // Without following, only a Const driver counts.
    EXPECT_FALSE(Vyk_Edge_Utility::IsConstExpression(inverted, value, false, {}, 1));
    // An operator already on the path is not evaluated again.
    Vyk_HdlOperator::OpSet visited{Vyk_SoleDriver<Op::Base>(both)};
    EXPECT_FALSE(Vyk_Edge_Utility::IsConstExpression(inverted, value, true, visited, 1));

    // An input port has no constant value, and one such input makes the whole AND not constant
    // here, although the zeros in a would fix two of its bits.
    Vyk_Edge_Ptr x = Input("x", kNibble);
    EXPECT_FALSE(Vyk_Edge_Utility::IsConstExpression(x, value, true, {}, 1));
    EXPECT_FALSE(
        Vyk_Edge_Utility::IsConstExpression(Op::AndN::Create({a, x}, Vyk_SourceInfo::Pointer()), value, true, {}, 1));
    EXPECT_FALSE(Vyk_Edge_Utility::IsConstExpression(Vyk_Edge_Ptr(), value, true, {}, 1));

    // Whether an X counts as a value depends on the mode: the same constant is accepted in the
    // first call and refused when only defined values are wanted.
    Vyk_Edge_Ptr unknown = Constant("01X1", kNibble);
    EXPECT_TRUE(Vyk_Edge_Utility::IsConstExpression(unknown, value, true, {}, 1));
    EXPECT_FALSE(Vyk_Edge_Utility::IsConstExpression(unknown, value, true, {}, Vyk_HdlOperator::MODE_DEFINED_ONLY));
}

// --- Internal signals --------------------------------------------------------------

TEST_F(EdgeUtilityTest, CreateInternalEdgeCopiesTheRecordsUnderAFreshName) {
    // The new signal gets its own copy of the type, kind and default value, along with the source
    // position. The same info can therefore serve for several signals.
    Vyk_HdlInfo info(kByte, Vyk_HdlInfo::KIND_NAMED);
    info.SetDefaultValue(Vyk_HdlConst("00000001", kByte));
    const Vyk_SourceInfo::Pointer src("b.vhd", 7);

    Vyk_Edge_Ptr first = util.CreateInternalEdge("reg", info, src);
    Vyk_Edge_Ptr second = util.CreateInternalEdge("reg", info, Vyk_SourceInfo::Pointer());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), "reg");
    // The requested name is taken by the first signal, so the second gets a number and the call
    // does not fail.
    EXPECT_EQ(second->GetName(), "reg_1");
    EXPECT_EQ(first->GetBlock(), top);
    EXPECT_TRUE(first->TestFlag(Vyk_Edge::FLAG_INTERNAL));
    ASSERT_NE(first->GetHdlInfo(), nullptr);
    // The record must be a copy: info is a local of the caller, and a shared record would also let
    // a change to one signal show up in another.
    EXPECT_NE(first->GetHdlInfo(), &info);
    EXPECT_EQ(first->GetHdlType(), kByte);
    EXPECT_EQ(first->GetHdlInfo()->GetKind(), Vyk_HdlInfo::KIND_NAMED);
    EXPECT_EQ(first->GetHdlInfo()->GetDefaultValue().GetText(), "00000001");
    EXPECT_EQ(first->GetSourceInfo().GetLine(), 7);
    EXPECT_TRUE(second->GetSourceInfo().IsNull());

    // Without a block there is nowhere to create the signal, so the result is null.
    Vyk_Edge_Utility detached(nullptr);
    EXPECT_FALSE(detached.CreateInternalEdge("x", info, src));
}

}  // namespace
