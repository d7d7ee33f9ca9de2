// Connecting macro instances by port name (Vyk_MacroNode) and creating
// instances in place of others (Vyk_PatternUtils), on a small netlist.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacronode.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "macro/vykpatutils.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wires macro instances to nets by port name and builds instances that stand in for others,
// checking each result on the netlist itself. The fixture sets up the same small netlist for each
// test: edges a and b feed a subtractor instance, its Result drives d, and a reader instance takes
// d. Vyk_MacroNode wraps an instance to connect, disconnect and look up its ports, while
// Vyk_PatternUtils goes from an instance to its macro description, or from a definition to a new
// instance. The order matters in setup: a block gets its description, then its ports, and only
// then an instance, which takes its ports from the block.
const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// A subtractor instance "sub" on a - b driving d, read by reader r.
class MacroNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = graph.CreateBlockTop("top");
        subBlock = graph.CreateBlockMacro("Msub");
        sub = new Vyk_MacroRegAddSub(4, 4, 4, Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                     Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::DIR_SUB, kNone,
                                     /*registered=*/false, subBlock);
        Vyk_MacroBridge::SetExpansion(subBlock, sub);
        // The ports must exist before the instance does: the connects below pass false as last
        // argument, so they find DataA, DataB and Result on inst or fail.
        sub->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
        a = top->CreateEdge("a", Vyk_HdlType::BitVector(4));
        b = top->CreateEdge("b", Vyk_HdlType::BitVector(4));
        d = top->CreateEdge("d", Vyk_HdlType::BitVector(4));
        inst = top->CreateBlockInst("Msub_d", subBlock);
        Vyk_MacroNode node(inst);
        node.SetBusDelimiter();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-wired subtractor.
        ASSERT_TRUE(node.ConnectInPortToEdge("DataA", a, false));
        ASSERT_TRUE(node.ConnectInPortToEdge("DataB", b, false));
        ASSERT_TRUE(node.ConnectOutPortToEdge("Result", d, false));
        readerBlock = graph.CreateBlockDef("reader");
        readerBlock->CreatePort("i", Vyk_Port::DIR_IN);
        reader = top->CreateBlockInst("r", readerBlock);
        // From here d has one source, the Result port of inst, and one destination, this reader
        // port; the tests count from that state.
        d->ConnectToPort(reader->GetPortByName("i"));
    }

    Vyk_Graph graph;
    Vyk_HierBlock* top = nullptr;
    Vyk_Macro* subBlock = nullptr;
    Vyk_MacroRegAddSub* sub = nullptr;
    Vyk_HierBlock* readerBlock = nullptr;
    Vyk_Inst* inst = nullptr;
    Vyk_Inst* reader = nullptr;
    Vyk_Edge_Ptr a, b, d;
};

TEST_F(MacroNodeTest, ConnectsByNameAndRefusesUnknownPortsUnlessAskedToCreate) {
    EXPECT_EQ(a.get(), inst->GetPortByName("DataA")->GetSignal());
    EXPECT_EQ(d.get(), inst->GetPortByName("Result")->GetSignal());
    EXPECT_EQ(inst->GetPortByName("Result"), d->GetSrcPort());

    Vyk_MacroNode node(inst);
    Vyk_Edge_Ptr c = top->CreateEdge("c", Vyk_HdlType::Bit());
    // With false as last argument an unknown name is refused and leaves the instance unchanged,
    // which the null lookup below confirms.
    EXPECT_FALSE(node.ConnectInPortToEdge("CarryIn", c, false));
    EXPECT_EQ(nullptr, inst->GetPortByName("CarryIn"));
    EXPECT_FALSE(node.ConnectInPortToEdge("Result", c, true));  // an output of that name is no input
    EXPECT_FALSE(node.ConnectOutPortToEdge("DataA", c, false));

    // The same call with true creates the missing port as an input, one bit wide like c, and
    // connects it.
    EXPECT_TRUE(node.ConnectInPortToEdge("CarryIn", c, true));
    Vyk_Port* carry = inst->GetInPortByName("CarryIn");
    ASSERT_NE(nullptr, carry);
    EXPECT_EQ(c.get(), carry->GetSignal());
    EXPECT_EQ(1, carry->GetHdlType().GetCardinalityStatic());
}

