// The register macro and its pipe register: which pins exist, their names
// and polarities, as the register rewrites read and change them.
#include "macro/vykmacrobridge.h"
#include "macro/vykmacroff.h"
#include "macro/vykmacrolatch.h"
#include "macro/vykmacropipereg.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykmacro.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const Vyk_Polarity kHigh = Vyk_MacroBas::POL_HIGH;
const Vyk_Polarity kLow = Vyk_MacroBas::POL_LOW;
const Vyk_Polarity kNone = Vyk_MacroBas::POL_NONE;

// Joins each pin's name with the number of its polarity, so that one list comparison covers
// presence, order, name and level. In the expected texts 11 is high and 12 is low: kHigh on the
// clock reads "Clk:11".
std::vector<std::string> PinNames(const std::vector<Vyk_MacroBitPortWithPol*>& pins) {
    std::vector<std::string> names;
    for (const Vyk_MacroBitPortWithPol* pin : pins)
        names.push_back(pin->GetName() + ":" + std::to_string(static_cast<int>(pin->GetPol())));
    return names;
}

TEST(MacroRegister, PipeRegisterListsOnlyPresentPinsInFixedOrder) {
    // A pipe register starts without a single pin; each one comes into being when it gets a
    // polarity other than none.
    Vyk_MacropiperegWithSet pipe;
    EXPECT_TRUE(pipe.GetMacroPorts().empty());
    // The arguments run clock, clock enable, reset, set, constant, then the asynchronous flag.
    // Reset is none here, so it is left out of the list and its port is null, while set and
    // constant carry the S names of the synchronous kind.
    pipe.SetPipeReg(kHigh, kLow, kNone, kHigh, kLow, false);
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "ClkEn:12", "SSet:11", "SConst:12"}), PinNames(pipe.GetMacroPorts()));
    EXPECT_EQ(nullptr, pipe.GetPortRst());

    pipe.SetPolRst(kHigh);
    pipe.SetAsyncRst(true);
    // The reset takes its fixed place between the enable and the set, although it was added last.
    // The kind renames reset, set and constant together, and the clock and its enable keep their
    // names.
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "ClkEn:12", "AClr:11", "ASet:11", "AConst:12"}),
              PinNames(pipe.GetMacroPorts()));
    // The kind can be switched back at any time, and the existing pin is renamed along with it.
    pipe.SetAsyncRst(false);
    EXPECT_EQ("SClr", pipe.GetPortRst()->GetName());
}

// Pins exist only once given a polarity: one first given after the reset
// kind was chosen must carry that kind's name, and a copy must not share
// its pins with the original.
TEST(MacroRegister, PinsGivenLateTakeTheResetKindAndCopiesOwnTheirPins) {
    Vyk_MacropiperegWithSet pipe;
    pipe.SetPolClk(kHigh);
    // Chosen while only the clock exists, so the kind has to be remembered by the register itself
    // and not just written into the pins present at that moment.
    pipe.SetAsyncRst(true);
    pipe.SetPolRst(kLow);
    pipe.SetPolSet(kHigh);
    pipe.SetPolCst(kHigh);
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "AClr:12", "ASet:11", "AConst:11"}), PinNames(pipe.GetMacroPorts()));

    Vyk_MacropiperegWithSet copy(pipe);
    // Changes the copy in three ways: a level through the pin pointer, a pin removed, and the
    // kind. If a single pin were shared, the list of the original checked below would change too.
    copy.GetPortRst()->SetPol(kHigh);
    copy.SetPolCst(kNone);
    copy.SetAsyncRst(false);
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "SClr:11", "SSet:11"}), PinNames(copy.GetMacroPorts()));
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "AClr:12", "ASet:11", "AConst:11"}), PinNames(pipe.GetMacroPorts()));

    // Assignment meets a target that already has pins of its own: the missing constant pin must
    // return, names and levels must follow the source, and the clock pins must still be two
    // separate objects.
    copy = pipe;
    EXPECT_EQ(PinNames(pipe.GetMacroPorts()), PinNames(copy.GetMacroPorts()));
    EXPECT_NE(pipe.GetPortClk(), copy.GetPortClk());
}

TEST(MacroRegister, PlainPipeRegisterHasNoSetOrConstantPin) {
    Vyk_Macropipereg pipe;
    pipe.SetPolClk(kHigh);
    pipe.SetPolRst(kLow);
    // The plain kind still answers the getters for set and constant, but with null, so callers can
    // handle both kinds alike as long as they test the pointer.
    EXPECT_EQ(nullptr, pipe.GetPortSet());
    EXPECT_EQ(nullptr, pipe.GetPortCst());
    // SetAsyncRst is never called here, so the name SClr also shows that a reset is synchronous by
    // default.
    EXPECT_EQ((std::vector<std::string>{"Clk:11", "SClr:12"}), PinNames(pipe.GetMacroPorts()));
}

