/*
 * Tests that a design with whole-bus ports can be compared with one whose ports are single bits.
 * The first test pins the names a bus port's bits get; the others read both forms of a three-bit
 * inverter from text and compare them, with right, swapped and missing bits, and then with square
 * brackets in place of angle ones.
 */
#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykequivalence.h"
#include "netlist/vykhdltype.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The range goes below zero, so the bit names to match include a<-1>.
const char* const kBusLevel = R"(
top block t
  port in a : array(-1 to 1)
  port out y : array(-1 to 1)
  op n Not (a) -> y
end)";

// The bit-level form, with the inverters of y<1> and y<0> reading the
// bits named by the two arguments.
std::string BitLevel(const std::string& forOne, const std::string& forZero, const std::string& extra = "") {
    // The y<1> port is not declared here although its equation is always written: `extra` declares
    // it, and without it the design has no such output.
    return "top block t\n  port in \"a<-1>\" : bit\n  port in \"a<0>\" : bit\n  port in \"a<1>\" : bit\n"
           "  port out \"y<-1>\" : bit\n  port out \"y<0>\" : bit\n" +
           extra +
           "  eqn \"y<-1>\" \"!($0)\" (i=\"a<-1>\") -> \"y<-1>\"\n"
           "  eqn \"y<0>\" \"!($0)\" (i=\"" +
           forZero +
           "\") -> \"y<0>\"\n"
           "  eqn \"y<1>\" \"!($0)\" (i=\"" +
           forOne + "\") -> \"y<1>\"\nend\n";
}

TEST(BitPortMatch, NamesEveryBitFromTheLeftBound) {
    EXPECT_EQ(Vyk_BitPortNames("d", Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, -1)),
              (std::vector<std::string>{"d<1>", "d<0>", "d<-1>"}));
    EXPECT_EQ(Vyk_BitPortNames("i", Vyk_HdlType::Integer(3)), (std::vector<std::string>{"i<2>", "i<1>", "i<0>"}));
    // The outer index changes slowest: both bits of m<0> come before those of m<1>, each element
    // from its own left bound.
    EXPECT_EQ(Vyk_BitPortNames("m", Vyk_HdlType(Vyk_HdlType::ASCENDING, 0, 1, Vyk_HdlType::NO_SIGN,
                                                Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0))),
              (std::vector<std::string>{"m<0><1>", "m<0><0>", "m<1><1>", "m<1><0>"}));
    // A single bit keeps the bare name, without delimiters.
    EXPECT_EQ(Vyk_BitPortNames("b", Vyk_HdlType::Bit()), std::vector<std::string>{"b"});
}

// The check compares through the bit ports, and still tells a wrong bit or
// a missing one.
TEST(BitPortMatch, ABitLevelDesignAnswersThroughItsBitPorts) {
    auto bus = Vyk_ReadTestNetlist(kBusLevel, "bus.vnl");
    ASSERT_TRUE(bus);
    const std::string withOne = "  port out \"y<1>\" : bit\n";
    auto good = Vyk_ReadTestNetlist(BitLevel("a<1>", "a<0>", withOne), "bits.vnl");
    // Here y<1> inverts a<0> and y<0> inverts a<1>. With a<1>=1 and a<0>=0 the bus form gives
    // y<1>=0, this one y<1>=1.
    auto swapped = Vyk_ReadTestNetlist(BitLevel("a<0>", "a<1>", withOne), "bits.vnl");
    auto missing = Vyk_ReadTestNetlist(BitLevel("a<1>", "a<0>"), "bits.vnl");
    ASSERT_TRUE(good && swapped && missing);
    const Vyk_EquivalenceResult same = Vyk_EquivalenceCheck::Compare(*bus, *good);
    EXPECT_TRUE(same.equivalent) << same.ToString();
    // Guards against a pass in which no bit was compared.
    EXPECT_GT(same.comparedBits, 0);
    const Vyk_EquivalenceResult different = Vyk_EquivalenceCheck::Compare(*bus, *swapped);
    EXPECT_FALSE(different.equivalent);
    EXPECT_TRUE(different.comparable);
    // The difference is reported under the bus port's name, not the bit port's.
    EXPECT_EQ(different.output, "y");
    // A missing bit port makes the designs incomparable, which is a different answer from a found
    // difference.
    const Vyk_EquivalenceResult incomplete = Vyk_EquivalenceCheck::Compare(*bus, *missing);
    EXPECT_FALSE(incomplete.comparable) << incomplete.ToString();
}

// A bit-level design named with other delimiters answers through its bit
// ports too: by the delimiters given, else by the bus_delimiter setting of
// either netlist.
TEST(BitPortMatch, OtherBusDelimitersNameTheBitPorts) {
    auto bus = Vyk_ReadTestNetlist(kBusLevel, "bus.vnl");
    ASSERT_TRUE(bus);
    std::string square = BitLevel("a<1>", "a<0>", "  port out \"y<1>\" : bit\n");
    // Turns the name delimiters into square brackets but leaves the arrows alone: a '>' right
    // after '-' belongs to "->". In "y<-1>" the '>' follows '1', so it is changed.
    for (size_t at = 0; (at = square.find_first_of("<>", at)) != std::string::npos; ++at)
        if (square[at] == '<' || square[at - 1] != '-') square[at] = square[at] == '<' ? '[' : ']';
    const std::string setting = "set bus_delimiter = \"[]\"\n";
    auto plain = Vyk_ReadTestNetlist(square, "bits.vnl");
    auto withSetting = Vyk_ReadTestNetlist(setting + square, "bits.vnl");
    // The setting stands in the netlist that has no bit names itself, so it must be applied to the
    // other one's ports.
    auto busWithSetting = Vyk_ReadTestNetlist(setting + kBusLevel, "bus.vnl");
    ASSERT_TRUE(plain && withSetting && busWithSetting);

    // The first character of the pair opens an index and the second closes it.
    EXPECT_EQ(Vyk_BitPortNames("d", Vyk_HdlType(Vyk_HdlType::DESCENDING, 1, 0), "[]"),
              (std::vector<std::string>{"d[1]", "d[0]"}));
    Vyk_EquivalenceOptions given;
    given.busDelimiters = "[]";
    const struct {
        const char* how;
        const Vyk_Graph& original;
        const Vyk_Graph& rewritten;
        Vyk_EquivalenceOptions options;
    } cases[] = {
        {"given", *bus, *plain, given},
        {"the bit-level netlist's setting", *bus, *withSetting, Vyk_EquivalenceOptions()},
        {"the bus-level netlist's setting", *busWithSetting, *plain, Vyk_EquivalenceOptions()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Only the first case passes delimiters; in the other two they can come only from a
        // netlist's setting.
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(c.original, c.rewritten, c.options);
        EXPECT_TRUE(result.equivalent) << result.ToString();
        EXPECT_GT(result.comparedBits, 0);
    }
    // Without them the bit ports are not found.
    EXPECT_FALSE(Vyk_EquivalenceCheck::Compare(*bus, *plain).comparable);
}

}  // namespace
