/*
 * Checks the order in which a bus type's indexes are visited and the bit suffix made for each.
 * WalkOf runs an iterator from construction until it turns invalid and records what it saw, so the
 * table test can compare whole walks; the other tests step by hand to cover the end of a walk and
 * a range over the outer dimension alone.
 */
#include "bustobit/vykbusindexiterator.h"

#include "netlist/vykbusinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every suffix of the walk, and the first dimension's index of each.
struct Walk {
    std::vector<std::string> suffixes;
    std::vector<long> outer;
};

Walk WalkOf(const Vyk_HdlType& type) {
    Walk walk;
    for (Vyk_BusIndexIterator it(type); it.IsValid(); it.Next()) {
        walk.suffixes.push_back(it.GetIndexSuffix().str());
        walk.outer.push_back(static_cast<long>(it.GetIndex(0)));
        // Stops a walk that never turns invalid: it ends with 101 suffixes and fails the
        // comparison instead of hanging the test.
        if (walk.suffixes.size() > 100) break;
    }
    return walk;
}

TEST(BusIndexIterator, WalksEveryIndexFromLeftToRightBound) {
    // The expected suffixes are spelled with '<', so a different delimiter has to stop the test
    // here.
    ASSERT_EQ(Vyk_BusInfo::GetLeftDelim(), '<');
    const Vyk_HdlType word(Vyk_HdlType::DESCENDING, 2, 0);
    struct Case {
        const char* what;
        Vyk_HdlType type;
        std::vector<std::string> suffixes;
    } cases[] = {
        {"bit", Vyk_HdlType::Bit(), {""}},
        {"descending", Vyk_HdlType(Vyk_HdlType::DESCENDING, 3, 0), {"<3>", "<2>", "<1>", "<0>"}},
        {"ascending", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 3), {"<0>", "<1>", "<2>", "<3>"}},
        {"single index", Vyk_HdlType(Vyk_HdlType::ASCENDING, 5, 5), {"<5>"}},
        {"negative bounds", Vyk_HdlType(Vyk_HdlType::DESCENDING, 0, -1), {"<0>", "<-1>"}},
        {"two dimensions",
         Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, word),
         {"<1><2>", "<1><1>", "<1><0>", "<0><2>", "<0><1>", "<0><0>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WalkOf(c.type).suffixes, c.suffixes) << c.what;
    // The inner dimension moves fastest, so each outer index repeats for the three indexes of
    // word.
    EXPECT_EQ(WalkOf(Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0, Vyk_HdlType::NO_SIGN, word)).outer,
              (std::vector<long>{1, 1, 1, 0, 0, 0}));
}

TEST(BusIndexIterator, StaysInvalidOnceWrappedAndAnswersZeroOutsideItsDimensions) {
    Vyk_BusIndexIterator it(Vyk_HdlType::Bit());
    EXPECT_EQ(it.GetIndex(0), 0);
    // A bit has a single position, so one step ends the walk, and a further step must not start it
    // again.
    it.Next();
    EXPECT_FALSE(it.IsValid());
    it.Next();
    EXPECT_FALSE(it.IsValid());
}

TEST(BusRange, WalksTheOuterDimension) {
    Vyk_BusRange range(Vyk_HdlType(Vyk_HdlType::DESCENDING, 2, 1));
    std::vector<long> seen;
    while (range.InRange()) seen.push_back(static_cast<long>(range.Advance()));
    // Advance answers the index it is leaving, so the left bound 2 is seen first.
    EXPECT_EQ(seen, (std::vector<long>{2, 1}));
    EXPECT_EQ(FormatBitSuffix(-7).str(), "<-7>");
}

}  // namespace
