// The bridge between macro blocks and their descriptions, and the copies
// of descriptions onto new macro blocks (the clone family of the bit-level
// converter).
#include "macro/vykmacrobridge.h"
#include "macro/vykmacrobustri.h"
#include "macro/vykmacrocompare.h"
#include "macro/vykmacrodecode.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrofsm.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacrolshifter.h"
#include "macro/vykmacromult.h"
#include "macro/vykmacromux.h"
#include "macro/vykmacropriorityencoder.h"
#include "macro/vykmacroram.h"
#include "macro/vykmacroregaddsub.h"
#include "macro/vykmacroxor.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// Counts the live descriptions of this class, to see who deletes them.
class CountedMacro : public Vyk_MacroXor {
public:
    // Shared by all instances and thus by all tests in the program, which is why the fixture sets
    // it to zero before each test.
    static int live;
    explicit CountedMacro(Vyk_Macro* block) : Vyk_MacroXor(2, 1, block) { ++live; }
    // Runs also when the description is deleted through a base class pointer, so a deletion by the
    // bridge is counted.
    ~CountedMacro() override { --live; }
};
int CountedMacro::live = 0;

// A new fixture is made for each test. The graph must be declared before top, because members are
// initialised in order of declaration and top is created from it.
class MacroBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { CountedMacro::live = 0; }
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
};

TEST_F(MacroBridgeTest, BlockOwnsItsDescriptionAndReplacingDeletesTheOldOne) {
    {
        // A graph of its own, inside a block, so that its destruction happens within the test and
        // can be observed; the fixture's graph would outlive the checks.
        Vyk_Graph local;
        Vyk_Macro* block = local.CreateBlockMacro("MXor");
        auto* first = new CountedMacro(block);
        Vyk_MacroBridge::SetExpansion(block, first);
        EXPECT_EQ(first, Vyk_MacroBridge::GetExpansion(block));
        // Replacing deletes the old description, so without a test for the same pointer this call
        // would delete the very object it installs.
        Vyk_MacroBridge::SetExpansion(block, first);  // the same one again: kept
        EXPECT_EQ(1, CountedMacro::live);

        auto* second = new CountedMacro(block);
        Vyk_MacroBridge::SetExpansion(block, second);
        // Two descriptions were alive just before the call; a count of 1 shows that the first was
        // deleted on replacement.
        EXPECT_EQ(1, CountedMacro::live);
        EXPECT_EQ(second, Vyk_MacroBridge::GetExpansion(block));
    }
    EXPECT_EQ(0, CountedMacro::live);  // gone with the graph
}

TEST_F(MacroBridgeTest, NullArgumentsNeitherLeakNorCrash) {
    // Ownership passes with the call even when there is no block to attach to, so the bridge has
    // to delete the description itself.
    Vyk_MacroBridge::SetExpansion(nullptr, new CountedMacro(nullptr));
    EXPECT_EQ(0, CountedMacro::live);

    Vyk_Macro* block = graph.CreateBlockMacro("MXor");
    Vyk_MacroBridge::SetExpansion(block, new CountedMacro(block));
    // Setting null is the way to take a description off a block. The old one is deleted, and the
    // block then answers null.
    Vyk_MacroBridge::SetExpansion(block, nullptr);
    EXPECT_EQ(0, CountedMacro::live);
    EXPECT_EQ(nullptr, Vyk_MacroBridge::GetExpansion(block));
    EXPECT_EQ(nullptr, Vyk_MacroBridge::GetExpansion(nullptr));
}

TEST_F(MacroBridgeTest, InstanceLeadsToItsDefinitionsDescription) {
    Vyk_Macro* block = graph.CreateBlockMacro("MXor");
    // Created without a block on purpose: SetExpansion has to fill in the link back, from which
    // the description also gets its name.
    auto* macro = new Vyk_MacroXor(2, 1, nullptr);
    Vyk_MacroBridge::SetExpansion(block, macro);
    EXPECT_EQ(block, macro->GetMacroBlock());  // adopted
    EXPECT_EQ("MXor", macro->GetName());
    macro->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);

    Vyk_Inst* inst = top->CreateBlockInst("x", block);
    // The instance has no copy of its own. It answers with the same object as its definition, so a
    // change made through one is seen through the other.
    EXPECT_EQ(macro, Vyk_MacroBridge::GetExpansion(inst));

    // A user block and its instances have no description.
    Vyk_HierBlock* sub = graph.CreateBlockDef("sub");
    EXPECT_EQ(nullptr, Vyk_MacroBridge::GetExpansion(sub));
    EXPECT_EQ(nullptr, Vyk_MacroBridge::GetExpansion(top->CreateBlockInst("s", sub)));
    EXPECT_EQ(nullptr, Vyk_MacroBridge::GetExpansion(top));
}

