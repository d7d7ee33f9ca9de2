// The bit lists the operator converters leave on the ports of an operator:
// one entry per bit, from the left bound, empty where a bit has no
// counterpart.
#include "bustobit/vykconverterselector.h"
#include "equivalence/vykevalequations.h"
#include "netlist/vykbitnodes.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fixture for converting one operator at a time: Read parses the source block and pairs it with an
// empty destination block, Convert runs the selector on a named node and fetches the bit list of
// one of its ports, and Shape turns that list into a string to compare. Read has to come first,
// because Convert looks nodes up in the source and Shape compares against the destination block's
// supplies.
class OperatorBits : public ::testing::Test {
protected:
    // Reads the block and gives it a converted counterpart, as the block
    // converter does before it converts any node.
    void Read(const std::string& body) {
        source = Vyk_ReadTestNetlist("top block t\n" + body + "end\n", "t.vnl");
        ASSERT_TRUE(source);
        block = destination.CreateBlockTop("t");
        Vyk_BitDefObj::Attach(source->GetTopNode(), block);
    }
    // Converts the whole node on each call, so asking for a second port of the same node converts
    // it again. A refused conversion is recorded as a failure but does not stop the test.
    const Vyk_BitPortList& Convert(const std::string& node, const std::string& port) {
        Vyk_Node* op = source->GetTopNode()->GetNodeByName(node);
        EXPECT_TRUE(selector.ConvertNode(op)) << node;
        const Vyk_BitPortList* bits = Vyk_BitPortObj::Get(op->GetPortByName(port));
        // Static because the result is returned by reference and must outlive the call. A port
        // without a list therefore gives the same empty shape as a port with an empty one.
        static const Vyk_BitPortList none;
        return bits ? *bits : none;
    }
    // One character per entry: '1' power, '0' ground, 'L' a link, '-' empty.
    std::string Shape(const Vyk_BitPortList& bits) const {
        std::string shape;
        for (const Vyk_Port* bit : bits) {
            // The null entry is tested first, and each supply is checked for existence before its
            // output port is compared, since a block may have no power or ground node.
            if (!bit) shape += '-';
            else if (block->GetVcc(false) && bit == block->GetVcc(false)->GetOutPort(0)) shape += '1';
            else if (block->GetGnd(false) && bit == block->GetGnd(false)->GetOutPort(0)) shape += '0';
            else shape += 'L';
        }
        return shape;
    }

    std::unique_ptr<Vyk_Graph> source;
    Vyk_Graph destination;
    // Takes the address of destination, so it must stay declared after it.
    Vyk_NodeConverterSelector selector{&destination};
    Vyk_HierBlock* block = nullptr;
};

TEST_F(OperatorBits, ConstantsTieEachBitToASupplyFromTheLeftBound) {
    Read("  op k Const[\"10X1\"] -> k\n  op b Const[\"1\", type=bit] -> b\n");
    // The X in "10X1" is tied to ground like a 0, hence 1001.
    EXPECT_EQ(Shape(Convert("k", "out")), "1001");
    EXPECT_EQ(Shape(Convert("b", "out")), "1");
}

TEST_F(OperatorBits, SelectionsLinkTheSelectedBitsOfTheBaseOnly) {
    Read(
        "  port in d : array(7 downto 0)\n  port in u : array(0 to 7)\n"
        "  port in m : array(1 downto 0) of array(2 downto 0)\n"
        "  op i Index[index=5] (d) -> i\n  op s1 Slice[left=2, right=5] (u) -> s1\n"
        "  op s2 Slice[left=5, right=2] (d) -> s2\n  op w Index[index=0] (m) -> w\n");
    // Entries count from the left bound: in 7 downto 0, index 5 is entry 7 - 5 = 2.
    EXPECT_EQ(Shape(Convert("i", "base")), "--L-----");
    EXPECT_EQ(Shape(Convert("i", "out")), "L");
    EXPECT_EQ(Shape(Convert("s1", "base")), "--LLLL--");
    EXPECT_EQ(Shape(Convert("s2", "base")), "--LLLL--");
    EXPECT_EQ(Shape(Convert("s2", "out")), "LLLL");
    // Word 1 fills entries 0 to 2 and word 0 entries 3 to 5, so selecting word 0 links the last
    // three.
    EXPECT_EQ(Shape(Convert("w", "base")), "---LLL");
}

TEST_F(OperatorBits, AConcatenationInputWithoutDriverGivesEmptyBits) {
    Read(
        "  port in a : array(1 downto 0)\n  signal loose : array(2 downto 0)\n"
        "  op c Aggregate (a, loose) -> c\n");
    EXPECT_EQ(Shape(Convert("c", "Out")), "LL---");
    // The undriven input has no list at all, while the output still holds three empty entries for
    // it.
    EXPECT_EQ(Vyk_BitPortObj::Get(source->GetTopNode()->GetNodeByName("c")->GetPortByName("in1")), nullptr);
}

// An inverter bit is an equation named after the output signal's bit over
// the input port's bit; when the two names meet, the variable takes "_0".
TEST_F(OperatorBits, InvertersAreOneEquationPerBit) {
    Read("  port in a : array(1 downto 0)\n  op n Not (a) -> x\n  port in q : bit\n  op m Not (q) -> in0\n");
    Convert("n", "out");
    const auto* eqn = dynamic_cast<const Vyk_Eqn*>(block->GetNodeByName("x<1>"));
    ASSERT_TRUE(eqn);
    ASSERT_TRUE(eqn->GetPortByName("in0<1>"));
    EXPECT_EQ(VykEval::EvaluateEquation(*eqn, "1"), '0');
    Convert("m", "out");
    // A one-bit signal gets no index suffix, so the equation's name equals the input port's name.
    const auto* same = dynamic_cast<const Vyk_Eqn*>(block->GetNodeByName("in0"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->GetPortByName("in0_0"));
}

TEST_F(OperatorBits, AndOrGiveOneEquationPerBitAndReductionsOne) {
    Read(
        "  port in a : array(3 downto 0)\n  port in b : array(3 downto 0)\n  port in c : array(3 downto 0)\n"
        "  op g AndN (a, b, c) -> x\n  op r Or1 (a) -> o\n");
    EXPECT_EQ(Shape(Convert("g", "in2")), "LLLL");
    const auto* bit0 = dynamic_cast<const Vyk_Eqn*>(block->GetNodeByName("x<0>"));
    ASSERT_TRUE(bit0);
    EXPECT_EQ(bit0->GetNbVariables(), 3);
    EXPECT_EQ(VykEval::EvaluateEquation(*bit0, "110"), '0');
    EXPECT_EQ(VykEval::EvaluateEquation(*bit0, "111"), '1');
    EXPECT_EQ(Shape(Convert("r", "in0")), "LLLL");
    // The reduction is found under the output port's name, although its signal is called o.
    const auto* reduction = dynamic_cast<const Vyk_Eqn*>(block->GetNodeByName("out"));
    ASSERT_TRUE(reduction);
    EXPECT_EQ(reduction->GetVariablePort(0)->GetName(), "in0<3>");
    EXPECT_EQ(VykEval::EvaluateEquation(*reduction, "0010"), '1');
}

}  // namespace
