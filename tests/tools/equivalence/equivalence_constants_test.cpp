// The bench drives an input with the constants either design compares it
// with, as the comparison reads them: extended to the input's width by the
// comparison's sign, folded from Aggregates of constants, with both
// neighbours of an order comparison's constant, on inout pads too, and
// however many constants an input meets. Each pair is judged at several
// seeds: a rewrite that differs only at one such value must fail at every
// one, one that keeps the circuit must pass.

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <string>

namespace {

using Result = Vyk_EquivalenceResult;

// A block reading a (of the given type, on a port of the given direction)
// and showing one bit y.
std::string Block(const std::string& type, const std::string& body, const char* direction = "in") {
    // The frame declares k, kn and one at 32 bits, so a body only has to drive them, and it has to
    // drive y itself. The constant one is 31 zeros and a final 1, the step by which bodies form
    // K+1 or K-1. Each body must end in a newline, since "end" follows it directly.
    return std::string("top block t\n") + "  port " + direction + " a : " + type +
           "\n"
           "  port out y : bit\n"
           "  signal k : unsigned(31 downto 0)\n"
           "  signal kn : unsigned(31 downto 0)\n"
           "  signal one : unsigned(31 downto 0)\n"
           "  op one Const[\"" +
           std::string(31, '0') + "1\"] -> one\n" + body + "end\n";
}

// Writes the highest bit first, as the Const texts are read: 1000 becomes 22 zeros and then
// 1111101000. Only the low 32 bits of value are kept.
std::string Bits32(unsigned long value) { return std::bitset<32>(value).to_string(); }

// Stands for a rewrite that lost its comparison. Against a == K on 32 bits it is wrong for one
// input value in 4294967296, so random draws alone would hardly ever show the difference.
const char* const kNever = "  op never Const[\"0\"] -> y\n";

// a == K for each K of the table, ORed: a decode table of the given length.
std::string DecodeTable(size_t entries) {
    // Entry i adds its own constant k<i> and match bit h<i>, and hits collects the bits for the
    // final OR. A shorter table is a prefix of a longer one, so DecodeTable(299) and
    // DecodeTable(300) differ only where a equals the constant of entry 299.
    std::string body;
    std::string hits;
    for (size_t i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        // The modulus is a prime just below 2^32 and does not divide the multiplier, so these few
        // hundred constants are all distinct and fit 32 bits. Entry 0 is 2654435761, and entry 1
        // is 5308871522 - 4294967291 = 1013904231. A repeated constant would make dropping the
        // last entry harmless, and the pair that expects a difference would then be wrong.
        body += "  signal k" + n + " : unsigned(31 downto 0)\n  op k" + n + " Const[\"" +
                Bits32(2654435761ul * (i + 1) % 4294967291ul) + "\"] -> k" + n + "\n  op eq" + n + " Equal (a, k" + n +
                ") -> h" + n + "\n";
        hits += (i ? ", h" : "h") + n;
    }
    return body + "  op any OrN (" + hits + ") -> y\n";
}

// Reads both texts afresh for each call, so no graph is shared between seeds. The order matters:
// the first graph is the reference, the second the rewrite judged against it.
Result Compare(const std::string& original, const std::string& rewritten, uint32_t seed, int cycles) {
    const std::unique_ptr<Vyk_Graph> a = Vyk_ReadTestNetlist(original, "original.vnl");
    const std::unique_ptr<Vyk_Graph> b = Vyk_ReadTestNetlist(rewritten, "rewritten.vnl");
    if (!a || !b) {
        Result none;
        // A text that cannot be read must not count as a difference found, as most pairs expect
        // one. Marking the result not comparable makes the test's first expectation fail instead.
        none.comparable = false;
        return none;
    }
    Vyk_EquivalenceOptions options;
    options.seed = seed;
    // Zero keeps the check's default number of cycles; only a pair that needs a longer run states
    // its own.
    if (cycles > 0) options.cycles = cycles;
    return Vyk_EquivalenceCheck::Compare(*a, *b, options);
}

TEST(EquivalenceConstants, EachComparedConstantIsDrawnAsTheComparisonReadsIt) {
    // The order pairs build their neighbour from this K. a > 1000 and a > 1001 differ only at a =
    // 1001, while 1000 > a and 999 > a differ only at a = 999, so the bench has to offer both
    // sides of K.
    const std::string k1000 = "  op k Const[\"" + Bits32(1000) + "\"] -> k\n";
    // As a signed value 1101 is -8 + 4 + 1 = -3, so against a 32-bit signed input it has to be
    // read as 0xfffffffd. Extended with zeros it would be 13, and the one input value that matters
    // would be missed.
    const std::string signedMinus3 = "  op k4 Const[value=\"1101\", type=signed(3 downto 0)] -> k4\n";
    const std::string decodeOne = "  op k Const[\"" + Bits32(0x5eed1234) + "\"] -> k\n  op eq Equal (a, k) -> y\n";
    // Holds decodeOne's constant and one more, so the two differ only at a = 0x0badf00d. The table
    // uses them in both orders, which shows that constants are gathered from the rewrite as well
    // as from the original.
    const std::string decodeTwo = "  op k Const[\"" + Bits32(0x5eed1234) + "\"] -> k\n  op kn Const[\"" +
                                  Bits32(0x0badf00d) +
                                  "\"] -> kn\n  op e1 Equal (a, k) -> h1\n  op e2 Equal (a, kn) -> h2\n"
                                  "  op any OrN (h1, h2) -> y\n";
    // The top bit of 10110110 is set, so the sign of the source decides the result: unsigned, it
    // widens to 182 with 56 zeros above it. A sign extension would give another 64-bit value, at
    // which Equal never matches.
    const std::string kWidenedUnsigned =
        "  signal k8 : unsigned(7 downto 0)\n  signal kw : unsigned(63 downto 0)\n"
        "  op k8 Const[\"10110110\"] -> k8\n  op w Conv_Buffer[type=unsigned(63 downto 0)] (k8) -> kw\n";
    // The signed source 1011 is -8 + 2 + 1 = -5 and widens to 0xfffffffb, the value the equivalent
    // pair writes out in full. In the order pair, one added to it gives -4, the only input at
    // which the two comparisons disagree.
    const std::string kWidenedMinus5 =
        "  signal k4 : signed(3 downto 0)\n  signal kw : signed(31 downto 0)\n"
        "  op k4 Const[value=\"1011\", type=signed(3 downto 0)] -> k4\n"
        "  op w Conv_Buffer[type=signed(31 downto 0)] (k4) -> kw\n";
    // Each row names its case for the failure trace and gives both netlists, the expected verdict
    // and the cycles, where 0 means the default. The equivalent rows keep the check honest: a
    // judge that failed everything would satisfy the others.
    const struct {
        const char* what;
        std::string original, rewritten;
        bool equivalent;
        int cycles;
    } kPairs[] = {
        {"a 64-bit input against an 8-bit constant",
         Block("unsigned(63 downto 0)", "  op k8 Const[\"00101101\"] -> k8\n  op eq Equal (a, k8) -> y\n"),
         Block("unsigned(63 downto 0)", kNever), false, 0},
        {"a signed input against a narrow negative constant",
         Block("signed(31 downto 0)", signedMinus3 + "  op eq Equal (a, k4) -> y\n"),
         Block("signed(31 downto 0)", kNever), false, 0},
        {"a narrow negative constant against the same constant written wide",
         Block("signed(31 downto 0)", signedMinus3 + "  op eq Equal (a, k4) -> y\n"),
         Block("signed(31 downto 0)", "  signal kw : signed(31 downto 0)\n  op kw Const[value=\"" +
                                          Bits32(0xfffffffdul) +
                                          "\", type=signed(31 downto 0)] -> kw\n  op eq Equal (a, kw) -> y\n"),
         true, 0},
        // A conversion widens the constant by its source's sign, as it
        // widens any value: the upper bits are not left to chance.
        {"a 64-bit input against an unsigned 8-bit constant a Conv_Buffer widens",
         Block("unsigned(63 downto 0)", kWidenedUnsigned + "  op eq Equal (a, kw) -> y\n"),
         Block("unsigned(63 downto 0)", kNever), false, 0},
        {"a signed input against a signed 4-bit -5 a Conv_Buffer widens",
         Block("signed(31 downto 0)", kWidenedMinus5 + "  op eq Equal (a, kw) -> y\n"),
         Block("signed(31 downto 0)", kNever), false, 0},
        {"a signed 4-bit -5 widened by a Conv_Buffer against -5 written wide",
         Block("signed(31 downto 0)", kWidenedMinus5 + "  op eq Equal (a, kw) -> y\n"),
         Block("signed(31 downto 0)", "  signal kx : signed(31 downto 0)\n  op kx Const[value=\"" +
                                          Bits32(0xfffffffbul) +
                                          "\", type=signed(31 downto 0)] -> kx\n  op eq Equal (a, kx) -> y\n"),
         true, 0},
        {"a > widened K against a > widened K+1",
         Block("signed(31 downto 0)", kWidenedMinus5 + "  op gt Sup[signed=true] (a, kw) -> y\n"),
         Block("signed(31 downto 0)", kWidenedMinus5 +
                                          "  signal kp : signed(31 downto 0)\n"
                                          "  op up Plus2 (kw, one) -> kp\n  op gt Sup[signed=true] (a, kp) -> y\n"),
         false, 0},
        {"a constant built as an Aggregate of constants",
         Block("unsigned(31 downto 0)",
               "  op hi Const[\"1011001101011100\"] -> hi\n"
               "  op lo Const[\"0110100111000101\"] -> lo\n"
               "  op k Aggregate (hi, lo) -> k\n  op eq Equal (a, k) -> y\n"),
         Block("unsigned(31 downto 0)", kNever), false, 0},
        {"a > K against a > K+1", Block("unsigned(31 downto 0)", k1000 + "  op gt Sup[signed=false] (a, k) -> y\n"),
         Block("unsigned(31 downto 0)",
               k1000 + "  op up Plus2 (k, one) -> kn\n  op gt Sup[signed=false] (a, kn) -> y\n"),
         false, 0},
        {"K > a against K-1 > a", Block("unsigned(31 downto 0)", k1000 + "  op lt Sup[signed=false] (k, a) -> y\n"),
         Block("unsigned(31 downto 0)",
               k1000 + "  op down Minus2 (k, one) -> kn\n  op lt Sup[signed=false] (kn, a) -> y\n"),
         false, 0},
        {"an inout pad compared with a constant",
         Block("unsigned(31 downto 0)",
               "  op k Const[\"" + Bits32(0x5eed1234) + "\"] -> k\n  op eq Equal (a, k) -> y\n", "inout"),
         Block("unsigned(31 downto 0)", kNever, "inout"), false, 0},
        {"a decode constant only the rewrite adds", Block("unsigned(31 downto 0)", decodeOne),
         Block("unsigned(31 downto 0)", decodeTwo), false, 0},
        {"a decode constant only the original has", Block("unsigned(31 downto 0)", decodeTwo),
         Block("unsigned(31 downto 0)", decodeOne), false, 0},
        // 300 constants are all met within about 1200 draws of the input.
        {"a 300-entry decode table that drops its last entry", Block("unsigned(31 downto 0)", DecodeTable(300)),
         Block("unsigned(31 downto 0)", DecodeTable(299)), false, 2000},
    };
    // Eight seeds per pair show that a constant is offered by design and not by a lucky draw. The
    // expectations do not stop the test, so one run lists each pair and seed that fails.
    for (const auto& pair : kPairs)
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(pair.what) + ", seed " + std::to_string(seed));
            const Result result = Compare(pair.original, pair.rewritten, seed, pair.cycles);
            // Asked apart from the verdict, because a pair that could not be compared would
            // otherwise pass as one that differs.
            EXPECT_TRUE(result.comparable) << result.ToString();
            EXPECT_EQ(result.equivalent, pair.equivalent) << result.ToString();
        }
}

}  // namespace