TEST_F(MacroBridgeTest, TypeTestsTellTheClassesApart) {
    Vyk_Macro* ramBlock = graph.CreateBlockMacro("RAM");
    Vyk_MacroBridge::SetExpansion(ramBlock, new Vyk_MacroRam(ramBlock));
    Vyk_Macro* fsmBlock = graph.CreateBlockMacro("FSM");
    Vyk_MacroBridge::SetExpansion(fsmBlock, new Vyk_MacroFsm("fsm_0", fsmBlock));

    // Held by base pointer, as callers receive them, so both the dynamic casts and the type number
    // are tried on the form in which they are used.
    Vyk_MacroBas* ram = Vyk_MacroBridge::GetExpansion(ramBlock);
    Vyk_MacroBas* fsm = Vyk_MacroBridge::GetExpansion(fsmBlock);
    EXPECT_NE(nullptr, dynamic_cast<Vyk_MacroRam*>(ram));
    EXPECT_EQ(nullptr, dynamic_cast<Vyk_MacroFsm*>(ram));
    EXPECT_NE(nullptr, dynamic_cast<Vyk_MacroFsm*>(fsm));
    EXPECT_EQ(Vyk_MacroBas::MACRO_RAM, ram->GetMacroType());
    EXPECT_EQ(Vyk_MacroBas::MACRO_FSM, fsm->GetMacroType());
}

// What the clone family does with a description: copy it onto a new macro
// block, generate bit ports, and pair the macro ports in order.
struct CloneCase {
    const char* label;
    // Returns a raw pointer because the result goes straight to SetExpansion, which takes
    // ownership.
    std::function<Vyk_MacroBas*(Vyk_Macro*)> make;
    std::function<Vyk_MacroBas*(Vyk_MacroBas&, Vyk_Macro*)> copy;
};

template <class T>
std::function<Vyk_MacroBas*(Vyk_MacroBas&, Vyk_Macro*)> CopyOf() {
    // The cast is to a reference, so a row that pairs a description with the copier of another
    // class throws instead of passing on a null pointer.
    return [](Vyk_MacroBas& old, Vyk_Macro* block) { return new T(dynamic_cast<T&>(old), block); };
}

