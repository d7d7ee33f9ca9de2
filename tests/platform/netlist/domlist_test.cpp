/*
 * Checks the list functions' contract: positions run from 1 to the size, a lookup that finds
 * nothing gives 0 or null, and a list holds pointers to elements it does not own.
 */
#include "netlist/vykdomlist.h"

#include <gtest/gtest.h>

namespace {

TEST(DomListTest, PositionsCountFromOneAndDeletionShifts) {
    int a = 0, b = 0, c = 0;
    DomList* list = ListCreateWithSize(2);
    ListAddElt(list, &a);
    ListAddElt(list, &b);
    ListAddElt(list, &c);
    ASSERT_EQ(ListNbElts(list), 3);
    EXPECT_EQ(ListGetElt(list, 1), &a);
    EXPECT_EQ(ListGetElt(list, 3), &c);

    // Removing position 2 of a, b, c returns b and moves c from 3 to 2.
    EXPECT_EQ(ListDelShift(list, 2), &b);
    EXPECT_EQ(ListNbElts(list), 2);
    EXPECT_EQ(ListGetElt(list, 2), &c);
    EXPECT_EQ(list->Find(&c), 2);
    EXPECT_EQ(list->Find(&b), 0);
    ListQuickDelete(list);  // the elements are not the list's
}

// With one element, -1, 0 and 2 all lie outside, and each refused call must leave the list as it
// was.
TEST(DomListTest, PositionsOutsideTheListAreRefused) {
    int a = 0;
    DomList* list = ListCreate();
    EXPECT_EQ(ListGetElt(list, 1), nullptr);
    ListAddElt(list, &a);
    for (int pos : {-1, 0, 2}) {
        EXPECT_EQ(ListGetElt(list, pos), nullptr) << pos;
        EXPECT_EQ(ListDelShift(list, pos), nullptr) << pos;
        EXPECT_FALSE(ListSetElt(list, pos, &a)) << pos;
    }
    // Insertion accepts one position more than reading does: here 1 or 2, while 3 would leave a
    // gap.
    EXPECT_FALSE(ListInsertElt(list, 3, &a));
    EXPECT_EQ(ListNbElts(list), 1);
    // Null lists are empty lists.
    EXPECT_EQ(ListNbElts(nullptr), 0);
    EXPECT_EQ(ListGetElt(nullptr, 1), nullptr);
    ListQuickDelete(nullptr);
    ListQuickDelete(list);
}

// Inserting at 1 pushes b back.
TEST(DomListTest, InsertAndAppendKeepOrder) {
    int a = 0, b = 0, c = 0;
    DomList* to = ListCreate();
    DomList* from = ListCreate();
    ListAddElt(to, &b);
    EXPECT_TRUE(ListInsertElt(to, 1, &a));
    EXPECT_TRUE(ListInsertElt(to, 3, &c));  // size + 1 appends
    ListAddElt(from, &c);
    ListAddElt(from, &a);
    ListAppend(to, from);
    EXPECT_EQ(to->Elements(), (std::vector<void*>{&a, &b, &c, &c, &a}));
    EXPECT_EQ(ListNbElts(from), 2);  // the source keeps its elements
    ListAppend(from, from);          // onto itself: doubled, not endless
    EXPECT_EQ(from->Elements(), (std::vector<void*>{&c, &a, &c, &a}));
    ListQuickDelete(to);
    ListQuickDelete(from);
}

}  // namespace
