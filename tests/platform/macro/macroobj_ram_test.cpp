// The RAM macro description: its ports and pins, the type the reports show,
// the pins an instance leaves open, the report text and copies.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroram.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykinst.h"
#include "netlist/vykmacro.h"
#include "netlist/vykport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;
// The vector fills the write-enable argument of AddPort with four slots. The writer uses slot 0
// alone, which GetPolWe(port, 0) reads back, and a port that never writes still passes all four
// entries, each set to none.
const std::vector<Vyk_Polarity> kWeHigh = {kHigh, kNone, kNone, kNone};
const std::vector<Vyk_Polarity> kNoWe = {kNone, kNone, kNone, kNone};

// The member order matters: top is made from graph in the constructor's initialiser list, so graph
// has to be declared, and so constructed, before it.
class MacroRamTest : public ::testing::Test {
protected:
    MacroRamTest() : top(graph.CreateBlockTop("top")) {}

    // The first type given to the constructor is fixed at distributed and only the style varies. A
    // test that sees GetType return block therefore knows that the answer came from the style. The
    // description is built on its block first, then attached to it with SetExpansion.
    Vyk_MacroRam* NewRam(Vyk_MacroRam::RamType styleType, const std::vector<std::string>& init = {}) {
        Vyk_Macro* block = graph.CreateBlockMacro(Vyk_MacroRam::GetNewName());
        auto* ram = new Vyk_MacroRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, styleType, init, block, nullptr);
        Vyk_MacroBridge::SetExpansion(block, ram);
        return ram;
    }
    // A write-and-read port with a clock, enable and write enable, and a
    // read-only port.
    static void AddTwoPorts(Vyk_MacroRam& ram) {
        // The shape has to agree with itself: 16 words need 4 address bits, since 2^4 = 16, and
        // each word is 8 bits wide. The tests find these numbers again as GetSize, the width of
        // addrB and the width of diA.
        ram.AddPort(true, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kHigh, kHigh, kWeHigh, kNone, kNone, 0,
                    "", "", 0, "", "");
        ram.AddPort(false, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kNone, kNone, kNoWe, kNone, kNone, 0, "",
                    "", 0, "", "");
    }
    // Names come back in port index order, so a comparison with a list checks the order of the
    // pins as well as their presence.
    static std::vector<std::string> PinNames(const Vyk_Node& node) {
        std::vector<std::string> names;
        for (int i = 0; i < node.GetNbPorts(); ++i) names.push_back(node.GetPort(i)->GetName());
        return names;
    }

    Vyk_Graph graph;
    Vyk_HierBlock* top;
};

TEST_F(MacroRamTest, PortsGivePinsByLetterAndSide) {
    Vyk_MacroRam* ram = NewRam(Vyk_MacroRam::RAM_TYPE_BLOCK);
    AddTwoPorts(*ram);
    ASSERT_TRUE(ram->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS));
    // A pin exists only where its polarity or direction calls for it. Port A writes and has all
    // three controls, which gives six pins, while port B has no polarity set and does not write,
    // so it keeps just its address and data output.
    EXPECT_EQ((std::vector<std::string>{"addrA", "doA", "clkA", "enA", "weA", "diA", "addrB", "doB"}),
              PinNames(*ram->GetMacroBlock()));
    EXPECT_EQ(2, ram->GetNbPorts());
    EXPECT_EQ(8, ram->GetWidth());
    EXPECT_EQ(16, ram->GetSize(1));
    EXPECT_TRUE(ram->IsWriter(0));
    EXPECT_FALSE(ram->IsWriter(1));
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ram->GetPolWe(0, 0));
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ram->GetPolWe(1, 0));
    // An index past the last port must answer "no polarity" and not read beyond the stored ports;
    // here only 0 and 1 exist.
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ram->GetPolClk(7));  // past the ports
    EXPECT_EQ(8, ram->GetMacroPortByName("diA")->GetWidth());
    EXPECT_EQ(4, ram->GetMacroPortByName("addrB")->GetWidth());
}

TEST_F(MacroRamTest, TheTypeIsTheUsersStyleWhenOneWasGiven) {
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_BLOCK, NewRam(Vyk_MacroRam::RAM_TYPE_BLOCK)->GetType());
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, NewRam(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED)->GetType());
    // With no style given, the answer falls back to the first constructor argument, which NewRam
    // sets to distributed.
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, NewRam(Vyk_MacroRam::RAM_TYPE_NONE)->GetType());
}

TEST_F(MacroRamTest, NoMoreThanFourPorts) {
    Vyk_MacroRam* ram = NewRam(Vyk_MacroRam::RAM_TYPE_NONE);
    // AddPort returns the index of the new port, 0 to 3 here. The fifth call returns -1, so a
    // caller has to check the result before using it as an index.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, ram->AddPort(false, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 4, 2, 2, kNone, kNone, kNoWe, kNone,
                                  kNone, 0, "", "", 0, "", ""));
    EXPECT_EQ(-1, ram->AddPort(false, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 4, 2, 2, kNone, kNone, kNoWe, kNone,
                               kNone, 0, "", "", 0, "", ""));
    // Index 3 maps to the letter D, and the refused fifth port has not disturbed the fourth.
    EXPECT_EQ("addrD", ram->GetNameAddr(3));
}