TEST(MacroRegister, SynchronousAndAsynchronousGettersFollowTheResetKind) {
    Vyk_Macroff ff(Vyk_HdlRange::Between(7, 0), Vyk_Macroff::KIND_REGISTER, nullptr, nullptr,
                   Vyk_MacroBas::PORT_STYLE_BUS);
    // This is the register's own pipe register and not a copy: what is set through it below shows
    // up in the getters of ff.
    Vyk_MacropiperegWithSet* pipe = ff.GetPipeReg();

    pipe->SetPipeReg(kHigh, kLow, kHigh, kLow, kHigh, false);
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ff.GetPolClk());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPolClkEn());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ff.GetPolSClear());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPolSSet());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ff.GetPolSConst());
    // A reset, set or constant belongs to one kind at a time, so the getters of the other kind
    // report none and its ports are null.
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ff.GetPolAClear());
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ff.GetPolASet());
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ff.GetPolAConst());
    EXPECT_NE(nullptr, ff.GetPortSClr());
    EXPECT_EQ(nullptr, ff.GetPortAClr());
    EXPECT_EQ(ff.GetNameSClear(), ff.GetPortSClr()->GetName());
    EXPECT_EQ(ff.GetNameSSet(), ff.GetPortSSet()->GetName());
    EXPECT_EQ(ff.GetNameSConst(), ff.GetPortSConst()->GetName());

    // Only the kind changes. The three levels set above, high, low and high, now come out of the
    // asynchronous getters, and the synchronous ones fall back to none.
    pipe->SetAsyncRst(true);
    EXPECT_EQ(Vyk_MacroBas::POL_NONE, ff.GetPolSClear());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ff.GetPolAClear());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPolASet());
    EXPECT_EQ(Vyk_MacroBas::POL_HIGH, ff.GetPolAConst());
    EXPECT_EQ(ff.GetNameAClear(), ff.GetPortAClr()->GetName());
    EXPECT_EQ(ff.GetNameASet(), ff.GetPortASet()->GetName());
    EXPECT_EQ(ff.GetNameAConst(), ff.GetPortAConst()->GetName());
    EXPECT_EQ(nullptr, ff.GetPortSSet());
    EXPECT_EQ(ff.GetNameClkEn(), ff.GetPortClkEn()->GetName());
    EXPECT_EQ(ff.GetNameClk(), ff.GetPortClk()->GetName());
}

TEST(MacroRegister, FlippingAPinThroughThePinListChangesTheRegister) {
    Vyk_Macroff ff(Vyk_HdlRange::Between(0, 0), Vyk_Macroff::KIND_REGISTER, nullptr, nullptr,
                   Vyk_MacroBas::PORT_STYLE_BUS);
    ff.GetPipeReg()->SetPipeReg(kHigh, kHigh, kNone, kNone, kNone, false);
    // The list holds pointers to the live pins, so SetPol on an entry changes the register at
    // once, whether it is then read through ff or through its pipe register.
    for (Vyk_MacroBitPortWithPol* pin : ff.GetPipeReg()->GetMacroPorts())
        if (pin->GetName() == ff.GetNameClkEn()) pin->SetPol(kLow);
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPolClkEn());
    EXPECT_EQ(Vyk_MacroBas::POL_LOW, ff.GetPipeReg()->GetPolCe());
}

TEST(MacroRegister, DataPinsBoundsAndTexts) {
    // An ascending range keeps its direction: left stays 2 and right stays 5, and the width is 5 -
    // 2 + 1 = 4.
    Vyk_Macroff noInit(Vyk_HdlRange::Between(2, 5), Vyk_Macroff::KIND_REGISTER, nullptr, nullptr,
                       Vyk_MacroBas::PORT_STYLE_BUS);
    EXPECT_EQ("D", noInit.GetNameDin());
    EXPECT_EQ("Q", noInit.GetNameDout());
    EXPECT_EQ(4, noInit.GetWidth());
    EXPECT_EQ(2, noInit.GetBounds().GetLeft());
    EXPECT_EQ(5, noInit.GetBounds().GetRight());
    EXPECT_EQ(nullptr, noInit.GetInit());
    EXPECT_EQ(nullptr, noInit.GetValSConst());

    // An empty INIT is no INIT, whichever text type the creator holds.
    EXPECT_EQ(nullptr, Vyk_Macroff(Vyk_HdlRange::Between(0, 3), Vyk_Macroff::KIND_REGISTER, "", nullptr,
                                   Vyk_MacroBas::PORT_STYLE_BUS)
                           .GetInit());
    // The literal above and this empty string must both end as null, because callers test GetInit
    // for null to learn whether there is an initial value.
    EXPECT_EQ(nullptr, Vyk_Macroff(Vyk_HdlRange::Between(0, 3), Vyk_Macroff::KIND_REGISTER, std::string(), nullptr,
                                   Vyk_MacroBas::PORT_STYLE_BUS)
                           .GetInit());
    // The temporary register lives until the comparison is done, so the text it hands out can
    // still be read here.
    EXPECT_STREQ("0110", Vyk_Macroff(Vyk_HdlRange::Between(0, 3), Vyk_Macroff::KIND_REGISTER,
                                     Port::StringBase<char>("0110"), nullptr, Vyk_MacroBas::PORT_STYLE_BUS)
                             .GetInit());

    Vyk_Macroff withInit(Vyk_HdlRange::Between(0, 3), Vyk_Macroff::KIND_REGISTER, std::string("1111"), nullptr,
                         Vyk_MacroBas::PORT_STYLE_BUS);
    EXPECT_STREQ("1111", withInit.GetInit());
    withInit.SetValSConst("1010");
    EXPECT_STREQ("1010", withInit.GetValSConst());
    // Setting an empty text clears the earlier "1010", and the getter returns null again, as it
    // did before any value was set.
    withInit.SetValSConst("");
    EXPECT_EQ(nullptr, withInit.GetValSConst());
}

