/*
 * Checks the pass that copies a constant from an instance's input pin into the instantiated block,
 * where it replaces the input port as driver of the inner signal. Tests build a top block and
 * sub-blocks with the helpers, change the netlist if needed, call Run, and then look at the inner
 * signal. PushedConst tells that the constant arrived, and KeepsPortConnection that the port was
 * left in place. The pass also reports the blocks it walked, and that order is checked as well. A
 * table of pin cases varies one condition at a time around a netlist known to qualify.
 */
#include "flow/vykbypassconst.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdlconst.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykport.h"
#include "netlist/vyksoledriver.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Vyk_HdlOperator::Const;

// Shared by ports, signals and constants, since the netlist refuses to join signals of different
// widths.
const Vyk_HdlType kNibble = Vyk_HdlType::BitVector(4);

// A block definition with one input port "a" (4 bits) whose inner signal is
// read by a Buffer that drives the output port "y"; instances of it and the
// top block that drives them are built by the tests.
struct SubBlock {
    Vyk_HierBlock* block = nullptr;
    Vyk_Port* in = nullptr;
    // Held separately from the port because a successful push cuts the link between them, and the
    // tests must still reach the signal afterwards.
    Vyk_Edge_Ptr inner;
};

// The inner signal gets the port as its driver and the Buffer as its one reader, so a push can be
// seen as a change of driver while the reader count stays at 1.
SubBlock MakeSubBlock(Vyk_Graph& graph, const std::string& name, const Vyk_HdlType& type = kNibble) {
    SubBlock sub;
    sub.block = graph.CreateBlockDef(name);
    sub.in = sub.block->CreatePort("a", Vyk_Port::DIR_IN);
    sub.in->SetHdlType(type);
    Vyk_Port* out = sub.block->CreatePort("y", Vyk_Port::DIR_OUT);
    out->SetHdlType(type);
    sub.inner = sub.block->CreateEdge("a", type);
    sub.inner->ConnectToPort(sub.in);
    Vyk_Edge_Ptr y = Vyk_HdlOperator::Buffer::Create(sub.inner, Vyk_SourceInfo::Pointer(), false);
    y->ConnectToPort(out);
    return sub;
}

// A constant of value "0101" in the block, with source information.
Vyk_Edge_Ptr MakeConst(Vyk_HierBlock* block, const char* text = "0101") {
    return Const::Create(Vyk_HdlConst(text, kNibble), Vyk_SourceInfo::Pointer("top.vhd", 12), block);
}

// Connects the input pin "a" and leaves the output pin open. The definition must have a port "a"
// of the same width as the input signal.
Vyk_Inst* Instantiate(Vyk_HierBlock* parent, const std::string& name, Vyk_HierBlock* definition,
                      const Vyk_Edge_Ptr& input) {
    Vyk_Inst* inst = parent->CreateBlockInst(name, definition);
    input->ConnectToPort(inst->GetInPortByName("a"));
    return inst;
}

// The constant that now drives the inner signal of port "a", or null.
const Const* PushedConst(const SubBlock& sub) { return Vyk_SoleDriver<const Const>(sub.inner); }

// Looks at the link from both ends, as a port that still names the signal would not prove that the
// signal still has the port as its driver.
bool KeepsPortConnection(const SubBlock& sub) {
    return sub.in->GetChildSignal() == sub.inner.get() && sub.inner->GetSrcPort() == sub.in;
}

class BypassConstTest : public ::testing::Test {
protected:
    std::vector<Vyk_HierBlock*> Run() {
        // Captures messages during the pass alone, so whatever is reported while a test builds its
        // netlist does not count.
        Port::ScopedMsgSink scoped(messages);
        std::vector<Vyk_HierBlock*> walked;
        Vyk_BypassConst().Run(top, walked);
        return walked;
    }

    Port::CapturingSink messages;
    Vyk_Graph graph;
    // Initialised from graph, which therefore has to stay declared above it.
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
};

TEST_F(BypassConstTest, ConstantOnTheInputOfASingleInstanceIsCopiedIntoTheBlock) {
    SubBlock sub = MakeSubBlock(graph, "sub");
    Vyk_Edge_Ptr outer = MakeConst(top);
    Vyk_Inst* inst = Instantiate(top, "u", sub.block, outer);

    // The top block itself comes first in the list, ahead of the blocks it instantiates.
    EXPECT_EQ((std::vector<Vyk_HierBlock*>{top, sub.block}), Run());

    const Const* copy = PushedConst(sub);
    ASSERT_NE(nullptr, copy);
    // The driver has to be a new node inside the sub-block, not the constant that belongs to top.
    EXPECT_EQ(sub.block, copy->GetBlock());
    EXPECT_EQ(Vyk_HdlConst("0101", kNibble), copy->GetConst());
    EXPECT_EQ(12, copy->GetSourceInfo().GetLine());
    EXPECT_STREQ("top.vhd", copy->GetSourceInfo().GetSourceFile());
    // The port no longer drives anything inside; the signal and its reader
    // stay, and the instance pin keeps its outer constant.
    EXPECT_EQ(nullptr, sub.in->GetChildSignal());
    EXPECT_EQ(sub.block, sub.inner->GetBlock());
    // The one reader left is the Buffer from MakeSubBlock.
    EXPECT_EQ(1, sub.inner->GetNbDstPorts());
    EXPECT_EQ(outer.get(), inst->GetInPortByName("a")->GetSignal());
    EXPECT_TRUE(messages.records().empty());
}