TEST_F(MacroBridgeTest, CopiesDescribeTheSamePortsOnTheirOwnBlock) {
    const std::vector<CloneCase> cases = {
        {"register",
         [](Vyk_Macro* m) {
             // The initial value has one character for each of the four bits in the range 3 to 0.
             auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(3, 0), Vyk_Macroff::KIND_REGISTER, "1010", m,
                                        Vyk_MacroBas::PORT_STYLE_BUS);
             ff->GetPipeReg()->SetPipeReg(kHigh, kLow, kHigh, kNone, kNone, true);
             return ff;
         },
         CopyOf<Vyk_Macroff>()},
        {"comparator",
         [](Vyk_Macro* m) {
             return new Vyk_MacroCompare(4, 4, 1, false, Vyk_MacroCompare::CMP_SUP, Vyk_MacroCompare::REP_SIGNED,
                                         Vyk_MacroStyle::STYLE_DEFAULT, m);
         },
         CopyOf<Vyk_MacroCompare>()},
        {"shifter",
         [](Vyk_Macro* m) {
             return new Vyk_MacroLShifter(Vyk_MacroLShifter::KIND_ARITHMETIC, Vyk_MacroLShifter::DIR_RIGHT, 8, 3,
                                          Vyk_MacroStyle::STYLE_DEFAULT, m, false, false);
         },
         CopyOf<Vyk_MacroLShifter>()},
        {"xor", [](Vyk_Macro* m) { return new Vyk_MacroXor(3, 2, m); }, CopyOf<Vyk_MacroXor>()},
        {"adder/subtractor",
         [](Vyk_Macro* m) {
             auto* a = new Vyk_MacroRegAddSub(4, 4, 5, Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::REP_SIGNED,
                                              Vyk_MacroRegAddSub::REP_SIGNED, Vyk_MacroRegAddSub::DIR_SUB, kNone,
                                              /*registered=*/false, m);
             // The port that selects between adding and subtracting is optional. It is requested
             // here, before the ports are generated, so that the copy has to carry it over too.
             a->AddPortAddSub(kHigh);
             return a;
         },
         CopyOf<Vyk_MacroRegAddSub>()},
        {"multiplier", [](Vyk_Macro* m) { return new Vyk_MacroMult(4, 2, 6, m); }, CopyOf<Vyk_MacroMult>()},
        {"multiplexer", [](Vyk_Macro* m) { return new Vyk_MacroMux(2, 1, 3, Vyk_MacroStyle::STYLE_AUTO, m); },
         CopyOf<Vyk_MacroMux>()},
        {"priority encoder", [](Vyk_Macro* m) { return new Vyk_MacroPriorityEncoder(3, 2, m); },
         CopyOf<Vyk_MacroPriorityEncoder>()},
        {"decoder", [](Vyk_Macro* m) { return new Vyk_MacroDecode(2, 4, Vyk_MacroDecode::KIND_ONE_HOT, m); },
         CopyOf<Vyk_MacroDecode>()},
        {"latch",
         [](Vyk_Macro* m) {
             return new Vyk_MacroLatch(Vyk_HdlRange::Between(1, 0), "01", Vyk_MacroLatch::KIND_NONE, kHigh, kNone,
                                       kNone, kLow, kNone, kNone, kNone, m);
         },
         CopyOf<Vyk_MacroLatch>()},
        {"tristate", [](Vyk_Macro* m) { return new Vyk_MacroBusTri(2, Vyk_HdlRange::Between(1, 0), kHigh, m); },
         CopyOf<Vyk_MacroBusTri>()},
        {"RAM",
         [](Vyk_Macro* m) {
             auto* ram = new Vyk_MacroRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, Vyk_MacroRam::RAM_TYPE_BLOCK,
                                          {"01", "10"}, m, nullptr);
             // The two ports differ in their arguments, so a copy that repeated the first port for
             // both would not go unnoticed where widths or pins differ.
             ram->AddPort(true, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 2, 2, 1, kHigh, kHigh,
                          {kHigh, kNone, kNone, kNone}, kNone, kNone, 0, "", "", 0, "", "");
             ram->AddPort(false, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 4, 1, 2, kNone, kNone,
                          {kNone, kNone, kNone, kNone}, kNone, kNone, 0, "", "", 0, "", "");
             return ram;
         },
         CopyOf<Vyk_MacroRam>()},
    };
    for (const CloneCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both blocks are created under the same label, so the checks below tell them apart by
        // pointer and not by name.
        Vyk_Macro* oldBlock = graph.CreateBlockMacro(c.label);
        Vyk_MacroBas* old = c.make(oldBlock);
        Vyk_MacroBridge::SetExpansion(oldBlock, old);
        // The original gets bus ports and the copy bit ports. This shows that the port style
        // belongs to each block and is not taken over with the description.
        old->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);

        Vyk_Macro* newBlock = graph.CreateBlockMacro(c.label);
        Vyk_MacroBas* copy = c.copy(*old, newBlock);
        Vyk_MacroBridge::SetExpansion(newBlock, copy);
        ASSERT_TRUE(copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BIT));

        EXPECT_EQ(old->GetMacroType(), copy->GetMacroType());
        EXPECT_EQ(old->GetWidth(), copy->GetWidth());
        EXPECT_EQ(newBlock, copy->GetMacroBlock());
        // Has to stop the test on a mismatch, because the loop uses one index for both port lists.
        ASSERT_EQ(old->GetNbMacroPorts(), copy->GetNbMacroPorts());
        for (int i = 0; i < old->GetNbMacroPorts(); ++i) {
            const Vyk_MacroPort* a = old->GetMacroPorts()[static_cast<size_t>(i)];
            const Vyk_MacroPort* b = copy->GetMacroPorts()[static_cast<size_t>(i)];
            EXPECT_EQ(a->GetName(), b->GetName());
            EXPECT_EQ(1, a->GetNbNodePorts());
            // A pin of width 4 is one port on the original block and four on the copy. Pins are
            // paired by position, so their order must survive the copying.
            ASSERT_EQ(a->GetWidth(), b->GetNbNodePorts());
            // Each bit port must hang on the new block; one that still pointed to the old block
            // would tie the copy to the original.
            for (Vyk_Port* bit : b->GetNodePorts()) EXPECT_EQ(newBlock, bit->GetNode());
        }
        // Copying a description must not leave an instance of the old block behind.
        EXPECT_EQ(0, oldBlock->GetNbInstanciatedBy());
    }
}