TEST_F(MacroRamTest, OpenControlPinsBecomeAbsent) {
    Vyk_MacroRam* ram = NewRam(Vyk_MacroRam::RAM_TYPE_NONE);
    AddTwoPorts(*ram);
    ram->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_Inst* inst = top->CreateBlockInst("Mram_m", ram->GetMacroBlock());
    // Only weA gets a signal, so enA and clkA stay open on this instance. UpdatePolarity judges by
    // these connections, which is why they must be made before it is called.
    top->CreateEdge("we", Vyk_HdlType::Bit())->ConnectToPort(inst->GetInPortByName("weA"));
    ram->UpdatePolarity(inst);
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ram->GetPolWe(0, 0));
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ram->GetPolEn(0));
    // The pin itself goes away together with its polarity, so code that looks up a control pin
    // after UpdatePolarity must expect null.
    EXPECT_EQ(nullptr, ram->GetMacroPortByName("enA"));
    EXPECT_NE(nullptr, ram->GetMacroPortByName("weA"));
    // An open clock stays a clock: the port's writes never happen rather
    // than happening at any time.
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ram->GetPolClk(0));
    EXPECT_NE(nullptr, ram->GetMacroPortByName("clkA"));
}

TEST_F(MacroRamTest, DescriptionsNameTheShapeAndTheKind) {
    struct Case {
        int ports;
        // Applies to every port after the first, while isRom only changes the wording asked of
        // GetNewDescription and not the ports built.
        bool secondWrites;
        bool isRom;
        const char* text;
    };
    const Case cases[] = {
        {1, false, false, "16x8-bit single-port RAM"},   {2, false, false, "16x8-bit dual-port RAM"},
        {2, true, false, "16x8-bit true dual-port RAM"}, {2, false, true, "16x8-bit dual-port Read Only RAM"},
        {3, false, false, "16x8-bit 3-port RAM"},
    };
    for (const Case& c : cases) {
        Vyk_MacroRam* ram = NewRam(Vyk_MacroRam::RAM_TYPE_NONE);
        ram->AddPort(true, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kHigh, kNone, kWeHigh, kNone, kNone, 0,
                     "", "", 0, "", "");
        // Starts at 1 because the first port, always a writer, was added above. With ports = 2 one
        // more is added: a reader gives "dual-port", a second writer "true dual-port".
        for (int i = 1; i < c.ports; ++i)
            ram->AddPort(c.secondWrites, true, Vyk_MacroRamPort::MODE_WRITE_FIRST, 16, 8, 4, kHigh, kNone,
                         c.secondWrites ? kWeHigh : kNoWe, kNone, kNone, 0, "", "", 0, "", "");
        EXPECT_EQ(c.text, ram->GetNewDescription(c.isRom));
    }
}

TEST_F(MacroRamTest, CopiesKeepPortsContentsAndPlacement) {
    Vyk_MacroRam* ram = NewRam(Vyk_MacroRam::RAM_TYPE_BLOCK, {"01", "10"});
    AddTwoPorts(*ram);
    ram->SetLoc("RAMB16_X0Y0");
    ram->SetRloc("X0Y1");
    Vyk_Macro* other = graph.CreateBlockMacro("copy");
    // The copy is bound to the other block, so the pins it generates must appear there and leave
    // the block of the original empty.
    Vyk_MacroRam copy(*ram, other);
    copy.GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    EXPECT_EQ(PinNames(*ram->GetMacroBlock()).size(), 0u);  // the original generated nothing
    // The same eight pins that these two ports give in the first test, which shows that the copy
    // took over both ports with their polarities.
    EXPECT_EQ(8u, PinNames(*other).size());
    EXPECT_EQ((std::vector<std::string>{"01", "10"}), copy.GetInitWords());
    EXPECT_EQ("RAMB16_X0Y0", copy.GetLoc());
    EXPECT_EQ("X0Y1", copy.GetRloc());
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_BLOCK, copy.GetType());
}

TEST_F(MacroRamTest, NewNamesAreFreshAndSmallBlocksAreAQuarterOfOne) {
    EXPECT_NE(Vyk_MacroRam::GetNewName(), Vyk_MacroRam::GetNewName());
    // The limit is on depth times width: 512 x 8 = 4096 bits still counts as small and 513 x 8 =
    // 4104 does not. A depth of zero is refused as well.
    EXPECT_TRUE(Vyk_MacroRam::SmallBlockRam(512, 8));
    EXPECT_FALSE(Vyk_MacroRam::SmallBlockRam(513, 8));
    EXPECT_FALSE(Vyk_MacroRam::SmallBlockRam(0, 8));
    // The product is 2^40, whose low 32 bits are all zero, so a size worked out in 32 bits could
    // pass for a tiny memory.
    EXPECT_FALSE(Vyk_MacroRam::SmallBlockRam(1 << 20, 1 << 20));
}

}  // namespace
