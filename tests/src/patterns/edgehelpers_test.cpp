/*
 * These tests check small helper functions that judge a signal from the operator driving it:
 * whether its top bit is a known zero, whether it is a zero constant, and whether the leftmost
 * input of a concatenation is zero. Signals come from netlist text read into a graph, are looked
 * up by name and wrapped in an edge pointer before the helper sees them. The last test needs no
 * graph and covers the string helpers that locate and expand unknown bits.
 */
#include "patterns/vykedgehelpers.h"

#include "patternfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace patterntest;

// The loop signals are declared ahead of the operators because la reads loop_b before the line
// that drives it. A walk that follows multiplexer inputs without remembering where it has been
// would circle between la and lb forever.
const char* const kSignals = R"(
top block t
  port in r : unsigned(3 downto 0)
  port in s : bit
  port in s2 : bit
  op c0110 Const["0110"] -> k0110
  op c1010 Const["1010"] -> k1010
  op cx010 Const["X010"] -> kx010
  op c0011 Const["0011"] -> k0011
  op c0100 Const["0100"] -> k0100
  op c1100 Const["1100"] -> k1100
  op c0000 Const["0000"] -> k0000
  op zero Const["0"] -> bit0
  op one Const["1"] -> bit1
  op m1 MuxCompact (k0011, k0100, sel0=s) -> both_low
  op m2 MuxCompact (k0011, k1100, sel0=s) -> one_high
  op m3 MuxCompact (k0011, r, sel0=s) -> with_reg
  op m4 MuxCompact (both_low, k0110, sel0=s2) -> nested
  op sum Plus2 (k0011, k0100) -> sum_out
  op sum2 Plus2 (r, k0100) -> sum_reg
  op cat Aggregate (k0000, r) -> lead_zero
  op cat2 Aggregate (r, k0000) -> lead_reg
  # Two multiplexers feeding each other, no other operator between them.
  signal loop_a : unsigned(3 downto 0)
  signal loop_b : unsigned(3 downto 0)
  op la MuxCompact (k0011, loop_b, sel0=s) -> loop_a
  op lb MuxCompact (loop_a, k0100, sel0=s2) -> loop_b
end
)";

// State 0 means that the top bit is proved zero. State 2 covers the rest, so a top bit of '1'
// (k1010) and an unknown one (kx010) give the same answer.
TEST(EdgeMsbState, KnownZeroTopBitOnly) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSignals);
    const struct {
        const char* signal;
        int state;
    } cases[] = {
        {"k0110", 0},    {"k1010", 2},    {"kx010", 2},  {"bit0", 0},    {"bit1", 2}, {"both_low", 0},
        {"one_high", 2}, {"with_reg", 2}, {"nested", 0}, {"sum_out", 0},  // a constant expression: 0011 + 0100 = 0111
        {"sum_reg", 2},  // through any operator but a multiplexer: unknown
        {"r", 2},        {"loop_a", 2},   {"loop_b", 2},
    };
    for (const auto& c : cases) {
        Vyk_Edge_Ptr edge(EdgeNamed(*graph, c.signal));
        EXPECT_EQ(c.state, Vyk_EdgeMsbState(edge)) << c.signal;
        EXPECT_EQ(c.state == 0, Vyk_EdgeMsbIsZero(edge)) << c.signal;
    }
    // An empty pointer counts as unknown, not as zero.
    EXPECT_EQ(2, Vyk_EdgeMsbState(Vyk_Edge_Ptr()));
}