TEST_F(BypassConstTest, BlockInstantiatedTwiceKeepsItsPortsAndIsWalkedOnceWithItsSubBlocks) {
    SubBlock leaf = MakeSubBlock(graph, "leaf");
    SubBlock shared = MakeSubBlock(graph, "shared");
    Vyk_Edge_Ptr leafInput = MakeConst(shared.block);
    Instantiate(shared.block, "u_leaf", leaf.block, leafInput);
    // Both instances receive this same constant, yet it is not pushed: what decides is the number
    // of instances, not whether their values agree.
    Vyk_Edge_Ptr c = MakeConst(top);
    Instantiate(top, "u1", shared.block, c);
    Instantiate(top, "u2", shared.block, c);

    // The shared block is reached through u1 and u2 but listed once, with its own sub-block right
    // after it.
    EXPECT_EQ((std::vector<Vyk_HierBlock*>{top, shared.block, leaf.block}), Run());
    EXPECT_TRUE(KeepsPortConnection(shared));
    // The block below is single-instance: its constant input is pushed.
    EXPECT_NE(nullptr, PushedConst(leaf));
}

TEST_F(BypassConstTest, ConstantTravelsDownAChainOfSingleInstances) {
    // top -> A -> B -> C, each block passing its input "a" straight on to
    // the input "a" of the instance below.
    std::vector<SubBlock> chain{MakeSubBlock(graph, "A"), MakeSubBlock(graph, "B"), MakeSubBlock(graph, "C")};
    // Uses 1100 instead of the default 0101, so a copy that lost the value on the way down would
    // be noticed.
    Instantiate(top, "uA", chain[0].block, MakeConst(top, "1100"));
    Instantiate(chain[0].block, "uB", chain[1].block, chain[0].inner);
    Instantiate(chain[1].block, "uC", chain[2].block, chain[1].inner);

    // The order is what lets the constant travel: once A's inner signal is driven by its copy, the
    // pin of B sees a constant too, and so on to C. Working from the bottom up, B's pin would
    // still be driven by A's port when examined.
    EXPECT_EQ((std::vector<Vyk_HierBlock*>{top, chain[0].block, chain[1].block, chain[2].block}), Run());
    for (const SubBlock& sub : chain) {
        const Const* copy = PushedConst(sub);
        ASSERT_NE(nullptr, copy) << sub.block->GetName();
        EXPECT_EQ(sub.block, copy->GetBlock());
        EXPECT_EQ(Vyk_HdlConst("1100", kNibble), copy->GetConst()) << sub.block->GetName();
    }
}

TEST_F(BypassConstTest, WalkIsDepthFirstAndTakesEachSubBlockOnce) {
    // top instantiates X twice and Y once; X instantiates Z; Y instantiates Z.
    SubBlock x = MakeSubBlock(graph, "X");
    SubBlock y = MakeSubBlock(graph, "Y");
    SubBlock z = MakeSubBlock(graph, "Z");
    Instantiate(x.block, "uz", z.block, x.inner);
    Instantiate(y.block, "uz", z.block, y.inner);
    Vyk_Edge_Ptr c = MakeConst(top);
    Instantiate(top, "ux1", x.block, c);
    Instantiate(top, "uy", y.block, c);
    Instantiate(top, "ux2", x.block, c);

    // X is followed by its child Z before Y is reached. By then Z is already listed, so neither Y
    // nor the second instance of X adds it again.
    EXPECT_EQ((std::vector<Vyk_HierBlock*>{top, x.block, z.block, y.block}), Run());
    // Y is single-instance (gets the constant); Z is instantiated twice.
    EXPECT_NE(nullptr, PushedConst(y));
    // Z's two instances sit in different parents, X and Y, with one in each. They are counted
    // together, so even the constant now present in Y does not go down.
    EXPECT_TRUE(KeepsPortConnection(z));
    EXPECT_TRUE(KeepsPortConnection(x));
}

