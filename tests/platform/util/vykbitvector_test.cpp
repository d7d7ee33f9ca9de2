/*
 * Exercises the bit vector from construction through resizing, character access, integer
 * conversion, arithmetic and comparison. Texts are written with the top bit first, while index 0
 * is the lowest bit, so the last character of a text has index 0. Besides its bits a vector
 * carries a sign type, which decides how it is extended and valued, and an overflow mark, which
 * arithmetic sets and ResetOverflow clears. Characters may also be 'X', which spreads through
 * addition and turns comparison into one of texts. Most behaviour is held in tables whose rows
 * state the full expected result.
 */
#include "util/vykbitvector.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(UtilBitVector, FromIntegersMinimalAndGivenWidth) {
    struct Case {
        Vyk_BitVector v;
        std::string text;
        bool isSigned;
    };
    // Without a width an integer takes the fewest bits that hold it. Values from 0 up are
    // unsigned, so 5 is "101"; negative ones are signed two's complement, so -4 fits in "100" but
    // -5 needs "1011". A given width pads or cuts at the top: 6 is "110", and two bits keep "10".
    // A width of -1 asks for the minimal one again, as 2^40 with its 41 bits shows.
    const Case cases[] = {
        {Vyk_BitVector(0), "0", false},
        {Vyk_BitVector(1), "1", false},
        {Vyk_BitVector(-1), "1", true},
        {Vyk_BitVector(5), "101", false},
        {Vyk_BitVector(-4), "100", true},
        {Vyk_BitVector(-5), "1011", true},
        {Vyk_BitVector(127L), "1111111", false},
        {Vyk_BitVector(5u), "101", false},
        {Vyk_BitVector(3, 6), "000011", false},
        {Vyk_BitVector(-1, 4), "1111", true},
        {Vyk_BitVector(6, 2), "10", false},
        {Vyk_BitVector(std::int64_t{1} << 40, -1), "1" + std::string(40, '0'), false},
        {Vyk_BitVector(INT64_MIN), "1" + std::string(63, '0'), true},
        {Vyk_BitVector(UINT64_MAX), std::string(64, '1'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.GetStr(), c.text);
        EXPECT_EQ(c.v.IsSigned(), c.isSigned) << c.text;
    }
}

TEST(UtilBitVector, ResizeExtendsBySignAndExtensionType) {
    Vyk_BitVector allOnes(-1);
    // Signed -1 is a single '1', and widening repeats that sign bit.
    allOnes.Resize(8);
    EXPECT_EQ(allOnes.GetStr(), "11111111");
    Vyk_BitVector one(1);
    one.Resize(3);
    EXPECT_EQ(one.GetStr(), "001");
    // Cutting "001" back to one bit loses only zeros, and the overflow mark stays clear.
    one.Resize(1);
    EXPECT_EQ(one.GetStr(), "1");
    EXPECT_FALSE(one.HasOverflow());
    Vyk_BitVector code(2);
    code.Resize(4);
    EXPECT_EQ(code.GetStr(), "0010");

    struct Case {
        const char* text;
        Vyk_BitVector::SignType sign;
        Vyk_BitVector::ExtendType extend;
        const char* widened;
    };
    // ExtendSign repeats the top character only for a signed vector, so "1X" widens to "001X" when
    // unsigned and "111X" when signed. ExtendMsb repeats it even for an unsigned one, which is how
    // "X0" becomes "XXX0". An empty vector has no top character and fills with zeros.
    const Case cases[] = {
        {"1X", Vyk_BitVector::Unsigned, Vyk_BitVector::ExtendSign, "001X"},
        {"1X", Vyk_BitVector::Signed, Vyk_BitVector::ExtendSign, "111X"},
        {"1X", Vyk_BitVector::Unsigned, Vyk_BitVector::ExtendZero, "001X"},
        {"1X", Vyk_BitVector::Signed, Vyk_BitVector::ExtendZero, "001X"},
        {"X0", Vyk_BitVector::Unsigned, Vyk_BitVector::ExtendMsb, "XXX0"},
        {"", Vyk_BitVector::Signed, Vyk_BitVector::ExtendSign, "0000"},
    };
    for (const Case& c : cases) {
        Vyk_BitVector v(c.text, c.sign, c.extend);
        v.Resize(4);
        EXPECT_EQ(v.GetStr(), c.widened) << c.text << " " << c.sign << " " << c.extend;
        v.Resize(1);
        // Shrinking keeps the low end, so the one character left is the last of the four.
        EXPECT_EQ(v.GetStr(), std::string(1, c.widened[3]));
    }
    Vyk_BitVector negative(-3);
    // A negative size counts as 0 and leaves an empty vector.
    negative.Resize(-2);
    EXPECT_EQ(negative.GetSize(), 0);
}

