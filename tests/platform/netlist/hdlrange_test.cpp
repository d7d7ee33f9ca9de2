/*
 * Checks how a range of signed indexes maps an index to a position counted from its left bound,
 * and a position back to its index. A table pairs ranges, made by the constructor and by the
 * factory functions, with the length, direction and bounds expected of them, and one test walks
 * each range both ways. The other tests cover ranges that hold nothing, shortening, the number of
 * bits an index needs, and the range carried by a type.
 */
#include "netlist/vykhdlrange.h"
#include "netlist/vykhdltype.h"

#include <gtest/gtest.h>

#include <vector>

// Index <-> position of one dimension, on a table of ranges: every type,
// memory shape and bus piece counts its bits through these.
namespace {

using R = Vyk_HdlRange;

// One range with the answers it must give. The bounds may be negative, and low never exceeds high
// here, whichever of them is the left bound.
struct RangeCase {
    const char* what;
    R range;
    long length;
    // The direction after an undirected range has been resolved: 3, -1 reads down and -1, 3 reads
    // up. With equal bounds the order says nothing, so Between(5, 5) counts as ascending, while
    // Bracketed(5, 5) counts as descending.
    bool descending;
    long low, high;
    std::vector<long> outside;  // indexes the range does not hold
};

std::vector<RangeCase> Ranges() {
    return {
        {"descending", R(R::DESCENDING, 7, 0), 8, true, 0, 7, {8, -1}},
        {"ascending", R(R::ASCENDING, 0, 7), 8, false, 0, 7, {8, -1}},
        {"descending through 0", R(R::DESCENDING, 2, -3), 6, true, -3, 2, {3, -4}},
        {"ascending negative", R(R::ASCENDING, -9, -6), 4, false, -9, -6, {-10, -5, 0}},
        {"undirected reads its bounds down", R(R::NO_RANGE_TYPE, 3, -1), 5, true, -1, 3, {4, -2}},
        {"undirected reads its bounds up", R(R::NO_RANGE_TYPE, -1, 3), 5, false, -1, 3, {4, -2}},
        {"one bit declared descending", R(R::DESCENDING, -4, -4), 1, true, -4, -4, {-3, -5}},
        {"one bit between equal bounds", R::Between(5, 5), 1, false, 5, 5, {4, 6}},
        {"one bit as [L:L] reads", R::Bracketed(5, 5), 1, true, 5, 5, {4, 6}},
        {"bracketed up", R::Bracketed(-2, 1), 4, false, -2, 1, {-3, 2}},
        {"piece from its high bound", R::Between(6, 3), 4, true, 3, 6, {2, 7}},
        {"of width, low bound kept", R::OfWidth(3, R::DESCENDING, -1), 3, true, -1, 1, {-2, 2}},
    };
}

TEST(HdlRangeTest, PositionsCountFromTheLeftBoundInTheRangesDirection) {
    for (const RangeCase& c : Ranges()) {
        const R& r = c.range;
        EXPECT_EQ(c.length, r.GetLength()) << c.what;
        EXPECT_EQ(c.descending, r.IsDescending()) << c.what;
        // An undirected range must report the direction it resolved to, not NO_RANGE_TYPE.
        EXPECT_EQ(c.descending ? R::DESCENDING : R::ASCENDING, r.GetDirection()) << c.what;
        EXPECT_EQ(c.low, r.GetLow()) << c.what;
        EXPECT_EQ(c.high, r.GetHigh()) << c.what;
        EXPECT_EQ(r.GetLeft(), r.IndexAt(0)) << c.what;
        EXPECT_EQ(r.GetRight(), r.IndexAt(c.length - 1)) << c.what;
        for (long position = 0; position < c.length; ++position) {
            const long index = r.IndexAt(position);
            // For 2 down to -3, position 4 is index 2 - 4 = -2, and PositionOf(-2) must lead back
            // to 4.
            EXPECT_EQ(r.GetLeft() + (c.descending ? -position : position), index) << c.what;
            EXPECT_EQ(position, r.PositionOf(index)) << c.what << " index " << index;
        }
        for (long index : c.outside) {
            // Positions start at 0, so -1 can only mean that the index is not held. It stays
            // distinct from index -1, which 2 down to -3 holds at position 3.
            EXPECT_EQ(-1, r.PositionOf(index)) << c.what << " index " << index;
            EXPECT_FALSE(r.Contains(index)) << c.what << " index " << index;
        }
    }
}

TEST(HdlRangeTest, ARangeDeclaredAgainstItsBoundsHoldsNoPosition) {
    // Four ways to be empty: default construction, an ascending range with left above right, a
    // descending one with left below right, and a width of 0.
    for (const R& r : {R(), R(R::ASCENDING, 3, 0), R(R::DESCENDING, -2, 1), R::OfWidth(0, R::ASCENDING, 4)}) {
        EXPECT_EQ(0, r.GetLength());
        // Even the range's own bounds have no position when it is empty.
        EXPECT_EQ(-1, r.PositionOf(r.GetLeft()));
        EXPECT_EQ(-1, r.PositionOf(r.GetRight()));
    }
}

TEST(HdlRangeTest, ShorterRangesKeepTheLowBoundAndDirection) {
    // The low bound -2 stays and the high one becomes -2 + 4 - 1 = 1. Descending, that moves the
    // left bound; in the ascending case below, the right one.
    EXPECT_EQ(R(R::DESCENDING, 1, -2), R(R::DESCENDING, 5, -2).WithLength(4));
    EXPECT_EQ(R(R::ASCENDING, -2, 1), R(R::ASCENDING, -2, 5).WithLength(4));
    // An undirected range keeps the direction its bounds gave.
    EXPECT_EQ(R(R::DESCENDING, 4, 3), R(R::NO_RANGE_TYPE, 9, 3).WithLength(2));
    // Equal bounds without a direction resolve to ascending, and the shortened range states that
    // outright.
    EXPECT_EQ(R(R::ASCENDING, 3, 3), R(R::NO_RANGE_TYPE, 3, 3).WithLength(1));
}

// The bits needed to tell the indexes apart follow from the length, not from the bounds: -4 to 3
// has 8 indexes and needs 3 bits, 8 down to 0 has 9 and needs 4. One index, or none, needs 0.
TEST(HdlRangeTest, TheCardinalityCountsTheIndexBits) {
    const struct {
        R range;
        int bits;
    } cases[] = {{R(R::ASCENDING, 0, 0), 0},
                 {R(R::DESCENDING, 1, 0), 1},
                 {R(R::ASCENDING, -4, 3), 3},
                 {R(R::DESCENDING, 8, 0), 4},
                 {R(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, c.range.GetCardinality()) << c.range.GetLeft() << "," << c.range.GetRight();
}

TEST(HdlRangeTest, ATypeHoldsTheRangeItWasBuiltFrom) {
    const R range(R::ASCENDING, -3, 0);
    const Vyk_HdlType type(range, Vyk_HdlType::SIGNED);
    EXPECT_EQ(range, type.GetRange());
    EXPECT_EQ(Vyk_HdlType(Vyk_HdlType::ASCENDING, -3, 0, Vyk_HdlType::SIGNED), type);
    // The last argument is the low bound, so four bits from -3 descending run from 0 down to -3.
    EXPECT_EQ(Vyk_HdlType::BitVector(4, Vyk_HdlType::NO_SIGN, Vyk_HdlType::DESCENDING, -3).GetRange(),
              R::OfWidth(4, R::DESCENDING, -3));
    // An integer counts down from its top bit.
    EXPECT_EQ(R(R::DESCENDING, 5, 0), Vyk_HdlType::Integer(6).GetRange());
}

}  // namespace