// One row of the table. The name becomes part of the test name, so it must be unique and made of
// letters and digits.
struct PinCase {
    const char* name;
    // Called when the qualifying netlist is complete and before the pass runs; it may alter any of
    // the objects it receives.
    std::function<void(Vyk_HierBlock* top, Vyk_Edge_Ptr& outer, SubBlock& sub, Vyk_Inst* inst)> setUp;
    bool pushed;
};

class BypassConstPinTest : public BypassConstTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(BypassConstPinTest, PinIsBypassedOnlyWhenEveryConditionHolds) {
    SubBlock sub = MakeSubBlock(graph, "sub");
    Vyk_Edge_Ptr outer = MakeConst(top);
    Vyk_Inst* inst = Instantiate(top, "u", sub.block, outer);
    GetParam().setUp(top, outer, sub, inst);
    // Taken after setUp, so "unchanged" is measured against the altered netlist. In
    // InnerPortWithoutSignal, for example, this is null and must still be null after the run.
    const Vyk_Edge* portSignal = sub.in->GetChildSignal();
    const std::vector<Vyk_Port*> innerDrivers = sub.inner->GetSrcPorts();
    const size_t nodes = sub.block->GetNbNodes();

    Run();
    if (GetParam().pushed) {
        EXPECT_NE(nullptr, PushedConst(sub));
        EXPECT_EQ(nullptr, sub.in->GetChildSignal());
        // Exactly one node more, the copied constant; nothing else is added or removed in the
        // block.
        EXPECT_EQ(nodes + 1, sub.block->GetNbNodes());
    } else {
        EXPECT_EQ(portSignal, sub.in->GetChildSignal());
        EXPECT_EQ(innerDrivers, sub.inner->GetSrcPorts());
        EXPECT_EQ(nodes, sub.block->GetNbNodes());
    }
    // A refused pin is left alone silently, so no message is expected in either outcome.
    EXPECT_TRUE(messages.records().empty()) << messages.Text();
}

// The baseline row: it shows that the netlist qualifies as built, so a refusal in another row
// comes from that row's own change.
void NoChange(Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock&, Vyk_Inst*) {}

// Joins the driver of a second constant to the signal. Both drivers are constants, so a refusal is
// due to their number and not to their kind. The function returns void because ASSERT_TRUE needs
// that, and a failure there leaves this helper only.
void AddSecondDriver(Vyk_Edge_Ptr& signal) {
    Vyk_Edge_Ptr other = Const::Create(Vyk_HdlConst("1111", kNibble), Vyk_SourceInfo::Pointer(), signal->GetBlock());
    Vyk_Port* driver = other->GetSrcPort();
    ASSERT_TRUE(signal->ConnectToPort(driver));
}

// Rows on properties use several spellings: "true", "TRUE", "yes" and a boolean true block the
// push, whereas "false" and "no" leave the pin eligible. Having the property is thus not enough;
// its value counts.
const PinCase kPinCases[] = {
    {"Plain", NoChange, true},
    {"KeepFalseOnOuterSignal",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr& outer, SubBlock&, Vyk_Inst*) { outer->AddPropertyString("KEEP", "false"); },
     true},
    {"KeepOnOuterSignal",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr& outer, SubBlock&, Vyk_Inst*) { outer->AddPropertyString("KEEP", "true"); },
     false},
    {"KeepOnInnerSignal",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) { sub.inner->AddPropertyBool("KEEP", true); }, false},
    {"KeepOnTheDefinitionReachesItsSignals",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) { sub.block->AddPropertyString("KEEP", "yes"); },
     false},
    {"OuterSignalWithTwoDrivers",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr& outer, SubBlock&, Vyk_Inst*) { AddSecondDriver(outer); }, false},
    {"InnerSignalWithTwoDrivers",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) { AddSecondDriver(sub.inner); }, false},
    {"OuterSignalNotDrivenByAConstant",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr& outer, SubBlock&, Vyk_Inst* inst) {
         // The pin still carries the value 0101 in effect, but its direct driver is now a Buffer.
         // The pass does not look through it.
         Vyk_Edge_Ptr buffered = Vyk_HdlOperator::Buffer::Create(outer, Vyk_SourceInfo::Pointer(), false);
         buffered->ConnectToPort(inst->GetInPortByName("a"));
     },
     false},
    {"InnerPortWithoutSignal",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) { sub.inner->DisconnectFromPort(sub.in); }, false},
    {"KeepHierarchyOnTheDefinition",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) {
         sub.block->AddPropertyBool("KEEP_HIERARCHY", true);
     },
     false},
    {"KeepHierarchyOnTheInstance",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock&, Vyk_Inst* inst) {
         inst->AddPropertyString("KEEP_HIERARCHY", "TRUE");
     },
     false},
    {"KeepHierarchyOnTheBlockHoldingTheInstance",
     [](Vyk_HierBlock* top, Vyk_Edge_Ptr&, SubBlock&, Vyk_Inst*) { top->AddPropertyString("KEEP_HIERARCHY", "true"); },
     false},
    {"IncrementalSynthesisOnTheInstance",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock&, Vyk_Inst* inst) {
         // On the instance this property blocks the push just as KEEP_HIERARCHY does; the same
         // property on the definition has a test of its own below.
         inst->AddPropertyBool("incremental_synthesis", true);
     },
     false},
    {"KeepHierarchyFalse",
     [](Vyk_HierBlock*, Vyk_Edge_Ptr&, SubBlock& sub, Vyk_Inst*) {
         sub.block->AddPropertyString("KEEP_HIERARCHY", "no");
     },
     true},
    // The netlist never joins signals of different widths: a pin whose
    // constant is narrower than the port keeps its connection instead of
    // leaving the port's readers without a driver.
    {"ConstantOfAnotherWidth",
     [](Vyk_HierBlock* top, Vyk_Edge_Ptr&, SubBlock&, Vyk_Inst* inst) {
         // A constant of 2 bits meets a port of 4, so the inner signal could not take it as its
         // driver.
         Vyk_Edge_Ptr narrow =
             Const::Create(Vyk_HdlConst("01", Vyk_HdlType::BitVector(2)), Vyk_SourceInfo::Pointer(), top);
         narrow->ConnectToPort(inst->GetInPortByName("a"));
     },
     false},
};

