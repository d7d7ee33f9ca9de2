// Node hashes and kind equalities: which operators the tables find equal,
// and the frozen "hash_fact" hash.
#include "factorization/vyknodeequal.h"
#include "factorization/vyknodehash.h"
#include "factorizationtest.h"
#include "netlist/vykproperty.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace facttest;

// Pairs of operators for the equality table, named <case>_a and <case>_b.
const char* const kPairs = R"(
top block pairs
  port in a : unsigned(3 downto 0)
  port in b : unsigned(3 downto 0)
  port in c : unsigned(3 downto 0)
  port in s : bit
  port in t : bit
  port in clk : bit
  port in rst : bit
  signal mem : array(0 to 3) of unsigned(3 downto 0)
  signal reg_init_sig_b : unsigned(3 downto 0) {INIT="1100"}
  signal lat_same_sig_b : unsigned(3 downto 0) {INIT="0110"}
  op zero Const["0"] -> zero
  op plus_a Plus2 (a, b) -> plus_a
  op plus_b Plus2 (b, a) -> plus_b
  op minus_a Minus2 (a, b) -> minus_a
  op minus_b Minus2 (b, a) -> minus_b
  op agg_a Aggregate (a, b) -> agg_a
  op agg_b Aggregate (a, b, c) -> agg_b
  op mux_a MuxCompact[selectors=2] (a, b, c, a, s, t) -> mux_a
  op mux_b MuxCompact[selectors=2] (a, b, c, a, t, s) -> mux_b
  op mult_a Mult2[type=signed(7 downto 0)] (a, b) -> mult_a
  op mult_b Mult2[type=unsigned(7 downto 0)] (b, a) -> mult_b
  op multsame_a Mult2 (a, b) -> multsame_a
  op multsame_b Mult2 (b, a) -> multsame_b
  op sup_a Sup[signed=true] (a, b) -> sup_a
  op sup_b Sup[signed=false] (a, b) -> sup_b
  op enc_a Encoder[priority=true] (a, b, s, t) -> enc_a
  op enc_b Encoder[priority=false] (a, b, s, t) -> enc_b
  op rd_a MemoryRead[process=1, group=0] (memory=mem, address=s, enable=t) -> rd_a
  op rd_b MemoryRead[process=1, group=2] (memory=mem, address=s, enable=t) -> rd_b
  op reg_powerup_a Dffrs (D=a, Reset=rst, Set=zero, Clock=clk) -> reg_powerup_a
  op reg_powerup_b Dffrs {register_powerup="high"} (D=a, Reset=rst, Set=zero, Clock=clk) -> reg_powerup_b
  op reg_intinit_a Dffrs {INIT=3} (D=b, Reset=rst, Set=zero, Clock=clk) -> reg_intinit_a
  op reg_intinit_b Dffrs {INIT=3} (D=b, Reset=rst, Set=zero, Clock=clk) -> reg_intinit_b
  op reg_init_a Dffrs {INIT="1100"} (D=c, Reset=rst, Set=zero, Clock=clk) -> reg_init_a
  op reg_init_b Dffrs (D=c, Reset=rst, Set=zero, Clock=clk) -> reg_init_sig_b
  op lat_init_a Latchrs {INIT="0110"} (D=a, Reset=rst, Set=zero, Enable=s) -> lat_init_a
  op lat_init_b Latchrs {INIT="1001"} (D=a, Reset=rst, Set=zero, Enable=s) -> lat_init_b
  op lat_same_a Latchrs {INIT="0110"} (D=b, Reset=rst, Set=zero, Enable=s) -> lat_same_a
  op lat_same_b Latchrs (D=b, Reset=rst, Set=zero, Enable=s) -> lat_same_sig_b
  op reg_clock_a Dffrs (D=c, Reset=rst, Set=zero, Clock=clk) -> reg_clock_a
  op reg_clock_b Dffrs (D=c, Reset=rst, Set=zero, Clock=s) -> reg_clock_b
  op one_a Aggregate (a) -> one_a
  op one_b Aggregate (a) -> one_b
  op one_c Aggregate (b) -> one_c
end
)";

// gtest builds a new fixture for each test, so the graph is read again every time and a
// "hash_fact" added by one test cannot reach another.
class NodeHashTest : public ::testing::Test {
protected:
    NodeHashTest() : graph(ReadNetlist(kPairs)) {}
    // A name that is not in kPairs is recorded as a failure showing that name, and null is
    // returned. EXPECT is used because gtest's ASSERT macros work only in functions returning
    // void.
    Vyk_Node* Node(const std::string& name) const {
        Vyk_Node* node = NodeNamed(*graph, name);
        EXPECT_TRUE(node) << name;
        return node;
    }
    std::unique_ptr<Vyk_Graph> graph;
};