// Multiplexers that share their inputs are examined once each, and a chain
// longer than the walk goes deep ends as unknown instead of exhausting the
// stack.
TEST(EdgeMsbState, SharedAndDeepMultiplexerChains) {
    // With shared set, both inputs of each stage are the previous stage, so the number of paths
    // doubles per stage: 64 stages give 2^64 paths. Otherwise the second input is m0 and only the
    // depth grows.
    auto chain = [](int length, bool shared) {
        std::string text = "top block t\n  port in s : bit\n  op k Const[\"0011\"] -> m0\n";
        for (int i = 1; i <= length; ++i) {
            const std::string prev = "m" + std::to_string(i - 1);
            text += "  op x" + std::to_string(i) + " MuxCompact (" + prev + ", " + (shared ? prev : "m0") +
                    ", sel0=s) -> m" + std::to_string(i) + "\n";
        }
        return text + "end\n";
    };
    std::unique_ptr<Vyk_Graph> shared = ReadNetlist(chain(64, true));
    ASSERT_TRUE(shared);
    EXPECT_EQ(0, Vyk_EdgeMsbState(Vyk_Edge_Ptr(EdgeNamed(*shared, "m64"))));
    std::unique_ptr<Vyk_Graph> deep = ReadNetlist(chain(4200, false));
    ASSERT_TRUE(deep);
    // The only source is 0011, so the true top bit is zero; 2 is the cautious answer once the
    // depth limit is hit. In the same graph m100 is still resolved, which places the limit
    // somewhere between the two.
    EXPECT_EQ(2, Vyk_EdgeMsbState(Vyk_Edge_Ptr(EdgeNamed(*deep, "m4200"))));
    EXPECT_EQ(0, Vyk_EdgeMsbState(Vyk_Edge_Ptr(EdgeNamed(*deep, "m100"))));
}

TEST(EdgeConstTests, ZeroConstantsAndLeftElements) {
    std::unique_ptr<Vyk_Graph> graph = ReadNetlist(kSignals);
    auto edge = [&](const char* name) { return Vyk_Edge_Ptr(EdgeNamed(*graph, name)); };
    EXPECT_TRUE(Vyk_EdgeIsConstZero(edge("k0000")));
    EXPECT_TRUE(Vyk_EdgeIsConstZero(edge("bit0")));
    EXPECT_FALSE(Vyk_EdgeIsConstZero(edge("k0100")));
    EXPECT_FALSE(Vyk_EdgeIsConstZero(edge("r")));
    EXPECT_TRUE(Vyk_EdgeArrayLeftIsZero(edge("lead_zero")));
    EXPECT_FALSE(Vyk_EdgeArrayLeftIsZero(edge("lead_reg")));
    EXPECT_FALSE(Vyk_EdgeArrayLeftIsZero(edge("k0000")));  // not built by a concatenation

    // Left elements wider than a short string's inline room: the value read
    // must outlive the constant's copy it came from.
    const std::string zeros(20, '0');
    // The second constant is 19 zeros followed by a one, so a test that looked only at the leading
    // bits would wrongly take it for zero.
    std::unique_ptr<Vyk_Graph> wide = ReadNetlist(
        "top block w\n  port in r : unsigned(3 downto 0)\n"
        "  op z Const[\"" +
        zeros + "\"] -> kz\n  op o Const[\"" + zeros.substr(1) +
        "1\"] -> ko\n"
        "  op a Aggregate (kz, r) -> lead_wide_zero\n  op b Aggregate (ko, r) -> lead_wide_one\nend\n");
    ASSERT_TRUE(wide);
    EXPECT_TRUE(Vyk_EdgeArrayLeftIsZero(Vyk_Edge_Ptr(EdgeNamed(*wide, "lead_wide_zero"))));
    EXPECT_FALSE(Vyk_EdgeArrayLeftIsZero(Vyk_Edge_Ptr(EdgeNamed(*wide, "lead_wide_one"))));
}

TEST(TextHelpers, CharPositionsAndUnknownExpansion) {
    EXPECT_EQ((std::vector<size_t>{0, 2}), Vyk_CharPositions("X0X1", 'X'));
    EXPECT_TRUE(Vyk_CharPositions("0101", 'X').empty());
    EXPECT_EQ((std::vector<std::string>{"0101"}), Vyk_ExpandUnknownBits("0101"));
    // Each 'X' takes '0' before '1', and the leftmost one varies slowest: positions 0 and 2 give 2
    // * 2 = 4 values in ascending order.
    EXPECT_EQ((std::vector<std::string>{"0001", "0011", "1001", "1011"}), Vyk_ExpandUnknownBits("X0X1"));
    // A value standing for too many values expands to nothing rather than
    // exhausting memory.
    EXPECT_TRUE(Vyk_ExpandUnknownBits(std::string(40, 'X')).empty());
    // The limit is inclusive: three unknown bits make exactly 8 values and pass, four make 16 and
    // give an empty list. A value without 'X' yields itself, so empty does not mean "nothing
    // unknown".
    EXPECT_EQ(8u, Vyk_ExpandUnknownBits("XXX", 8).size());
    EXPECT_TRUE(Vyk_ExpandUnknownBits("XXXX", 8).empty());
}

}  // namespace
