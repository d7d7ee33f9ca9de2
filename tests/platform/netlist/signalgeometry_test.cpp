#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The one width of a signal, the one vector factory, and index <-> position
// through the type's own conversion, on a table of shapes.
namespace {

struct Shape {
    const char* what;
    Vyk_HdlType type;
    long width;  // Vyk_HdlType::WidthOf of a signal of this type
    long left;   // index at position 0
    long right;  // index at the last position
    bool descending;
    std::vector<long> outside;  // indexes the type does not hold
};

std::vector<Shape> Shapes() {
    using T = Vyk_HdlType;
    return {
        {"descending from 0", T::BitVector(8), 8, 7, 0, true, {8, -1}},
        {"ascending from 0", T::BitVector(8, T::NO_SIGN, T::ASCENDING), 8, 0, 7, false, {8, -1}},
        {"descending offset", T::BitVector(4, T::UNSIGNED, T::DESCENDING, 3), 4, 6, 3, true, {2, 7}},
        {"ascending offset", T::BitVector(4, T::SIGNED, T::ASCENDING, 3), 4, 3, 6, false, {2, 7}},
        {"descending negative", T::BitVector(5, T::SIGNED, T::DESCENDING, -7), 5, -3, -7, true, {-2, -8, 0}},
        {"ascending negative", T::BitVector(5, T::NO_SIGN, T::ASCENDING, -2), 5, -2, 2, false, {-3, 3}},
        {"one bit vector", T::BitVector(1, T::NO_SIGN, T::ASCENDING, -4), 1, -4, -4, false, {-3, -5}},
        {"integer", T::Integer(), 32, 31, 0, true, {32, -1}},
        {"natural", T::Integer(6, T::UNSIGNED), 6, 5, 0, true, {6, -1}},
        {"declared descending, hand-made", T(T::DESCENDING, 2, -1, T::SIGNED), 4, 2, -1, true, {3, -2}},
        {"declared ascending, hand-made", T(T::ASCENDING, -1, 2, T::UNSIGNED), 4, -1, 2, false, {-2, 3}},
    };
}

TEST(SignalGeometryTest, TheFactoryBuildsEachShapeWithItsWidthBoundsDirectionAndSign) {
    for (const Shape& s : Shapes()) {
        const Vyk_HdlType& t = s.type;
        EXPECT_EQ(s.width, t.GetCardinalityStatic()) << s.what;
        if (t.GetType() == Vyk_HdlType::INTEGER) continue;
        EXPECT_EQ(s.left, t.GetArrayLeftStatic()) << s.what;
        EXPECT_EQ(s.right, t.GetArrayRightStatic()) << s.what;
        EXPECT_EQ(s.descending, t.IsDescending()) << s.what;
        EXPECT_EQ(s.descending ? Vyk_HdlType::DESCENDING : Vyk_HdlType::ASCENDING, t.GetArrayRangeType()) << s.what;
    }
    // The sign is the one asked for, whatever the direction.
    EXPECT_EQ(Vyk_HdlType::SIGNED, Vyk_HdlType::BitVector(3, Vyk_HdlType::SIGNED, Vyk_HdlType::ASCENDING).GetSign());
    EXPECT_EQ(Vyk_HdlType::UNSIGNED, Vyk_HdlType::BitVector(3, Vyk_HdlType::UNSIGNED).GetSign());
    EXPECT_EQ(Vyk_HdlType::NO_SIGN, Vyk_HdlType::BitVector(3).GetSign());
    // The defaults are the plain "N-1 downto 0" vector.
    EXPECT_EQ(Vyk_HdlType(Vyk_HdlType::DESCENDING, 7, 0), Vyk_HdlType::BitVector(8));
    // No bits: an empty range, in either direction.
    EXPECT_EQ(0, Vyk_HdlType::BitVector(0).GetCardinalityStatic());
    EXPECT_EQ(0, Vyk_HdlType::BitVector(0, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING, 5).GetCardinalityStatic());
}

TEST(SignalGeometryTest, IndexAndPositionConvertOnlyThroughTheTypeAndRoundTrip) {
    for (const Shape& s : Shapes()) {
        const Vyk_HdlType& t = s.type;
        EXPECT_EQ(0, t.GetPositionOfIndex(s.left)) << s.what;
        EXPECT_EQ(s.width - 1, t.GetPositionOfIndex(s.right)) << s.what;
        const long step = s.descending ? -1 : 1;
        for (long position = 0; position < s.width; ++position) {
            const long index = t.GetIndexAtPosition(position);
            EXPECT_EQ(s.left + step * position, index) << s.what << " position " << position;
            EXPECT_EQ(position, t.GetPositionOfIndex(index)) << s.what << " index " << index;
            EXPECT_TRUE(t.ContainsIndex(index)) << s.what;
        }
        for (long index : s.outside) {
            EXPECT_EQ(-1, t.GetPositionOfIndex(index)) << s.what << " index " << index;
            EXPECT_FALSE(t.ContainsIndex(index)) << s.what << " index " << index;
        }
    }
    // The same position across two shapes, negative indexes included.
    const Vyk_HdlType down = Vyk_HdlType::BitVector(5, Vyk_HdlType::SIGNED, Vyk_HdlType::DESCENDING, -7);
    const Vyk_HdlType up = Vyk_HdlType::BitVector(5, Vyk_HdlType::NO_SIGN, Vyk_HdlType::ASCENDING, -2);
    long converted = 0;
    EXPECT_TRUE(Vyk_HdlType_Utility::ConvertIndexWithType(-3, down, up, converted));
    EXPECT_EQ(-2, converted);
    EXPECT_TRUE(Vyk_HdlType_Utility::ConvertIndexWithType(-7, down, up, converted));
    EXPECT_EQ(2, converted);
    EXPECT_FALSE(Vyk_HdlType_Utility::ConvertIndexWithType(-8, down, up, converted));
    // A scalar holds the single position 0.
    EXPECT_EQ(0, Vyk_HdlType::Bit().GetPositionOfIndex(0));
    EXPECT_EQ(-1, Vyk_HdlType::Bit().GetPositionOfIndex(1));
}

class SignalWidthTest : public ::testing::Test {
protected:
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
};

TEST_F(SignalWidthTest, TheWidthOfASignalIsTheWidthOfItsTypeAndOneBitWithoutTypeInformation) {
    for (const Shape& s : Shapes()) {
        const Vyk_Edge_Ptr signal = top->CreateEdge(std::string("s"), s.type, Vyk_SourceInfo::Pointer());
        EXPECT_EQ(s.width, Vyk_HdlType::WidthOf(signal)) << s.what;
        EXPECT_EQ(s.width, Vyk_HdlType::WidthOf(signal.get())) << s.what;
        EXPECT_EQ(s.type, Vyk_HdlType::OfSignal(signal)) << s.what;
    }
    const Vyk_Edge_Ptr bit = top->CreateEdge("bit", Vyk_HdlType::Bit(), Vyk_SourceInfo::Pointer());
    EXPECT_EQ(1, Vyk_HdlType::WidthOf(bit));

    // Without type information a signal reads as one bit; its declared type
    // stays "no type", which is what a caller asks that must tell them apart.
    const Vyk_Edge_Ptr untyped = top->CreateEdge("untyped");
    EXPECT_EQ(1, Vyk_HdlType::WidthOf(untyped));
    EXPECT_EQ(Vyk_HdlType::Bit(), Vyk_HdlType::OfSignal(untyped));
    EXPECT_EQ(0, untyped->GetHdlType().GetCardinalityStatic());
    untyped->AttachObj(new Vyk_HdlInfo(Vyk_HdlType()), Vyk_HdlInfo::OBJ_ID, true);
    EXPECT_EQ(1, Vyk_HdlType::WidthOf(untyped)) << "a record without a type";

    // A null signal has no type and no bits.
    EXPECT_EQ(0, Vyk_HdlType::WidthOf(Vyk_Edge_Ptr()));
    EXPECT_EQ(0, Vyk_HdlType::WidthOf(static_cast<const Vyk_Edge*>(nullptr)));
    EXPECT_TRUE(Vyk_HdlType::OfSignal(Vyk_Edge_Ptr()).IsNull());

    // A concatenation counts every signal so.
    const Vyk_Edge_Ptr byte = top->CreateEdge("byte", Vyk_HdlType::BitVector(8), Vyk_SourceInfo::Pointer());
    EXPECT_EQ(Vyk_HdlType::BitVector(10), Vyk_HdlType_Utility::Create1DArrayType({byte, bit, untyped}));
}

}  // namespace