TEST_F(NodeHashTest, KindEqualitiesTellWhichOperatorsComputeTheSame) {
    struct Case {
        const char* a;
        const char* b;
        // The function under test. One pair may appear with two of them: sup_a and sup_b differ
        // only in signed, which Vyk_NodeStructEqual passes over and Vyk_SupEqual does not.
        Vyk_NodeHashMultiset::Equal equal;
        bool expected;
    };
    // Rows differ in one respect at a time. Swapping the operands is harmless for plus but not for
    // minus, and mux_a and mux_b differ only in the order of the selectors s and t. multsame shows
    // that a multiplier may swap its operands, so it is the signed against unsigned result type
    // that keeps mult_a and mult_b apart. rd_a and rd_b read the same word but belong to groups 0
    // and 2, which only Vyk_MemoryPortEqual tells apart.
    const Case cases[] = {
        {"plus_a", "plus_b", Vyk_CommutativeEqual, true},
        {"plus_a", "plus_b", Vyk_AdderEqual, true},
        {"minus_a", "minus_b", Vyk_NodeStructEqual, false},
        {"agg_a", "agg_b", Vyk_NodeStructEqual, false},
        {"mux_a", "mux_b", Vyk_MuxCompactEqual, false},
        {"mult_a", "mult_b", Vyk_MultEqual, false},
        {"multsame_a", "multsame_b", Vyk_MultEqual, true},
        {"sup_a", "sup_b", Vyk_SupEqual, false},
        {"sup_a", "sup_b", Vyk_NodeStructEqual, true},
        {"enc_a", "enc_b", Vyk_EncoderEqual, false},
        {"rd_a", "rd_b", Vyk_MemoryPortEqual, false},
        {"rd_a", "rd_b", Vyk_NodeStructEqual, true},
        {"reg_powerup_a", "reg_powerup_b", Vyk_RegisterEqual, false},
        // INIT on both but not as text: no proof that they agree.
        {"reg_intinit_a", "reg_intinit_b", Vyk_RegisterEqual, false},
        // The same INIT text, one on the node and one on the output signal:
        // texts are compared, not the objects holding them.
        {"reg_init_a", "reg_init_b", Vyk_RegisterEqual, true},
        {"reg_clock_a", "reg_clock_b", Vyk_RegisterEqual, false},
        // A latch starts from its INIT as a register does.
        {"lat_init_a", "lat_init_b", Vyk_NodeStructEqual, true},
        {"lat_init_a", "lat_init_b", Vyk_LatchEqual, false},
        {"lat_same_a", "lat_same_b", Vyk_LatchEqual, true},
        // One-input nodes under the two-operand equality compare their
        // input lists as they are.
        {"one_a", "one_b", Vyk_CommutativeEqual, true},
        {"one_a", "one_c", Vyk_CommutativeEqual, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(c.expected, c.equal(Node(c.a), Node(c.b)));
        // An equality used by a hash table has to be symmetric and reflexive, so the swapped pair
        // must give the same answer and a node must equal itself, even in rows that expect false.
        EXPECT_EQ(c.expected, c.equal(Node(c.b), Node(c.a)));
        EXPECT_TRUE(c.equal(Node(c.a), Node(c.a)));
    }
}

// A table compares a node only with those its hash leads to, so two operators that an equality
// accepts must hash alike or they would never meet. The reverse is not needed: unequal nodes may
// share a hash.
TEST_F(NodeHashTest, EqualOperatorsHashAlike) {
    EXPECT_EQ(Vyk_NodeCommutativeEdgeHash(Node("plus_a")), Vyk_NodeCommutativeEdgeHash(Node("plus_b")));
    // The ordered hash sees (a, b) and (b, a) as different, in line with minus, where the order
    // matters.
    EXPECT_NE(Vyk_NodeOrderedEdgeHash(Node("minus_a")), Vyk_NodeOrderedEdgeHash(Node("minus_b")));
    // One INIT is on the node and the other on the output signal. Neither place affects this hash,
    // which must agree because Vyk_RegisterEqual accepts the pair.
    EXPECT_EQ(Vyk_NodeSignalHash(Node("reg_init_a")), Vyk_NodeSignalHash(Node("reg_init_b")));
    // The groups differ, so these two are unequal as memory ports, yet they hash alike and it is
    // left to the equality to separate them.
    EXPECT_EQ(Vyk_MemoryPortHash(Node("rd_a")), Vyk_MemoryPortHash(Node("rd_b")));
    // A node without inputs hashes to 0; one input of a two-operand hash
    // counts the missing one as unconnected.
    EXPECT_EQ(0, Vyk_NodeSignalHash(Node("zero")));
    EXPECT_EQ(Vyk_NodeCommutativeEdgeHash(Node("one_a")), Vyk_NodeCommutativeEdgeHash(Node("one_b")));
}

TEST_F(NodeHashTest, AFrozenHashStandsForTheInputsOfTheSignalHashesOnly) {
    for (const char* name : {"plus_a", "agg_a", "rd_a"}) Node(name)->AddPropertyString("hash_fact", "-42");
    EXPECT_EQ(-42, Vyk_NodeSignalHash(Node("agg_a")));
    EXPECT_EQ(-42, Vyk_NodeCommutativeEdgeHash(Node("plus_a")));
    EXPECT_EQ(-42, Vyk_NodeOrderedEdgeHash(Node("plus_a")));
    // Only rd_a carries the frozen value here. Its hash still matches that of rd_b, so the memory
    // port hash takes no notice of "hash_fact".
    EXPECT_EQ(Vyk_MemoryPortHash(Node("rd_b")), Vyk_MemoryPortHash(Node("rd_a")));
}

// Every slice of one wide signal read the same inputs, so a hash of the
// inputs alone filed them all in one bucket, and the factorization compared
// each new slice with every earlier one.
TEST(SliceHashTest, SlicesOfOneSignalSpreadAndEqualSlicesHashAlike) {
    std::string text = "top block slices\n  port in w : unsigned(15 downto 0)\n";
    // Makes one slice for each pair with right <= left, from s0_0 up to s15_15, all reading the
    // same signal w.
    for (int left = 0; left < 16; ++left) {
        for (int right = 0; right <= left; ++right) {
            const std::string name = "s" + std::to_string(left) + "_" + std::to_string(right);
            text += "  op " + name + " Slice[" + std::to_string(left) + ", " + std::to_string(right) + "] (w) -> " +
                    name + "\n";
        }
    }
    // Repeats the bounds of s9_4 under another name, as the pair that has to hash alike.
    text += "  op again Slice[9, 4] (w) -> again\nend\n";
    std::unique_ptr<Vyk_Graph> graph(ReadNetlist(text));
    std::set<Vyk_NodeHashValue> hashes;
    for (int left = 0; left < 16; ++left) {
        for (int right = 0; right <= left; ++right) {
            const Vyk_Node* slice = NodeNamed(*graph, "s" + std::to_string(left) + "_" + std::to_string(right));
            ASSERT_TRUE(slice);
            hashes.insert(Vyk_SliceHash(slice));
        }
    }
    // Left bound n allows n + 1 right bounds, so there are 1 + 2 + ... + 16 = 136 slices. The set
    // drops duplicates, so a size of 136 means that no two of them collide.
    EXPECT_EQ(136u, hashes.size());
    EXPECT_EQ(Vyk_SliceHash(NodeNamed(*graph, "s9_4")), Vyk_SliceHash(NodeNamed(*graph, "again")));
    // This slice was already hashed in the loop above, so the property takes effect on a later
    // call. The frozen value comes back as it stands, with no bounds mixed in.
    Vyk_Node* frozen = NodeNamed(*graph, "s3_1");
    frozen->AddPropertyString("hash_fact", "-42");
    EXPECT_EQ(-42, Vyk_SliceHash(frozen));
}

TEST_F(NodeHashTest, AFrozenHashThatIsNoNumberHashesByItsText) {
    // number says whether the text must be read as an integer; value is looked at only then.
    struct Case {
        const char* text;
        bool number;
        int64_t value;
    };
    // The whole text has to be a number that fits in 64 signed bits. INT64_MIN still fits, while
    // twenty nines exceed the maximum of 9223372036854775807 and are hashed as text. A leading
    // space, a lone minus sign and trailing letters also rule a number out.
    const Case cases[] = {
        {"7", true, 7},  {"-9223372036854775808", true, INT64_MIN}, {"12abc", false, 0}, {"", false, 0},
        {"-", false, 0}, {"99999999999999999999", false, 0},        {" 5", false, 0},
    };
    Vyk_Node* node = Node("agg_a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same node is used for all rows; setting the property again replaces the text of the
        // row before.
        node->AddPropertyString("hash_fact", c.text);
        const int64_t first = Vyk_NodeSignalHash(node);
        // Whatever a text hashes to, it must do so on every call, or a filed node could not be
        // found again.
        EXPECT_EQ(first, Vyk_NodeSignalHash(node));
        if (c.number) {
            EXPECT_EQ(c.value, first);
        } else {
            // A parser that stops at the first letter would turn "12abc" into 12; this catches
            // such a partial read.
            EXPECT_NE(12, first);
        }
    }
}

}  // namespace