// A port holds one signal at a time. DataA leaves a when it joins b, so a drops from one
// destination to none and b rises to two, DataA and DataB; a null edge then takes DataA off and b
// is back to one.
TEST_F(MacroNodeTest, ReconnectingMovesThePortAndNullDisconnects) {
    Vyk_MacroNode node(inst);
    EXPECT_TRUE(node.ConnectInPortToEdge("DataA", b, false));
    EXPECT_EQ(0, a->GetNbDstPorts());
    EXPECT_EQ(2, b->GetNbDstPorts());
    EXPECT_TRUE(node.ConnectInPortToEdge("DataA", nullptr, false));
    EXPECT_EQ(nullptr, inst->GetPortByName("DataA")->GetSignal());
    EXPECT_EQ(1, b->GetNbDstPorts());
}

TEST_F(MacroNodeTest, DisconnectWithoutDeleteKeepsTheNodeInItsBlock) {
    Vyk_MacroNode(inst).DisconnectNodeWithoutDelete();
    EXPECT_EQ(inst, top->GetNodeByName("Msub_d"));
    for (int i = 0; i < inst->GetNbPorts(); ++i) EXPECT_EQ(nullptr, inst->GetPort(i)->GetSignal());
    // Only the connections of the wrapped instance go: d loses its driver but keeps the reader as
    // its one destination.
    EXPECT_EQ(0, d->GetNbSrcPorts());
    EXPECT_EQ(1, d->GetNbDstPorts());
}

TEST_F(MacroNodeTest, SecureGettersAnswerNullRatherThanFail) {
    Vyk_MacroNode node(inst);
    // Index -1 asks for the port by its plain name. The direction has to match too, so Result is
    // not found as an input.
    EXPECT_EQ(inst->GetPortByName("DataA"), node.SecureGetInPortByName("DataA", -1));
    EXPECT_EQ(nullptr, node.SecureGetInPortByName("Result", -1));
    EXPECT_EQ(inst->GetPortByName("Result"), node.SecureGetOutPortByName("Result"));
    EXPECT_EQ(nullptr, node.SecureGetInPortByName("Nope", -1));
    EXPECT_EQ(inst->GetPortByName("DataA"), node.SecureGetInPortByName("DataA", 0));  // one-bit fallback
    // Index 0 falls back to the plain name when there is no bit port, even on the four-bit DataA;
    // index 1 has no such fallback and gives null.
    EXPECT_EQ(nullptr, node.SecureGetInPortByName("DataA", 1));
    // A node wrapped around a null instance can be used: lookups give null, and a connect gives
    // false even when asked to create the port.
    EXPECT_EQ(nullptr, Vyk_MacroNode(nullptr).SecureGetInPortByName("DataA", -1));
    EXPECT_FALSE(Vyk_MacroNode(nullptr).ConnectInPortToEdge("DataA", a, true));
}

TEST_F(MacroNodeTest, SecureGettersFindBitPortsWithTheViewsDelimiters) {
    Vyk_Macro* xorBlock = graph.CreateBlockMacro("MXor");
    // Two inputs of two bits make one Data vector of 2 * 2 = 4 bits, hence the bit ports 3 down to
    // 0.
    auto* x = new Vyk_MacroXor(2, 2, xorBlock);
    Vyk_MacroBridge::SetExpansion(xorBlock, x);
    x->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT);  // "Data<3>".."Data<0>"
    Vyk_Inst* xi = top->CreateBlockInst("x", xorBlock);

    Vyk_MacroNode node(xi);
    EXPECT_EQ(xi->GetPortByName("Data<2>"), node.SecureGetInPortByName("Data", 2));
    EXPECT_EQ(xi->GetPortByName("Result<0>"), node.SecureGetOutPortByName("Result", 0));
    // The delimiters belong to the wrapper and serve only to build the name it looks up. The ports
    // keep their names, so a search for bit 2 in round brackets finds nothing although Data<2> is
    // still there.
    node.SetBusDelimiter('(', ')');
    EXPECT_EQ(nullptr, node.SecureGetInPortByName("Data", 2));
    EXPECT_EQ('(', node.GetLeftDelim());
}

