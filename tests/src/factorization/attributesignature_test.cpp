// The sharing filter and the attribute signatures: which constraints keep
// equal operators apart.
#include "factorization/vykattributesignature.h"
#include "factorization/vykbasicfactorization.h"
#include "factorizationtest.h"

#include <gtest/gtest.h>

namespace {

using namespace facttest;
// The tests reach both the layouts and the functions of the signature class through this short
// name.
typedef Vyk_AttributeSignature Sig;

// One multiplexer (or other operator) with properties placed on the node,
// its output port and its output signal.
std::unique_ptr<Vyk_Graph> OneOperator(const std::string& kind, const std::string& nodeProps,
                                       const std::string& portProps, const std::string& signalProps) {
    // Braces are written only around properties that are not empty. Signal s is declared for all
    // kinds, but only the multiplexer, recognised by its exact kind text, takes it as a third
    // operand.
    const std::string text =
        "top block t\n"
        "  port in a : unsigned(3 downto 0)\n  port in b : unsigned(3 downto 0)\n"
        "  port in s : bit\n"
        "  signal y : unsigned(3 downto 0)" +
        (signalProps.empty() ? "" : " {" + signalProps + "}") + "\n  op x " + kind +
        (nodeProps.empty() ? "" : " {" + nodeProps + "}") +
        (kind == "MuxCompact[selectors=1]" ? " (a, b, s)" : " (a, b)") + " -> y" +
        (portProps.empty() ? "" : " {" + portProps + "}") + "\nend\n";
    // Callers check the result before using it, so a netlist that cannot be read stops the case
    // there.
    return ReadNetlist(text);
}

// Builds the expected word from bit positions: {1, 8, 16} gives 2 + 256 + 65536 = 65794.
uint32_t Bits(std::initializer_list<int> bits) {
    uint32_t word = 0;
    for (int bit : bits) word |= uint32_t(1) << bit;
    return word;
}

// Each property is looked up on the node, then on its output port, then on its output signal, and
// the first place that has it decides. A value that sets no bit still ends the search, so "fast"
// on the node gives 0 although the port says "chainmux". Another property on the node, such as
// KEEP, does not end it.
TEST(AttributeSignatureTest, TheGoverningPropertyAndItsValueSetTheBits) {
    struct Case {
        const char* name;
        const char* kind;
        Sig::Layout layout;
        const char* nodeProps;
        const char* portProps;
        const char* signalProps;
        uint32_t expected;
    };
    // This must stay equal to the text that OneOperator compares with, or the multiplexer would be
    // written without its selector.
    const char* const mux = "MuxCompact[selectors=1]";
    const Case cases[] = {
        {"nothing anywhere", mux, Sig::MULTIPLEXER, "", "", "", 0},
        {"the node's value wins over the signal's", mux, Sig::MULTIPLEXER, "mux_style=\"widemux\"", "",
         "mux_style=\"chainmux\"", Bits({9})},
        {"the port's value when the node has none", mux, Sig::MULTIPLEXER, "KEEP=false", "mux_style=\"chainmux\"", "",
         Bits({10})},
        {"the signal's value when the port has no property", mux, Sig::MULTIPLEXER, "", "", "mux_style=\"chainmux\"",
         Bits({10})},
        {"an unaccepted value on the node hides the port's", mux, Sig::MULTIPLEXER, "mux_style=\"fast\"",
         "mux_style=\"chainmux\"", "", 0},
        {"yes and true set one bit", mux, Sig::MULTIPLEXER, "rom_extract=\"TRUE\"", "", "", Bits({0})},
        {"no and false set another", mux, Sig::MULTIPLEXER, "rom_extract=\"no\"", "", "", Bits({1})},
        {"a value that is no text sets nothing", mux, Sig::MULTIPLEXER, "rom_extract=true", "", "", 0},
        {"use_macblk true is none of its values", "Mult2", Sig::MULTIPLIER, "use_macblk=\"true\"", "", "", 0},
        {"mult_style lut", "Mult2", Sig::MULTIPLIER, "mult_style=\"lut\"", "", "", Bits({9})},
        {"carry chain auto", "Plus2", Sig::CARRY, "use_carry_chain=\"auto\"", "", "", Bits({2})},
        {"buffer_type rclkdrv", "Plus2", Sig::COMMON, "buffer_type=\"rclkdrv\"", "", "", Bits({14})},
        {"clock_buffer rclkdrv has no test", "Plus2", Sig::COMMON, "clock_buffer=\"rclkdrv\"", "", "", 0},
        {"three properties, three bits", "Plus2", Sig::COMMON,
         "signal_encoding=\"one-hot\", clock_buffer=\"none\", uselowskewlines=\"yes\"", "", "", Bits({1, 8, 16})},
        {"priority force", "Plus2", Sig::PRIORITY, "priority_extract=\"force\"", "", "", Bits({2})},
        {"decoder no", "Plus2", Sig::DECODER, "decoder_extract=\"false\"", "", "", Bits({1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Vyk_Graph> graph = OneOperator(c.kind, c.nodeProps, c.portProps, c.signalProps);
        ASSERT_TRUE(graph);
        const uint32_t signature = Sig::Compute(c.layout, NodeNamed(*graph, "x"));
        EXPECT_EQ(c.expected, signature);
        // No bit may lie at or above the width of the layout. The highest one tested, bit 16, just
        // fits the 17 bits of COMMON.
        EXPECT_EQ(0u, signature >> Sig::Width(c.layout));
    }
}

// The signature with a 0 in the lowest differing bit comes first. Numbers 6 (110) and 1 (001)
// differ in bit 0, which 6 has clear, so 6 sorts before 1 despite being larger. Equal signatures
// are not less than each other, as a strict order requires.
TEST(AttributeSignatureTest, LayoutsHaveTheirWidthsAndTheLowestDifferingBitOrdersSignatures) {
    EXPECT_EQ(17, Sig::Width(Sig::COMMON));
    EXPECT_EQ(15, Sig::Width(Sig::MULTIPLEXER));
    EXPECT_EQ(10, Sig::Width(Sig::MULTIPLIER));
    EXPECT_EQ(3, Sig::Width(Sig::CARRY));
    EXPECT_EQ(3, Sig::Width(Sig::PRIORITY));
    EXPECT_EQ(2, Sig::Width(Sig::DECODER));
    EXPECT_TRUE(Sig::Less(6, 1));
    EXPECT_FALSE(Sig::Less(1, 6));
    EXPECT_TRUE(Sig::Less(0, 4));
    EXPECT_FALSE(Sig::Less(5, 5));
}

// For most of these constraints their presence alone blocks sharing, so even iostandard=false
// does. KEEP goes by its value, and a "yes" on the port counts although the node says "no", unlike
// the lookup for signatures. A style property such as mux_style does not block sharing here.
TEST(AttributeSignatureTest, PlacementAndKeepConstraintsKeepAnOperatorOutOfEveryMerge) {
    struct Case {
        const char* nodeProps;
        const char* portProps;
        const char* signalProps;
        bool shares;
    };
    const Case cases[] = {
        {"", "", "", true},
        {"", "", "LOC=\"SLICE_X0Y0\"", false},
        {"", "", "RLOC=3", false},
        {"", "max_fanout=8", "", false},
        {"iostandard=false", "", "", false},
        {"", "", "enum_encoding=\"01 10\"", false},
        {"KEEP=false", "", "", true},
        {"KEEP=\"no\"", "KEEP=\"yes\"", "", false},
        {"", "", "KEEP=true", false},
        {"mux_style=\"auto\"", "", "", true},
    };
    for (const Case& c : cases) {
        // The three property texts identify the failing row, as these cases have no names.
        SCOPED_TRACE(std::string(c.nodeProps) + " | " + c.portProps + " | " + c.signalProps);
        std::unique_ptr<Vyk_Graph> graph = OneOperator("Plus2", c.nodeProps, c.portProps, c.signalProps);
        ASSERT_TRUE(graph);
        EXPECT_EQ(c.shares, Vyk_BasicFactorization::CanShare(NodeNamed(*graph, "x")));
    }
}

}  // namespace