// Test names come from the rows, so a failure shows the condition instead of an index.
INSTANTIATE_TEST_SUITE_P(Conditions, BypassConstPinTest, ::testing::ValuesIn(kPinCases),
                         [](const ::testing::TestParamInfo<PinCase>& info) { return std::string(info.param.name); });

TEST_F(BypassConstTest, IncrementalSynthesisOnTheDefinitionIsRemovedAndItsSubBlocksStillWalked) {
    SubBlock sub = MakeSubBlock(graph, "sub");
    SubBlock leaf = MakeSubBlock(graph, "leaf");
    // Gives the sub-block a child with a constant of its own, to show that a block kept out of the
    // push is still descended into.
    Instantiate(sub.block, "u_leaf", leaf.block, MakeConst(sub.block));
    sub.block->AddPropertyString("incremental_synthesis", "true");
    Instantiate(top, "u", sub.block, MakeConst(top));

    EXPECT_EQ((std::vector<Vyk_HierBlock*>{top, sub.block, leaf.block}), Run());
    // Asks for the definition's own property, which the pass has to have taken away.
    EXPECT_EQ(nullptr, sub.block->GetOwnProperty("incremental_synthesis"));
    // Removing the property does not open the block in the same run: the constant on u stays
    // outside.
    EXPECT_TRUE(KeepsPortConnection(sub));
    EXPECT_NE(nullptr, PushedConst(leaf));
}

TEST_F(BypassConstTest, InstancePinWithoutAPortOfItsNameIsSkipped) {
    SubBlock sub = MakeSubBlock(graph, "sub");
    Vyk_Inst* inst = Instantiate(top, "u", sub.block, MakeConst(top));
    // A pin the definition does not have, driven by another constant.
    Vyk_Port* extra = inst->CreatePort("b", Vyk_Port::DIR_IN);
    // The value 1111 differs from the 0101 on pin "a", so the last check would reveal a mix-up of
    // the two pins.
    MakeConst(top, "1111")->ConnectToPort(extra);

    Run();
    EXPECT_NE(nullptr, PushedConst(sub));
    // The pass must not create the port that the definition lacks.
    EXPECT_EQ(nullptr, sub.block->GetPortByName("b"));
    EXPECT_EQ(Vyk_HdlConst("0101", kNibble), PushedConst(sub)->GetConst());
}

TEST_F(BypassConstTest, OnlyInputPinsAreBypassedAndANullTopWalksNothing) {
    SubBlock sub = MakeSubBlock(graph, "sub");
    // The input pin gets a signal without any driver, so there is no constant to push and the port
    // connection has to survive.
    Vyk_Inst* inst = Instantiate(top, "u", sub.block, top->CreateEdge("open", kNibble));
    Vyk_Edge_Ptr y = top->CreateEdge("y", kNibble);
    // Connects the output pin as well, so the pass meets an output that carries a signal and has
    // to pass over it.
    y->ConnectToPort(inst->GetOutPortByName("y"));
    Run();
    EXPECT_TRUE(KeepsPortConnection(sub));

    std::vector<Vyk_HierBlock*> walked;
    // A null top must return without adding an entry, not even a null one.
    Vyk_BypassConst().Run(nullptr, walked);
    EXPECT_TRUE(walked.empty());
}

}  // namespace
