// The value of a compared signal at which its Equal with a constant holds:
// the Equal widens both operands by its own sign, so the constant's bits
// read unsigned are not that value when the Equal is signed.

#include "utility/mux/vykmuxbasictree.h"

#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlisttext/vyknetlistreader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

struct Case {
    const char* what;
    const char* type;   // of x
    const char* value;  // the constant's text
    const char* equal;  // the Equal line after "op e "
    bool holds;
    // The bits of x read as an unsigned number, also where the type is signed: -1 in three bits is
    // 111, so 7.
    long long expected;
};

// A signed Equal extends the constant by its sign: "11" is -1 and matches an 8-bit integer at 255.
// Signed "0111" is 7, beyond the largest 3-bit signed value 3, so nothing matches. With mixed
// signs the comparison is unsigned, and the same constant matches 111.
const Case kCases[] = {
    {"unsigned, same width", "array(2 downto 0)", "011", "Equal (x, k) -> e", true, 3},
    {"unsigned, narrower constant", "array(2 downto 0)", "11", "Equal (x, k) -> e", true, 3},
    {"signed, narrower constant -1", "array(2 downto 0)", "11",
     "Equal[types=[signed(2 downto 0), signed(1 downto 0)]] (x, k) -> e", true, 7},
    {"signed, constant on the left", "array(2 downto 0)", "11",
     "Equal[types=[signed(1 downto 0), signed(2 downto 0)]] (k, x) -> e", true, 7},
    {"signed, same width -4", "signed(3 downto 0)", "1100",
     "Equal[types=[signed(3 downto 0), signed(3 downto 0)]] (x, k) -> e", true, 12},
    {"signed, 7 is out of a 3-bit range", "signed(2 downto 0)", "0111",
     "Equal[types=[signed(2 downto 0), signed(3 downto 0)]] (x, k) -> e", false, 0},
    {"mixed signs compare unsigned: 7 holds at 111", "signed(2 downto 0)", "0111", "Equal (x, k) -> e", true, 7},
    {"unsigned, 7 is out of a 2-bit range", "array(1 downto 0)", "0111", "Equal (x, k) -> e", false, 0},
    {"signed integer against -1", "integer(8)", "11", "Equal[types=[integer(8), signed(1 downto 0)]] (x, k) -> e", true,
     255},
    {"ascending offset bounds", "array(3 to 5)", "110", "Equal (x, k) -> e", true, 6},
    {"an unknown bit holds nowhere", "array(2 downto 0)", "0X1", "Equal (x, k) -> e", false, 0},
    {"wider than 62 bits, small value", "array(69 downto 0)", "101", "Equal (x, k) -> e", true, 5},
    {"wider than 62 bits, top bit set", "array(69 downto 0)",
     "1000000000000000000000000000000000000000000000000000000000000000000001", "Equal (x, k) -> e", false, 0},
};

TEST(EqualMatchValue, ReadsTheConstantAsTheEqualDoes) {
    for (const Case& c : kCases) {
        // Each case becomes a small netlist in which x is the input, k the constant and e the
        // Equal that drives y. The case supplies the operands of the Equal, so the constant can
        // stand on either side.
        const std::string text = std::string("top block t\n  port in x : ") + c.type +
                                 "\n  port out y : bit on e\n  op k Const[\"" + c.value + "\"] -> k\n  op e " +
                                 c.equal + "\nend\n";
        Vyk_NetlistTextError error;
        std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(text, "equal.vnl", &error);
        // A case whose text cannot be read stops the test and prints the reader's error.
        ASSERT_TRUE(graph) << c.what << ": " << error.ToString();
        Vyk_HierBlock* top = graph->GetTopNode();
        const auto* equal = dynamic_cast<const Op::Equal*>(top->GetNodeByName("e"));
        ASSERT_TRUE(equal) << c.what;
        // No case expects -1, so a function that answers true without setting the value is caught.
        long long value = -1;
        EXPECT_EQ(c.holds, EqualMatchValue(equal, Vyk_Edge_Ptr(top->GetEdgeByName("x")), value)) << c.what;
        // When nothing matches, only the answer false is checked; the 0 in those cases is never
        // compared.
        if (c.holds) {
            EXPECT_EQ(c.expected, value) << c.what;
        }
    }
}

}  // namespace