TEST(MacroRegister, RegisterAndLatchCountTheirBitsFromTheirBoundsAndCopiesKeepThem) {
    struct Case {
        long left, right, width;
    };
    // Both directions, one position, bounds below zero and across it.
    const Case cases[] = {{7, 0, 8}, {0, 7, 8}, {5, 5, 1}, {-70000, -70003, 4}, {-2, 1, 4}};
    for (const Case& c : cases) {
        // Names the bounds in a failure message, since all cases run through the same checks.
        SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
        const Vyk_HdlRange bounds = Vyk_HdlRange::Between(c.left, c.right);
        const Vyk_Macroff ff(bounds, Vyk_Macroff::KIND_REGISTER, nullptr, nullptr, Vyk_MacroBas::PORT_STYLE_BUS);
        const Vyk_MacroLatch latch(bounds, Port::StringBase<char>(""), Vyk_MacroLatch::KIND_NONE, kHigh, kNone, kNone,
                                   kNone, kNone, kNone, kNone, nullptr);
        EXPECT_EQ(c.width, ff.GetWidth());
        EXPECT_EQ(c.width, latch.GetWidth());
        // The caller owns what Clone returns, so both copies go straight into a unique_ptr.
        const std::unique_ptr<Vyk_Macroff> ffCopy(static_cast<Vyk_Macroff*>(ff.Clone()));
        const std::unique_ptr<Vyk_MacroLatch> latchCopy(static_cast<Vyk_MacroLatch*>(latch.Clone()));
        EXPECT_EQ(bounds, ffCopy->GetBounds());
        EXPECT_EQ(bounds, latchCopy->GetBounds());
    }
}

TEST(MacroRegister, PinsAddedAfterConstructionAppearWhenPortsAreGenerated) {
    Vyk_Graph graph;
    Vyk_Macro* block = graph.CreateBlockMacro("FF");
    auto* ff = new Vyk_Macroff(Vyk_HdlRange::Between(0, 3), Vyk_Macroff::KIND_REGISTER, "0000", block,
                               Vyk_MacroBas::PORT_STYLE_BUS);
    Vyk_MacroBridge::SetExpansion(block, ff);
    // Only the clock gets a level, so the first generation makes no reset pin. The reset added
    // further down is therefore new to a block that already has its pins.
    ff->GetPipeReg()->SetPipeReg(kHigh, kNone, kNone, kNone, kNone, false);
    ff->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    EXPECT_EQ(nullptr, block->GetPortByName("SClr"));

    // As a synchronous-reset extraction does on its copy of a register.
    ff->GetPipeReg()->SetPolRst(kHigh);
    ff->GetPipeReg()->SetAsyncRst(false);
    // Pins do not follow the polarities by themselves; the block gets SClr only when the ports are
    // generated again.
    ff->GeneratePorts(Vyk_MacroBas::PORT_STYLE_BUS);
    ASSERT_NE(nullptr, block->GetInPortByName("SClr"));
    ASSERT_NE(nullptr, ff->GetMacroPort(Vyk_Macroff::PORT_RST));
    // The lookup by role and the lookup by name must lead to the same port of the block.
    EXPECT_EQ(block->GetInPortByName("SClr"), ff->GetMacroPort(Vyk_Macroff::PORT_RST)->GetNodePort());
    // D, Q, Clk and SClr: the second generation added the missing pin and did not create the first
    // three again.
    EXPECT_EQ(4, block->GetNbPorts());
}

}  // namespace