TEST_F(MacroBridgeTest, RegisterCopyCarriesPipeRegisterInitAndConstant) {
    // Lives on the stack without a block and is not given to the bridge, so the test itself owns
    // both registers.
    Vyk_Macroff ff(Vyk_HdlRange::Between(7, 0), Vyk_Macroff::KIND_REGISTER, "00001111", nullptr,
                   Vyk_MacroBas::PORT_STYLE_BUS);
    ff.GetPipeReg()->SetPipeReg(kLow, kHigh, kNone, kHigh, kNone, false);
    ff.SetValSConst("11110000");
    ff.SetUseClkEn(0);
    ff.AddNameForBit("q_0");

    Vyk_Macroff copy(ff, nullptr);
    // Both are C strings, so their contents are compared. Equal text does not tell whether the
    // storage is shared.
    EXPECT_STREQ("00001111", copy.GetInit());
    EXPECT_STREQ("11110000", copy.GetValSConst());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, copy.GetPolClk());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, copy.GetPolSSet());
    EXPECT_EQ(0, copy.GetUseClkEn());
    EXPECT_EQ(std::vector<std::string>{"q_0"}, copy.GetNamesForBits());

    // The copy's pipe register is its own.
    copy.GetPipeReg()->SetPolClk(kHigh);
    // Changing the clock polarity in the copy must leave the original at low; a shared pipe
    // register would show high here.
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPolClk());
}

TEST_F(MacroBridgeTest, MultiplexerCopyTreeNamesTheCopysPorts) {
    Vyk_Macro* oldBlock = graph.CreateBlockMacro("MMux_0");
    auto* mux = new Vyk_MacroMux(2, 1, 4, Vyk_MacroStyle::STYLE_AUTO, oldBlock);
    Vyk_MacroBridge::SetExpansion(oldBlock, mux);
    // The ports have to exist before the tree is built, because its nodes refer to them directly.
    mux->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    // A select node on the first selector with two leaves: the else branch takes input 0 and the
    // then branch input 1. The leaves are given no type here; the last check relies on leaf being
    // the default.
    auto* root = new Vyk_MacroMuxTreeBus();
    root->SetType(Vyk_MacroMuxTreeBus::TYPE_SELECT);
    root->SetId(mux->GetSelectorPorts()[0]);
    auto* elseLeaf = new Vyk_MacroMuxTreeBus();
    elseLeaf->SetId(mux->GetInputPorts()[0]);
    auto* thenLeaf = new Vyk_MacroMuxTreeBus();
    thenLeaf->SetId(mux->GetInputPorts()[1]);
    root->SetElse(elseLeaf);
    root->SetThen(thenLeaf);
    // The whole tree is handed to the multiplexer through its root, and the test does not free it.
    mux->SetMuxTree(root);

    Vyk_Macro* newBlock = graph.CreateBlockMacro("MMux_0");
    auto* copy = new Vyk_MacroMux(*mux, newBlock);
    Vyk_MacroBridge::SetExpansion(newBlock, copy);
    copy->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);  // the tree survives port generation

    const Vyk_MacroMuxTreeBus* tree = copy->GetMuxTree();
    ASSERT_NE(nullptr, tree);
    // The copy must have nodes of its own, or the two multiplexers would share one tree.
    EXPECT_NE(root, tree);
    // The copied nodes must name the copy's ports at the same positions. Ports taken over from the
    // original would belong to another block.
    EXPECT_EQ(copy->GetSelectorPorts()[0], tree->Id());
    EXPECT_EQ(copy->GetInputPorts()[0], tree->Else()->Id());
    EXPECT_EQ(copy->GetInputPorts()[1], tree->Then()->Id());
    EXPECT_EQ(Vyk_MacroMuxTreeBus::TYPE_LEAF, tree->Then()->GetType());
}

}  // namespace