TEST_F(MacroNodeTest, GetMacroBaseAndInstantiate) {
    EXPECT_EQ(sub, Vyk_PatternUtils::GetMacroBase(inst));
    // The reader is an instance of a plain block with no macro description, so the answer is null,
    // as it is for a null instance.
    EXPECT_EQ(nullptr, Vyk_PatternUtils::GetMacroBase(reader));
    EXPECT_EQ(nullptr, Vyk_PatternUtils::GetMacroBase(nullptr));

    Vyk_Inst* second = Vyk_PatternUtils::InstantiateMacro(sub, "second", top);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(subBlock, second->GetDefinition());
    // The ports are DataA, DataB and Result; a pure subtractor has no AddSub control, which would
    // be the fourth.
    EXPECT_EQ(4 - 1, second->GetNbPorts());
    EXPECT_EQ(nullptr, Vyk_PatternUtils::InstantiateMacro(nullptr, "x", top));
    // A description built without a macro block has no definition to instantiate, so the call
    // gives null.
    Vyk_MacroXor orphan(2, 1, nullptr);
    EXPECT_EQ(nullptr, Vyk_PatternUtils::InstantiateMacro(&orphan, "x", top));
}

// A copy of the subtractor with an add/sub control, as the adder/subtractor
// merge builds it.
Vyk_Macro* AddSubBlock(Vyk_Graph& graph, const Vyk_MacroRegAddSub& from) {
    Vyk_Macro* block = graph.CreateBlockMacro("BASIC_MACRO_ADDSUB");
    auto* copy = new Vyk_MacroRegAddSub(from, block);
    Vyk_MacroBridge::SetExpansion(block, copy);
    // The control has to be added before GeneratePorts, which turns the description's ports into
    // ports of the block; instances made from the block then have AddSub.
    copy->AddPortAddSub(kHigh);
    copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    return block;
}

TEST_F(MacroNodeTest, NewInstanceWiredLikeTheOldOneWhichStaysWhenNotReplaced) {
    Vyk_Macro* block = AddSubBlock(graph, *sub);
    // The new instance is wired by matching port names. With false as last argument the old one
    // keeps its connections, so both Result ports drive d until the new one is moved to another
    // edge.
    Vyk_Inst* merged =
        Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(block, inst, "Maddsub_m", false);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ("Maddsub_m", merged->GetName());
    EXPECT_EQ(top, merged->GetBlock());
    EXPECT_EQ(a.get(), merged->GetPortByName("DataA")->GetSignal());
    EXPECT_EQ(b.get(), merged->GetPortByName("DataB")->GetSignal());
    EXPECT_EQ(d.get(), merged->GetPortByName("Result")->GetSignal());
    EXPECT_EQ(nullptr, merged->GetPortByName("AddSub")->GetSignal());  // no counterpart

    // The old instance keeps driving d, so d's readers stay driven once the
    // new instance moves its output elsewhere.
    Vyk_MacroNode(merged).ConnectOutPortToEdge("Result", top->CreateEdge("m"), false);
    ASSERT_EQ(1, d->GetNbSrcPorts());
    EXPECT_EQ(inst, d->GetSrcPort()->GetNode());
}

TEST_F(MacroNodeTest, ReplacingDisconnectsTheOldInstanceAndCanTakeItsName) {
    Vyk_Macro* block = AddSubBlock(graph, *sub);
    // Without a name argument the new instance takes the old one's name, and the old one stays in
    // the block, unconnected, with the suffix _replaced. Code that still looks up Msub_d therefore
    // reaches the new instance.
    Vyk_Inst* merged = Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(block, inst, true);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ("Msub_d", merged->GetName());
    EXPECT_EQ("Msub_d_replaced", inst->GetName());
    EXPECT_EQ(inst, top->GetNodeByName("Msub_d_replaced"));
    for (int i = 0; i < inst->GetNbPorts(); ++i) EXPECT_EQ(nullptr, inst->GetPort(i)->GetSignal());
    ASSERT_EQ(1, d->GetNbSrcPorts());
    EXPECT_EQ(merged, d->GetSrcPort()->GetNode());
    // The reader is not rewired: d itself stays, and only its driver changes from the old Result
    // port to the new one.
    EXPECT_EQ(reader->GetPortByName("i"), d->GetDstPort());

    // Without a definition there is nothing to build from, and the result is null.
    EXPECT_EQ(nullptr,
              Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(nullptr, inst, true));
    EXPECT_EQ(nullptr, Vyk_PatternUtils::CreateNewIntsanceFromDefAndReconectAccordingToOldInstance(
                           block, subBlock, "x", true));  // a definition is in no block
}

}  // namespace