TEST(UtilBitVector, CharactersAndValues) {
    const Vyk_BitVector v("10X1");
    EXPECT_EQ(v.GetSize(), 4);
    // Indexes run from the right: in "10X1" index 0 is the final '1', index 1 the 'X' and index 3
    // the leading '1'.
    EXPECT_EQ(v[0], '1');
    EXPECT_EQ(v[1], 'X');
    EXPECT_EQ(v.GetChar(3), '1');
    EXPECT_EQ(v[4], '0');  // unsigned: zero above the top
    EXPECT_EQ(v[-1], '0');
    EXPECT_EQ(Vyk_BitVector(-2)[10], '1');  // signed: sign above the top
    EXPECT_FALSE(v.IsBinary());
    EXPECT_EQ(v.HighestOneIndex(), 3);
    // With no '1' at all the index is -1, since 0 would mean that the lowest bit is set.
    EXPECT_EQ(Vyk_BitVector("000").HighestOneIndex(), -1);

    Vyk_BitVector w("0000");
    EXPECT_TRUE(w.IsAllZero());
    EXPECT_TRUE(w.SetChar(2, '1'));
    // Reads above the top are answered with an extension bit, but writes there are refused and do
    // not grow the vector.
    EXPECT_FALSE(w.SetChar(4, '1'));
    EXPECT_EQ(w.GetStr(), "0100");
    EXPECT_TRUE(Vyk_BitVector("111").IsAllOne());
    // An empty vector does not count as all ones, although it holds no bit that says otherwise.
    EXPECT_FALSE(Vyk_BitVector().IsAllOne());

    struct Case {
        Vyk_BitVector v;
        std::int32_t i32;
        std::uint64_t u64;
    };
    // Conversion extends or cuts the bits to the target width. Forty unsigned ones fill all 32 low
    // bits, so the 32-bit view is -1 while the 64-bit view is 2^40 - 1. In the 74-bit row the top
    // '1' lies at index 73 and is cut off, leaving 5.
    const Case cases[] = {
        {Vyk_BitVector("1111"), 15, 15},
        {Vyk_BitVector("1111", Vyk_BitVector::Signed, Vyk_BitVector::ExtendSign), -1, UINT64_MAX},
        {Vyk_BitVector(-5), -5, static_cast<std::uint64_t>(-5)},
        {Vyk_BitVector(std::string(40, '1')), -1, (std::uint64_t{1} << 40) - 1},
        {Vyk_BitVector("1" + std::string(70, '0') + "101"), 5, 5},
        {Vyk_BitVector(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.GetInt32(), c.i32) << c.v.GetStr();
        EXPECT_EQ(c.v.GetUInt64(), c.u64) << c.v.GetStr();
    }
}

TEST(UtilBitVector, AdditionAndSubtractionTable) {
    struct Case {
        Vyk_BitVector a;
        Vyk_BitVector b;
        bool subtract;
        const char* result;
        bool overflow;
    };
    // The result is as wide as the wider operand, and overflow means that the true value does not
    // fit it. In these rows two signed operands give a signed range and any unsigned operand an
    // unsigned one: 3 - 5 = -2 gives "1110" either way, but is marked only in the unsigned case.
    // One 'X' makes the whole result 'X' without setting the mark.
    const Case cases[] = {
        {Vyk_BitVector("0011"), Vyk_BitVector("0100"), false, "0111", false},
        {Vyk_BitVector("1111"), Vyk_BitVector("0001"), false, "0000", true},  // carry out of 4 bits
        {Vyk_BitVector("0100"), Vyk_BitVector("11"), false, "0111", false},   // width = larger
        {Vyk_BitVector("0111"), Vyk_BitVector("0011"), true, "0100", false},
        {Vyk_BitVector("0011"), Vyk_BitVector("0111"), true, "1100", true},  // unsigned below zero
        {Vyk_BitVector(3, 4), Vyk_BitVector(5, 4), true, "1110", true},      // integers >= 0 are unsigned
        {Vyk_BitVector("0011", Vyk_BitVector::Signed), Vyk_BitVector("0101", Vyk_BitVector::Signed), true, "1110",
         false},  // signed -2 fits
        {Vyk_BitVector("0111", Vyk_BitVector::Signed), Vyk_BitVector("0001", Vyk_BitVector::Signed), false, "1000",
         true},                                                               // signed 8 does not
        {Vyk_BitVector(-1, 4), Vyk_BitVector("0001"), false, "0000", false},  // -1 + 1 = 0 fits unsigned
        {Vyk_BitVector(-1, 4), Vyk_BitVector("0010"), true, "1101", true},    // -3 does not
        {Vyk_BitVector("01X1"), Vyk_BitVector("0001"), false, "XXXX", false},
        {Vyk_BitVector(0, 8), Vyk_BitVector("101"), false, "00000101", false},
    };
    for (const Case& c : cases) {
        const Vyk_BitVector r = c.subtract ? c.a - c.b : c.a + c.b;
        EXPECT_EQ(r.GetStr(), c.result) << c.a.GetStr() << (c.subtract ? " - " : " + ") << c.b.GetStr();
        EXPECT_EQ(r.HasOverflow(), c.overflow) << c.a.GetStr() << (c.subtract ? " - " : " + ") << c.b.GetStr();
    }
}

TEST(UtilBitVector, AccumulatedSumKeepsOverflowUntilReset) {
    // The sum of 2^32 and 5 cut back to 32 bits keeps the low bits.
    Vyk_BitVector sum(std::string("1") + std::string(32, '0'));
    // 2^32 needs 33 bits, and adding 5 changes only the low ones, so the size stays 33.
    sum += Vyk_BitVector("101");
    EXPECT_EQ(sum.GetSize(), 33);
    // This drops bit 32, which is the whole of 2^32, and leaves the 5.
    sum.Resize(32);
    EXPECT_EQ(sum.GetUInt64(), 5u);

    Vyk_BitVector acc("11");
    // 3 + 1 does not fit two bits, so the value wraps to 0 and the mark is set.
    acc += Vyk_BitVector("01");
    EXPECT_TRUE(acc.HasOverflow());
    acc -= Vyk_BitVector("01");
    EXPECT_TRUE(acc.HasOverflow()) << "the mark is sticky";
    // Only the mark is cleared. The bits stay at "11", reached from 0 by subtracting 1 modulo 4.
    acc.ResetOverflow();
    EXPECT_FALSE(acc.HasOverflow());
    EXPECT_EQ(acc.GetStr(), "11");
}

TEST(UtilBitVector, IncrementDecrementWrapWithinWidth) {
    Vyk_BitVector v(-1, 3);  // all ones, the start of a count-down
    // The values are -2, -3, -4 and then 3, as the last step wraps below the lowest 3-bit signed
    // number.
    const char* expected[] = {"110", "101", "100", "011"};
    for (const char* e : expected) {
        v.Decrement();
        EXPECT_EQ(v.GetStr(), e);
    }
    EXPECT_TRUE(v.HasOverflow());  // -4 - 1 left the signed range
    EXPECT_TRUE(v.IsSigned());

    Vyk_BitVector n("00");
    n.Decrement();
    EXPECT_EQ(n.GetStr(), "11");
    EXPECT_TRUE(n.HasOverflow());
    // Without this reset the mark left by Decrement would satisfy the check after Increment,
    // whatever Increment did.
    n.ResetOverflow();
    n.Increment();
    EXPECT_EQ(n.GetStr(), "00");
    EXPECT_TRUE(n.HasOverflow());

    Vyk_BitVector modulo("1010");  // N - 1 for a modulo constant
    --modulo;
    EXPECT_EQ(modulo.GetStr(), "1001");
    EXPECT_EQ(modulo.GetInt32(), 9);
    EXPECT_FALSE(modulo.HasOverflow());
}

TEST(UtilBitVector, ComparisonTable) {
    struct Case {
        Vyk_BitVector a;
        Vyk_BitVector b;
        int sign;
    };
    // Values are compared, not widths: "01" equals "0001", and -1 in four bits equals -1 in one.
    // An empty vector equals zero.
    const Case cases[] = {
        {Vyk_BitVector("01"), Vyk_BitVector("0001"), 0},
        {Vyk_BitVector("101"), Vyk_BitVector("011"), 1},
        {Vyk_BitVector("0011"), Vyk_BitVector("111"), -1},
        {Vyk_BitVector(-1), Vyk_BitVector("1"), -1},  // signed -1 below unsigned 1
        {Vyk_BitVector(-1, 4), Vyk_BitVector(-1), 0},
        {Vyk_BitVector(1), Vyk_BitVector("1"), 0},
        {Vyk_BitVector(0, 8), Vyk_BitVector(), 0},
        {Vyk_BitVector(-3), Vyk_BitVector(-2), -1},
        {Vyk_BitVector("0X"), Vyk_BitVector("0X"), 0},
        {Vyk_BitVector("0X"), Vyk_BitVector("01"), 1},  // texts: 'X' after '1'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.sign == 0) << c.a.GetStr() << " vs " << c.b.GetStr();
        EXPECT_EQ(c.a != c.b, c.sign != 0) << c.a.GetStr() << " vs " << c.b.GetStr();
        EXPECT_EQ(c.a < c.b, c.sign < 0) << c.a.GetStr() << " vs " << c.b.GetStr();
        EXPECT_EQ(c.a > c.b, c.sign > 0) << c.a.GetStr() << " vs " << c.b.GetStr();
        // The operands are swapped here, so an operator that treats its two sides differently
        // shows up against c.a > c.b above.
        EXPECT_EQ(c.b<c.a, c.sign> 0) << c.a.GetStr() << " vs " << c.b.GetStr();
    }
    EXPECT_TRUE(Vyk_BitVector(7) == 7);
    // An unsigned "1000" is 8 and so above 7; read as signed it would be -8.
    EXPECT_TRUE(Vyk_BitVector("1000") > 7);
}

TEST(UtilBitVector, StateCodesFromCounters) {
    // Codes of states 0..3 on two bits, as counted codes are built.
    const char* codes[] = {"00", "01", "10", "11"};
    for (int i = 0; i < 4; ++i) {
        Vyk_BitVector c(i);
        // 0 and 1 start as one bit and gain a leading zero, while 2 and 3 already have two bits
        // and stay as they are.
        c.Resize(2);
        EXPECT_EQ(c.GetStr(), codes[i]);
        EXPECT_EQ(Vyk_BitVector(codes[i], Vyk_BitVector::Unsigned, Vyk_BitVector::ExtendSign), c);
    }
    const Vyk_BitVector code(Port::String("0110"), Vyk_BitVector::Unsigned, Vyk_BitVector::ExtendSign);
    EXPECT_EQ(code[1], '1');
    EXPECT_EQ(code[0], '0');
}
